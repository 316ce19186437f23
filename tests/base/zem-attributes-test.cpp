/*
 * Checks how a text becomes a typed attribute, how attributes are compared and assigned, and how a
 * line is cut into a name and a value. Create picks the kind from the text alone and stores a
 * normalized image beside the typed value. Texts are held through shared pointers, so several
 * tests look at whether two records share a text or merely have equal content.
 */
#include "base/zem-attributes.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/errors.hpp"

namespace {

using namespace Zem::Attributes;

// A text that fits no other kind stays a string with its characters unchanged, so Create raises no
// error for malformed numbers or dates.
TEST(Zem_Attributes, Create_Types_The_Value_In_Its_Order) {
   struct Case {
      const char* value;
      Kind_Enum kind;
      const char* image;
   } cases[] = {
       {"true", Kind_Enum::BOO, "TRUE"},
       {" FALSE ", Kind_Enum::BOO, "FALSE"},
       {"yes", Kind_Enum::STR, "yes"},
       {"42", Kind_Enum::INT, " 42"},
       {" -7 ", Kind_Enum::INT, "-7"},
       {"-0", Kind_Enum::INT, " 0"},
       {"007", Kind_Enum::INT, " 7"},
       {"1_000", Kind_Enum::INT, " 1000"},
       {"2E3", Kind_Enum::INT, " 2000"},
       {"1e5", Kind_Enum::INT, " 100000"},
       {"16#FF#", Kind_Enum::INT, " 255"},
       {"2147483647", Kind_Enum::INT, " 2147483647"},
       {"-2147483648", Kind_Enum::INT, "-2147483648"},
       {"2147483648", Kind_Enum::FLT, " 2.14748E+09"},  // past 32 bits: a real
       {"3000000000", Kind_Enum::FLT, " 3.00000E+09"},
       {"1.5", Kind_Enum::FLT, " 1.50000E+00"},
       {"-0.0025", Kind_Enum::FLT, "-2.50000E-03"},
       {"2E-3", Kind_Enum::FLT, " 2.00000E-03"},  // no negative exponent for integers
       {"1E39", Kind_Enum::STR, "1E39"},          // beyond the largest float
       {"1.5.2", Kind_Enum::STR, "1.5.2"},
       {"1.", Kind_Enum::STR, "1."},
       {".5", Kind_Enum::STR, ".5"},
       {"1__0", Kind_Enum::STR, "1__0"},
       {"0x10", Kind_Enum::STR, "0x10"},
       {"inf", Kind_Enum::STR, "inf"},
       {"2024-02-29 10:00:00", Kind_Enum::DATE, "2024-02-29 10:00:00"},
       {"2024-02-29 10:00:00.50", Kind_Enum::DATE, "2024-02-29 10:00:00"},
       {"2023-02-29 10:00:00", Kind_Enum::STR, "2023-02-29 10:00:00"},
       {"2024-02-29", Kind_Enum::STR, "2024-02-29"},
       {" 2024-02-29 10:00:00", Kind_Enum::STR, " 2024-02-29 10:00:00"},
       {"", Kind_Enum::STR, ""},
   };
   // Numbers are normalized: "007" becomes " 7", with a blank where a minus would stand. Blanks
   // around a boolean or number are dropped, but one before a date makes it a string. 2023 was no
   // leap year, so its 29 February is a string too.
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string("value \"") + c.value + "\"");
      Attribut_Record a = Create("x", c.value);
      EXPECT_EQ(a.Kind, c.kind);
      EXPECT_EQ(Image(a), c.image);
      ASSERT_TRUE(a.Value_Image);
      EXPECT_EQ(*a.Value_Image, c.image);
      EXPECT_EQ(Name(a), "x");
      // Text_Value is set for strings alone; code that handles another kind must not dereference
      // it.
      EXPECT_EQ(a.Text_Value != nullptr, c.kind == Kind_Enum::STR);
   }
}

TEST(Zem_Attributes, Create_Leaves_The_Unused_Fields_At_Their_Defaults) {
   // An unused date is the moment of creation rather than a fixed value, so it can only be checked
   // to lie between two clock readings.
   auto before = Runtime::Calendar::Clock::now();
   Attribut_Record integer = Create("n", "12");
   auto after = Runtime::Calendar::Clock::now();
   EXPECT_EQ(integer.Integer_Value, 12);
   EXPECT_FALSE(integer.Boolean_Value);
   EXPECT_EQ(integer.Float_Value, 0.0f);
   EXPECT_GE(integer.Date_Value, before);
   EXPECT_LE(integer.Date_Value, after);

   Attribut_Record date = Create("d", "1999-12-31 23:59:59");
   EXPECT_EQ(date.Date_Value, Runtime::Calendar::Value("1999-12-31 23:59:59"));
   EXPECT_EQ(date.Integer_Value, 0);

   // The text and its image are two texts of the same content.
   Attribut_Record text = Create("t", "ls --color");
   EXPECT_EQ(*text.Text_Value, "ls --color");
   // This compares the pointers: the two texts are separate objects even though they read the
   // same.
   EXPECT_NE(text.Text_Value, text.Value_Image);
}

TEST(Zem_Attributes, Default_Record_Has_No_Name_And_An_Empty_Image) {
   Attribut_Record a;
   EXPECT_EQ(a.Kind, Kind_Enum::NIL);
   EXPECT_EQ(Image(a), "");
   // The image of a nameless record is empty, but asking for its name raises an error.
   EXPECT_THROW(Name(a), Runtime::Constraint_Error);
   a.Kind = Kind_Enum::STR;  // a text kind without its text
   EXPECT_THROW(Image(a), Runtime::Constraint_Error);
}

// Copying and Assign share the text pointers, so the results equal their source. Two attributes
// created from the same texts do not.
TEST(Zem_Attributes, Equal_Compares_Texts_By_Identity) {
   Attribut_Record a = Create("ll", "ls -l");
   Attribut_Record copy = a;
   Attribut_Record assigned;
   Assign(assigned, a);
   EXPECT_TRUE(Equal(a, copy));
   EXPECT_TRUE(Equal(a, assigned));
   EXPECT_EQ(assigned.Name, a.Name);  // shared, not duplicated

   Attribut_Record twin = Create("ll", "ls -l");
   // Each Create takes its own time for the unused date. Copying it over removes that difference,
   // leaving the separately made texts to decide.
   twin.Date_Value = a.Date_Value;
   EXPECT_FALSE(Equal(a, twin));

   // Floats compare numerically.
   Attribut_Record zero = Create("z", "0.0");
   Attribut_Record negative_zero = zero;
   negative_zero.Float_Value = -0.0f;
   EXPECT_TRUE(Equal(zero, negative_zero));
   // NaN differs from itself in floating-point comparison, so a record holding it is not even
   // equal to itself. A bytewise comparison would get both this and the signed zeros wrong.
   Attribut_Record not_a_number = zero;
   not_a_number.Float_Value = std::nanf("");
   EXPECT_FALSE(Equal(not_a_number, not_a_number));
}

TEST(Zem_Attributes, Split_Name_Value_Cuts_At_The_First_Equals) {
   struct Case {
      const char* text;
      const char* name;
      const char* value;
   } cases[] = {
       {"ll=ls -l  ", "ll", "ls -l"},
       {"alias ll=ls -l", "ll", "ls -l"},  // the name starts after the last blank
       {"x = 5", "", " 5"},
       {"k=", "k", ""},
       {"k=   ", "k", ""},
       {"a=b=c", "a", "b=c"},
       {"=v", "", "v"},
       {"t\tx=1", "t\tx", "1"},  // a tab is no blank
   };
   // In "x = 5" the last blank before the equals sign directly precedes it, so the name is empty.
   // Leading blanks of a value are kept and trailing ones are cut.
   for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      Name_Value pair = Split_Name_Value(c.text);
      ASSERT_TRUE(pair.Name && pair.Value);
      EXPECT_EQ(*pair.Name, c.name);
      EXPECT_EQ(*pair.Value, c.value);
   }
   // Without an equals sign the two defaults come back as they were passed, the same pointer and
   // null included, so a caller must be ready for a null value.
   auto name = std::make_shared<const std::string>("n");
   Name_Value defaults = Split_Name_Value("no equals", name, nullptr);
   EXPECT_EQ(defaults.Name, name);
   EXPECT_EQ(defaults.Value, nullptr);
}

}  // namespace
