/*
 * Checks the conversion between decimal text and whole counts of hundredths in both directions,
 * along with the range check, whose two bounds both belong to the range. Refused text and values
 * out of range raise Constraint_Error.
 */
#include "runtime/hundredths.hpp"

#include <gtest/gtest.h>

#include "runtime/errors.hpp"

namespace {

// Extra decimals are cut towards zero, not rounded: "0.999" gives 99 and "-0.999" gives -99.
TEST(Hundredths, Parse_Reads_Sign_Blanks_And_Cuts_Extra_Decimals) {
   struct Case {
      const char* text;
      Runtime::Hundredths value;
   } cases[] = {
       {"12.5", 1250},
       {"  -12.05 ", -1205},
       {"+0.05", 5},
       {"7", 700},
       {"0.999", 99},
       {"-0.999", -99},
       {"999999.99", 99999999},
       {"-999999.99", -99999999},
       {"1000000", 100000000},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Runtime::Parse_Hundredths(c.text), c.value);
   }
}

TEST(Hundredths, Parse_Refuses_What_Is_No_Decimal) {
   // Spaces around a number are skipped, but a tab is not, and the row of twenty nines is refused
   // for its size alone.
   for (const char* text : {"", " ", "-", "1.", ".5", "1.2.3", "1,5", "12a", "- 1", "1 2",
                            "99999999999999999999", "\t1"}) {
      SCOPED_TRACE(text);
      EXPECT_THROW(Runtime::Parse_Hundredths(text), Runtime::Constraint_Error);
   }
}

TEST(Hundredths, Image_Has_Sign_Place_And_Two_Decimals) {
   EXPECT_EQ(Runtime::Image_Hundredths(0), " 0.00");
   EXPECT_EQ(Runtime::Image_Hundredths(123450), " 1234.50");
   EXPECT_EQ(Runtime::Image_Hundredths(-1205), "-12.05");
   EXPECT_EQ(Runtime::Image_Hundredths(-5), "-0.05");
   // The lowest value has no positive counterpart in 64 bits, so an image made by negating first
   // would overflow here.
   EXPECT_EQ(Runtime::Image_Hundredths(INT64_MIN), "-92233720368547758.08");
}

TEST(Hundredths, Check_Range_Is_Inclusive) {
   EXPECT_EQ(Runtime::Check_Range(5, 5, 9), 5);
   EXPECT_EQ(Runtime::Check_Range(9, 5, 9), 9);
   EXPECT_THROW(Runtime::Check_Range(10, 5, 9), Runtime::Constraint_Error);
   EXPECT_THROW(Runtime::Check_Range(4, 5, 9), Runtime::Constraint_Error);
}

}  // namespace
