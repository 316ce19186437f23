/*
 * Draws the log mode's table of percentages on an emulated screen and checks its text, colours and
 * clipping cell by cell. A test puts hundredths of a percent into the application's Logs and then
 * wakes the mode, which reads them while drawing, so a value set later shows only after another
 * Wake_Up. Derived fixtures repeat this with another style or terminal size.
 */
#include "workbench/log-process.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"
#include "support/test-workbench.hpp"

namespace {

using Test_Support::Installed_Mode;
using Test_Support::Screen_Grid;
using Zem::Mode_Enum;
using Zem::Logs::Log_Enum;

constexpr int Blue = 4, White = 7, Yellow = 3, Green = 2, Black = 0;

const std::array<const char*, 14> Kind_Names{
    "NONE",  "ORGANIZER", "COMPUTER", "PLANNING", "MAKEFILE", "MANPAGE", "PROJECT",
    "HOWTO", "HISTORY",   "TEST",     "MONEYBOX", "ACTIVITY", "STOCKS",  "BANK"};

class Log_Test : public ::testing::Test {
 protected:
   explicit Log_Test(int lines = 67, int columns = 240,
                     Zem::Style_Enum style = Zem::Style_Enum::COLOR_AND_COLOR)
       : grid(lines, columns),
         bench(lines, columns, style),
         modes(bench.app, log),
         log_mode(bench.app, Mode_Enum::LOG) {}

   void Set_Percent(Log_Enum kind, std::uint16_t hundredths) {
      // Percent counts hundredths, so 1250 is drawn as 12.50.
      bench.app.Logs[Zem::Logs::Pos(kind)].Percent = hundredths;
   }
   // The text at the view's relative line and column, the view woken at Column.
   std::string At(int line, int column, int count, int wake_column = 0) const {
      return grid.Text(1 + line, wake_column + 1 + column, count);
   }

   // Members are built in this order and destroyed in reverse, so the grid is in place before the
   // mode can draw, and the mode goes first, while the workbench it refers to still exists.
   Screen_Grid grid;
   Test_Support::Test_Workbench bench;
   Test_Support::Event_Log log;
   Test_Support::Fake_Modes modes;
   Installed_Mode<Brackmoor::Log_Process> log_mode;
};

TEST_F(Log_Test, View_Shows_Every_Kind_With_Its_Percentage_And_The_Total_In_Their_Colours) {
   // The three values add up to 1250 + 3333 + 5416 = 9999, so the total below must read 99.99: it
   // is summed from the kinds, not a fixed 100.
   Set_Percent(Log_Enum::NONE, 1250);
   Set_Percent(Log_Enum::COMPUTER, 3333);
   Set_Percent(Log_Enum::BANK, 5416);
   log_mode->Wake_Up(0);

   // A bold blue frame of 67 x 120 from the left edge, its mark white.
   EXPECT_EQ(grid.Text(1, 1, 120), "+" + std::string(115, '-') + "[X]+");
   EXPECT_EQ(grid.Text(67, 1, 120), "+" + std::string(118, '-') + "+");
   EXPECT_EQ(grid.At(1, 1).Foreground, Blue);
   EXPECT_TRUE(grid.At(1, 1).Bold);
   EXPECT_EQ(grid.At(1, 118).Foreground, White);
   EXPECT_EQ(grid.Text(2, 1, 20), "|" + std::string(19, ' '));  // lines 1 and 2 stay blank

   for (std::size_t n = 0; n < 14; ++n) {
      SCOPED_TRACE(Kind_Names[n]);
      const int line = static_cast<int>(n) + 3;
      // A blank, then the name padded to 13 columns: ORGANIZER is followed by four blanks.
      EXPECT_EQ(At(line, 1, 14),
                " " + (Kind_Names[n] + std::string(13 - std::string(Kind_Names[n]).size(), ' ')));
      EXPECT_EQ(grid.At(1 + line, 3).Foreground, Yellow);
      EXPECT_FALSE(grid.At(1 + line, 3).Bold);
      EXPECT_EQ(grid.At(1 + line, 16).Foreground, White);
   }
   // The number starts at the fifth column of the field and is padded on its right: 12.50 leaves
   // one blank, 0.00 leaves two, and 100.00 fills the field.
   EXPECT_EQ(At(3, 15, 10), " :  12.50 ");
   EXPECT_EQ(At(4, 15, 10), " :  0.00  ");
   EXPECT_EQ(At(5, 15, 10), " :  33.33 ");
   EXPECT_EQ(At(16, 15, 10), " :  54.16 ");
   EXPECT_EQ(At(17, 1, 24), " " + std::string(22, '-') + " ");
   EXPECT_EQ(At(18, 1, 22), " Total         99.99  ");
   EXPECT_EQ(grid.At(19, 3).Foreground, White);
   EXPECT_EQ(grid.At(19, 17).Foreground, Green);
   EXPECT_EQ(At(19, 1, 30), std::string(30, ' '));
}

TEST_F(Log_Test, No_Time_Recorded_And_All_Time_In_One_Kind) {
   log_mode->Wake_Up(0);
   for (int line = 3; line <= 16; ++line) EXPECT_EQ(At(line, 15, 10), " :  0.00  ");
   EXPECT_EQ(At(18, 15, 6), " 0.00 ");

   Set_Percent(Log_Enum::STOCKS, 10000);
   log_mode->Wake_Up(0);  // active: drawn again, from the statistics of now
   EXPECT_EQ(At(15, 15, 10), " :  100.00");
   EXPECT_EQ(At(14, 15, 10), " :  0.00  ");
   EXPECT_EQ(At(18, 15, 7), " 100.00");
}

TEST_F(Log_Test, As_Side_Mode_The_View_Starts_Right_Of_The_Middle) {
   Set_Percent(Log_Enum::HOWTO, 700);
   log_mode->Wake_Up(120);
   // Woken at 120, the frame starts in screen column 121 and its 120 columns end at 240, the last
   // one of the terminal.
   EXPECT_EQ(grid.Text(1, 120, 2), " +");
   EXPECT_EQ(grid.Text(1, 236, 5), "-[X]+");
   EXPECT_EQ(At(10, 2, 5, 120), "HOWTO");
   EXPECT_EQ(At(10, 15, 10, 120), " :  7.00  ");
   // Row 11 holds the HOWTO line; the half left of the view must stay untouched.
   EXPECT_EQ(grid.Text(11, 1, 119), std::string(119, ' '));
}

TEST_F(Log_Test, Requests_Other_Than_Wake_Up_Draw_Nothing) {
   Test_Support::Recording_Sink sink;
   log_mode->Suspend();  // dormant: accepted
   log_mode->Wake_Up(0);
   // Drops what the wake-up drew, so text found at the end can only come from the requests below.
   sink.Clear();
   log_mode->Handle_Key(u'\n');
   log_mode->Handle_Key(u'x');
   log_mode->Line_Up();
   log_mode->Line_Down();
   log_mode->Page_Up();
   log_mode->Page_Down();
   log_mode->Move_Home();
   log_mode->Move_End();
   log_mode->Suspend();
   // This Suspend and the Halt after it reach a dormant mode and must be accepted there, or the
   // test would hang.
   log_mode->Suspend();
   log_mode->Halt();
   EXPECT_EQ(sink.Text(), "");
   EXPECT_TRUE(log_mode->Ended() || !log_mode->Is_Active());
}

TEST_F(Log_Test, Wake_Up_Column_Outside_The_Screen_Range_Fails_Its_Caller) {
   Test_Support::Recording_Sink sink;
   // 340 is the first column past the valid range. The error reaches the calling thread, and
   // nothing may have been drawn by then.
   EXPECT_THROW(log_mode->Wake_Up(340), Runtime::Constraint_Error);
   EXPECT_EQ(sink.Text(), "");
}

// TEST_F builds its fixture without arguments, so another style needs a class of its own.
class Log_Black_And_White_Test : public Log_Test {
 protected:
   Log_Black_And_White_Test() : Log_Test(67, 240, Zem::Style_Enum::BLACK_AND_WHITE) {}
};

TEST_F(Log_Black_And_White_Test, Every_Text_Is_White_And_The_Frame_Black) {
   Set_Percent(Log_Enum::NONE, 10000);
   log_mode->Wake_Up(0);
   // With colours on, these same three cells are blue, yellow and green.
   EXPECT_EQ(grid.At(1, 1).Foreground, Black);
   EXPECT_EQ(grid.At(4, 3).Foreground, White);
   EXPECT_EQ(grid.At(19, 17).Foreground, White);
}

class Log_Small_Terminal_Test : public Log_Test {
 protected:
   Log_Small_Terminal_Test() : Log_Test(15, 40) {}
};

TEST_F(Log_Small_Terminal_Test, View_Is_Cut_To_A_Window_Too_Small_For_It) {
   Set_Percent(Log_Enum::NONE, 10000);
   log_mode->Wake_Up(0);
   // A window of 15 x 20: thirteen rows of eighteen columns inside its frame.
   // The percentage is cut at the frame; the rows below the eleventh kind
   // are not drawn.
   EXPECT_EQ(grid.Row(4).substr(0, 20), "| NONE          :  |");
   EXPECT_EQ(grid.Row(14).substr(0, 20), "| MONEYBOX      :  |");
   EXPECT_EQ(grid.Row(15).substr(0, 20), "+" + std::string(18, '-') + "+");
   EXPECT_EQ(grid.Row(15).substr(20), std::string(20, ' '));
}

}  // namespace
