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

}  // namespace
