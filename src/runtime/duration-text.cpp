/*
 * Splits the magnitude into seconds and nanoseconds and writes both straight into the buffer.
 */
#include "runtime/duration-text.hpp"

#include <charconv>
#include <cstdint>

namespace Runtime {

std::string Duration_Image(std::chrono::nanoseconds value) {
   char image[Max_Duration_Image];
   return std::string(image, Put_Duration(image, value));
}

char* Put_Duration(char* out, std::chrono::nanoseconds value) {
   std::int64_t count = value.count();
   // Negated as unsigned, so the most negative value has its magnitude too.
   std::uint64_t magnitude =
       count < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(count) : std::uint64_t(count);
   *out++ = count < 0 ? '-' : ' ';
   // The 11 bytes held back are sign, point and decimals, leaving ten digits.
   out = std::to_chars(out, out + Max_Duration_Image - 11, magnitude / 1'000'000'000).ptr;
   *out++ = '.';
   char* fraction = out;
   out += 9;
   // Filled from the right, so leading zeros appear: 50000 gives 000050000. It ends with out back
   // at fraction.
   for (auto rest = magnitude % 1'000'000'000; out != fraction; rest /= 10) {
      *--out = static_cast<char>('0' + rest % 10);
   }
   return out + 9;
}

}  // namespace Runtime
