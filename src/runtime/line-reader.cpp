#include "runtime/line-reader.hpp"

namespace Runtime {

Wide_Line_Reader Open_Wide_Lines(const std::string& name) {
   return Wide_Line_Reader(Files::Reading_File(name));
}

Wide_Line_Reader Wide_Lines_Of(std::string_view bytes) {
   return Wide_Line_Reader(std::string(bytes));
}

Byte_Line_Reader Open_Byte_Lines(const std::string& name) {
   return Byte_Line_Reader(Files::Reading_File(name));
}

}  // namespace Runtime
