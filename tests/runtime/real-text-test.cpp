/*
 * Checks the conversions between decimal text and real numbers in both directions. Reading goes
 * through the Try_ functions, whose empty result means a refusal, and Real_Value, which must throw
 * for the same texts; writing goes through Scientific_Image, compared character by character. The
 * tests share no state.
 */
#include "runtime/real-text.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "runtime/errors.hpp"

namespace {

TEST(Real_Text, Reads_Sign_Digits_Point_Exponent_And_Blanks) {
   struct Case {
      const char* text;
      long double value;
   } cases[] = {
       {"1.5", 1.5L},
       {"  -2E3 ", -2000.0L},
       {"+0.25e-2", 0.0025L},
       {"007", 7.0L},
       {"3.60050000000000000E+03", 3600.5L},
       {"1e+0", 1.0L},
       {"-0.0", -0.0L},
       {"1E-6000", 0.0L},  // too small: zero
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      auto value = Runtime::Try_Real_Value(c.text);
      ASSERT_TRUE(value.has_value());
      EXPECT_EQ(*value, c.value);
   }
}

TEST(Real_Text, Refuses_Other_Forms_And_Overflow) {
   // A point needs digits on both sides, blanks may stand only around the number, and a tab is no
   // blank. 1E6000 is refused as too large, though 1E-6000 reads as zero.
   for (const char* text : {"", " ", "-", "1.", ".5", "1.5.2", "1_000.5", "1e", "1e+", "e5", "inf",
                            "nan", "0x10", "1.5f", "1 .5", "- 1", "1E6000", "\t1"}) {
      SCOPED_TRACE(text);
      EXPECT_FALSE(Runtime::Try_Real_Value(text).has_value());
      EXPECT_THROW(Runtime::Real_Value(text), Runtime::Constraint_Error);
   }
}

TEST(Real_Text, Float_Refuses_What_Rounds_Past_The_Largest_Float) {
   // Slightly below FLT_MAX, but nearer to it than to the float before it.
   EXPECT_EQ(Runtime::Try_Float_Value("3.40282346E+38"), FLT_MAX);
   EXPECT_FALSE(Runtime::Try_Float_Value("3.5E+38").has_value());
   EXPECT_FALSE(Runtime::Try_Float_Value("-1E39").has_value());
   EXPECT_EQ(Runtime::Try_Float_Value("3000000000"), 3.0e9f);
   EXPECT_EQ(Runtime::Try_Float_Value("1E-50"), 0.0f);
}

TEST(Real_Text, Scientific_Image_Has_Sign_Place_And_Upper_Case_Exponent) {
   // The count covers all significant digits: 6 gives one before the point and five after.
   EXPECT_EQ(Runtime::Scientific_Image(1.5f, 6), " 1.50000E+00");
   EXPECT_EQ(Runtime::Scientific_Image(-0.0025f, 6), "-2.50000E-03");
   EXPECT_EQ(Runtime::Scientific_Image(3600.5L, 18), " 3.60050000000000000E+03");
   EXPECT_EQ(Runtime::Scientific_Image(0.0L, 18), " 0.00000000000000000E+00");
   // The exponent grows past two digits where it must; 1E600 needs a long double wider than
   // double.
   EXPECT_EQ(Runtime::Scientific_Image(1.0e300L * 1.0e300L, 3), " 1.00E+600");
}

TEST(Real_Text, Scientific_Image_Of_A_Float_Is_That_Of_Its_Long_Double) {
   // Ties at the last digit go to the even one; then the extremes.
   struct Case {
      float value;
      const char* image;
   } cases[] = {
       {1234565.0f, " 1.23456E+06"}, {1234575.0f, " 1.23458E+06"}, {123456.5f, " 1.23456E+05"},
       {123457.5f, " 1.23458E+05"},  {9999995.0f, " 1.00000E+07"}, {16777215.0f, " 1.67772E+07"},
       {0.1f, " 1.00000E-01"},       {-1.0e-10f, "-1.00000E-10"},  {0.0f, " 0.00000E+00"},
       {-0.0f, "-0.00000E+00"},      {FLT_MAX, " 3.40282E+38"},    {FLT_TRUE_MIN, " 1.40130E-45"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.image);
      EXPECT_EQ(Runtime::Scientific_Image(c.value, 6), c.image);
      // Widening a float is exact, so both calls see the same value: 1234565 lies midway between
      // 1.23456E+06 and 1.23457E+06 and gives the even one either way.
      EXPECT_EQ(Runtime::Scientific_Image(static_cast<long double>(c.value), 6), c.image);
   }
}

}  // namespace
