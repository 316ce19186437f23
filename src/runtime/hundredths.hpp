#pragma once
// Fixed-point amounts with two decimals, held as whole hundredths. One parser
// and one image function serve every amount of the program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Runtime {

using Hundredths = std::int64_t;

// Reads a decimal number: blanks around it, an optional sign, digits, and
// optionally a point followed by digits ("12", "-12.5", " +0.05 "). Digits
// beyond the second decimal are cut toward zero. Anything else, or a number
// too large to hold, raises Constraint_Error.
Hundredths Parse_Hundredths(std::string_view text);

// A minus sign or a blank, the integer part (at least one digit), a point and
// two decimals: " 0.00", " 1234.50", "-12.05", "-0.05".
std::string Image_Hundredths(Hundredths value);
// The same, written from Out on, which has room for Max_Hundredths_Image
// bytes; returns the end of what it wrote.
inline constexpr std::size_t Max_Hundredths_Image = 21;
char* Put_Hundredths(char* out, Hundredths value);

// Raises Constraint_Error unless First <= value <= Last.
Hundredths Check_Range(Hundredths value, Hundredths first, Hundredths last);

}  // namespace Runtime
