// The money box mode through its requests: the form and its keys, line
// building, line entry and removal, the page keys and the screen they draw.

#include "accounts/moneybox-process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/moneybox-form.hpp"
#include "base/zem.hpp"
#include "moneybox-test-support.hpp"
#include "runtime/wide-text.hpp"
#include "support/hostile-texts.hpp"
#include "support/scripted-keys.hpp"

namespace {

using Moneybox_Testing::Moneybox;
using Zem::Deal_Enum;

// Returns the N of each line in stored order. N is the line's own number, not its place in the
// voice, so the two part once a line has been removed.
std::vector<int> Line_Numbers(const Zem::Accountant::Abstracted_Voice& voice) {
   std::vector<int> numbers;
   for (const auto& line : voice.Lines) numbers.push_back(line.N);
   return numbers;
}

// Copies the whole fixed-width name, trailing blanks included, so an expected text must be padded
// to 32 units as well.
std::u16string Name_Of(const Zem::Accountant::Line_Record& line) {
   return {line.Name.data(), line.Name.size()};
}

// ---------------------------------------------------------------- Build_Line

Zem::Rovane::Moneybox_Form Form_Of(std::u16string_view name, std::u16string_view price,
                                   std::u16string_view quantity, std::u16string_view rate) {
   // The texts go in through Type_Field, the way typed keys would, but without the 32-character
   // stop the mode's keys keep: the 33-character name below has to reach Build_Line whole to be
   // refused there.
   Zem::Rovane::Moneybox_Form form;
   Zem::Rovane::Reset_Moneybox_Form(form);
   const std::u16string_view texts[] = {name, price, quantity, rate};
   // Fields counts from 1 and texts from 0, hence k - 1 below. Selected moves along with k and is
   // left on 4, the rate, when the form is returned.
   for (std::uint8_t k = 1; k <= 4; ++k) {
      form.Selected = k;
      for (char32_t c : Test_Support::Keys_Of(texts[k - 1])) {
         Zem::Forms::Type_Field(form.Fields[k], c, Zem::Forms::Field_Capacity, 1024);
      }
   }
   return form;
}

TEST(Moneybox_Build_Line, Reads_The_Four_Fields_And_Computes_The_Totals) {
   // Prices and rates are held in hundredths, so 12.50 becomes 1250 and a rate of 20 becomes 2000,
   // while the quantity stays a float. The account and the line number are taken over from the
   // arguments as they are.
   const auto line = Zem::Rovane::Build_Line(Form_Of(u"abc", u"12.50", u"3", u"20"), 607, 4);
   EXPECT_EQ(line.N, 4);
   // The three letters are padded with 29 blanks to the full 32 units of a name.
   EXPECT_EQ(Name_Of(line), u"abc" + std::u16string(29, u' '));
   EXPECT_EQ(line.Acc_N, 607);
   EXPECT_EQ(line.Unit_HT, 1250);
   EXPECT_EQ(line.Quantity, 3.0F);
   EXPECT_EQ(line.TVA_Rate, 2000);
   EXPECT_EQ(line.Total_HT, 3750);
   EXPECT_EQ(line.Total_TVA, 740);
   // The total with tax is the sum of the two totals above it: 3750 + 740 = 4490.
   EXPECT_EQ(line.Total_TTC, 4490);
}

TEST(Moneybox_Build_Line, Accepts_The_Edges_And_Refuses_Every_Bad_Field_With_Spec_Error) {
   struct Case {
      const char* What;
      std::u16string Name, Price, Quantity, Rate;
      bool Accepted;
   };
   // Most limits come in pairs, the last value accepted and the first refused. For the total,
   // 9999.99 times 1000 is 999,999,000 hundredths and passes, while 99999.99 times 99999 has
   // fields that are each accepted alone and fails only as a product. The euro sign after 12
   // counts as a trailing blank, so that price still reads as a number.
   const Case cases[] = {
       {"comma in the price", u"abc", u"12,5", u"3", u"20", false},
       {"empty price", u"abc", u"", u"3", u"20", false},
       {"price at its limit", u"abc", u"99999.99", u"1", u"0", true},
       {"price past its limit", u"abc", u"100000.00", u"1", u"0", false},
       {"negative price at its limit", u"abc", u"-99999.99", u"1", u"0", true},
       {"third decimal cut", u"abc", u"1.999", u"1", u"0", true},
       {"rate at its limit", u"abc", u"1", u"1", u"1000.00", true},
       {"rate past its limit", u"abc", u"1", u"1", u"1000.01", false},
       {"negative rate", u"abc", u"1", u"1", u"-1", false},
       {"quantity whose hundredths overflow", u"abc", u"1", u"100000.0", u"0", false},
       {"quantity past its limit", u"abc", u"1", u"100001", u"0", false},
       {"quantity in exponent form", u"abc", u"1", u"2.5E1", u"0", true},
       {"quantity not a number", u"abc", u"1", u"nan", u"0", false},
       {"quantity infinite", u"abc", u"1", u"inf", u"0", false},
       {"quantity hexadecimal", u"abc", u"1", u"0x10", u"0", false},
       {"character beyond Latin-1 read as a blank", u"abc", u"12\u20ac", u"1", u"0", true},
       {"name of 33 characters", std::u16string(33, u'n'), u"1", u"1", u"0", false},
       {"name of 32 characters", std::u16string(32, u'n'), u"1", u"1", u"0", true},
       {"total beyond the money range", u"abc", u"99999.99", u"99999", u"0", false},
       {"total just within the money range", u"abc", u"9999.99", u"1000", u"0", true},
   };
   for (const Case& c : cases) {
      // Names the case in a failure message, since the cases share the same two expectations.
      SCOPED_TRACE(c.What);
      const auto form = Form_Of(c.Name, c.Price, c.Quantity, c.Rate);
      if (c.Accepted) {
         EXPECT_NO_THROW(Zem::Rovane::Build_Line(form, 707, 1));
      } else {
         EXPECT_THROW(Zem::Rovane::Build_Line(form, 707, 1), Zem::Spec_Error);
      }
   }
   // The loop shows only that a third decimal is accepted. Here its value is checked: 1.999 is cut
   // to 199 hundredths, not rounded to 200.
   EXPECT_EQ(Zem::Rovane::Build_Line(Form_Of(u"a", u"1.999", u"1", u"0"), 607, 1).Unit_HT, 199);
}

// ---------------------------------------------------------------- the screen

TEST(Moneybox_Screen, Wake_Up_Draws_The_Windows_Where_They_Belong) {
   Moneybox box;
   // This has to come after the box is made, because its constructor runs Start_Accounts, which
   // sets the balance back to zero, and before Wake, which draws the capital line from it.
   Zem::Balance::Balance.Assign({10000, 0, 0, 0});
   box.Wake();
   const auto& grid = box.Grid();
   EXPECT_EQ(grid.Text(2, 51, 15), "Moneybox DealIn");
   EXPECT_EQ(grid.At(1, 1).Foreground, 1) << "the deal-in form is framed in red";
   for (int k = 0; k < 7; ++k) {
      static const char* const labels[] = {
          "Name      : ", "Price HT  : ", "Quantity  : ", "TVA rate  : ",
          "Total HT  : ", "Total TVA : ", "Total TTC : "};
      EXPECT_EQ(grid.Text(4 + 2 * k, 2, 12), labels[k]);
   }
   EXPECT_EQ(grid.Text(19, 2, 110),
             "N     , Name            , Unit HT    , Quantity    , Total HT     , TVA %  , "
             "Total TVA       , Total Price TTC");
   EXPECT_EQ(grid.Text(20, 2, 118), std::string(118, '-'));
   EXPECT_EQ(grid.At(20, 2).Foreground, 4) << "the rule is blue";
   // The deal columns' frames from line 21, the first at column 2, the last
   // ending at column 111, and 35 rows high.
   EXPECT_EQ(grid.Text(21, 2, 1), "+");
   EXPECT_EQ(grid.Text(21, 111, 1), "+");
   EXPECT_EQ(grid.Text(55, 2, 1), "+");
   EXPECT_EQ(grid.At(21, 2).Foreground, 6) << "cyan";
   EXPECT_EQ(grid.Text(58, 2, 17), "Total HT  :  0.00");
   EXPECT_EQ(grid.Text(59, 2, 17), "Total TVA :  0.00");
   EXPECT_EQ(grid.Text(60, 2, 17), "Total TTC :  0.00");
   // The 10000 hundredths assigned above appear as 100.00.
   EXPECT_EQ(grid.Text(63, 2, 66),
             " Capital :  100.00, Material : 0.00, TVA In : 0.00, TVA Out : 0.00");
   EXPECT_EQ(grid.Text(65, 1, 1), "+") << "the empty line-number window";
   EXPECT_EQ(grid.Text(66, 2, 20), std::string(20, ' '));
   // The cursor rests after the name field's text: line 3 + 1, column 13 + 1.
   EXPECT_EQ(grid.Cursor_Line(), 4);
   EXPECT_EQ(grid.Cursor_Column(), 14);
}

// The argument of Wake is added to each column: the title goes from 51 to 171 and the outer frame
// edges from 2 and 111 to 122 and 231. Screen lines stay the same.
TEST(Moneybox_Screen, As_The_Side_Mode_Everything_Moves_Right) {
   Moneybox box;
   box.Wake(120);
   const auto& grid = box.Grid();
   EXPECT_EQ(grid.Text(2, 171, 15), "Moneybox DealIn");
   EXPECT_EQ(grid.Text(19, 122, 6), "N     ");
   EXPECT_EQ(grid.Text(21, 122, 1), "+");
   EXPECT_EQ(grid.Text(21, 231, 1), "+");
   EXPECT_EQ(grid.Text(21, 232, 1), " ");
   EXPECT_EQ(grid.Text(2, 51, 15), std::string(15, ' ')) << "the left half untouched";
}

TEST(Moneybox_Screen, A_Line_Fills_The_Eight_Columns_And_The_Totals) {
   Moneybox box;
   box.Wake();
   box.Add_Line(u"abcdefghijklmnopqrst", u"12.50", u"3", u"20");
   const auto& grid = box.Grid();
   struct Cell {
      int Column;
      std::string Text;
   };
   const Cell row[] = {{3, " 1 "},     {11, "abcdefghijklmnop|"},
                       {29, " 12.50"}, {41, " 3.00000E+00"},
                       {55, " 37.50"}, {71, " 20.00"},
                       {81, " 7.40"},  {97, " 44.90"}};
   for (const Cell& cell : row) {
      SCOPED_TRACE(cell.Column);
      EXPECT_EQ(grid.Text(22, cell.Column, static_cast<int>(cell.Text.size())), cell.Text);
   }
   EXPECT_EQ(grid.Text(58, 2, 18), "Total HT  :  37.50");
   EXPECT_EQ(grid.Text(59, 2, 17), "Total TVA :  7.40");
   EXPECT_EQ(grid.Text(60, 2, 18), "Total TTC :  44.90");
   // The form is empty again, the cursor back in the name field.
   EXPECT_EQ(grid.Text(4, 14, 20), std::string(20, ' '));
   // The fourth Enter, on the rate, builds the line and resets the form, so Add_Line can be called
   // again without any key in between.
   EXPECT_EQ(box.Vars().Form.Selected, 1);
}

// A line's name is drawn as the voice holds it, whatever it holds: cut to
// its column, the other columns and every frame whole.
TEST(Moneybox_Screen, A_Hostile_Line_Name_Is_Cut_To_Its_Column) {
   Moneybox box;
   box.Wake();
   const auto& columns = box.App().Moneybox_Windows;
   for (const auto& hostile : Test_Support::Hostile_Texts()) {
      SCOPED_TRACE(hostile.Why);
      // The record is filled by hand and drawn directly, so neither the form nor Build_Line can
      // refuse or change the text before it reaches the column.
      Zem::Accountant::Line_Record line;
      line.N = 1;
      line.Name = Zem::Accountant::To_Name(hostile.Text);
      line.Quantity = 3.0F;
      // The windows are drawn anew for each text, so the frame checks below judge this name alone
      // and not what an earlier one left behind.
      for (const auto& column : columns) column.Draw();
      Zem::Rovane::Draw_Deal_Line(columns, 1, line);
      // The quantity column lies to the right of the name, so a name that ran over its width would
      // show up here.
      EXPECT_EQ(box.Grid().Text(22, 41, 12), " 3.00000E+00");
      for (const auto& column : columns) {
         EXPECT_TRUE(Test_Support::Frame_Is_Whole(box.Grid(), column.Metrics));
      }
   }
   // The mode still takes lines afterwards. The hostile records were only drawn and never put into
   // the voice, so this line is the voice's first and lands on row 1.
   box.Add_Line(u"abc", u"12.50", u"3", u"20");
   EXPECT_EQ(box.Grid().Text(22, 11, 4), "abc ");
}

// The column shows a name's first sixteen units cut by whole characters: a
// pair that the sixteenth unit would halve is left out, not shown as U+FFFD.
TEST(Moneybox_Screen, A_Line_Name_Is_Cut_By_Whole_Characters) {
   Moneybox box;
   box.Wake();
   const auto& columns = box.App().Moneybox_Windows;
   Zem::Accountant::Line_Record line;
   line.N = 1;
   // The fifteen letters fill units 1 to 15, and the emoji takes units 16 and 17 as a surrogate
   // pair. A plain cut after sixteen units would keep only its first half.
   line.Name = Zem::Accountant::To_Name(std::u16string(15, u'x') + u"\U0001F600z");
   for (const auto& column : columns) column.Draw();
   Zem::Rovane::Draw_Deal_Line(columns, 1, line);
   // The sixteenth column stays blank, and the z after the pair does not move up into it.
   EXPECT_EQ(box.Grid().Text(22, 11, 16), std::string(15, 'x') + " ");
}

TEST(Moneybox_Screen, Refresh_Draws_A_Dormant_Mode_And_Leaves_An_Active_One) {
   Moneybox box;
   // Called before any Wake_Up: a mode that has not been woken counts as dormant, so Refresh draws
   // it.
   box.Mode().Refresh();
   EXPECT_EQ(box.Grid().Text(2, 51, 15), "Moneybox DealIn") << "dormant since its start";

   box.Wake();
   box.Press(u"abc");
   // A second grid made here receives what is drawn from now on. It starts empty, so any output of
   // the active mode would be seen at once.
   Test_Support::Screen_Grid blank(67, 240);
   box.Mode().Refresh();
   box.Mode().Line_Up();
   box.Mode().Line_Down();
   box.Mode().Move_End();
   EXPECT_EQ(blank.Text(2, 51, 15), std::string(15, ' ')) << "active: nothing drawn";

   // Suspending makes the mode dormant again, which is what lets the next Refresh draw. The text
   // typed without Enter is kept through it.
   box.Mode().Suspend();
   box.Mode().Refresh();
   EXPECT_EQ(blank.Text(2, 51, 15), "Moneybox DealIn");
   EXPECT_EQ(blank.Text(4, 14, 3), "abc") << "the current field";
}

TEST(Moneybox_Screen, A_Small_Terminal_Clips_And_Nothing_Fails) {
   for (auto [lines, columns] : {std::pair{20, 60}, std::pair{3, 10}, std::pair{40, 100}}) {
      SCOPED_TRACE(std::to_string(lines) + "x" + std::to_string(columns));
      Moneybox box(lines, columns);
      // A key lies ready so that an unexpected error pause would read it and end, and then be
      // caught by the count of reads below.
      box.Keys().Type(u"x");
      box.Wake();
      box.Add_Line(u"abc", u"1", u"1", u"1");
      box.Mode().Page_Down();
      // The literal is split because a hex escape takes every hex digit that follows: written in
      // one piece, the 1 would become part of the control character. The keys are Ctrl+R, which
      // starts line entry, then the number 1 and Enter.
      box.Press(
          u"\x12"
          u"1\n");
      EXPECT_EQ(box.Keys().Reads(), 0U) << "no error pause";
      EXPECT_EQ(box.Vars().Invoice.Last(), 0);
   }
}

// ---------------------------------------------------------------- form keys

TEST(Moneybox_Keys, The_Field_Step_Adds_Lines_On_The_Account_Of_Their_Direction) {
   struct Case {
      bool Balance_Known;
      bool Deal_Out;
      int Account;
   };
   // Deal-in lines go to 607 whether or not the balance is known. Only deal-out lines depend on
   // it: 707 when it is known, 10 when it is not.
   for (const Case c : {Case{true, false, 607}, Case{false, false, 607}, Case{true, true, 707},
                        Case{false, true, 10}}) {
      SCOPED_TRACE(std::to_string(c.Account) + (c.Balance_Known ? " known" : " unknown"));
      Moneybox box(67, 240, c.Balance_Known);
      box.Wake();
      if (c.Deal_Out) box.Press(u"\t");
      box.Add_Line(u"abc", u"12.50", u"3", u"20");
      // Voice() gives the voice of the current direction, so after the Tab this is the outvoice.
      const auto& voice = box.Vars().Voice();
      ASSERT_EQ(voice.Last(), 1);
      EXPECT_EQ(voice.Lines[0].Acc_N, c.Account);
      EXPECT_EQ(voice.Lines[0].N, 1);
      EXPECT_EQ(voice.Last_N, 1);
      EXPECT_EQ(voice.Total_TTC, 4490);
   }
}

// The bell count runs on through the whole test, so each expected number also shows that the keys
// since the last check rang no further bell.
TEST(Moneybox_Keys, Refused_Keys_Ring_The_Bell_And_Change_Nothing) {
   Moneybox box;
   box.Wake();
   box.Press(u"\n");
   EXPECT_EQ(box.Grid().Bells(), 1) << "Enter on an empty field";
   EXPECT_EQ(box.Vars().Form.Selected, 1);

   box.Press(std::u16string(33, u'z'));
   EXPECT_EQ(box.Grid().Bells(), 2) << "a 33rd character";
   EXPECT_EQ(box.Vars().Form.Fields[1].Last, 32);
   EXPECT_EQ(box.Grid().Text(4, 14, 33), std::string(32, 'z') + " ");

   // Delete takes back the last character without a bell, as the next count of 3 confirms.
   box.Press(u"\x7f");
   EXPECT_EQ(box.Vars().Form.Fields[1].Last, 31);

   // Ctrl+R and five digits: the first four are kept as 1234 and the fifth is refused.
   box.Press(
       u"\x12"
       u"12345");
   EXPECT_EQ(box.Grid().Bells(), 3) << "a fifth digit";
   box.Press(u"x");
   EXPECT_EQ(box.Grid().Bells(), 4) << "a letter while a line number is typed";
   EXPECT_EQ(box.Vars().Line_Num_Text, u"1234");
   EXPECT_EQ(box.Grid().Text(66, 2, 15), "Line num : 1234");
}

TEST(Moneybox_Keys, A_Line_That_Cannot_Be_Built_Pauses_Then_Brings_Back_The_Empty_Form) {
   for (bool deal_out : {false, true}) {
      SCOPED_TRACE(deal_out ? "deal out" : "deal in");
      Moneybox box;
      box.Wake();
      if (deal_out) box.Press(u"\t");
      // One good line goes in first, so the checks after the failure can tell an untouched voice
      // from an emptied one.
      box.Add_Line(u"abc", u"1", u"1", u"1");
      std::vector<std::string> paused;
      // The message is on the screen only while the pause waits for its key, so the rows are
      // copied at that moment. Afterwards the form has been drawn over them.
      box.Keys().On_Read([&] {
         paused = {box.Grid().Row(1).substr(0, 26), box.Grid().Row(2).substr(0, 26)};
         EXPECT_EQ(box.Grid().Cursor_Line(), 3);
      });
      // The key must be queued before the bad line is entered, because the pause reads it inside
      // the last Enter of Add_Line.
      box.Keys().Type(u"q");
      // The comma is taken by the price field without complaint. The line fails only when the
      // fourth Enter builds it, which is why all four fields can be typed first.
      box.Add_Line(u"abc", u"12,5", u"3", u"20");

      EXPECT_EQ(paused, (std::vector<std::string>{
                            deal_out ? "Outvoice error            " : "Invoice error             ",
                            "Press any key to continue "}));
      EXPECT_EQ(box.Keys().Left(), 0U) << "the pause read its key";
      const auto& voice = box.Vars().Voice();
      EXPECT_EQ(voice.Last(), 1) << "the voice as it was";
      // A refused line uses up no number, so the next good one becomes 2 and leaves no gap.
      EXPECT_EQ(voice.Last_N, 1);
      EXPECT_EQ(box.Vars().Form.Selected, 1);
      EXPECT_EQ(box.Vars().Form.Fields[2].Last, 0);
      EXPECT_EQ(box.Grid().Text(2, 51, 16), deal_out ? "Moneybox DealOut" : "Moneybox DealIn ");
      // The mode goes on: the next line is numbered 2.
      box.Add_Line(u"def", u"1", u"1", u"1");
      EXPECT_EQ(Line_Numbers(box.Vars().Voice()), (std::vector<int>{1, 2}));
   }
}

TEST(Moneybox_Keys, Ctrl_A_Empties_Both_Voices_And_Tab_Keeps_Them) {
   Moneybox box;
   box.Wake();
   box.Add_Line(u"abc", u"1", u"1", u"1");
   box.Press(u"\t");
   EXPECT_EQ(box.Vars().Deal, Deal_Enum::DEAL_OUT);
   EXPECT_EQ(box.Grid().Text(2, 51, 16), "Moneybox DealOut");
   EXPECT_EQ(box.Grid().At(1, 1).Foreground, 2) << "the deal-out form is framed in green";
   box.Add_Line(u"out", u"2", u"1", u"1");
   // Three Tabs go from deal out to in, out and in again, so both voices are passed more than once
   // before their lines are counted.
   box.Press(u"\t\t\t");
   EXPECT_EQ(box.Vars().Deal, Deal_Enum::DEAL_IN);
   EXPECT_EQ(box.Vars().Invoice.Last(), 1);
   EXPECT_EQ(box.Vars().Outvoice.Last(), 1);
   EXPECT_EQ(box.Grid().Text(22, 11, 3), "abc");

   // Two letters are typed before Ctrl+A so that the emptied form can be told from one that was
   // never filled.
   box.Press(u"xy\x01");
   EXPECT_EQ(box.Vars().Invoice.Last(), 0);
   EXPECT_EQ(box.Vars().Outvoice.Last(), 0);
   // Numbering starts over as well: with Last_N at 0 the next line is number 1 again.
   EXPECT_EQ(box.Vars().Invoice.Last_N, 0);
   EXPECT_EQ(box.Vars().Form.Fields[1].Last, 0);
   EXPECT_EQ(box.Vars().Invoice.Acc_N, 607);
   EXPECT_EQ(box.Vars().Outvoice.Acc_N, 707);
   EXPECT_EQ(box.Grid().Text(22, 11, 3), "   ");
}

// ---------------------------------------------------------------- line entry

TEST(Moneybox_Keys, A_Removed_Line_Keeps_The_Numbers_Of_The_Others) {
   Moneybox box;
   box.Wake();
   for (auto name : {u"one", u"two", u"six"}) box.Add_Line(name, u"1", u"1", u"0");
   box.Press(u"\x12");
   EXPECT_TRUE(box.Vars().Line_Entry);
   EXPECT_EQ(box.Grid().Text(66, 2, 11), "Line num : ");
   // The digit is only shown and stored. Nothing is removed before Enter.
   box.Press(u"2");
   EXPECT_EQ(box.Grid().Text(66, 2, 12), "Line num : 2");
   box.Press(u"\n");
   EXPECT_FALSE(box.Vars().Line_Entry);
   EXPECT_EQ(Line_Numbers(box.Vars().Invoice), (std::vector<int>{1, 3}));
   // Two lines of 1.00 are left, so the total was brought down along with the removal.
   EXPECT_EQ(box.Vars().Invoice.Total_HT, 200);
   EXPECT_EQ(box.Grid().Text(66, 2, 12), std::string(12, ' '));
   EXPECT_EQ(box.Grid().Text(23, 3, 2), " 3");

   // The new number follows the highest one given, not the count of lines. Counting the two that
   // are left would give 3 a second time.
   box.Add_Line(u"new", u"1", u"1", u"0");
   EXPECT_EQ(Line_Numbers(box.Vars().Invoice), (std::vector<int>{1, 3, 4}));

   box.Press(u"\x12\n");
   EXPECT_FALSE(box.Vars().Line_Entry) << "Enter without digits only ends line entry";
   EXPECT_EQ(box.Vars().Invoice.Last(), 3);
   EXPECT_EQ(box.Keys().Reads(), 0U);
}

TEST(Moneybox_Keys, A_Number_Above_The_Last_Line_Pauses_And_Ends_Line_Entry) {
   Moneybox box;
   box.Wake();
   box.Add_Line(u"one", u"1", u"1", u"0");
   box.Keys().Type(u" ");
   box.Press(
       u"\x12"
       u"9\n");
   // Exactly one key was read: the pause took the blank, and it did not reach the form.
   EXPECT_EQ(box.Keys().Reads(), 1U);
   EXPECT_FALSE(box.Vars().Line_Entry);
   EXPECT_EQ(box.Vars().Line_Num_Count, 0);
   // The number's text is a buffer of four characters, set back to blanks together with its count.
   EXPECT_EQ(box.Vars().Line_Num_Text, u"    ");
   EXPECT_EQ(box.Vars().Invoice.Last(), 1);
   // The next key goes to the form again.
   box.Press(u"a");
   EXPECT_EQ(box.Vars().Form.Fields[1].Last, 1);
}

TEST(Moneybox_Keys, Line_Entry_Survives_Suspend_And_Wake_Up) {
   Moneybox box;
   box.Wake();
   box.Add_Line(u"one", u"1", u"1", u"0");
   box.Press(
       u"\x12"
       u"1");
   box.Mode().Suspend();
   box.Mode().Wake_Up(0);
   EXPECT_TRUE(box.Vars().Line_Entry);
   // Only the display is empty. The digit typed before Suspend is still stored, as the Enter at
   // the end of this test shows.
   EXPECT_EQ(box.Grid().Text(66, 2, 12), std::string(12, ' ')) << "shown empty after Wake_Up";
   box.Press(u"\t");
   EXPECT_EQ(box.Vars().Deal, Deal_Enum::DEAL_OUT);
   EXPECT_TRUE(box.Vars().Line_Entry) << "Tab during line entry stays in it";
   // The second Tab returns to the invoice before Enter, since the number applies to the voice
   // shown. The stored 1 then removes the invoice's only line.
   box.Press(u"\t\n");
   EXPECT_EQ(box.Vars().Invoice.Last(), 0);
}

// ---------------------------------------------------------------- page keys

TEST(Moneybox_Page_Keys, The_Table_Follows_The_33rd_Line_And_Page_Up_Brings_Back_The_First) {
   Moneybox box;  // 67 lines: 33 rows
   box.Wake();
   for (int n = 1; n <= 32; ++n)
      box.Add_Line(u"l" + Runtime::Widen(std::to_string(n)), u"1", u"1", u"0");
   // First_Line is the number of lines skipped above the first row, so row r shows the line at
   // place First_Line + r.
   EXPECT_EQ(box.Vars().First_Line, 0);
   box.Add_Line(u"l33", u"1", u"1", u"0");
   EXPECT_EQ(box.Vars().First_Line, 1);
   EXPECT_EQ(box.Grid().Text(22, 3, 3), " 2 ");
   EXPECT_EQ(box.Grid().Text(53, 3, 3), " 33");
   EXPECT_EQ(box.Grid().Text(54, 3, 3), "   ");
   // A page up from 1 would go below zero and stops at 0.
   box.Mode().Page_Up();
   EXPECT_EQ(box.Vars().First_Line, 0);
   EXPECT_EQ(box.Grid().Text(22, 3, 3), " 1 ");
}

TEST(Moneybox_Page_Keys, Forty_Lines_From_First_Line_1_Go_34_Then_7_Then_0) {
   Moneybox box;  // 67 lines: 33 rows
   box.Wake();
   const auto add = [&box](int count) {
      for (int n = 1; n <= count; ++n) {
         box.Add_Line(u"l" + Runtime::Widen(std::to_string(n)), u"1", u"1", u"0");
      }
   };
   add(40);
   // The first 32 lines leave it at 0 and the other eight move it by one each: 40 - 32 = 8.
   EXPECT_EQ(box.Vars().First_Line, 8) << "one step for each line from the 33rd on";
   box.Mode().Move_Home();
   // The outvoice's 33rd line moves the one First_Line the two voices share.
   box.Press(u"\t");
   add(33);
   box.Press(u"\t");
   // The steps below are worked out from this starting value, so the test stops here if it is not
   // reached.
   ASSERT_EQ(box.Vars().First_Line, 1);

   struct Step {
      const char* Key;
      int First_Line;
      std::string First_Row;
   };
   // A page is 33 rows. From 1 the first step goes to 34. The next would reach 67, past the 40
   // lines, and falls back to the last full page, 40 - 33 = 7. Page up from 7 stops at 0. Page
   // down from 0 goes to 33, which is within the 40 lines and so is kept, although only seven of
   // them are left to show.
   const Step steps[] = {{"Page_Down", 34, " 35"},
                         {"Page_Down", 7, " 8 "},
                         {"Page_Up", 0, " 1 "},
                         {"Page_Down", 33, " 34"},
                         {"Move_Home", 0, " 1 "}};
   for (const Step& step : steps) {
      SCOPED_TRACE(step.Key);
      const std::string key = step.Key;
      if (key == "Page_Down") box.Mode().Page_Down();
      if (key == "Page_Up") box.Mode().Page_Up();
      if (key == "Move_Home") box.Mode().Move_Home();
      EXPECT_EQ(box.Vars().First_Line, step.First_Line);
      EXPECT_EQ(box.Grid().Text(22, 3, 3), step.First_Row);
   }
   // First_Line 7: rows 1 .. 33 hold lines 8 .. 40, the last on row 33.
   box.Mode().Page_Down();
   box.Mode().Page_Down();
   EXPECT_EQ(box.Grid().Text(54, 3, 3), " 40");
}

TEST(Moneybox_Page_Keys, Fewer_Lines_Than_A_Page_Only_Redraw) {
   Moneybox box;
   box.Wake();
   box.Add_Line(u"one", u"1", u"1", u"0");
   // The second round starts from whatever the first left behind, so a First_Line that had drifted
   // would show. With one line there is no full page to fall back to, and it has to stay at 0
   // rather than go below.
   for (int k = 0; k < 2; ++k) {
      box.Mode().Page_Down();
      box.Mode().Page_Up();
      box.Mode().Line_Up();
      box.Mode().Line_Down();
      box.Mode().Move_End();
   }
   EXPECT_EQ(box.Vars().First_Line, 0);
   EXPECT_EQ(box.Grid().Text(22, 3, 3), " 1 ");
}

}  // namespace
