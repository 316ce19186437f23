/*
 * Converts between text and 64-bit integers. Try_Integer_Value trims blanks and a sign, then
 * passes one index through Read_Numeral for the number, an optional based part and an optional
 * exponent, each call resuming where the last stopped. Step does the arithmetic and keeps the
 * value at or below INT64_MAX, so the final cast and negation cannot overflow. Integer_Value turns
 * an empty result into Constraint_Error.
 */
#include "runtime/integer-text.hpp"

#include "runtime/errors.hpp"

namespace Runtime {

namespace {
int Digit_Value(char c) {
   if (c >= '0' && c <= '9') return c - '0';
   if (c >= 'a' && c <= 'f') return c - 'a' + 10;
   if (c >= 'A' && c <= 'F') return c - 'A' + 10;
   // Above every base up to 16, so any other character ends a numeral.
   return 99;
}

// Reads digits of `base` with single underscores between digits, from
// text[i] on. Returns false on a malformed numeral or an overflow.
// Multiplies and adds without passing the largest 64-bit integer.
bool Step(std::uint64_t& value, unsigned factor, unsigned addend) {
   std::uint64_t result;
   if (__builtin_mul_overflow(value, factor, &result)) return false;
   if (__builtin_add_overflow(result, addend, &result)) return false;
   if (result > static_cast<std::uint64_t>(INT64_MAX)) return false;
   value = result;
   return true;
}

bool Read_Numeral(std::string_view text, std::size_t& i, int base, std::uint64_t& value) {
   bool any = false;
   value = 0;
   while (i < text.size()) {
      char c = text[i];
      if (c == '_') {
         // A digit must stand on both sides, so "_1", "1_" and "1__2" are all refused.
         if (!any || i + 1 >= text.size() || Digit_Value(text[i + 1]) >= base) return false;
         ++i;
         continue;
      }
      int digit = Digit_Value(c);
      // In base 10 the E of "2E3" counts 14 and stops here, leaving the index on it for the
      // caller.
      if (digit >= base) break;
      if (!Step(value, static_cast<unsigned>(base), static_cast<unsigned>(digit))) return false;
      any = true;
      ++i;
   }
   return any;
}
}  // namespace

std::optional<std::int64_t> Try_Integer_Value(std::string_view text) {
   while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
   while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
   bool negative = false;
   if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
   }
   std::size_t i = 0;
   std::uint64_t value;
   unsigned base = 10;  // an exponent scales by the base of the number
   if (!Read_Numeral(text, i, 10, value)) return std::nullopt;
   if (i < text.size() && text[i] == '#') {
      if (value < 2 || value > 16) return std::nullopt;
      base = static_cast<unsigned>(value);
      ++i;
      if (!Read_Numeral(text, i, static_cast<int>(base), value)) return std::nullopt;
      if (i >= text.size() || text[i] != '#') return std::nullopt;
      ++i;
   }
   if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
      ++i;
      if (i < text.size() && text[i] == '+') ++i;
      std::uint64_t exponent;
      if (!Read_Numeral(text, i, 10, exponent)) return std::nullopt;
      // Zero stays zero, so "0E999999999" ends at once; any other value overflows within 63 steps,
      // as the base is at least 2, which bounds the loop however large the exponent.
      for (std::uint64_t k = 0; k < exponent && value != 0; ++k) {
         if (!Step(value, base, 0)) return std::nullopt;
      }
   }
   if (i != text.size()) return std::nullopt;
   auto magnitude = static_cast<std::int64_t>(value);
   return negative ? -magnitude : magnitude;
}

std::int64_t Integer_Value(std::string_view text) {
   auto value = Try_Integer_Value(text);
   if (!value) throw Constraint_Error();
   return *value;
}

std::string Integer_Image(std::int64_t value) {
   std::string image = std::to_string(value);
   // std::to_string writes only the minus sign.
   if (value >= 0) image.insert(image.begin(), ' ');
   return image;
}

}  // namespace Runtime
