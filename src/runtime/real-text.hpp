#pragma once
// Real numbers in the program's text forms. A real reads as blanks, an
// optional sign, digits, optionally a point followed by digits, optionally an
// exponent (E or e, an optional sign, digits), then blanks: "1.5", " -2E3 ",
// "3.60050000000000000E+03". Nothing else: no point without digits on both
// sides, no underscores, no infinities or NaNs, no hexadecimal.

#include <optional>
#include <string>
#include <string_view>

namespace Runtime {

// The value of the text; nullopt when it is no real or its magnitude is too
// large for a long double. A value too small to hold becomes zero.
std::optional<long double> Try_Real_Value(std::string_view text);

// As above, raising Constraint_Error for what is no real.
long double Real_Value(std::string_view text);

// The same for a 32-bit float: nullopt also when the value rounds beyond the
// largest float.
std::optional<float> Try_Float_Value(std::string_view text);

// Scientific form with the given number of significant digits (at least 1):
// a blank or "-", one digit, ".", Digits - 1 digits, "E", the exponent's sign
// and at least two exponent digits. (1.5, 6) gives " 1.50000E+00".
std::string Scientific_Image(long double value, int digits);
// The same text for a float, made from the float itself: many times faster
// than through a long double, which is formatted by the C library.
std::string Scientific_Image(float value, int digits);

}  // namespace Runtime
