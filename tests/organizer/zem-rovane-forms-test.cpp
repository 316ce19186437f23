/*
 * Checks how text typed into an entry form becomes an organizer item. The first tests feed single
 * strings to the date, period and price conversions. Later ones reset a form for a class, type
 * into it through Filled, and hand it to Build_Item, which puts the finished item in a heap or
 * reports which field failed. The last test joins items to a tree and takes them off again,
 * watching root, current item, path and child counts.
 */
#include "organizer/zem-rovane-forms.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "item-trees.hpp"
#include "runtime/calendar.hpp"
#include "runtime/wide-text.hpp"
#include "support/scripted-keys.hpp"

namespace {

using namespace std::chrono_literals;
using Zem::Class_Enum;
using Zem::Rovane::Entry_Form_Enum;
using Zem::Rovane::Entry_Form_Record;

// The two accepted lengths are 19 characters, and 22 with a point and two digits. A leading space
// makes 20 and a single decimal makes 21, so both are refused. 2024-04-31 has a good length but
// names a day that does not exist.
TEST(Zem_Rovane_Forms, Dates_Read_At_Utc_In_Their_Two_Lengths_Only) {
   struct Case {
      const char16_t* text;
      std::optional<const char*> utc;  // the image at UTC, none when refused
   } cases[] = {
       {u"2024-05-01 10:00:00", "2024-05-01 10:00:00"},
       {u"2024-05-01 10:00:00.50", "2024-05-01 10:00:00"},
       {u"2024-05-01 10:00", std::nullopt},
       {u"2024-04-31 10:00:00", std::nullopt},
       {u"2024-13-01 10:00:00", std::nullopt},
       {u" 2024-05-01 10:00:00", std::nullopt},
       {u"2024-05-01 10:00:00.5", std::nullopt},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(Runtime::Narrow(c.text));
      if (c.utc) {
         EXPECT_EQ(Runtime::Calendar::Image(Zem::Rovane::Date_Field(c.text)), *c.utc);
      } else {
         EXPECT_THROW(Zem::Rovane::Date_Field(c.text), Zem::Spec_Error);
      }
   }
   // The loop compares images without a fraction, so it could not tell whether .50 was dropped.
   // Asking for the fraction here shows that the hundredths survive the conversion.
   EXPECT_EQ(Runtime::Calendar::Image(Zem::Rovane::Date_Field(u"2024-05-01 10:00:00.50"), true),
             "2024-05-01 10:00:00.50");
}

// The product is rounded in single precision before it becomes nanoseconds: 0.3f is slightly above
// 0.3, yet 0.3f * 60.0f rounds to exactly 18.0f, hence 18 seconds with no stray nanoseconds.
// Surrounding spaces and a minus sign are accepted; empty text, hexadecimal and nan are not.
TEST(Zem_Rovane_Forms, Periods_Are_Single_Precision_Minutes_Rounded_To_The_Nanosecond) {
   struct Case {
      const char16_t* text;
      std::optional<std::chrono::nanoseconds> period;
   } cases[] = {
       {u"1.5", 90s},
       {u"30", 1800s},
       {u" -10 ", -600s},
       {u"0.1", 6s},  // 0.1f * 60.0f is exactly 6.0f
       {u"0.3", std::chrono::nanoseconds(18'000'000'000)},
       {u"abc", std::nullopt},
       {u"1e30", std::nullopt},  // beyond 64-bit nanoseconds
       {u"nan", std::nullopt},
       {u"0x10", std::nullopt},
       {u"", std::nullopt},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(Runtime::Narrow(c.text));
      if (c.period) {
         EXPECT_EQ(Zem::Rovane::Period_Field(c.text), *c.period);
      } else {
         EXPECT_THROW(Zem::Rovane::Period_Field(c.text), Zem::Spec_Error);
      }
   }
}

// Further decimals are cut off, not rounded: 1.239 is 123.9 hundredths and gives 123. The range is
// symmetric, and 1000000 would be 100,000,000 hundredths, one more than the largest price.
TEST(Zem_Rovane_Forms, Prices_Are_Hundredths_Within_The_Price_Range) {
   struct Case {
      const char16_t* text;
      std::optional<std::int32_t> price;
   } cases[] = {
       {u"12.5", 1250},           {u"-999999.99", -99'999'999}, {u"999999.99", 99'999'999},
       {u"1.239", 123},           {u"1000000", std::nullopt},   {u"-1000000", std::nullopt},
       {u"twelve", std::nullopt},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(Runtime::Narrow(c.text));
      if (c.price) {
         EXPECT_EQ(Zem::Rovane::Price_Field(c.text), *c.price);
      } else {
         EXPECT_THROW(Zem::Rovane::Price_Field(c.text), Zem::Spec_Error);
      }
   }
}

// In each case the text starts one column after its prompt ends: "Phone : " has 8 characters, so
// its text is at column 9. The line equals the field number.
TEST(Zem_Rovane_Forms, Layouts_Place_Each_Prompt_And_Its_Text) {
   struct Case {
      Class_Enum opened_for;
      int count;
      int field;
      const char16_t* prompt;
      int line, column;
   } cases[] = {
       {Class_Enum::UNIVERSE, 1, 1, u"Name : ", 1, 8},
       {Class_Enum::PROFILE, 5, 4, u"Phone : ", 4, 9},
       {Class_Enum::CONTENT, 3, 3, u"Price : ", 3, 9},
       {Class_Enum::EVENT, 5, 1, u"Name : ", 1, 8},
       {Class_Enum::JOB, 5, 2, u"Date : ", 2, 9},
       {Class_Enum::MEETING, 5, 3, u"Period : ", 3, 9},
       {Class_Enum::RENDEZVOUS, 5, 4, u"Locality : ", 4, 12},
       {Class_Enum::PLANNING, 3, 3, u"To   : ", 3, 8},
       {Class_Enum::DVD, 3, 1, u"Title : ", 1, 9},
       {Class_Enum::CDROM, 3, 3, u"Editor : ", 3, 10},
       {Class_Enum::CAR, 4, 4, u"Mat : ", 4, 7},
       {Class_Enum::HOUSE, 3, 3, u"Surf : ", 3, 8},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Zem::Image(c.opened_for)));
      const auto which = Zem::Rovane::Form_Of(c.opened_for);
      // An ASSERT, because the optional is dereferenced on the next line.
      ASSERT_TRUE(which.has_value());
      const auto& layout = Zem::Rovane::Layout_Of(*which);
      EXPECT_EQ(layout.Count, c.count);
      // Prompts, like Fields below, is indexed by the field number itself, counting from 1, so no
      // 1 is subtracted.
      EXPECT_EQ(layout.Prompts[static_cast<std::size_t>(c.field)], c.prompt);
      Entry_Form_Record form;
      // The form is made dirty first, so that the checks after the reset show old selection and
      // text length being cleared rather than defaults left untouched.
      form.Selected = 3;
      form.Fields[1].Last = 4;
      Zem::Rovane::Reset_Entry_Form(form, *which);
      EXPECT_EQ(form.Selected, 1);
      EXPECT_EQ(form.Fields[1].Last, 0);
      const auto& field = form.Fields[static_cast<std::size_t>(c.field)];
      EXPECT_EQ(field.Id, c.field);
      EXPECT_EQ(field.Line, c.line);
      EXPECT_EQ(field.Column, c.column);
      // The fields past the form's count are placeholders.
      for (std::size_t k = static_cast<std::size_t>(c.count) + 1; k < form.Fields.size(); ++k)
         EXPECT_EQ(form.Fields[k].Id, 0);
   }
   EXPECT_FALSE(Zem::Rovane::Form_Of(Class_Enum::NONE).has_value());
   EXPECT_EQ(Zem::Rovane::Form_Of(Class_Enum::BOOK), Entry_Form_Enum::BOOK);
}

// Builds a form the way a user would: reset for the class, then each text typed key by key into
// fields 1, 2, 3 and so on. The class must have a form, since the result of Form_Of is
// dereferenced unchecked; NONE would not do.
Entry_Form_Record Filled(Class_Enum c, std::initializer_list<std::u16string_view> texts) {
   Entry_Form_Record form;
   Zem::Rovane::Reset_Entry_Form(form, *Zem::Rovane::Form_Of(c));
   std::size_t k = 1;
   for (std::u16string_view text : texts) {
      for (char32_t ch : Test_Support::Keys_Of(text))
         Zem::Forms::Type_Field(form.Fields[k], ch, 45, 1024);
      ++k;
   }
   return form;
}

TEST(Zem_Rovane_Forms, Items_Take_Their_Fields_As_Typed) {
   Zem::Classes::Heap_Area heap;
   // The cast is unchecked, so the class asked for and the type cast to must be kept in step.
   auto* profile = static_cast<Zem::Classes::Profile_Class*>(Zem::Rovane::Build_Item(
       Class_Enum::PROFILE,
       Filled(Class_Enum::PROFILE, {u"Ann ", u"1990-02-03 04:05:06", u" ", u"555", u"a@b"}), heap));
   EXPECT_EQ(profile->Class, Class_Enum::PROFILE);
   // The first field fills both the header's name and the profile's own name, and its trailing
   // space is kept. The address of one space likewise stays as typed.
   EXPECT_EQ(profile->Header.Name, u"Ann ");
   EXPECT_EQ(profile->Profile_Name, u"Ann ");
   EXPECT_EQ(Runtime::Calendar::Image(profile->Born), "1990-02-03 04:05:06");
   EXPECT_EQ(profile->Addr, u" ");
   EXPECT_EQ(profile->Email, u"a@b");

   auto* dvd = static_cast<Zem::Classes::Dvd_Class*>(Zem::Rovane::Build_Item(
       Class_Enum::DVD, Filled(Class_Enum::DVD, {u"Film", u"Her", u"Them"}), heap));
   EXPECT_EQ(dvd->Class, Class_Enum::DVD);
   EXPECT_EQ(dvd->Header.Name, u"Film");
   EXPECT_EQ(dvd->Editor, u"Them");
   // The DVD form has no date among its three fields, so the creation time stays at the default.
   EXPECT_EQ(dvd->Header.Created, Zem::Classes::Default_Time());

   const auto meeting_form =
       Filled(Class_Enum::RENDEZVOUS, {u"Lunch", u"2024-05-01 12:00:00", u"1.5", u"Inn", u"x"});
   const auto rendezvous = Zem::Rovane::Make_Rendezvous(meeting_form);
   EXPECT_EQ(rendezvous.Class, Class_Enum::RENDEZVOUS);
   // 1.5 minutes, converted by the same rule as in the period test.
   EXPECT_EQ(rendezvous.Period, 90s);
   EXPECT_EQ(rendezvous.Locality, u"Inn");

   auto* content = static_cast<Zem::Classes::Content_Class*>(Zem::Rovane::Build_Item(
       Class_Enum::CONTENT, Filled(Class_Enum::CONTENT, {u"Tea", u"green", u"12.5"}), heap));
   EXPECT_EQ(content->Price, 1250);
   // Profile, DVD and content. Make_Rendezvous is given no heap and so adds nothing to the count.
   EXPECT_EQ(heap.Size(), 3u);
}

// Fields before the faulty one hold good values, so the number reported must come from the
// conversion that failed: the JOB case passes its date in field 2 and stops at "abc" in field 3.
TEST(Zem_Rovane_Forms, A_Field_That_Does_Not_Convert_Is_Named_And_Nothing_Is_Kept) {
   struct Case {
      Class_Enum c;
      std::initializer_list<std::u16string_view> texts;
      int field;
   } cases[] = {
       {Class_Enum::EVENT, {u"E", u"2024-05-01 10:00", u"1", u"L", u"D"}, 2},
       {Class_Enum::JOB, {u"J", u"2024-05-01 10:00:00", u"abc", u"L", u"D"}, 3},
       {Class_Enum::PLANNING, {u"P", u"2024-05-01 10:00:00", u"2024-04-31 10:00:00"}, 3},
       {Class_Enum::CONTENT, {u"C", u"d", u"1000000"}, 3},
       {Class_Enum::PROFILE, {u"A", u"born", u"a", u"p", u"e"}, 2},
   };
   Zem::Classes::Heap_Area heap;
   for (const Case& k : cases) {
      SCOPED_TRACE(std::string(Zem::Image(k.c)));
      // Caught by hand rather than with EXPECT_THROW, because the field number and full name
      // carried by the error are checked too.
      try {
         Zem::Rovane::Build_Item(k.c, Filled(k.c, k.texts), heap);
         ADD_FAILURE() << "built";
      } catch (const Zem::Rovane::Field_Error& error) {
         EXPECT_EQ(error.Field, k.field);
         EXPECT_EQ(error.Full_Name(), "ZEM.SPEC_ERROR");
      }
   }
   // One heap serves all the cases, so a single item left behind by any failed build would show
   // here.
   EXPECT_EQ(heap.Size(), 0u);
}

TEST(Zem_Rovane_Forms, Append_Item_Makes_A_Root_Or_A_Last_Child) {
   Organizer_Test::Item_Trees trees;
   Zem::Rovane::Organizer_Tree tree;
   auto* home = trees.Item(u"Home");
   // With no root yet, the item becomes root and current item, and the path holds just that item.
   Zem::Rovane::Append_Item(tree, home);
   EXPECT_EQ(tree.Root, home);
   EXPECT_EQ(tree.Current, home);
   EXPECT_EQ(tree.Path, Zem::Classes::Abstract_Vectors{home});
   EXPECT_EQ(home->Header.Index, 1);

   for (const char16_t* name : {u"A", u"B", u"C"}) trees.Item(name, home);
   auto* d = trees.Item(u"D");
   Zem::Rovane::Append_Item(tree, d);
   // Three children are already there, so the new one takes index 4, counting from 1.
   EXPECT_EQ(d->Header.Index, 4);
   EXPECT_EQ(home->Child_Count, 4);
   ASSERT_EQ(home->Children.size(), 4u);
   EXPECT_EQ(home->Children[3], d);
   // Adding a child does not move the current item or lengthen the path.
   EXPECT_EQ(tree.Current, home);
   EXPECT_EQ(tree.Path.size(), 1u);

   // Undoes the appends in reverse order. Both the vector and Child_Count must shrink, and taking
   // back the root leaves the tree empty again.
   Zem::Rovane::Take_Back_Item(tree, d);
   EXPECT_EQ(home->Children.size(), 3u);
   EXPECT_EQ(home->Child_Count, 3);
   Zem::Rovane::Take_Back_Item(tree, home);
   EXPECT_EQ(tree.Root, nullptr);
   EXPECT_EQ(tree.Current, nullptr);
   EXPECT_TRUE(tree.Path.empty());

   EXPECT_THROW(Zem::Rovane::Append_Item(tree, nullptr), Runtime::Program_Error);
}

}  // namespace
