#include "runtime/line-reader.hpp"

#include "runtime/files.hpp"
#include "runtime/wide-text.hpp"

namespace Runtime {

Wide_Line_Reader Open_Wide_Lines(const std::string& name) {
   return Wide_Lines_Of(Files::Read_All(name));
}

Wide_Line_Reader Wide_Lines_Of(std::string_view bytes) {
   std::u16string text = Decode_UTF8(bytes);
   std::vector<std::u16string> lines;
   std::u16string_view rest = text;
   while (!rest.empty()) {
      auto end = rest.find(u'\n');
      if (end == std::u16string_view::npos) {
         lines.emplace_back(rest);
         break;
      }
      lines.emplace_back(rest.substr(0, end));
      rest.remove_prefix(end + 1);
   }
   return Wide_Line_Reader(std::move(lines));
}

Byte_Line_Reader Open_Byte_Lines(const std::string& name) {
   return Byte_Line_Reader(Files::Split_Lines(Files::Read_All(name)));
}

}  // namespace Runtime
