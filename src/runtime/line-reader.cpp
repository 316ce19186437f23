/*
 * Builds line readers over a named file or over bytes in memory; those are copied first, so the
 * reader can outlive the caller's buffer.
 */
#include "runtime/line-reader.hpp"

namespace Runtime {

Wide_Line_Reader Open_Wide_Lines(const std::string& name, std::size_t part_size) {
   return Wide_Line_Reader(Files::Reading_File(name), part_size);
}

Wide_Line_Reader Wide_Lines_Of(std::string_view bytes) {
   return Wide_Line_Reader(std::string(bytes));
}

Byte_Line_Reader Open_Byte_Lines(const std::string& name, std::size_t part_size) {
   return Byte_Line_Reader(Files::Reading_File(name), part_size);
}

}  // namespace Runtime
