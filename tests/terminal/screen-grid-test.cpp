// The screen grid is the test double later modes assert with, so its own
// reading of the sequences is checked here against what a terminal shows.

#include "support/screen-grid.hpp"

#include <gtest/gtest.h>

#include "terminal/zem-ansi-console.hpp"

namespace {

using Test_Support::Screen_Grid;

TEST(Screen_Grid, Places_Text_With_Its_Colours_And_Clears) {
   Screen_Grid grid(4, 10);
   grid.Feed("junk junk\x1b[;H\x1b[2J");
   grid.Feed("\x1b[2;3H\x1b[01;36mab\x1b[0mc\x1b[41md");
   EXPECT_EQ(grid.Trimmed_Rows(), (std::vector<std::string>{"", "  abcd", "", ""}));
   EXPECT_EQ(grid.At(2, 3).Foreground, 6);
   EXPECT_TRUE(grid.At(2, 4).Bold);
   EXPECT_EQ(grid.At(2, 5).Foreground, Screen_Grid::Default_Colour);
   EXPECT_FALSE(grid.At(2, 5).Bold);
   EXPECT_EQ(grid.At(2, 6).Background, 1);
   EXPECT_EQ(grid.Cursor_Line(), 2);
   EXPECT_EQ(grid.Cursor_Column(), 7);
}

TEST(Screen_Grid, Moves_Saves_And_Erases_Like_A_Terminal) {
   Screen_Grid grid(3, 8, Screen_Grid::Output::Apart);
   grid.Feed("abcdefgh");                 // the last column leaves the wrap pending
   grid.Feed("\x1b[s\x1b[3;2Hxy\x1b[u");  // so restoring goes back to column 8
   grid.Feed("\x1b[2D\x1b[K");            // erase line 1 from column 6 on
   grid.Feed("\x1b[1;2H\x1b[1K");         // erase line 1 up to column 2
   grid.Feed("\x1b[3;1H\x1b[1C\x1b[1Az\a");
   EXPECT_EQ(grid.Trimmed_Rows(), (std::vector<std::string>{"  cde", " z", " xy"}));
   EXPECT_EQ(grid.Bells(), 1);
   EXPECT_EQ(grid.Unknown_Sequences(), 0);
}

TEST(Screen_Grid, Wraps_At_The_Right_Margin_And_Scrolls_At_The_Bottom) {
   Screen_Grid grid(2, 4, Screen_Grid::Output::Apart);
   grid.Feed("\x1b[2;3Habcd\nef\ref");
   EXPECT_EQ(grid.Trimmed_Rows(), (std::vector<std::string>{"cd", "ef"}));
}

TEST(Screen_Grid, An_Escape_Inside_A_Sequence_Drops_It_And_Starts_Afresh) {
   Screen_Grid grid(1, 10, Screen_Grid::Output::Apart);
   grid.Feed("ab\x1b[3");        // a text ending in half a sequence
   grid.Feed("\x1b[31mc");       // the next placement's colour
   grid.Feed("\x1b\x1b[1;8Hd");  // an ESC followed by a whole sequence
   EXPECT_EQ(grid.Row(1), "abc    d  ");
   EXPECT_EQ(grid.At(1, 3).Foreground, 1);
   EXPECT_EQ(grid.Unknown_Sequences(), 1);
}

TEST(Screen_Grid, Decodes_UTF8_Split_Between_Writes_And_Stands_In_For_Output) {
   Screen_Grid grid(1, 6);
   Runtime::Put(std::string_view("\xc3"));
   Runtime::Put(std::string_view("\xa9\xe2\x82\xac\x1b[=7h\xff!"));
   EXPECT_EQ(grid.Row(1), "\u00e9\u20ac\ufffd!  ");
   Zem::ANSI::Console::Put(1, 6, u'z');
   EXPECT_EQ(grid.Text(1, 6, 1), "z");
}

// What a data text may switch on stays on the cells written after it until
// it is switched off or reset: the attribute tests of the placement rest on
// the grid seeing all of it.
TEST(Screen_Grid, Keeps_Every_Rendition_Until_It_Is_Switched_Off_Or_Reset) {
   using Cell = Screen_Grid::Cell;
   auto with = [](auto change) {
      Cell cell;
      change(cell);
      return cell;
   };
   const struct {
      const char* sequences;
      Cell pen;
   } cases[] = {
       {"\x1b[1;2;3;4;5;7;8;9m", with([](Cell& c) {
           c.Bold = c.Faint = c.Italic = c.Underline = c.Blink = c.Reversed = c.Concealed =
               c.Crossed_Out = true;
        })},
       {"\x1b[21m\x1b[6m", with([](Cell& c) { c.Underline = c.Blink = true; })},
       {"\x1b[1;2;3;4;5;7;8;9m\x1b[22;23;24;25;27;28;29m", Cell{}},
       {"\x1b[1;4;31;42m\x1b[0m", Cell{}},
       {"\x1b[1;4;31;42m\x1b[m", Cell{}},
       {"\x1b[31;42m", with([](Cell& c) { c.Foreground = 1, c.Background = 2; })},
       {"\x1b[93;104m", with([](Cell& c) { c.Foreground = 11, c.Background = 12; })},
       {"\x1b[38;5;196;48;5;17m", with([](Cell& c) { c.Foreground = 196, c.Background = 17; })},
       {"\x1b[38;2;1;2;3;1m", with([](Cell& c) {
           c.Foreground = Screen_Grid::Direct_Colour + 0x010203;
           c.Bold = true;
        })},
       {"\x1b[31;42m\x1b[39;49m", Cell{}},
       {"\x1b[53m", with([](Cell& c) { c.Other = true; })},
       {"\x1b[58;5;3;4m", with([](Cell& c) { c.Other = c.Underline = true; })},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.sequences);
      Screen_Grid grid(1, 4, Screen_Grid::Output::Apart);
      grid.Feed(std::string(c.sequences) + "ab\x1b[1;4Hc");
      Cell expected = c.pen;
      for (int column : {1, 2, 4}) {
         expected.Char = static_cast<char16_t>(u"ab c"[column - 1]);
         EXPECT_EQ(grid.At(1, column), expected) << "column " << column;
      }
      EXPECT_EQ(grid.At(1, 3), Cell{});
   }
}

// A terminal joins a character of no width to the one before the cursor,
// whatever that is: the grid shows where a combining mark lands.
TEST(Screen_Grid, A_Character_Of_No_Width_Joins_The_Cell_Before_The_Cursor) {
   Screen_Grid grid(2, 6, Screen_Grid::Output::Apart);
   grid.Feed("|\xcc\x81");                      // after a frame character: on it
   grid.Feed("\x1b[1;3H\xe4\xb8\xad\xcc\x81");  // after a wide character: on its first cell
   grid.Feed("\x1b[1;6Hz\xe2\x80\x8b");         // at the last column, the wrap pending
   grid.Feed("\x1b[2;1H\xcc\x81x");             // nothing before the first column
   EXPECT_EQ(grid.At(1, 1).Marks, u"\u0301");
   EXPECT_EQ(grid.At(1, 3).Marks, u"\u0301");
   EXPECT_EQ(grid.At(1, 4).Marks, u"");
   EXPECT_EQ(grid.At(1, 6).Marks, u"\u200b");
   EXPECT_EQ(grid.At(2, 1).Marks, u"");
   EXPECT_EQ(grid.Row(1), "| \u4e2d z");
   EXPECT_EQ(grid.Row(2), "x     ");
   // A character written over the cell takes its marks away.
   grid.Feed("\x1b[1;1H-");
   EXPECT_EQ(grid.At(1, 1).Marks, u"");
}

}  // namespace
