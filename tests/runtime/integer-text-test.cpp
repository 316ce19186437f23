/*
 * Checks that integer literals are read through the whole signed 64-bit range, and that refused
 * text gives no value from Try_Integer_Value and Constraint_Error from Integer_Value.
 */
#include "runtime/integer-text.hpp"

#include <gtest/gtest.h>

#include "runtime/errors.hpp"

namespace {

// An exponent scales by the literal's own base: "16#1#E2" is 1 * 16 * 16 = 256.
TEST(Integer_Text, Reads_Decimal_Based_And_Exponent_Literals) {
   struct Case {
      const char* text;
      std::int64_t value;
   } cases[] = {
       {"0", 0},        {" 42 ", 42},
       {"-7", -7},      {"+7", 7},
       {"1_000", 1000}, {"16#FF#", 255},
       {"2#1010#", 10}, {"16#f_f#", 255},
       {"2E3", 2000},   {"2e+3", 2000},
       {"0E99", 0},     {"16#1#E2", 256},
       {"2#1#E3", 8},   {"9223372036854775807", INT64_MAX},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Runtime::Integer_Value(c.text), c.value);
   }
}

TEST(Integer_Text, Refuses_What_Is_No_Integer_Literal) {
   // The last two are well formed but too large, "1E19" only once its exponent is applied.
   for (const char* text : {"", " ", "-", "1.0", "1__0", "_1", "1_", "17#1#", "16#FF", "16#G#",
                            "2E-3", "2E", "1 2", "x", "9223372036854775808", "1E19"}) {
      SCOPED_TRACE(text);
      EXPECT_FALSE(Runtime::Try_Integer_Value(text).has_value());
      EXPECT_THROW(Runtime::Integer_Value(text), Runtime::Constraint_Error);
   }
}

}  // namespace
