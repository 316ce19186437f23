#pragma once
// Durations in the program's text form: a blank or a minus sign, the whole
// seconds, a point and nine decimals of nanoseconds (" 5400.000000000",
// "-0.000050000").

#include <chrono>
#include <cstddef>
#include <string>

namespace Runtime {

// A sign, the ten digits of the largest count of whole seconds, the point
// and nine decimals.
inline constexpr std::size_t Max_Duration_Image = 21;

std::string Duration_Image(std::chrono::nanoseconds value);
// The same, written from Out on, which has room for Max_Duration_Image
// bytes; returns the end of what it wrote.
char* Put_Duration(char* out, std::chrono::nanoseconds value);

}  // namespace Runtime
