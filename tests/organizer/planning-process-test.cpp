// The planning mode with a clock of the test's own: cards in date order,
// past the items that are over, bold while under way.

#include "organizer/planning-process.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "organizer/card-screens.hpp"
#include "runtime/calendar.hpp"
#include "runtime/wide-text.hpp"

namespace {

using namespace std::chrono_literals;
using Test_Support::Installed_Mode;
using Zem::Class_Enum;
using Zem::Classes::Abstract_Class;
using Zem::Classes::Appointment_Class;
using Zem::Classes::Time;

// Foreground numbers as the grid reports them: the frame of the mode is expected in white, the
// frame of a card in blue.
constexpr int Blue = 4, White = 7;

// The time the mode reads, set by the test.
class Test_Clock {
 public:
   explicit Test_Clock(Time now) : now_(now.time_since_epoch().count()) {}
   void Set(Time now) { now_ = now.time_since_epoch().count(); }
   Time Now() const { return Time(Time::duration(now_.load())); }
   // The function holds a pointer to this clock, not a copy of its time: a later Set is seen at
   // the next call, and the clock must outlive whoever keeps the function.
   Zem::Rovane::Clock_Function Function() {
      return [this] { return Now(); };
   }

 private:
   // The bare tick count in an atomic, so that Set and Now need no lock if they are called on
   // different threads.
   std::atomic<std::int64_t> now_;
};

class Planning_Test : public Organizer_Test::Card_Screen_Test {
 protected:
   Planning_Test()
       : Card_Screen_Test(6),
         clock(Runtime::Calendar::Value("2024-05-01 12:00:00")),
         planning(bench.app, Zem::Mode_Enum::PLANNING, clock.Function()) {
      // A test can then add its items first: waking from dormant is what reads the tree.
      planning->Suspend();  // as the console's start leaves it
   }

   // Adds an appointment below the root, or below the parent if one is given. The cast is
   // unchecked, so the kind must be one built as an Appointment_Class: EVENT, JOB, MEETING or
   // RENDEZVOUS.
   Appointment_Class& Dated(const std::u16string& name, Time date,
                            std::chrono::nanoseconds period = 1h, Abstract_Class* parent = nullptr,
                            Class_Enum kind = Class_Enum::EVENT) {
      auto& item = static_cast<Appointment_Class&>(*trees.Item(name, parent ? parent : root, kind));
      item.Date = date;
      item.Period = period;
      item.Locality = u"Town";
      item.Define = u"About " + name;
      return item;
   }
   Time Now() const { return clock.Now(); }

   // Declared before the mode, whose construction takes the clock's function: members are built in
   // this order and destroyed in reverse, so the clock is there for as long as the mode may read
   // it.
   Test_Clock clock;
   Installed_Mode<Brackmoor::Planning_Process> planning;
};

// The items are added out of date order. At 12:00 Yesterday is over and so is This morning, 09:00
// to 11:00, while Now runs from 11:30 to 12:30: two of the four are passed and Now is the first
// card.
TEST_F(Planning_Test, Cards_Start_Past_The_Items_Over_And_The_One_Under_Way_Is_Bold) {
   Dated(u"Tomorrow", Now() + 24h);
   Dated(u"Yesterday", Now() - 24h);
   Dated(u"Now", Now() - 30min, 1h, nullptr, Class_Enum::MEETING);
   Dated(u"This morning", Now() - 3h, 2h, nullptr, Class_Enum::JOB);
   planning->Wake_Up(0);

   EXPECT_EQ(grid.Text(1, 1, 120), "+" + std::string(115, '-') + "[X]+");
   EXPECT_EQ(grid.At(1, 1).Foreground, White);
   EXPECT_TRUE(grid.At(1, 1).Bold);
   EXPECT_EQ(grid.Text(64, 1, 3), "+--");

   EXPECT_EQ(Card_Names(3), (std::vector<std::string>{"Name : Now", "Name : Tomorrow", ""}));
   // The card under way: bold, then the reset, so its texts are not.
   EXPECT_EQ(grid.Text(2, 2, 118), "+" + std::string(113, '-') + "[X]+");
   EXPECT_EQ(grid.At(2, 2).Foreground, Blue);
   EXPECT_TRUE(Card_Bold(0));
   EXPECT_FALSE(grid.At(3, 3).Bold);
   EXPECT_EQ(grid.Text(7, 2, 3), "+--");  // six lines high
   EXPECT_EQ(grid.Text(4, 3, 26), "Date : 2024-05-01 11:30:00");
   EXPECT_EQ(Trim(grid.Text(5, 3, 116)), "Locality : Town");
   EXPECT_EQ(Trim(grid.Text(6, 3, 116)), "define : About Now");
   EXPECT_EQ(grid.At(6, 3).Foreground, White);
   EXPECT_FALSE(Card_Bold(1));

   // Line_Up goes back one item, even to one that is over; that card is plain, and the bold moves
   // down with Now.
   planning->Line_Up();
   EXPECT_EQ(Card_Names(3),
             (std::vector<std::string>{"Name : This morning", "Name : Now", "Name : Tomorrow"}));
   EXPECT_FALSE(Card_Bold(0));
   EXPECT_TRUE(Card_Bold(1));
   planning->Line_Up();
   EXPECT_EQ(Card_Name(0), "Name : Yesterday");
   // Yesterday is the first by date, so there is nothing to go back to and nothing is written.
   EXPECT_EQ(Output_Of([this] { planning->Line_Up(); }), "");
}

// Instant starts and ends at 12:00, the time of the clock. It still gets the first card, so an end
// equal to the clock is not over, yet it is not bold, since no time is left in it.
TEST_F(Planning_Test, A_Period_Of_Zero_Is_Never_Bold_And_Bold_Follows_The_Clock) {
   Dated(u"Instant", Now(), 0ns);
   Dated(u"Hour", Now() + 1h, 1h);
   planning->Wake_Up(0);
   EXPECT_EQ(Card_Names(2), (std::vector<std::string>{"Name : Instant", "Name : Hour"}));
   EXPECT_FALSE(Card_Bold(0));
   EXPECT_FALSE(Card_Bold(1));

   // The test is made again at each drawing.
   clock.Set(Now() + 90min);
   // The clock is at 13:30, within Hour's 13:00 to 14:00.
   planning->Line_Down();
   EXPECT_EQ(Card_Name(0), "Name : Hour");
   EXPECT_TRUE(Card_Bold(0));
   clock.Set(Now() + 1h);
   // At 14:30 Hour is over. It stays on the page all the same: Line_Up goes back one item and does
   // not place the page anew.
   planning->Line_Up();
   EXPECT_EQ(Card_Name(1), "Name : Hour");
   EXPECT_FALSE(Card_Bold(0));
   EXPECT_FALSE(Card_Bold(1));
}

// With both items over, the page starts past the last one. Line_Down has nowhere to go from there,
// and each Line_Up brings back one item, the latest first.
TEST_F(Planning_Test, Every_Item_Over_Shows_No_Card_Until_Line_Up_Brings_The_Last) {
   Dated(u"First", Now() - 48h);
   Dated(u"Last", Now() - 24h);
   planning->Wake_Up(0);
   EXPECT_EQ(grid.Text(1, 1, 3), "+--");
   EXPECT_EQ(grid.Text(2, 2, 3), "   ");
   EXPECT_EQ(Output_Of([this] { planning->Line_Down(); }), "");
   planning->Line_Up();
   EXPECT_EQ(Card_Names(2), (std::vector<std::string>{"Name : Last", ""}));
   planning->Line_Up();
   EXPECT_EQ(Card_Names(2), (std::vector<std::string>{"Name : First", "Name : Last"}));
}

// Long runs from 07:00 to 17:00, Short from 08:00 to 09:00. One item is over and the page starts
// one item in: on Short, although Long is the one under way. Line_Up is needed to see Long.
TEST_F(Planning_Test, A_Long_Item_Under_Way_Is_Skipped_When_A_Later_One_Is_Over) {
   Dated(u"Long", Now() - 5h, 10h);
   Dated(u"Short", Now() - 4h, 1h);
   Dated(u"Later", Now() + 1h);
   planning->Wake_Up(0);
   EXPECT_EQ(Card_Names(3), (std::vector<std::string>{"Name : Short", "Name : Later", ""}));
   planning->Line_Up();
   EXPECT_EQ(Card_Name(0), "Name : Long");
   EXPECT_TRUE(Card_Bold(0));
}

TEST_F(Planning_Test, An_End_Beyond_The_Calendar_Is_Not_Over_And_One_Before_It_Is) {
   // About 292 years, which puts the end of Forever near the year 2592; the most negative period
   // puts the end of Long ago before 1610. A sum that wrapped round would turn both answers about.
   constexpr auto longest = std::chrono::nanoseconds(std::numeric_limits<std::int64_t>::max());
   constexpr auto most_negative =
       std::chrono::nanoseconds(std::numeric_limits<std::int64_t>::min());
   clock.Set(Runtime::Calendar::Value("2300-01-01 00:00:00"));
   Dated(u"Forever", Runtime::Calendar::Value("2299-12-31 00:00:00"), longest);
   Dated(u"Long ago", Runtime::Calendar::Value("1901-01-01 00:00:00"), most_negative);
   EXPECT_NO_THROW(planning->Wake_Up(0));
   EXPECT_EQ(Card_Names(2), (std::vector<std::string>{"Name : Forever", ""}));
   EXPECT_TRUE(Card_Bold(0));
   EXPECT_EQ(grid.Text(4, 3, 26), "Date : 2299-12-31 00:00:00");
}

TEST_F(Planning_Test, Ten_Cards_A_Page_From_Items_Anywhere_Below_Planning_Items) {
   auto* week = trees.Item(u"Week", root, Class_Enum::PLANNING);
   // Added from the latest to the earliest, odd numbers below Week and even ones below the root,
   // so that neither the order of adding nor the place in the tree can pass for the order by date.
   for (int n = 11; n >= 0; --n) {
      Dated(u"Item " + Runtime::Widen(std::to_string(n)), Now() + std::chrono::hours(n + 1), 1h,
            n % 2 ? week : nullptr, n % 3 ? Class_Enum::RENDEZVOUS : Class_Enum::EVENT);
   }
   planning->Wake_Up(0);
   // (67 - 5) / 6 = 10 cards, at lines 2, 8, ... 56; the PLANNING item none.
   for (int k = 0; k < 10; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(Card_Name(k), "Name : Item " + std::to_string(k));
   }
   EXPECT_EQ(grid.Text(61, 2, 3), "+--");
   EXPECT_EQ(grid.Text(62, 2, 3), "   ");
   // Eleven steps take the first card from Item 0 to Item 11, which then stands alone on the page;
   // a twelfth step writes nothing.
   for (int n = 0; n < 11; ++n) planning->Line_Down();
   EXPECT_EQ(Card_Names(2), (std::vector<std::string>{"Name : Item 11", ""}));
   EXPECT_EQ(Output_Of([this] { planning->Line_Down(); }), "");
}

TEST_F(Planning_Test, Absent_Texts_Show_Empty_And_Long_Ones_Are_Cut) {
   auto& item = Dated(u"Plain", Now() + 1h);
   item.Header.Name.reset();
   item.Locality.reset();
   item.Define = std::u16string(300, u'd');
   planning->Wake_Up(0);
   EXPECT_EQ(Trim(grid.Text(3, 3, 116)), "Name :");
   EXPECT_EQ(Trim(grid.Text(5, 3, 116)), "Locality :");
   // Between the two bars are 116 columns; the label takes 9 and leaves 107 for the text.
   EXPECT_EQ(grid.Text(6, 2, 118), "|define : " + std::string(107, 'd') + "|");
}

// Names and texts come from the organizer's file: each is cut to its card,
// every frame stays whole and the mode keeps serving.
TEST_F(Planning_Test, Hostile_Texts_Are_Cut_To_Their_Card_And_The_Mode_Keeps_Serving) {
   for (const auto& hostile : Test_Support::Hostile_Texts()) {
      SCOPED_TRACE(hostile.Why);
      New_Root();
      auto& item = Dated(hostile.Text, Now() + 1h);
      item.Locality = item.Define = hostile.Text;
      Dated(u"Later", Now() + 2h);
      // A mode that is awake ignores Wake_Up, so from the second text on the new tree is read only
      // because of this Suspend.
      planning->Suspend();
      planning->Wake_Up(0);
      // One step down takes the hostile card off the page and one step up draws it again.
      planning->Line_Down();
      planning->Line_Up();
      Expect_Frames_Whole(2);
      EXPECT_EQ(Card_Name(1), "Name : Later");
   }
}

TEST_F(Planning_Test, Keys_Pages_Home_And_End_And_A_Second_Wake_Change_Nothing) {
   Dated(u"One", Now() + 1h);
   Dated(u"Two", Now() + 2h);
   planning->Wake_Up(0);
   // The tree was read at the first waking, so Zero has no card until the mode has been suspended
   // and woken again.
   Dated(u"Zero", Now() + 30min);
   EXPECT_EQ(Output_Of([this] {
                planning->Handle_Key(u'x');
                planning->Page_Down();
                planning->Page_Up();
                planning->Move_Home();
                planning->Move_End();
                planning->Wake_Up(0);
                planning->Suspend();
             }),
             "");
   planning->Wake_Up(0);  // from dormant: the tree is read again
   EXPECT_EQ(Card_Names(3), (std::vector<std::string>{"Name : Zero", "Name : One", "Name : Two"}));
}

TEST_F(Planning_Test, Without_Dated_Items_Only_The_Frame_Is_Drawn) {
   trees.Item(u"Pen", root, Class_Enum::CONTENT);
   planning->Wake_Up(0);
   EXPECT_EQ(grid.Text(1, 1, 3), "+--");
   EXPECT_EQ(grid.Text(2, 2, 3), "   ");
   EXPECT_EQ(Output_Of([this] {
                planning->Line_Down();
                planning->Line_Up();
             }),
             "");
}

}  // namespace
