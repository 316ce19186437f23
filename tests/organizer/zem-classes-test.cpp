/*
 * Checks how organizer items are created, walked, released and copied, all in memory. Linked items
 * are owned by a Heap_Area or an Item_Trees, while a few items stand on the test's own stack. The
 * default times depend on the time zone, so the tests that compare them set up a Time_Zone guard
 * before they create an item. Releasing clears texts but keeps the links between items, which is
 * why a tree can be walked again after its release.
 */
#include "organizer/zem-classes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "organizer/item-trees.hpp"
#include "runtime/errors.hpp"

namespace {

using namespace Zem::Classes;
using Organizer_Test::Item_Trees;
using Zem::Class_Enum;

// Sets TZ for the test's time and puts back what was there.
class Time_Zone {
 public:
   // The old value is copied into a string before setenv runs, because the pointer from getenv
   // need not stay valid once the environment changes. tzset makes the C library take up the new
   // zone.
   explicit Time_Zone(const char* zone) {
      if (const char* old = std::getenv("TZ")) old_ = old;
      ::setenv("TZ", zone, 1);
      ::tzset();
   }
   // A TZ that was unset is removed again, not set to an empty text, since the C library treats
   // the two differently.
   ~Time_Zone() {
      if (old_) {
         ::setenv("TZ", old_->c_str(), 1);
      } else {
         ::unsetenv("TZ");
      }
      ::tzset();
   }

 private:
   // Empty when TZ was not set at all, which is a different state from a TZ set to an empty text.
   std::optional<std::string> old_;
};

// One class with the way to create it. Created_Now tells whether its creation time comes from the
// clock or is the default time.
struct Create_Case {
   Class_Enum Class;
   std::function<Abstract_Class*(Heap_Area&)> Create;
   bool Created_Now;
};

// The Create functions return different types, so each lambda hides its own type behind
// Abstract_Class* and leaves the item with the caller's heap.
const std::vector<Create_Case>& Create_Cases() {
   static const std::vector<Create_Case> cases{
       {Class_Enum::UNIVERSE, [](Heap_Area& h) { return h.Keep(Universe_Class::Create()); }, true},
       {Class_Enum::PROFILE, [](Heap_Area& h) { return h.Keep(Profile_Class::Create()); }, true},
       {Class_Enum::CONTENT, [](Heap_Area& h) { return h.Keep(Content_Class::Create()); }, true},
       {Class_Enum::EVENT, [](Heap_Area& h) { return h.Keep(Event_Class::Create()); }, true},
       {Class_Enum::JOB, [](Heap_Area& h) { return h.Keep(Job_Class::Create()); }, true},
       {Class_Enum::MEETING, [](Heap_Area& h) { return h.Keep(Meeting_Class::Create()); }, true},
       {Class_Enum::RENDEZVOUS, [](Heap_Area& h) { return h.Keep(Rendezvous_Class::Create()); },
        true},
       {Class_Enum::PLANNING, [](Heap_Area& h) { return h.Keep(Planning_Class::Create()); }, true},
       {Class_Enum::BOOK, [](Heap_Area& h) { return h.Keep(Book_Class::Create()); }, false},
       {Class_Enum::CDROM, [](Heap_Area& h) { return h.Keep(Cdrom_Class::Create()); }, false},
       {Class_Enum::DVD, [](Heap_Area& h) { return h.Keep(Dvd_Class::Create()); }, false},
       {Class_Enum::CAR, [](Heap_Area& h) { return h.Keep(Car_Class::Create()); }, false},
       {Class_Enum::HOUSE, [](Heap_Area& h) { return h.Keep(House_Class::Create()); }, false},
   };
   return cases;
}

TEST(Zem_Classes, Create_Gives_The_Defaults_Of_Its_Class_Created_Now_Or_1970_Local) {
   Time_Zone new_york("America/New_York");
   // Midnight of 1970-01-01 in New York is five hours after midnight UTC.
   const Time local_epoch = Runtime::Calendar::Value("1970-01-01 05:00:00");
   // Must come after the guard above, as the default time is midnight in the zone in force.
   EXPECT_EQ(Default_Time(), local_epoch);
   for (const auto& c : Create_Cases()) {
      SCOPED_TRACE(Zem::Image(c.Class));
      Heap_Area heap;
      // The two clock readings enclose the creation, so a time taken from the clock must lie
      // between them. Both ends count, because the clock may not advance between two readings.
      Time before = Runtime::Calendar::Clock::now();
      Abstract_Class* item = c.Create(heap);
      Time after = Runtime::Calendar::Clock::now();
      EXPECT_EQ(item->Class, c.Class);
      // The class is stored twice, on the item and in its header, and the two must agree.
      EXPECT_EQ(item->Header.Class, c.Class);
      EXPECT_EQ(item->Header.Index, 1);
      if (c.Class == Class_Enum::UNIVERSE) {
         EXPECT_EQ(item->Header.Name, u"Universe");
      } else {
         EXPECT_FALSE(item->Header.Name.has_value());
      }
      if (c.Created_Now) {
         EXPECT_LE(before, item->Header.Created);
         EXPECT_LE(item->Header.Created, after);
      } else {
         EXPECT_EQ(item->Header.Created, local_epoch);
      }
      EXPECT_EQ(item->Child_Count, 0);
      EXPECT_TRUE(item->Children.empty());
      EXPECT_EQ(item->Attributes.Last, 0);
      // Dispatch hands over the item as its concrete type, so the fields that only some classes
      // have can be checked. The branch is picked at compile time, and a class that matches none
      // gets just the common checks above.
      Dispatch(*item, [&]<typename T>(T& own) {
         if constexpr (std::is_base_of_v<Appointment_Class, T>) {
            EXPECT_EQ(own.Date, local_epoch);
            EXPECT_EQ(own.Period.count(), 0);
            EXPECT_FALSE(own.Locality || own.Define);
         } else if constexpr (std::is_same_v<T, Planning_Class>) {
            EXPECT_EQ(own.From, local_epoch);
            EXPECT_EQ(own.To, local_epoch);
         } else if constexpr (std::is_same_v<T, Content_Class>) {
            EXPECT_EQ(own.Price, 0);
            EXPECT_FALSE(own.Content_Define);
         } else if constexpr (std::is_same_v<T, Profile_Class>) {
            EXPECT_EQ(own.Born, local_epoch);
            EXPECT_FALSE(own.Profile_Name || own.Addr || own.Phone || own.Email);
         } else if constexpr (std::is_base_of_v<Media_Class, T>) {
            EXPECT_FALSE(own.Author || own.Editor);
         }
      });
   }
}

// The default time must be worked out anew after a change of zone, not remembered from an earlier
// call. Tokyo is nine hours ahead of UTC, so its midnight is 15:00 UTC on the day before.
TEST(Zem_Classes, The_Default_Time_Follows_The_Time_Zone) {
   {
      Time_Zone utc("UTC");
      EXPECT_EQ(Runtime::Calendar::Image(Default_Time()), "1970-01-01 00:00:00");
      EXPECT_EQ(Runtime::Calendar::Image(Book_Class::Create().Header.Created),
                "1970-01-01 00:00:00");
   }
   {
      Time_Zone tokyo("Asia/Tokyo");
      EXPECT_EQ(Runtime::Calendar::Image(Default_Time()), "1969-12-31 15:00:00");
   }
}

TEST(Zem_Classes, Release_Subtree_Goes_Depth_First_Children_Before_Their_Parent) {
   Item_Trees trees;
   auto* item = trees.Item(u"item");
   auto* a = trees.Item(u"A", item);
   trees.Item(u"A1", a);
   trees.Item(u"B", item);

   std::vector<std::u16string> order;
   For_Each_Post_Order(item,
                       [&order](Abstract_Class* each) { order.push_back(*each->Header.Name); });
   EXPECT_EQ(order, (std::vector<std::u16string>{u"A1", u"A", u"B", u"item"}));

   // The second walk can still reach all four items, because only their texts are gone.
   Release_Subtree(item);
   For_Each_Post_Order(item,
                       [](Abstract_Class* each) { EXPECT_FALSE(each->Header.Name.has_value()); });
   // The items and their links stay.
   ASSERT_EQ(item->Children.size(), 2U);
   EXPECT_EQ(item->Children[0]->Children.size(), 1U);
   // A null root is accepted and nothing happens.
   Release_Subtree(nullptr);
}

TEST(Zem_Classes, Release_Frees_The_Texts_Only_Of_Strings_In_Use_And_Of_Its_Class) {
   Heap_Area heap;
   auto* profile = heap.Keep(Profile_Class::Create());
   profile->Header.Name = u"Ann";
   profile->Profile_Name = u"Ann";
   profile->Addr = u"1 Main Street";
   profile->Phone = u"555";
   profile->Email = u"";
   profile->Born = Organizer_Test::May_First;
   auto& table = profile->Attributes;
   // Slot 3 is filled first and Last is then set to 3, so slots 0 to 2 are in use and slot 3 is
   // filled but not counted.
   table.Slot(3) = Zem::Attributes::Create("spare", "unused slot");
   table.Slot(0) = Zem::Attributes::Create("age", "44");
   table.Slot(1) = Zem::Attributes::Create("town", "Paris");
   table.Slot(2) = Zem::Attributes::Create("born", "1980-05-17 00:00:00");
   table.Last = 3;
   EXPECT_THROW(table.Slot(Attribute_Table::Max), Runtime::Constraint_Error);
   EXPECT_THROW(table.Slot(-1), Runtime::Constraint_Error);
   auto& items = table.Items;
   // The highest slot filled is 3, hence four entries. The two refused indexes before this have
   // not made the table grow.
   ASSERT_EQ(items.size(), 4U);
   auto* child = heap.Keep(Event_Class::Create());
   Item_Trees::Append(profile, child);

   Release(profile);
   EXPECT_FALSE(profile->Header.Name || profile->Profile_Name || profile->Addr || profile->Phone ||
                profile->Email);
   // The attribute keeps its kind while its text pointer becomes null, so after a release STR no
   // longer promises a text.
   EXPECT_EQ(items[1].Kind, Zem::Attributes::Kind_Enum::STR);
   EXPECT_EQ(items[1].Text_Value, nullptr);
   EXPECT_EQ(items[0].Integer_Value, 44);
   ASSERT_NE(items[3].Text_Value, nullptr);  // beyond Last: left as it was
   EXPECT_EQ(*items[3].Text_Value, "unused slot");
   EXPECT_EQ(profile->Born, Organizer_Test::May_First);
   // Release handles one item alone: the child stays linked, and values that are not texts, like
   // Born, are kept.
   EXPECT_EQ(profile->Children, Abstract_Vectors{child});

   auto content = Content_Class::Create();
   content.Content_Define = u"pen";
   auto meeting = Meeting_Class::Create();
   meeting.Locality = u"here";
   meeting.Define = u"talk";
   auto dvd = Dvd_Class::Create();
   dvd.Author = u"she";
   dvd.Editor = u"they";
   auto car = Car_Class::Create();
   car.Mark = car.Model = car.Mat = u"x";
   auto house = House_Class::Create();
   house.Addr = house.Surf = u"y";
   // The call goes through the base pointer, so Release has to find the concrete class itself to
   // reach the texts declared there.
   for (Abstract_Class* item :
        std::initializer_list<Abstract_Class*>{&content, &meeting, &dvd, &car, &house}) {
      SCOPED_TRACE(Zem::Image(item->Class));
      item->Header.Name = u"name";
      Release(item);
      EXPECT_FALSE(item->Header.Name);
   }
   EXPECT_FALSE(content.Content_Define);
   EXPECT_FALSE(meeting.Locality || meeting.Define);
   EXPECT_FALSE(dvd.Author || dvd.Editor);
   EXPECT_FALSE(car.Mark || car.Model || car.Mat);
   EXPECT_FALSE(house.Addr || house.Surf);
}

TEST(Zem_Classes, A_Copy_Shares_The_Children_In_A_List_Of_Its_Own) {
   Item_Trees trees;
   auto* a = trees.Item(u"A");
   auto* b = trees.Item(u"B");
   auto source = Profile_Class::Create();
   source.Header.Name = u"Ann";
   source.Email = u"ann@example.org";
   // Append also keeps Child_Count in step, which is where the count of 2 expected on the target
   // below comes from.
   Item_Trees::Append(&source, a);
   Item_Trees::Append(&source, b);

   // The copy duplicates the list of pointers but not the items, so a and b then have two parents.
   // Erasing and adding in one list leaves the other as it was.
   Profile_Class copy = source;
   EXPECT_EQ(copy.Children, (Abstract_Vectors{a, b}));
   EXPECT_EQ(copy.Email, u"ann@example.org");
   copy.Children.erase(copy.Children.begin());
   copy.Children.push_back(trees.Item(u"C"));
   EXPECT_EQ(source.Children, (Abstract_Vectors{a, b}));

   // Class-wide: the same class copies every field, another class is refused
   // and leaves the target as it was.
   auto target = Profile_Class::Create();
   Assign(target, source);
   EXPECT_EQ(target.Header.Name, u"Ann");
   EXPECT_EQ(target.Email, u"ann@example.org");
   EXPECT_EQ(target.Children, (Abstract_Vectors{a, b}));
   EXPECT_EQ(target.Child_Count, 2);

   auto other = Content_Class::Create();
   EXPECT_THROW(Assign(other, source), Runtime::Constraint_Error);
   EXPECT_FALSE(other.Header.Name);
   EXPECT_TRUE(other.Children.empty());
}

}  // namespace
