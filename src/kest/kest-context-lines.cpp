/*
 * Gives each kind of field value its text and writes the pieces of a check or listing to the
 * output. The Image overloads let the header's templates serve every field type; the header and
 * verdict leave their line open, and Mismatch throws Program_Error.
 */
#include "kest/kest-context-lines.hpp"

#include "base/zem.hpp"
#include "runtime/duration-text.hpp"
#include "runtime/errors.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"

namespace Kest::Context_Lines {

std::string Image(std::int32_t value) {
   return Runtime::Integer_Image(value);
}

std::string Image(bool value) {
   return value ? "TRUE" : "FALSE";
}

std::string Image(std::chrono::nanoseconds value) {
   return Runtime::Duration_Image(value);
}

std::string Image(Human_Lang_Enum value) {
   return Zem::Image(value);
}

void Put_Field_Line(const std::string& line) {
   Runtime::Put_Line(std::string_view(line));
}

void Put_Header(std::u16string_view header) {
   Runtime::Put(header);
}

void Put_Ok() {
   Runtime::Put(std::u16string_view(u"Ok, "));
}

void Put_Line_End() {
   Runtime::Put(std::string_view("\n"));
}

void Mismatch() {
   throw Runtime::Program_Error();
}

}  // namespace Kest::Context_Lines
