/*
 * Exercises voice headers, line totals and voice tables, using text files written by the tests and
 * records built in memory. Seven-line headers go through Write_File into a load, and the other way
 * a record goes through Save and its bytes are compared with Booked_Header. Money amounts are
 * whole hundredths, so 37.50 is 3750. Refused operations are checked twice, for the exception or
 * false result and for a record or file left as it was. The test of the 8092 limit fills the
 * global Accounts.Invoices and does not reset it, so a new test should use a table of its own.
 */
#include "accounts/zem-accountant.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/zem.hpp"
#include "runtime/files.hpp"
#include "support/temp-dir.hpp"

namespace {

using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Accountant::Abstracted_Voice;
using Zem::Accountant::Invoice_Record;
using Zem::Accountant::Invoice_Table;
using Zem::Accountant::Line_Record;
using Zem::Accountant::Outvoice_Record;
using Zem::Accountant::Outvoice_Table;

// Pads a name with spaces to the 32 characters a header's peer line must have. The length is
// counted in bytes, so this suits ASCII names; one with accents has to be padded by hand, as the
// Zurich line below is.
std::string Peer(std::string_view name) {
   std::string line(name);
   line.resize(32, ' ');
   return line;
}

// One header as the money box appends it.
std::string Header(int num, const std::string& peer_line = Peer("ACME"),
                   std::string_view date = "2024-03-05 14:07:09") {
   // Seven lines: number, account, HT, TVA, TTC, peer, date. The amounts agree, 37.50 + 7.40 =
   // 44.90. The space before a number stands where a negative one has its minus sign.
   return " " + std::to_string(num) + "\n 607\n 37.50\n 7.40\n 44.90\n" + peer_line + "\n" +
          std::string(date) + "\n";
}

// Copies the name into a u16string so that it can be compared with a u"" literal, padding
// included.
std::u16string Name_Of(const Zem::Accountant::Abstracted_Voice& voice) {
   return std::u16string(voice.Peer_Name.begin(), voice.Peer_Name.end());
}

// Headers fill the table from slot 0 in file order and the load returns their count, so slot 2
// here is the first one that was not written.
TEST(Zem_Accountant, Loads_Every_Header_And_Leaves_Other_Slots_At_Defaults) {
   Temp_Dir dir(true);
   // A peer name in UTF-8 counts its characters, not its bytes.
   std::string second =
       Header(6, "Z\xc3\xbcrich \xe2\x82\xac" + std::string(24, ' '), "1999-12-31 23:59:59");
   // The second name has 8 characters in 11 bytes, so with 24 spaces it makes 32 characters but 35
   // bytes. A length check on bytes would refuse it.
   Write_File("billed.txt", Header(5) + second);
   auto table = std::make_unique<Invoice_Table>();
   EXPECT_EQ(Zem::Accountant::Load_Invoices(*table, "billed.txt"), 2);

   const auto& first = (*table)[0];
   EXPECT_EQ(first.Voice_Num, 5);
   EXPECT_EQ(first.Acc_N, 607);
   EXPECT_EQ(first.Total_HT, 3750);
   EXPECT_EQ(first.Total_TVA, 740);
   EXPECT_EQ(first.Total_TTC, 4490);
   EXPECT_EQ(Name_Of(first), u"ACME" + std::u16string(28, u' '));
   EXPECT_EQ(Runtime::Calendar::Image(first.Date), "2024-03-05 14:07:09");
   EXPECT_EQ(Name_Of((*table)[1]), u"Z\u00fcrich \u20ac" + std::u16string(24, u' '));
   EXPECT_EQ(Runtime::Calendar::Image((*table)[1].Date), "1999-12-31 23:59:59");
   // An unloaded slot has account 10 rather than 0. Since a load refuses account 9, a default of 0
   // would lie outside the accepted range.
   EXPECT_EQ((*table)[2].Acc_N, 10);
   EXPECT_EQ((*table)[2].Voice_Num, 0);
   // A header carries no detail lines, so the two loaded slots have a line count of 0 just like
   // the unused one.
   for (int i = 0; i < 3; ++i) EXPECT_EQ((*table)[static_cast<std::size_t>(i)].Last(), 0);
}

// The spaces around a number are optional, and an amount may have no decimals or just one: -3
// loads as -300 and 0.5 as 50. The date may carry a fraction of a second. TTC is not checked
// against the other two: 1000.05 is accepted beside -3 and 0.5.
TEST(Zem_Accountant, Number_Lines_Accept_Other_Images) {
   Temp_Dir dir(true);
   Write_File("charged.txt",
              "12\n  707 \n-3\n0.5\n 1000.05\n" + Peer("B") + "\n2024-01-01 00:00:00.50\n");
   auto table = std::make_unique<Outvoice_Table>();
   ASSERT_EQ(Zem::Accountant::Load_Outvoices(*table, "charged.txt"), 1);
   EXPECT_EQ((*table)[0].Voice_Num, 12);
   EXPECT_EQ((*table)[0].Acc_N, 707);
   EXPECT_EQ((*table)[0].Total_HT, -300);
   EXPECT_EQ((*table)[0].Total_TVA, 50);
}

TEST(Zem_Accountant, Empty_File_And_A_Trailing_Empty_Line_Add_Nothing) {
   Temp_Dir dir(true);
   auto table = std::make_unique<Invoice_Table>();
   Write_File("billed.txt", "");
   EXPECT_EQ(Zem::Accountant::Load_Invoices(*table, "billed.txt"), 0);
   // Header already ends its last line, so the extra newline makes an empty fifteenth line. It
   // must count as the end of the file, not as the start of a third header.
   Write_File("billed.txt", Header(1) + Header(2) + "\n");
   EXPECT_EQ(Zem::Accountant::Load_Invoices(*table, "billed.txt"), 2);
}

// Two headers make 14 lines. Keeping 8 to 13 of them cuts the second header after its first to
// sixth line; 7 and 14 are left out because they end on a whole header.
TEST(Zem_Accountant, A_Header_Cut_Short_Is_End_Error_At_Every_Line) {
   Temp_Dir dir(true);
   auto table = std::make_unique<Invoice_Table>();
   std::string whole = Header(1) + Header(2);
   std::vector<std::string> lines = Runtime::Files::Split_Lines(whole);
   for (std::size_t keep = 8; keep < 14; ++keep) {
      SCOPED_TRACE(keep);
      std::string text;
      // Split_Lines gives the lines without their ends, so the newline is put back. The last kept
      // line is therefore complete, and what is missing is the line after it.
      for (std::size_t i = 0; i < keep; ++i) text += lines[i] + "\n";
      Write_File("billed.txt", text);
      EXPECT_THROW(Zem::Accountant::Load_Invoices(*table, "billed.txt"), Runtime::End_Error);
   }
}

// A case spoils one line of an otherwise good header, so the exception can be traced to that line.
TEST(Zem_Accountant, A_Line_That_Is_Not_Its_Field_Is_Constraint_Error) {
   Temp_Dir dir(true);
   auto table = std::make_unique<Invoice_Table>();
   // The amount 10000000.00 is 1,000,000,000 hundredths, one more than Money holds. The peer of 31
   // comes from dropping the A and keeping the 31 spaces; the peer of 33 gets one space too many.
   // February 30 has the right form but is no date.
   struct Case {
      const char* What;
      std::string Text;
   } cases[] = {
       {"negative number",
        "-1\n 607\n 1.00\n 0.00\n 1.00\n" + Peer("A") + "\n2024-03-05 14:07:09\n"},
       {"Acc_N 9", " 1\n 9\n 1.00\n 0.00\n 1.00\n" + Peer("A") + "\n2024-03-05 14:07:09\n"},
       {"Acc_N 900000",
        " 1\n 900000\n 1.00\n 0.00\n 1.00\n" + Peer("A") + "\n2024-03-05 14:07:09\n"},
       {"amount beyond",
        " 1\n 607\n 10000000.00\n 0.00\n 1.00\n" + Peer("A") + "\n2024-03-05 14:07:09\n"},
       {"amount word", " 1\n 607\n ten\n 0.00\n 1.00\n" + Peer("A") + "\n2024-03-05 14:07:09\n"},
       {"peer 31",
        " 1\n 607\n 1.00\n 0.00\n 1.00\n" + Peer("A").substr(1) + "\n2024-03-05 14:07:09\n"},
       {"peer 33", " 1\n 607\n 1.00\n 0.00\n 1.00\n" + Peer("A") + " \n2024-03-05 14:07:09\n"},
       {"date", " 1\n 607\n 1.00\n 0.00\n 1.00\n" + Peer("A") + "\n2024-02-30 14:07:09\n"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Write_File("billed.txt", c.Text);
      EXPECT_THROW(Zem::Accountant::Load_Invoices(*table, "billed.txt"), Runtime::Constraint_Error);
   }
}

// The limit is on headers, not on lines of text: 8092 headers are 56,644 lines. One more
// well-formed header makes the load throw instead of being ignored.
TEST(Zem_Accountant, Table_Holds_8092_Headers_And_The_Next_Is_Constraint_Error) {
   Temp_Dir dir(true);
   std::string text;
   for (int i = 1; i <= 8092; ++i) text += Header(i);
   Write_File("billed.txt", text);
   // Loads into the program's own table, which outlives the test, while the overflowing load below
   // gets a table of its own.
   EXPECT_EQ(Zem::Accountant::Load_Invoices(Zem::Accountant::Accounts.Invoices, "billed.txt"),
             8092);
   // Slots count from 0 and the voices here from 1, so the last slot, 8091, holds voice 8092.
   EXPECT_EQ(Zem::Accountant::Accounts.Invoices[8091].Voice_Num, 8092);

   Write_File("billed.txt", text + Header(8093));
   auto table = std::make_unique<Invoice_Table>();
   EXPECT_THROW(Zem::Accountant::Load_Invoices(*table, "billed.txt"), Runtime::Constraint_Error);
}

// ---------------------------------------------------------------- lines

Line_Record Priced(int n, std::int32_t unit_ht, std::int32_t rate, float quantity) {
   // The price is in hundredths and the rate in hundredths of a percent, so 2000 means 20.00 %.
   // The three totals stay at their defaults until Compute_Totals sets them.
   Line_Record line;
   line.N = n;
   line.Unit_HT = unit_ht;
   line.TVA_Rate = rate;
   line.Quantity = quantity;
   return line;
}

// HT is price times quantity, cut to a hundredth; TVA is then taken on the whole units of HT. For
// 12.50 x 3 at 20.00 %, HT is 37.50, the tax base is 37, and TVA is 7.40 rather than 7.50.
// Negative values are cut toward zero: -25 at 5.50 % is -1.375, which gives -1.37.
TEST(Zem_Accountant, Line_Totals_Tax_Whole_Units_And_Cut_Toward_Zero) {
   // The failing cases reach the limits one at a time. 6'000'000 x 100 gives an HT of 600,000,000,
   // and a rate of 100 % gives the same TVA; both fit in Money, but their sum does not. In the
   // 64-bit case the HT of 2,999,999,997 would not fit in a signed 32-bit number either.
   struct Case {
      const char* What;
      std::int32_t Unit_HT;
      std::int32_t Rate;
      float Quantity;
      bool Fails;
      Zem::Accountant::Money HT, TVA, TTC;
   } cases[] = {
       {"12.50 x 3 at 20.00", 1250, 2000, 3.0F, false, 3750, 740, 4490},
       {"quantity cut to hundredths", 1000, 2000, 1.239F, false, 1230, 240, 1470},
       {"half a hundredth of a unit", 1, 2000, 0.5F, false, 0, 0, 0},
       {"negative quantity", 1250, 2000, -3.0F, false, -3750, -740, -4490},
       {"negative quantity cut toward zero", 1000, 0, -1.239F, false, -1230, 0, -1230},
       {"negative price", -1250, 550, 2.0F, false, -2500, -137, -2637},
       {"largest Q", 100, 0, 99999.99F, false, 9999999, 0, 9999999},
       {"100000.0 is beyond Q", 1, 0, 100000.0F, true, 0, 0, 0},
       {"-100000.0 is beyond Q", 1, 0, -100000.0F, true, 0, 0, 0},
       {"not a number", 1, 0, std::nanf(""), true, 0, 0, 0},
       {"HT beyond Money (64-bit product)", 999'999'999, 0, 3.0F, true, 0, 0, 0},
       {"TVA beyond Money", 3'333'333, 100'000, 100.0F, true, 0, 0, 0},
       {"TTC beyond Money", 6'000'000, 10000, 100.0F, true, 0, 0, 0},
       {"rate above 1000.00 %", 1, 100'001, 1.0F, true, 0, 0, 0},
       {"negative rate", 1, -1, 1.0F, true, 0, 0, 0},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Line_Record line = Priced(1, c.Unit_HT, c.Rate, c.Quantity);
      // Marker values that no case produces. After a failure all three must still be there, so the
      // totals may be stored only once HT, TVA and TTC have all been found to fit.
      line.Total_HT = 11;
      line.Total_TVA = 22;
      line.Total_TTC = 33;
      if (c.Fails) {
         EXPECT_THROW(Zem::Accountant::Compute_Totals(line), Runtime::Constraint_Error);
         EXPECT_EQ(line.Total_HT, 11);
         EXPECT_EQ(line.Total_TVA, 22);
         EXPECT_EQ(line.Total_TTC, 33);
      } else {
         Zem::Accountant::Compute_Totals(line);
         EXPECT_EQ(line.Total_HT, c.HT);
         EXPECT_EQ(line.Total_TVA, c.TVA);
         EXPECT_EQ(line.Total_TTC, c.TTC);
      }
   }
}

// The quantity is cut to hundredths from its decimal value, not from the
// float's binary error: 0.53 is held as 0.52999997, which once gave 0.52.
TEST(Zem_Accountant, Line_Quantity_Is_Cut_From_Its_Decimal_Value) {
   // 1.15 shows the difference well: the float is slightly below 1.15, so a plain cut would give
   // 1.14 and an HT of 342 instead of 345. The float nearest 99999.99 is the last one before
   // 100000.0, so those two cases sit on either side of the range limit.
   struct Case {
      const char* What;
      float Quantity;
      std::int32_t Unit_HT;
      std::int32_t Rate;
      bool Fails;
      Zem::Accountant::Money HT, TVA;
   } cases[] = {
       {"0.53 x 1.00", 0.53F, 100, 0, false, 53, 0},
       {"0.53 x 100.00 at 20.00", 0.53F, 10000, 2000, false, 5300, 1060},
       {"0.555: the third decimal is cut", 0.555F, 100, 0, false, 55, 0},
       {"1.15 x 3.00", 1.15F, 300, 0, false, 345, 0},
       {"-0.53 x 1.00", -0.53F, 100, 0, false, -53, 0},
       {"-0.555 cut toward zero", -0.555F, 100, 0, false, -55, 0},
       {"largest quantity", 99999.99F, 100, 0, false, 9999999, 0},
       {"smallest quantity", -99999.99F, 100, 0, false, -9999999, 0},
       {"100000.0 is out of range", 100000.0F, 1, 0, true, 0, 0},
       {"-100000.0 is out of range", -100000.0F, 1, 0, true, 0, 0},
       {"the largest float", std::numeric_limits<float>::max(), 1, 0, true, 0, 0},
       {"infinity", std::numeric_limits<float>::infinity(), 1, 0, true, 0, 0},
       {"not a number", std::nanf(""), 1, 0, true, 0, 0},
       {"the smallest float above zero", std::numeric_limits<float>::denorm_min(), 100, 0, false, 0,
        0},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Line_Record line = Priced(1, c.Unit_HT, c.Rate, c.Quantity);
      if (c.Fails) {
         EXPECT_THROW(Zem::Accountant::Compute_Totals(line), Runtime::Constraint_Error);
         continue;
      }
      Zem::Accountant::Compute_Totals(line);
      EXPECT_EQ(line.Total_HT, c.HT);
      EXPECT_EQ(line.Total_TVA, c.TVA);
      EXPECT_EQ(line.Total_TTC, c.HT + c.TVA);
   }
}

// Sets the totals by hand instead of through Compute_Totals, so a test of Add_Line can choose sums
// freely, up to the limit of Money.
Line_Record Totalled(int n, Zem::Accountant::Money ht, Zem::Accountant::Money tva) {
   Line_Record line;
   line.N = n;
   line.Total_HT = ht;
   line.Total_TVA = tva;
   line.Total_TTC = ht + tva;
   return line;
}

// The totals and the line numbers of a voice, to compare whole.
struct Voice_State {
   // The default comparison covers the three totals and the line numbers in their order, so a line
   // that is lost, moved or renumbered shows up as well as a wrong sum.
   Zem::Accountant::Money HT, TVA, TTC;
   std::vector<int> Numbers;
   bool operator==(const Voice_State&) const = default;
};
// Walking Lines visits the lines held and not the free places, so Numbers is as long as the voice.
Voice_State State_Of(const Abstracted_Voice& voice) {
   Voice_State state{voice.Total_HT, voice.Total_TVA, voice.Total_TTC, {}};
   for (const auto& line : voice.Lines) state.Numbers.push_back(line.N);
   return state;
}

TEST(Zem_Accountant, Lines_Come_And_Go_With_Their_Totals) {
   Invoice_Record voice;
   Zem::Accountant::Add_Line(voice, Totalled(1, 1000, 200));
   Zem::Accountant::Add_Line(voice, Totalled(2, 500, 100));
   Zem::Accountant::Add_Line(voice, Totalled(3, 50, 5));
   EXPECT_EQ(State_Of(voice), (Voice_State{1550, 305, 1855, {1, 2, 3}}));

   Zem::Accountant::Remove_Line(voice, 2);
   EXPECT_EQ(State_Of(voice), (Voice_State{1050, 205, 1255, {1, 3}}));
   // The guard compares with the count of lines: line 3 is now out of reach.
   EXPECT_THROW(Zem::Accountant::Remove_Line(voice, 3), Zem::Spec_Error);
   Zem::Accountant::Remove_Line(voice, 2);  // no line carries 2 any more
   EXPECT_EQ(State_Of(voice), (Voice_State{1050, 205, 1255, {1, 3}}));
   Zem::Accountant::Remove_Line(voice, 1);
   EXPECT_EQ(State_Of(voice), (Voice_State{50, 5, 55, {3}}));

   Outvoice_Record empty;
   // With no lines, both 0 and 1 fail the guard; they are not passed over like a number that no
   // line carries.
   EXPECT_THROW(Zem::Accountant::Remove_Line(empty, 0), Zem::Spec_Error);
   EXPECT_THROW(Zem::Accountant::Remove_Line(empty, 1), Zem::Spec_Error);
}

TEST(Zem_Accountant, A_Line_That_Does_Not_Fit_Leaves_The_Voice_Unchanged) {
   Invoice_Record full;
   // Lines of one hundredth keep the sums tiny, so the 257th is refused for the count of 256 and
   // not for the money.
   for (int i = 1; i <= 256; ++i) Zem::Accountant::Add_Line(full, Totalled(i, 1, 0));
   Voice_State before = State_Of(full);
   EXPECT_THROW(Zem::Accountant::Add_Line(full, Totalled(257, 1, 0)), Runtime::Constraint_Error);
   EXPECT_EQ(State_Of(full), before);
   EXPECT_EQ(full.Last(), 256);

   Invoice_Record voice;
   Zem::Accountant::Add_Line(voice, Totalled(1, 900'000'000, 0));
   // The sum of HT fits but that of TTC does not: nothing is taken.
   Line_Record line = Totalled(2, 99'999'999, 0);
   // HT reaches 900,000,000 + 99,999,999 = 999,999,999, the largest Money. TTC is set one higher
   // than the line's own sum, so it would reach 1,000,000,000.
   line.Total_TTC = 100'000'000;
   EXPECT_THROW(Zem::Accountant::Add_Line(voice, line), Runtime::Constraint_Error);
   EXPECT_EQ(State_Of(voice), (Voice_State{900'000'000, 0, 900'000'000, {1}}));

   // Taking out a negative line can push a total beyond Money as well.
   Zem::Accountant::Add_Line(voice, Totalled(2, -900'000'000, 0));
   // The negative line had to come first: it brings the total to 0, which makes room for another
   // 900,000,000. Taking it out again would leave 1,800,000,000.
   Zem::Accountant::Add_Line(voice, Totalled(3, 900'000'000, 0));
   before = State_Of(voice);
   EXPECT_THROW(Zem::Accountant::Remove_Line(voice, 2), Runtime::Constraint_Error);
   EXPECT_EQ(State_Of(voice), before);
}

// These are the values a freed table slot is set back to, which is why the table tests below look
// for 607 and 707 in a slot just past the count.
TEST(Zem_Accountant, Null_Voices_Differ_In_Their_Account_Only) {
   EXPECT_EQ(Zem::Accountant::Null_Invoice.Acc_N, 607);
   EXPECT_EQ(Zem::Accountant::Null_Outvoice.Acc_N, 707);
   EXPECT_EQ(Zem::Accountant::Null_Invoice.Last(), 0);
   EXPECT_EQ(Runtime::Calendar::Image(Zem::Accountant::Null_Outvoice.Date), "1970-01-01 00:00:00");
   EXPECT_EQ(Zem::Accountant::Null_Line, Line_Record{});
   EXPECT_EQ(Zem::Accountant::Null_Line.Acc_N, 10);
}

// ---------------------------------------------------------------- tables

TEST(Zem_Accountant, Voice_Tables_Take_Voices_Whole_Up_To_8092) {
   // One record holds both tables and their counts. Add_Voice picks the table by the type of the
   // voice, so adding an invoice leaves Outvoices_Count at 0.
   auto tables = std::make_unique<Zem::Accountant::Voice_Tables_Record>();
   Invoice_Record voice;
   voice.Voice_Num = 1;
   Zem::Accountant::Add_Line(voice, Totalled(1, 100, 20));
   Zem::Accountant::Add_Voice(*tables, voice);
   EXPECT_EQ(tables->Invoices_Count, 1);
   EXPECT_EQ(tables->Outvoices_Count, 0);
   EXPECT_EQ(State_Of(tables->Invoices[0]), (Voice_State{100, 20, 120, {1}}));

   for (int i = 2; i <= 8092; ++i) {
      voice.Voice_Num = i;
      Zem::Accountant::Add_Voice(*tables, voice);
   }
   voice.Voice_Num = 8093;
   // A voice too many is dropped without an exception and the count stays at 8092, unlike
   // Load_Invoices, which throws. A caller that needs to know has to look at the count.
   Zem::Accountant::Add_Voice(*tables, voice);
   EXPECT_EQ(tables->Invoices_Count, 8092);
   EXPECT_EQ(tables->Invoices[8091].Voice_Num, 8092);

   Outvoice_Record sold;
   for (int num : {4, 5, 4, 6}) {
      sold.Voice_Num = num;
      Zem::Accountant::Add_Voice(*tables, sold);
   }
   Zem::Accountant::Remove_Outvoice(*tables, 4);  // the first of the two
   Zem::Accountant::Remove_Outvoice(*tables, 9);  // none
   // Of 4, 5, 4, 6 the first 4 is gone and the rest have moved down one slot in their old order.
   // This is an ASSERT because the slots checked next mean nothing with another count.
   ASSERT_EQ(tables->Outvoices_Count, 3);
   EXPECT_EQ(tables->Outvoices[0].Voice_Num, 5);
   EXPECT_EQ(tables->Outvoices[1].Voice_Num, 4);
   EXPECT_EQ(tables->Outvoices[2].Voice_Num, 6);
   EXPECT_EQ(tables->Outvoices[3].Acc_N, 707);  // the null outvoice

   // The last voice has nothing after it to move down, but its slot must still be cleared: it held
   // a voice with one line and now has none.
   Zem::Accountant::Remove_Invoice(*tables, 8092);
   EXPECT_EQ(tables->Invoices_Count, 8091);
   EXPECT_EQ(tables->Invoices[8091].Acc_N, 607);
   EXPECT_EQ(tables->Invoices[8091].Last(), 0);
}

// ---------------------------------------------------------------- files

Invoice_Record Booked_Voice() {
   // Must stay in step with Booked_Header, which is the exact text of this record.
   Invoice_Record voice;
   voice.Voice_Num = 5;
   voice.Acc_N = 607;
   voice.Total_HT = 3750;
   voice.Total_TVA = 740;
   voice.Total_TTC = 4490;
   voice.Peer_Name = Zem::Accountant::To_Name(u"Kurz");
   voice.Date = Runtime::Calendar::Value("2024-03-05 14:07:09");
   return voice;
}

// The peer line is Kurz and 28 spaces, 32 characters in all. The whole header is 81 bytes, and the
// test of a save cut short works out its file limit from that size.
const std::string Booked_Header =
    " 5\n 607\n 37.50\n 7.40\n 44.90\nKurz" + std::string(28, ' ') + "\n2024-03-05 14:07:09\n";

TEST(Zem_Accountant, Save_Creates_Then_Appends_Seven_Lines) {
   Temp_Dir dir(true);
   Invoice_Record voice = Booked_Voice();
   ASSERT_TRUE(Zem::Accountant::Save(voice, "billed.txt"));
   EXPECT_EQ(Read_File("billed.txt"), Booked_Header);

   Outvoice_Record sold;
   sold.Voice_Num = 12;
   sold.Acc_N = 707;
   // Small and negative amounts: 5 is written as 0.05 with a leading zero, and -295 as -2.95 with
   // the minus sign in the place of the space.
   sold.Total_HT = 5;
   sold.Total_TVA = -300;
   sold.Total_TTC = -295;
   sold.Peer_Name = Zem::Accountant::To_Name(u"\u00c9tienne \u20ac");
   // Save must add after what is there, even when the old content is not a header.
   Write_File("charged.txt", "old line\n");
   ASSERT_TRUE(Zem::Accountant::Save(sold, "charged.txt"));
   EXPECT_EQ(Read_File("charged.txt"),
             "old line\n 12\n 707\n 0.05\n-3.00\n-2.95\n\xc3\x89tienne \xe2\x82\xac" +
                 std::string(23, ' ') + "\n1970-01-01 00:00:00\n");

   // What was saved loads back as it was.
   auto table = std::make_unique<Invoice_Table>();
   Write_File("billed.txt", Booked_Header + Booked_Header);
   ASSERT_EQ(Zem::Accountant::Load_Invoices(*table, "billed.txt"), 2);
   // The second slot is compared, so the load must also have found where the first header ends.
   EXPECT_EQ(Zem::Accountant::Header_Image((*table)[1]), Booked_Header);
}

// Save reports a failure by its result, whereas Write_Voice_Header throws Use_Error for the same
// directory. The pipe has no reader, so an ordinary blocking open for writing would hang the test.
TEST(Zem_Accountant, Save_Returns_False_When_It_Cannot_Write) {
   Temp_Dir dir(true);
   std::filesystem::create_directory("billed.txt");
   EXPECT_FALSE(Zem::Accountant::Save(Booked_Voice(), "billed.txt"));
   EXPECT_FALSE(Zem::Accountant::Save(Booked_Voice(), "missing/billed.txt"));
   // A pipe at the name fails at once rather than waiting for a reader.
   ASSERT_EQ(::mkfifo("charged.txt", 0644), 0);
   EXPECT_FALSE(Zem::Accountant::Save(Outvoice_Record{}, "charged.txt"));
   EXPECT_THROW(Zem::Accountant::Write_Voice_Header(Booked_Voice(), "billed.txt"),
                Runtime::Use_Error);
}

// Lets the file grow to a limit and no further, as a full disk would.
class File_Size_Limit {
 public:
   explicit File_Size_Limit(rlim_t bytes) {
      // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
      // ignored the write fails with an error instead, and Save can handle it.
      old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
      ::getrlimit(RLIMIT_FSIZE, &old_);
      rlimit limit = old_;
      // Only the soft limit is lowered. The hard limit stays, because a process without privileges
      // could not raise it again in the destructor.
      limit.rlim_cur = bytes;
      ::setrlimit(RLIMIT_FSIZE, &limit);
   }
   // The limit holds for every file the process writes, so the object should live no longer than
   // the one call under test. The old limit comes back before the old handler, so the signal is
   // still ignored while the low limit is in force.
   ~File_Size_Limit() {
      ::setrlimit(RLIMIT_FSIZE, &old_);
      std::signal(SIGXFSZ, old_handler_);
   }

 private:
   // The limit and signal handler found on entry, kept so that the destructor restores those and
   // not assumed defaults.
   rlimit old_{};
   void (*old_handler_)(int);
};

TEST(Zem_Accountant, A_Save_Cut_Short_Leaves_The_File_As_It_Was) {
   Temp_Dir dir(true);
   ASSERT_TRUE(Zem::Accountant::Save(Booked_Voice(), "billed.txt"));
   {
      // Room for half of the next header only.
      File_Size_Limit limit(Booked_Header.size() + Booked_Header.size() / 2);
      // The file holds 81 bytes and may grow to 121, but a second header needs 162. About half of
      // it can be written, and Save then has to take that part out again.
      EXPECT_FALSE(Zem::Accountant::Save(Booked_Voice(), "billed.txt"));
   }
   EXPECT_EQ(Read_File("billed.txt"), Booked_Header);
   // With the limit lifted, the next header must follow the first directly. A leftover piece would
   // shift the lines of whatever is loaded later.
   ASSERT_TRUE(Zem::Accountant::Save(Booked_Voice(), "billed.txt"));
   EXPECT_EQ(Read_File("billed.txt"), Booked_Header + Booked_Header);
}

}  // namespace
