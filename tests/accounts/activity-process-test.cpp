/*
 * Checks the activity mode from its sums up to its screen. The first tests hand voices straight to
 * the totals and listing functions and compare the records they give; the later ones wake a whole
 * mode on a simulated terminal, press keys and read the cells back. The voice tables and the
 * balance are shared by the whole run, so the fixtures empty them before and after each test that
 * uses them. The mode gets a fixed clock and a fixed time zone, which keeps its first page
 * independent of the day of the run.
 */
#include "accounts/activity-process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/environment-set.hpp"
#include "support/hostile-texts.hpp"
#include "support/screen-grid.hpp"
#include "support/scripted-keys.hpp"
#include "support/temp-dir.hpp"
#include "support/test-workbench.hpp"

namespace {

using Runtime::Calendar::Time;
using Test_Support::Screen_Grid;
using Zem::Mode_Enum;
using Zem::Accountant::Abstracted_Voice;
using Zem::Accountant::Money;
using Zem::Rovane::Totals_Record;
namespace Accountant = Zem::Accountant;

Time At(const char* text) {
   return Runtime::Calendar::Value(text);
}

// Day D of March 2024 at noon.
Time Day(int d) {
   return Runtime::Calendar::Time_Of(std::chrono::sys_days{std::chrono::year{2024} / 3 / d},
                                     std::chrono::hours(12));
}

// Amounts are in hundredths: 3750 is listed as 37.50. Total_TTC is derived from the other two
// amounts, so a test cannot give a voice totals that disagree.
Abstracted_Voice Voice(int num, int account, Money ht, Money tva, Time date,
                       std::u16string_view peer = u"peer") {
   Abstracted_Voice voice;
   voice.Voice_Num = num;
   voice.Acc_N = account;
   voice.Total_HT = ht;
   voice.Total_TVA = tva;
   voice.Total_TTC = ht + tva;
   voice.Date = date;
   voice.Peer_Name = Accountant::To_Name(peer);
   return voice;
}

// The list points into the vector it is given, which must therefore outlive every use of the list.
Zem::Rovane::Voice_Vectors Refer(const std::vector<Abstracted_Voice>& voices) {
   Zem::Rovane::Voice_Vectors list;
   for (const auto& voice : voices) list.push_back(&voice);
   return list;
}

// An empty optional stands for a total that left the amount range, not for zero. A field left out
// of the braces thus expects a lost total.
struct Expected_Totals {
   std::optional<Money> In_HT, In_TTC, TVA_Out, Out_HT, Out_TTC, TVA_In, Result;
};

void Expect_Totals(const Totals_Record& totals, const Expected_Totals& expected) {
   EXPECT_EQ(totals.Deal_In_HT, expected.In_HT);
   EXPECT_EQ(totals.Deal_In_TTC, expected.In_TTC);
   EXPECT_EQ(totals.TVA_Out, expected.TVA_Out);
   EXPECT_EQ(totals.Deal_Out_HT, expected.Out_HT);
   EXPECT_EQ(totals.Deal_Out_TTC, expected.Out_TTC);
   EXPECT_EQ(totals.TVA_In, expected.TVA_In);
   EXPECT_EQ(totals.Result, expected.Result);
}

// Account 607 feeds the Deal_In totals and TVA_Out, 707 the Deal_Out totals and TVA_In; 10 enters
// Result alone and 512 changes nothing. The first voice dated past the limit is still added before
// the walk stops: with the limit at day 2, voice 3 of day 3 brings its 50000 into Result.
TEST(Add_Voice_Totals, Counts_Each_Account_Up_To_The_First_Voice_Past_The_Limit) {
   const std::vector<Abstracted_Voice> voices{
       Voice(1, 607, 3750, 740, Day(1)), Voice(2, 707, 8000, 1600, Day(2)),
       Voice(3, 10, 50000, 0, Day(3)),   Voice(4, 512, 999, 99, Day(4)),
       Voice(5, 607, 1000, 200, Day(5)), Voice(6, 707, 2000, 400, Day(6)),
   };
   struct Case {
      const char* Why;
      Time Limit;
      Expected_Totals Expected;
   };
   // Result: 10's Total_HT - purchases TTC + sales TTC - TVA_In + TVA_Out.
   const std::vector<Case> cases{
       {"the limit after every voice",
        Day(9),
        {4750, 5690, 940, 10000, 12000, 2000, 50000 - 5690 + 12000 - 2000 + 940}},
       {"a voice exactly at the limit goes on to the next",
        Day(2),
        {3750, 4490, 740, 8000, 9600, 1600, 50000 - 4490 + 9600 - 1600 + 740}},
       {"the first voice past the limit is counted, the rest not",
        Day(4) - std::chrono::seconds(1),
        {3750, 4490, 740, 8000, 9600, 1600, 50000 - 4490 + 9600 - 1600 + 740}},
       {"the limit before every voice still counts the first",
        Day(1) - std::chrono::hours(1),
        {3750, 4490, 740, 0, 0, 0, -4490 + 740}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Why);
      Totals_Record totals;
      Zem::Rovane::Add_Voice_Totals(Refer(voices), c.Limit, totals);
      Expect_Totals(totals, c.Expected);
   }

   // No voice at all must give seven zeros, since an empty optional would mean a total out of
   // range.
   Totals_Record empty;
   const Time initial = empty.Date;
   Zem::Rovane::Add_Voice_Totals({}, Day(9), empty);
   Expect_Totals(empty, {0, 0, 0, 0, 0, 0, 0});
   EXPECT_EQ(empty.Date, initial);  // the accumulation leaves the date alone
}

// The two sales add up to Money_Last + 100, so both Deal_Out totals are lost, and Result with
// them. The purchase that comes after the overflow is still counted: its 10 shows in both Deal_In
// totals.
TEST(Add_Voice_Totals, A_Total_Leaving_The_Amount_Range_Is_Lost_With_The_Result) {
   const Money big = Accountant::Money_Last - 100;
   const std::vector<Abstracted_Voice> voices{
       Voice(1, 707, big, 0, Day(1)), Voice(2, 707, 200, 0, Day(2)), Voice(3, 607, 10, 0, Day(3))};
   Totals_Record totals;
   Zem::Rovane::Add_Voice_Totals(Refer(voices), Day(9), totals);
   Expect_Totals(totals, {10, 10, 0, std::nullopt, std::nullopt, 0, std::nullopt});

   // Each step of the result is checked, though the end would fit again.
   const std::vector<Abstracted_Voice> swing{Voice(1, 10, big, 0, Day(1)),
                                             Voice(2, 707, 100, 100, Day(2))};
   // Result first takes Money_Last - 100 from account 10; the sales TTC of 200 then puts it 100
   // past the end. Taking off the TVA_In of 100 would land exactly on Money_Last, but the total is
   // already lost.
   Totals_Record result;
   Zem::Rovane::Add_Voice_Totals(Refer(swing), Day(9), result);
   EXPECT_EQ(result.Deal_Out_TTC, 200);
   EXPECT_EQ(result.Result, std::nullopt);
}

TEST(Initial_Totals_Date, Is_The_Local_Midnight_Of_1970) {
   {
      Test_Support::Environment_Set zone("TZ", "UTC");
      EXPECT_EQ(Runtime::Calendar::Image(Zem::Rovane::Initial_Totals_Date()),
                "1970-01-01 00:00:00");
   }
   // In a TZ value the sign counts westwards, so UTC-2 is ahead of UTC. Local midnight there is
   // 22:00 of the day before in UTC, which is what Image shows.
   Test_Support::Environment_Set zone("TZ", "UTC-2");  // two hours east
   EXPECT_EQ(Runtime::Calendar::Image(Zem::Rovane::Initial_Totals_Date()), "1969-12-31 22:00:00");
}

// The voice tables of the whole run, emptied for a test and emptied again
// afterwards.
class Voice_Tables : public ::testing::Test {
 protected:
   Voice_Tables() { Clear(); }
   ~Voice_Tables() override { Clear(); }
   // Resetting the counts is enough to empty the tables; the records themselves stay in their
   // arrays.
   static void Clear() {
      Accountant::Accounts.Invoices_Count = 0;
      Accountant::Accounts.Outvoices_Count = 0;
   }
   // Assigning through the base type copies the fields common to both kinds of voice and leaves
   // the invoice's own ones at their defaults.
   static void Invoice(const Abstracted_Voice& voice) {
      Accountant::Invoice_Record invoice;
      static_cast<Abstracted_Voice&>(invoice) = voice;
      Accountant::Add_Voice(Accountant::Accounts, invoice);
   }
   static void Outvoice(const Abstracted_Voice& voice) {
      Accountant::Outvoice_Record outvoice;
      static_cast<Abstracted_Voice&>(outvoice) = voice;
      Accountant::Add_Voice(Accountant::Accounts, outvoice);
   }
};

using Build_Listing = Voice_Tables;

// Each amount is 100 times the voice's day, so a sum tells which days went into it. Nine voices
// are spread over the two tables, and All_Voices must hold them all in date order whatever Since
// and Max_Rows are.
TEST_F(Build_Listing, Lists_By_Date_The_First_Max_Rows_Voices_From_Since) {
   // Out of date order in both tables.
   for (int d : {6, 2, 9, 4}) Invoice(Voice(d, 607, 100 * d, 0, Day(d)));
   for (int d : {1, 8, 5, 3, 7}) Outvoice(Voice(d, 707, 100 * d, 0, Day(d)));

   struct Case {
      const char* Why;
      Time Since;
      int Max_Rows;
      std::vector<int> Shown;  // the voices' numbers, which are their days
      Time From_Date, To_Date;
   };
   // When nothing is listed, both boxes keep the date of an untouched record.
   const Time initial = Totals_Record{}.Date;
   const std::vector<Case> cases{
       {"from a voice's own date", Day(4), 3, {4, 5, 6}, Day(4), Day(6)},
       {"from between two dates", Day(4) + std::chrono::hours(1), 3, {5, 6, 7}, Day(5), Day(7)},
       {"fewer voices than rows", Day(8), 5, {8, 9}, Day(8), Day(9)},
       {"no row at all", Day(1), 0, {}, initial, initial},
       {"no voice that late", Day(10), 3, {}, initial, initial},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Why);
      const auto listing = Zem::Rovane::Build_Listing(Accountant::Accounts, c.Since, c.Max_Rows);
      // An ASSERT, because the loop below reads indexes 0 to 8.
      ASSERT_EQ(listing.All_Voices.size(), 9U);
      for (std::size_t k = 1; k < 9; ++k) {
         EXPECT_LE(listing.All_Voices[k - 1]->Date, listing.All_Voices[k]->Date);
      }
      std::vector<int> shown;
      for (const auto* voice : listing.Shown_Voices) shown.push_back(voice->Voice_Num);
      EXPECT_EQ(shown, c.Shown);
      EXPECT_EQ(listing.From.Date, c.From_Date);
      EXPECT_EQ(listing.To.Date, c.To_Date);
   }

   // From: every voice up to the first one past Since; To: up to the first
   // past the last listed one. The voices point into the tables.
   const auto listing = Zem::Rovane::Build_Listing(Accountant::Accounts, Day(4), 3);
   EXPECT_EQ(listing.From.Deal_In_HT, 200 + 400);  // days 2 and 4
   EXPECT_EQ(listing.From.Deal_Out_HT, 100 + 300 + 500);
   EXPECT_EQ(listing.To.Deal_In_HT, 200 + 400 + 600);
   EXPECT_EQ(listing.To.Deal_Out_HT, 100 + 300 + 500 + 700);
   // Day 4 was the fourth invoice added, hence index 3: the listing orders pointers and leaves the
   // table in its order of adding.
   EXPECT_EQ(listing.Shown_Voices[0], &Accountant::Accounts.Invoices[3]);
}

const std::string Empty_Row = "||||||";  // every cell blank
// Ctrl_T is 20 because T is the twentieth letter, and Ctrl_L is 12 likewise. Enter is the line
// feed, so a "\n" inside a typed text presses it too.
constexpr char16_t Enter = 10, Ctrl_T = 20, Del = 127, Ctrl_L = 12;

class Activity_Test : public Voice_Tables {
 protected:
   // The order of the member declarations matters here: the time zone is set and the directory
   // made before anything else, and the mode comes last because it needs the bench's state. The
   // clock given to the mode answers 2024-03-05 12:00, so its list starts from 2024-03-04 12:00.
   explicit Activity_Test(int lines = 30, int columns = 240)
       : dir(true),
         grid(lines, columns),
         bench(lines, columns),
         modes(bench.app, log),
         activity(bench.app, Mode_Enum::ACTIVITY, [] { return At("2024-03-05 12:00:00"); }) {
      Zem::Balance::Balance.Assign({});
   }
   ~Activity_Test() override { Zem::Balance::Balance.Assign({}); }

   void Type(const std::u16string& keys) {
      for (char32_t key : Test_Support::Keys_Of(keys)) activity->Handle_Key(key);
   }
   // Row R of the list, its seven columns joined by "|".
   std::string Row(int row) const {
      std::string text;
      const std::array<std::pair<int, int>, 7> columns{
          {{3, 8}, {13, 6}, {21, 14}, {37, 14}, {53, 14}, {69, 20}, {91, 16}}};
      for (const auto& [column, width] : columns) {
         std::string cell = grid.Text(15 + row, column, width);
         // For a blank cell find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
         // cell is erased.
         cell.erase(cell.find_last_not_of(' ') + 1);
         text += (column == 3 ? "" : "|") + cell;
      }
      return text;
   }
   std::string Box(int line, bool to = false) const { return grid.Text(3 + line, to ? 62 : 2, 34); }
   // The 40 columns are the 7 of "Date : " and 33 for the typed text, which is why the checks pad
   // to 33.
   std::string Date_Line() const { return grid.Text(29, 2, 40); }

   Test_Support::Environment_Set zone{"TZ", "UTC"};
   Test_Support::Temp_Dir dir;
   Screen_Grid grid;
   Test_Support::Test_Workbench_Of<Brackmoor::Accounts_State> bench;
   Test_Support::Event_Log log;
   Test_Support::Fake_Modes modes;
   Test_Support::Installed_Mode<Brackmoor::Activity_Process> activity;
};

TEST_F(Activity_Test, Wake_Up_Lists_From_A_Day_Before_The_Start_With_Both_Boxes) {
   Invoice(Voice(5, 607, 3750, 740, At("2024-03-04 12:00:00"), u"Supplier of parts and more"));
   // One second too early for the list, yet its 80.00 counts in the From box, which sums from the
   // oldest voice on.
   Outvoice(Voice(1, 707, 8000, 1600, At("2024-03-04 11:59:59")));
   Invoice(Voice(6, 607, 100, 20, At("2024-03-06 09:00:00")));
   Invoice(Voice(7, 607, 100, 20, At("2024-03-07 09:00:00")));
   // There is no fourth row for this voice, but as the first one past the last row it still enters
   // the To box: 37.50 and three times 1.00 make 40.50.
   Invoice(Voice(8, 607, 100, 20, At("2024-03-08 09:00:00")));
   EXPECT_FALSE(activity->Is_Active());  // it starts dormant
   activity->Wake_Up(0);

   // Lines 30: three rows; the start at 2024-03-05 12:00 lists from a day before.
   EXPECT_EQ(Row(1), " 5| 607| 37.50| 7.40| 44.90|2024-03-04 12:00:00|Supplier of part");
   EXPECT_EQ(Row(2), " 6| 607| 1.00| 0.20| 1.20|2024-03-06 09:00:00|peer");
   EXPECT_EQ(Row(3), " 7| 607| 1.00| 0.20| 1.20|2024-03-07 09:00:00|peer");
   EXPECT_EQ(grid.Text(14, 2, 20), "Voice Num, Acc N , T");

   EXPECT_EQ(Box(1), "From         : 2024-03-04 12:00:00");
   // Up to the first voice past the start: the outvoice, invoices 5 and 6.
   EXPECT_EQ(Box(2), "Deal  in HT  :  38.50             ");
   EXPECT_EQ(Box(5), "Deal out HT  :  80.00             ");
   EXPECT_EQ(Box(8), "Result       :  41.50             ");  // 96.00 - 46.10 - 16.00 + 7.60
   EXPECT_EQ(Box(1, true), "To           : 2024-03-07 09:00:00");
   EXPECT_EQ(Box(2, true),
             "Deal  in HT  :  40.50             ");  // and the voice after the last row
   EXPECT_EQ(
       grid.Text(26, 2, 80),
       " Capital :  0.00, Material : 0.00, TVA In : 0.00, TVA Out : 0.00" + std::string(16, ' '));
   EXPECT_EQ(Date_Line(), "Date : " + std::string(33, ' '));
}

// A taken date lists from one day before it. 2024 is a leap year, so noon on 1 March goes back to
// noon on 29 February, the exact date of voice 1. A refused text stays on the line without a bell.
TEST_F(Activity_Test, Enter_Takes_A_Whole_Date_And_Keeps_Any_Other_Text) {
   Outvoice(Voice(1, 707, 8000, 1600, At("2024-02-29 12:00:00")));
   Outvoice(Voice(2, 707, 100, 0, At("2024-02-29 11:59:59")));
   activity->Wake_Up(0);
   EXPECT_EQ(Row(1), Empty_Row);

   struct Case {
      const char* Typed;
      bool Taken;
   };
   const std::vector<Case> cases{
       {"2024-03-01", false},
       {"2024-02-30 12:00:00", false},
       {"2024-03-01 12:00", false},
       {"2024-03-01T12:00:00", false},
       {"2024-03-01 12:00:00.5", false},
       {"2024-03-01 12:00:00.00", true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Typed);
      Type(Runtime::Widen(c.Typed));
      activity->Handle_Key(Enter);
      const std::string typed = c.Taken ? "" : c.Typed;
      EXPECT_EQ(Date_Line(), "Date : " + typed + std::string(33 - typed.size(), ' '));
      // A refused text is still on the line, so it is deleted character by character before the
      // next case is typed.
      if (!c.Taken) Type(std::u16string(typed.size(), Del));
   }
   // From 2024-02-29 12:00:00 at offset 0: the voice a second earlier is not listed.
   EXPECT_EQ(Row(1), " 1| 707| 80.00| 16.00| 96.00|2024-02-29 12:00:00|peer");
   EXPECT_EQ(Row(2), Empty_Row);
   EXPECT_EQ(grid.Bells(), 0);
}

TEST_F(Activity_Test, The_Date_Line_Rings_When_Full_And_Delete_Redraws_Silently) {
   activity->Wake_Up(0);
   activity->Handle_Key(Del);  // nothing to take back
   EXPECT_EQ(grid.Bells(), 0);
   Type(std::u16string(111, u'9'));  // Columns / 2 - 9 characters
   EXPECT_EQ(grid.Bells(), 0);
   activity->Handle_Key(u'9');
   EXPECT_EQ(grid.Bells(), 1);
   EXPECT_EQ(grid.Text(29, 2, 118), "Date : " + std::string(111, '9'));
   // Delete leaves 110 digits, and the blank after them shows that the last cell was overwritten.
   Type({Del, Ctrl_L});
   EXPECT_EQ(grid.Text(29, 2, 118), "Date : " + std::string(110, '9') + " ");
   // Page and arrow keys change nothing.
   Screen_Grid later(30, 240);
   // None of the four moves may write anything: a fresh grid of the same size has to stay blank.
   activity->Line_Up();
   activity->Line_Down();
   activity->Page_Up();
   activity->Page_Down();
   EXPECT_EQ(later.Trimmed_Rows(), std::vector<std::string>(30, ""));
}

TEST_F(Activity_Test, Ctrl_T_Closes_The_Stored_Balance_And_Refuses_An_Overflow) {
   Zem::Balance::Balance.Assign({10000, 2000, 500, 300});
   activity->Wake_Up(0);
   activity->Handle_Key(Ctrl_T);
   // Closing gives 10000 + 2000 - 500 + 300 = 11800, or 0x2e18, stored low byte first; the other
   // three amounts become twelve zero bytes. The length 4 is spelled out because the literal
   // contains null bytes, where the string would otherwise end.
   EXPECT_EQ(Test_Support::Read_File(dir / "zem.balance.balance"),
             std::string("\x18\x2e\0\0", 4) + std::string(12, '\0'));
   EXPECT_EQ(grid.Text(26, 2, 70),
             " Capital :  118.00, Material : 0.00, TVA In : 0.00, TVA Out : 0.00    ");

   // Adding 1 to a capital of Money_Last would overflow, so the key rings once and changes
   // nothing. Reading the balance again from its file shows that the stored one was left alone as
   // well.
   const Zem::Balance::Balance_Record full{Accountant::Money_Last, 1, 0, 0};
   Zem::Balance::Balance.Assign(full);
   activity->Handle_Key(Ctrl_T);
   EXPECT_EQ(grid.Bells(), 1);
   Zem::Balance::Read_Balance();
   EXPECT_EQ(Zem::Balance::Balance.Value(), full);
}

// A number that does not fit is replaced by asterisks, not cut to a wrong value. Numbers carry a
// leading blank, so the six digits of the account need 7 columns and have 6.
TEST_F(Activity_Test, Wide_Values_Fill_Their_Column_And_Suspend_Keeps_The_Typed_Text) {
   Invoice(Voice(123456789, 123456, 100, 0, At("2024-03-05 00:00:00")));
   activity->Wake_Up(0);
   EXPECT_EQ(Row(1), "********|******| 1.00| 0.00| 1.00|2024-03-05 00:00:00|peer");

   Type(u"2024");
   activity->Suspend();
   // Offset 120 is half of the 240 columns: the mode is now drawn as the right half, and every
   // column read below is 120 further on.
   activity->Wake_Up(120);
   EXPECT_EQ(grid.Text(29, 122, 12), "Date : 2024 ");
   EXPECT_EQ(grid.Text(16, 123, 8), "********");
}

// The narrowest terminal the mode draws on: the peer column is 5 wide.
class Narrowest_Activity_Test : public Activity_Test {
 protected:
   Narrowest_Activity_Test() : Activity_Test(30, 194) {}
};

// Peer names come from the voice files: each is cut to its column, the
// other columns and every frame of the list stay whole.
TEST_F(Narrowest_Activity_Test,
       A_Hostile_Peer_Name_Is_Cut_To_Its_Column_And_The_Mode_Keeps_Serving) {
   for (const auto& hostile : Test_Support::Hostile_Texts()) {
      SCOPED_TRACE(hostile.Why);
      Clear();
      Invoice(Voice(5, 607, 3750, 740, At("2024-03-04 12:00:00"), hostile.Text));
      // The tables changed behind the mode's back; suspending and waking it makes it list them
      // anew.
      activity->Suspend();
      activity->Wake_Up(0);
      // Only the columns before the peer are compared, since the shown form of the name differs
      // from text to text.
      EXPECT_TRUE(Row(1).starts_with(" 5| 607| 37.50| 7.40| 44.90|2024-03-04 12:00:00|")) << Row(1);
      for (const auto& window : bench.app.Activity_Windows) {
         EXPECT_TRUE(Test_Support::Frame_Is_Whole(grid, window.Metrics));
      }
      EXPECT_EQ(grid.Bells(), 0);
   }
}

class Narrow_Activity_Test : public Activity_Test {
 protected:
   // One column below the least width.
   Narrow_Activity_Test() : Activity_Test(67, 193) {}
};

// Keys must still be taken while nothing can be drawn: a refused date and a closing of the balance
// leave the screen blank and the mode active.
TEST_F(Narrow_Activity_Test, A_Terminal_Under_194_Columns_Shows_Nothing_And_Keeps_Serving) {
   activity->Wake_Up(0);
   Type(u"2024\n");
   activity->Handle_Key(Ctrl_T);
   EXPECT_EQ(grid.Trimmed_Rows(), std::vector<std::string>(67, ""));
   EXPECT_TRUE(activity->Is_Active());
}

}  // namespace
