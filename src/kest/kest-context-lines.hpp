#pragma once
// The lines that the context chain's checks and listing write: a field's
// label and the image of its value, and the two values of a field that
// differs between a context and a parameter set.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "kest/kest.hpp"

namespace Kest::Context_Lines {

// Integers with a blank before a value not negative, Booleans as TRUE or
// FALSE, durations as " 86400.000000000", the language as EN or FR.
std::string Image(std::int32_t value);
std::string Image(bool value);
std::string Image(std::chrono::nanoseconds value);
std::string Image(Human_Lang_Enum value);

// One line through the 8-bit output.
void Put_Field_Line(const std::string& line);

// The line Label, Image (value).
template <typename T>
void Put_Field(std::string_view label, const T& value) {
   Put_Field_Line(std::string(label) + Image(value));
}

// When the context's value differs from the parameter set's, the line
// Label, its image, " /= ", the set's image.
template <typename T>
void Put_Difference(std::string_view label, const T& context, const T& parameters) {
   if (context != parameters) {
      Put_Field_Line(std::string(label) + Image(context) + " /= " + Image(parameters));
   }
}

// A level's header without a line end, through the wide-text output.
void Put_Header(std::u16string_view header);
// Its verdict: "Ok, " to go on, through the wide-text output.
void Put_Ok();
// The line end after a header, through the 8-bit output.
void Put_Line_End();

// The difference found ends the check.
[[noreturn]] void Mismatch();

}  // namespace Kest::Context_Lines
