#include "base/zem-options.hpp"

#include <unistd.h>

#include <optional>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Options {

namespace {
constexpr std::array<char, Count<Option_Enum>> Letters{'\0', 'F', 'h', 'v', 'g', 's', 'i', 't'};

std::optional<Option_Enum> Option_Of(char letter) {
   for (std::size_t i = 1; i < Letters.size(); ++i) {
      if (Letters[i] == letter) return Val<Option_Enum>(i);
   }
   return std::nullopt;
}
}  // namespace

char Letter(Option_Enum option) {
   return Letters[Pos(option)];
}

Option_Kit Default_Kit() {
   Option_Kit kit{};
   for (auto option : {Option_Enum::CONFIG_FILENAME, Option_Enum::GEOMETRY, Option_Enum::STYLE,
                       Option_Enum::INITIALIZE}) {
      kit[Pos(option)].Has_Parameter = true;
   }
   return kit;
}

Option_Kit Get_Command_Line_Options(int argc, char* const argv[]) {
   Option_Kit kit = Default_Kit();
   // getopt keeps its place in globals: start it afresh for every reading.
   ::optind = 0;
   ::opterr = 0;
   for (;;) {
      int letter = ::getopt(argc, argv, ":hvF:i:ts:g:");
      if (letter == -1) break;
      if (letter == '?') {
         std::string unknown = "-";
         unknown += static_cast<char>(::optopt);
         Runtime::Put_Line("Invalid Switch " +
                           Runtime::Shown_Outside(Runtime::Shown_On_Enum::OUTPUT, unknown));
         throw Invalid_Switch();
      }
      if (letter == ':') {
         Runtime::Put_Line(std::string("No parameter for ") + static_cast<char>(::optopt));
         throw Spec_Error("zem-options:110");
      }
      auto option = Option_Of(static_cast<char>(letter));
      if (!option) continue;
      auto& record = kit[Pos(*option)];
      record.Set = true;
      if (*option == Option_Enum::CONFIG_FILENAME) {
         // A file's name is bytes, not text: any existing file can be named.
         record.Given = ::optarg;
         record.Parameter = std::make_shared<const std::u16string>(
             Runtime::Widen(Runtime::Narrow(Runtime::Decode_UTF8(record.Given))));
      } else if (record.Has_Parameter) {
         record.Given = ::optarg;
         record.Parameter = std::make_shared<const std::u16string>(
             Runtime::Widen(Runtime::Decode_UTF8_To_Latin1(::optarg)));
      }
   }
   return kit;
}

Option_Kit Get_File_Options(const std::u16string& file_name) {
   // The name's 8-bit codes are the characters the user gave: open the
   // file by their UTF-8 bytes so a non-ASCII name is found.
   return Read_File_Options(Runtime::Encode_UTF8(file_name));
}

Option_Kit Read_File_Options(const std::string& file_name) {
   return Parse_File_Options(Runtime::Files::Read_Stream(file_name));
}

Option_Kit Parse_File_Options(std::string_view content) {
   Option_Kit kit = Default_Kit();
   // A last line end followed by nothing more is the end of the file, not
   // an empty line.
   Runtime::Wide_Line_Reader file = Runtime::Wide_Lines_Of(content);
   while (!file.End_Of_File()) {
      std::u16string line = file.Get_Line();
      if (line.empty()) throw Runtime::Constraint_Error();
      auto option = line[0] < 0x80 ? Option_Of(static_cast<char>(line[0])) : std::nullopt;
      if (!option) continue;
      auto& record = kit[Pos(*option)];
      record.Set = true;
      if (!record.Has_Parameter) continue;
      if (line.size() == 1) throw Runtime::Constraint_Error();
      std::u16string value = line.substr(1);
      for (char16_t& c : value) {
         if (c > 0xFF) c = u' ';
      }
      record.Parameter = std::make_shared<const std::u16string>(std::move(value));
   }
   return kit;
}

}  // namespace Zem::Options
