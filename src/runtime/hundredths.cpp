/*
 * Turns decimal text into a whole count of hundredths and back in integer arithmetic alone,
 * raising Constraint_Error for text or values it refuses.
 */
#include "runtime/hundredths.hpp"

#include <charconv>

#include "runtime/errors.hpp"

namespace Runtime {

namespace {
constexpr Hundredths Largest = 999'999'999'999'999'999;  // well inside int64 after *10

bool Is_Blank(char c) {
   return c == ' ';
}
bool Is_Digit(char c) {
   return c >= '0' && c <= '9';
}
}  // namespace

Hundredths Parse_Hundredths(std::string_view text) {
   while (!text.empty() && Is_Blank(text.front())) text.remove_prefix(1);
   while (!text.empty() && Is_Blank(text.back())) text.remove_suffix(1);
   bool negative = false;
   if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
   }
   // A digit must come first, so ".5", a lone sign and "- 5" are refused.
   if (text.empty() || !Is_Digit(text.front())) throw Constraint_Error();
   Hundredths whole = 0;
   std::size_t i = 0;
   for (; i < text.size() && Is_Digit(text[i]); ++i) {
      whole = whole * 10 + (text[i] - '0');
      // Tested after each digit, so the next step starts from at most sixteen digits and cannot
      // overflow.
      if (whole > Largest / 100) throw Constraint_Error();
   }
   Hundredths fraction = 0;
   if (i < text.size()) {
      if (text[i] != '.') throw Constraint_Error();
      ++i;
      if (i >= text.size()) throw Constraint_Error();
      int decimals = 0;
      for (; i < text.size(); ++i) {
         if (!Is_Digit(text[i])) throw Constraint_Error();
         // Decimals past the second are checked but dropped, not rounded: "1.239" gives 123.
         if (decimals < 2) fraction = fraction * 10 + (text[i] - '0');
         ++decimals;
      }
      // A single decimal counts tenths: "1.5" gives 150, not 105.
      if (decimals == 1) fraction *= 10;
   }
   Hundredths value = whole * 100 + fraction;
   // The sign waits until here because a whole part of zero cannot carry it: "-0.05" gives -5.
   return negative ? -value : value;
}

std::string Image_Hundredths(Hundredths value) {
   char image[Max_Hundredths_Image];
   return std::string(image, Put_Hundredths(image, value));
}

// Writes no terminating zero and returns the end of the text: 1234 gives " 12.34", -5 gives
// "-0.05".
char* Put_Hundredths(char* out, Hundredths value) {
   bool negative = value < 0;
   // Work on the magnitude without overflowing on the smallest value.
   std::uint64_t magnitude =
       negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
   *out++ = negative ? '-' : ' ';
   // The four places held back are the sign already written, the point and two decimals.
   out = std::to_chars(out, out + Max_Hundredths_Image - 4, magnitude / 100).ptr;
   *out++ = '.';
   *out++ = static_cast<char>('0' + magnitude % 100 / 10);
   *out++ = static_cast<char>('0' + magnitude % 10);
   return out;
}

// Both bounds are allowed values.
Hundredths Check_Range(Hundredths value, Hundredths first, Hundredths last) {
   if (value < first || value > last) throw Constraint_Error();
   return value;
}

}  // namespace Runtime
