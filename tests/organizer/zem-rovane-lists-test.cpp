// The lists of the contacts and planning modes: what is taken from the tree,
// in what order, and when a dated item is over or under way.

#include "organizer/zem-rovane-lists.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "organizer/item-trees.hpp"
#include "runtime/calendar.hpp"
#include "runtime/wide-text.hpp"

namespace {

using namespace std::chrono_literals;
using Organizer_Test::Item_Trees;
using Zem::Class_Enum;
using Zem::Classes::Abstract_Class;
using Zem::Classes::Abstract_Vectors;
using Zem::Classes::Appointment_Class;
using Zem::Classes::Time;

// Gives an absent name a visible mark, so a failed comparison tells it from an empty one. Entries
// are dereferenced, so the list must hold no null.
std::vector<std::u16string> Names(const Abstract_Vectors& list) {
   std::vector<std::u16string> names;
   for (const auto* item : list) names.push_back(item->Header.Name.value_or(u"<absent>"));
   return names;
}

// The expected order is that of the walk, parent before children and siblings as added: Zoe, then
// Zoe junior beneath her, then adam under Work and Ann under Week. Nothing is sorted at this
// stage.
TEST(Zem_Rovane_Lists, Profiles_Are_Collected_In_Pre_Order_Below_Any_Class_And_Below_Profiles) {
   Item_Trees trees;
   auto* root = trees.Item(u"Home");
   auto* zoe = trees.Item(u"Zoe", root, Class_Enum::PROFILE);
   trees.Item(u"Zoe junior", zoe, Class_Enum::PROFILE);  // a profile below a profile
   auto* work = trees.Item(u"Work", root, Class_Enum::CONTENT);
   // Stands before adam among the children, so a walk that stopped at a null entry would lose him.
   work->Children.push_back(nullptr);  // passed over
   work->Child_Count = 1;
   trees.Item(u"adam", work, Class_Enum::PROFILE);
   auto* plan = trees.Item(u"Week", root, Class_Enum::PLANNING);
   trees.Item(u"Ann", plan, Class_Enum::PROFILE);
   trees.Item(u"Dentist", root, Class_Enum::EVENT);

   Abstract_Vectors list;
   Zem::Rovane::Collect_Profiles(root, list);
   EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"Zoe", u"Zoe junior", u"adam", u"Ann"}));

   // A null root adds nothing, and the list is not cleared: the four profiles found before are
   // still there.
   Zem::Rovane::Collect_Profiles(nullptr, list);
   EXPECT_EQ(list.size(), 4U);

   // The root itself counts when it is a profile.
   Abstract_Vectors alone;
   Zem::Rovane::Collect_Profiles(zoe, alone);
   EXPECT_EQ(Names(alone), (std::vector<std::u16string>{u"Zoe", u"Zoe junior"}));
}

TEST(Zem_Rovane_Lists, Names_Compare_As_Sixteen_Bit_Code_Units) {
   struct Case {
      const char* What;
      std::optional<std::u16string> Left, Right;
      bool Before;
   };
   const Case cases[] = {
       {"upper case before lower case", u"Zoe", u"adam", true},
       {"lower case after upper case", u"adam", u"Zoe", false},
       {"a proper prefix first", u"Ann", u"Anna", true},
       {"the longer after its prefix", u"Anna", u"Ann", false},
       {"equal names", u"Ann", u"Ann", false},
       {"an absent name as empty", std::nullopt, u"A", true},
       {"absent and empty are equal", std::nullopt, u"", false},
       {"no folding of accents", u"\u00c9mile", u"Zoe", false},
       // A surrogate pair's first unit (D83D) sorts below U+FF01, unlike the
       // code points themselves.
       {"code units, not code points", u"\U0001F600", u"\uFF01", true},
   };
   Item_Trees trees;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      auto* left = trees.Item(u"", nullptr, Class_Enum::PROFILE);
      auto* right = trees.Item(u"", nullptr, Class_Enum::PROFILE);
      // Assigned directly, so that the name can also be left without a value, which the field
      // keeps apart from an empty one.
      left->Header.Name = c.Left;
      right->Header.Name = c.Right;
      EXPECT_EQ(Zem::Rovane::Less_By_Name(left, right), c.Before);
   }
}

// Seven names go in and seven come out, the two equal ones side by side. The small letters end up
// last, so "adam" follows "Zoe".
TEST(Zem_Rovane_Lists, Sorting_By_Name_Orders_Every_Contact) {
   Item_Trees trees;
   auto* root = trees.Item(u"Home");
   for (const char16_t* name : {u"adam", u"Anna", u"Zoe", u"Ann", u"Bob", u"Ann", u"b"}) {
      trees.Item(name, root, Class_Enum::PROFILE);
   }
   Abstract_Vectors list;
   Zem::Rovane::Collect_Profiles(root, list);
   Zem::Rovane::Sort_By_Name(list);
   EXPECT_EQ(Names(list),
             (std::vector<std::u16string>{u"Ann", u"Ann", u"Anna", u"Bob", u"Zoe", u"adam", u"b"}));
}

// A dated item of the class, dated and lasting as given.
Appointment_Class& Dated(Item_Trees& trees, const std::u16string& name, Abstract_Class* parent,
                         Time date, std::chrono::nanoseconds period = 1h,
                         Class_Enum kind = Class_Enum::EVENT) {
   // The cast is unchecked, so kind must be a class whose items really are appointments. The
   // callers here pass EVENT, JOB, MEETING and RENDEZVOUS.
   auto& item = static_cast<Appointment_Class&>(*trees.Item(name, parent, kind));
   item.Date = date;
   item.Period = period;
   return item;
}

// All the items share one date, so the expected order can only come from the walk. Ann is not
// collected herself, being a profile, but the meeting below her is; an item below a job is found
// as well.
TEST(Zem_Rovane_Lists, Dated_Items_Of_The_Four_Classes_Are_Collected_Below_Every_Class) {
   Item_Trees trees;
   const Time when = Runtime::Calendar::Value("2024-05-01 10:00:00");
   auto* root = trees.Item(u"Home");
   auto* week = trees.Item(u"Week", root, Class_Enum::PLANNING);
   Dated(trees, u"Dentist", week, when, 1h, Class_Enum::EVENT);
   auto& job = Dated(trees, u"File", week, when, 1h, Class_Enum::JOB);
   Dated(trees, u"Below a job", &job, when, 1h, Class_Enum::RENDEZVOUS);
   auto* ann = trees.Item(u"Ann", root, Class_Enum::PROFILE);
   Dated(trees, u"Board", ann, when, 1h, Class_Enum::MEETING);
   // Neither of these two is dated, so they must not appear in the list.
   trees.Item(u"Pen", root, Class_Enum::CONTENT);
   trees.Item(u"Book", root, Class_Enum::BOOK);

   Abstract_Vectors list;
   Zem::Rovane::Collect_Dated_Items(root, list);
   EXPECT_EQ(Names(list),
             (std::vector<std::u16string>{u"Dentist", u"File", u"Below a job", u"Board"}));
}

TEST(Zem_Rovane_Lists, Dated_Items_Sort_By_Date_Whatever_Their_Place_In_The_Tree) {
   Item_Trees trees;
   auto* root = trees.Item(u"Home");
   // The earliest and latest dates lie almost 499 years apart. A signed 64-bit count of
   // nanoseconds reaches only about 292 years either way, so an order worked out from such a
   // difference would fail here.
   const char* dates[] = {"2024-05-03 00:00:00", "2023-01-01 00:00:00", "2024-05-01 23:59:59",
                          "1901-01-01 00:00:00", "2399-12-31 23:59:59", "2024-05-02 00:00:00"};
   for (const char* date : dates) {
      // Each item is named after its own date, so the list of names shows the date order directly.
      Dated(trees, Runtime::Widen(date), root, Runtime::Calendar::Value(date));
   }
   Abstract_Vectors list;
   Zem::Rovane::Collect_Dated_Items(root, list);
   Zem::Rovane::Sort_By_Date(list);
   EXPECT_EQ(Names(list),
             (std::vector<std::u16string>{u"1901-01-01 00:00:00", u"2023-01-01 00:00:00",
                                          u"2024-05-01 23:59:59", u"2024-05-02 00:00:00",
                                          u"2024-05-03 00:00:00", u"2399-12-31 23:59:59"}));
}

// An item is over when its end lies strictly before now, and under way from its start up to, but
// not including, its end. One that ends at this very moment is therefore neither, and nor is one
// with a period of 0 that starts now.
TEST(Zem_Rovane_Lists, Over_And_Under_Way_By_Date_And_Period_Without_Overflow) {
   // About 292 years. Added to 2399 it leads far beyond the last date, and the most negative
   // period taken from 1901 leads far before the first, so the end cannot simply be computed and
   // compared.
   constexpr auto longest = std::chrono::nanoseconds(std::numeric_limits<std::int64_t>::max());
   constexpr auto most_negative =
       std::chrono::nanoseconds(std::numeric_limits<std::int64_t>::min());
   const Time now = Runtime::Calendar::Value("2300-06-01 12:00:00");
   const Time first = Runtime::Calendar::Value("1901-01-01 00:00:00");
   const Time last = Runtime::Calendar::Value("2399-12-31 23:59:59");
   struct Case {
      const char* What;
      Time Date;
      std::chrono::nanoseconds Period;
      bool Over, Under_Way;
   };
   const Case cases[] = {
       {"ended an hour ago", now - 2h, 1h, true, false},
       {"ends this very moment", now - 1h, 1h, false, false},
       {"started half an hour ago", now - 30min, 1h, false, true},
       {"starts now", now, 1h, false, true},
       {"a period of 0 now", now, 0ns, false, false},
       {"a period of 0 an hour ago", now - 1h, 0ns, true, false},
       {"tomorrow", now + 24h, 1h, false, false},
       {"a negative period", now - 1h, -1h, true, false},
       // Date + Period beyond what a time can hold: past the calendar's end.
       {"an end past the last time", now - 1h, longest, false, true},
       {"an end past the last time, not begun", last, longest, false, false},
       // And below its start: long over.
       {"an end before the first time", first, most_negative, true, false},
   };
   Item_Trees trees;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      auto& item = Dated(trees, u"item", nullptr, c.Date, c.Period);
      // Takes the time itself, whereas the two calls below take a function that returns it; the
      // fixed clock keeps the results repeatable.
      EXPECT_EQ(Zem::Rovane::Ends_Before(item, now), c.Over);
      EXPECT_EQ(Zem::Rovane::Is_Under_Way(item, [now] { return now; }), c.Under_Way);
      // A list of one item must agree with Ends_Before, including at the extreme periods.
      EXPECT_EQ(Zem::Rovane::Count_Over({&item}, [now] { return now; }), c.Over ? 1U : 0U);
   }
}

// The first item started earliest but runs until 5 hours from now, while the second ended 3 hours
// ago. Counting therefore cannot stop at the first item that is not over, even in a list sorted by
// date.
TEST(Zem_Rovane_Lists, Every_Item_Over_Is_Counted_Wherever_It_Stands) {
   Item_Trees trees;
   const Time now = Runtime::Calendar::Value("2024-05-01 12:00:00");
   Abstract_Vectors list{
       &Dated(trees, u"long, under way", nullptr, now - 5h, 10h),
       &Dated(trees, u"short, over", nullptr, now - 4h, 1h),
       &Dated(trees, u"to come", nullptr, now + 1h, 1h),
       &Dated(trees, u"over too", nullptr, now - 2h, 30min),
   };
   EXPECT_EQ(Zem::Rovane::Count_Over(list, [now] { return now; }), 2U);
   EXPECT_EQ(Zem::Rovane::Count_Over({}, [now] { return now; }), 0U);
}

}  // namespace
