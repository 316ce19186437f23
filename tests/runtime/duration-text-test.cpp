/*
 * Checks the text of a duration through both the string form and the form that writes into a
 * caller's buffer.
 */
#include "runtime/duration-text.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(Duration_Text, Sign_Place_Whole_Seconds_And_Nine_Decimals) {
   struct Case {
      std::chrono::nanoseconds value;
      const char* image;
   } cases[] = {
       {0ns, " 0.000000000"},
       {50us, " 0.000050000"},
       {86400s, " 86400.000000000"},
       {-1ns, "-0.000000001"},
       {-1500ms, "-1.500000000"},
       {std::chrono::nanoseconds::max(), " 9223372036.854775807"},
       {std::chrono::nanoseconds::min(), "-9223372036.854775808"},
   };
   // The minimum has no positive counterpart in 64 bits, so its digits cannot come from simply
   // negating the count.
   for (const auto& c : cases) {
      SCOPED_TRACE(c.image);
      EXPECT_EQ(Runtime::Duration_Image(c.value), c.image);
      char image[Runtime::Max_Duration_Image];
      EXPECT_EQ(std::string(image, Runtime::Put_Duration(image, c.value)), c.image);
   }
}

}  // namespace
