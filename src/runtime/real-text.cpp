/*
 * Converts between text and real numbers, both ways, on top of the standard character conversions.
 * Reading goes through Try_Real_Value, which checks the whole form by hand before std::from_chars
 * sees it, so that spellings such as "inf" are refused early. Real_Value turns an empty result
 * into Constraint_Error, and Try_Float_Value narrows the result after a range check. Both image
 * functions share one template, so float and long double texts have the same layout.
 */
#include "runtime/real-text.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "runtime/errors.hpp"

namespace Runtime {

namespace {
bool Is_Digit(char c) {
   return c >= '0' && c <= '9';
}

std::size_t Skip_Digits(std::string_view text, std::size_t i) {
   while (i < text.size() && Is_Digit(text[i])) ++i;
   return i;
}

// Where the first significant digit of a number that the conversion found
// out of range stands, as a power of ten; tells an overflow (>= 0) from an
// underflow (< 0). The exponent is read with saturation.
long Decimal_Magnitude(std::string_view whole, std::string_view fraction, long exponent) {
   // The power of ten is the digit's place plus the exponent: "0.001E5" has its first nonzero
   // digit at fraction index 2, giving 5 - 2 - 1 = 2, that is 100.
   for (std::size_t i = 0; i < whole.size(); ++i) {
      if (whole[i] != '0') return static_cast<long>(whole.size() - i - 1) + exponent;
   }
   for (std::size_t i = 0; i < fraction.size(); ++i) {
      if (fraction[i] != '0') return exponent - static_cast<long>(i) - 1;
   }
   return -1;
}

template <typename Real>
std::string Scientific(Real value, int digits) {
   char buffer[64];
   // The precision counts digits after the point, hence one less than `digits`; anything below 1
   // is treated as 1. A text too long for the buffer ends in Constraint_Error.
   auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                     std::chars_format::scientific, std::max(digits, 1) - 1);
   if (error != std::errc{}) throw Constraint_Error();
   std::string image(buffer, end);
   for (char& c : image) {
      if (c == 'e') c = 'E';
   }
   if (image.front() != '-') image.insert(image.begin(), ' ');
   return image;
}
}  // namespace

std::optional<long double> Try_Real_Value(std::string_view text) {
   while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
   while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
   bool negative = false;
   // The sign is taken off here because std::from_chars accepts no leading plus; it is put back on
   // the result.
   if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
   }
   std::size_t i = Skip_Digits(text, 0);
   if (i == 0) return std::nullopt;
   std::string_view whole = text.substr(0, i);
   std::string_view fraction;
   if (i < text.size() && text[i] == '.') {
      std::size_t end = Skip_Digits(text, i + 1);
      if (end == i + 1) return std::nullopt;
      fraction = text.substr(i + 1, end - i - 1);
      i = end;
   }
   long exponent = 0;
   if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
      ++i;
      bool exponent_negative = false;
      if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
         exponent_negative = text[i] == '-';
         ++i;
      }
      std::size_t end = Skip_Digits(text, i);
      if (end == i) return std::nullopt;
      // Capping after each digit keeps a long exponent from overflowing: "E99999999999" stays at
      // 1'000'000'000.
      for (; i < end; ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000L);
      if (exponent_negative) exponent = -exponent;
   }
   if (i != text.size()) return std::nullopt;

   // The text is now known to be of our form, which the conversion reads the
   // same way.
   long double value = 0;
   auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
   if (error == std::errc::result_out_of_range) {
      // The error code is the same for both directions: "1E9999" gives magnitude 9999 and is
      // refused, "1E-9999" gives -9999 and becomes zero.
      if (Decimal_Magnitude(whole, fraction, exponent) >= 0) return std::nullopt;
      value = 0;
   } else if (error != std::errc{} || end != text.data() + text.size()) {
      return std::nullopt;
   }
   return negative ? -value : value;
}

long double Real_Value(std::string_view text) {
   auto value = Try_Real_Value(text);
   if (!value) throw Constraint_Error();
   return *value;
}

std::optional<float> Try_Float_Value(std::string_view text) {
   auto value = Try_Real_Value(text);
   // From half a unit above the largest float on, rounding gives infinity.
   if (!value || std::fabs(*value) >= 0x1.ffffffp127L) return std::nullopt;
   return static_cast<float>(*value);
}

std::string Scientific_Image(long double value, int digits) {
   return Scientific(value, digits);
}

std::string Scientific_Image(float value, int digits) {
   return Scientific(value, digits);
}

}  // namespace Runtime
