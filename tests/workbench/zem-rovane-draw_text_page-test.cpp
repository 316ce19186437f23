/*
 * Checks how Draw_Text_Page lays a set of wide strings into a framed window: wrapping, skipped
 * lines, escape sequences, refusals and the returned Done and Rows. Page_Fixture supplies the
 * window and the text set, and a Screen_Grid picks up the terminal output, so that a test compares
 * what a viewer would see rather than raw bytes. The grid is not passed to the function under
 * test, so it has to exist before the call. Positions read from it are terminal lines and columns,
 * which Page_Fixture::Row converts from page rows.
 */
#include "workbench/zem-rovane-draw_text_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"

namespace {

using Test_Support::Screen_Grid;
using Zem::ANSI::Console::Color_Enum;
using Zem::Rovane::Draw_Text_Page;
using Zem::Strings::Wide_String_Set;

// Repeats a whole string because a wide character takes several UTF-8 bytes, which the fill
// constructor of std::string cannot repeat. A count of zero gives an empty string.
std::string Repeated(std::string_view text, int count) {
   std::string out;
   for (int i = 0; i < count; ++i) out += text;
   return out;
}

// Foregrounds are compared as the last digit of the SGR colour code, so the 36 in an escape
// sequence reads back as 6.
constexpr int Cyan = 6;
constexpr int White = 7;

// A 30 x 80 terminal; the page window's top frame line is terminal line 2 and
// its left frame column terminal column 3, so its row r, column 1 is the
// terminal's line 2 + r, column 4.
struct Page_Fixture {
   // The size has to agree with the Screen_Grid(30, 80) the tests create, since positions are
   // checked on that grid.
   Page_Fixture() : ansi_windows(30, 80), windows(ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR) {}

   // Height counts both frame lines, so 6 leaves 4 text rows. Width 23 leaves rows of 20 columns.
   // A test that passes another column cannot use Row, which reads from terminal column 4.
   Zem::Windows::Window_Record Window(int height, int width, int column = 3) const {
      Zem::Windows::Window_Record window(windows);
      window.Initialize(2, column, height, width, Color_Enum::BLUE, Color_Enum::WHITE);
      return window;
   }
   static Wide_String_Set Set(const std::vector<std::u16string>& lines) {
      Wide_String_Set set(64);
      for (const auto& line : lines) Add(set, line);
      return set;
   }
   // Row r of the page as seen, trailing blanks dropped.
   static std::string Row(const Screen_Grid& grid, int row, int width = 20) {
      std::string text = grid.Text(2 + row, 4, width);
      // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
      // an empty string.
      return text.substr(0, text.find_last_not_of(' ') + 1);
   }

   // Declared before windows because members are initialised in declaration order and windows is
   // constructed from it.
   Zem::ANSI::Windows::Instance ansi_windows;
   Zem::Windows::Instance windows;
};

TEST(Draw_Text_Page, Worked_Example_Wraps_And_Ends_Mid_Line_Leaving_Blank_Rows_Untouched) {
   Page_Fixture f;
   Screen_Grid grid(30, 80);
   // What the window showed before: the page does not clear its blank rows.
   for (int row = 1; row <= 4; ++row)
      grid.Feed("\x1b[" + std::to_string(2 + row) + ";4H" + std::string(20, '#'));
   // 45 characters, cut into pieces of 20, 20 and 5. After "hello" and the empty line only rows 3
   // and 4 are left, so "12345" is dropped, yet the page still counts as done.
   const std::u16string long_line = u"abcdefghijklmnopqrstABCDEFGHIJKLMNOPQRST12345";

   auto page = Draw_Text_Page(Page_Fixture::Set({u"hello", u"", long_line}), f.Window(6, 23), 0);

   EXPECT_TRUE(page.Done);
   EXPECT_EQ(page.Rows, 4);
   // Only the five letters are written; the old marks behind them stay, so a text row is not
   // padded to its full width either.
   EXPECT_EQ(Page_Fixture::Row(grid, 1), "hello###############");
   EXPECT_EQ(Page_Fixture::Row(grid, 2), std::string(20, '#'));
   EXPECT_EQ(Page_Fixture::Row(grid, 3), "abcdefghijklmnopqrst");
   EXPECT_EQ(Page_Fixture::Row(grid, 4), "ABCDEFGHIJKLMNOPQRST");
   EXPECT_EQ(grid.Text(7, 4, 20), std::string(20, ' '));  // the third piece has no row
   EXPECT_EQ(grid.At(3, 4).Foreground, White);
}

TEST(Draw_Text_Page, Lines_Rows_And_Page_End) {
   const std::u16string x20(20, u'x');
   const std::u16string y40(40, u'y');
   const std::u16string esc = u"\x1b";
   const struct {
      const char* name;
      std::vector<std::u16string> lines;
      int offset;
      int height;  // the window is 23 wide: rows of 20 columns
      // Expected count of rows used, blank ones included: a line that shows nothing still adds
      // one.
      int rows;
      // Needs exactly height - 2 entries, since the vectors are compared whole; unused rows are
      // listed as "".
      std::vector<std::string> shown;  // rows 1 .. height - 2 as seen
   } cases[] = {
       {"empty set", {}, 0, 6, 0, {"", "", "", ""}},
       {"offset at the last line", {u"a", u"b", u"c"}, 3, 6, 0, {"", "", "", ""}},
       {"offset beyond the last line", {u"a"}, 5, 6, 0, {"", "", "", ""}},
       {"offset skips leading lines", {u"a", u"b", u"c"}, 1, 6, 2, {"b", "c", "", ""}},
       {"more lines than rows",
        {u"1", u"2", u"3", u"4", u"5", u"6"},
        0,
        6,
        4,
        {"1", "2", "3", "4"}},
       {"blanks only and empty lines take a blank row",
        {u"   ", u"", u"z"},
        0,
        6,
        3,
        {"", "", "z", ""}},
       {"trailing blanks do not count",
        {u"abc" + std::u16string(30, u' '), u"d"},
        0,
        6,
        2,
        {"abc", "d", "", ""}},
       {"escape sequence only", {esc + u"[0m", u"z"}, 0, 6, 2, {"", "z", "", ""}},
       {"exactly one and two row widths",
        {x20, y40, u"z"},
        0,
        6,
        4,
        {std::string(20, 'x'), std::string(20, 'y'), std::string(20, 'y'), "z"}},
       {"as wide as the page is not drawn",
        {std::u16string(80, u'w'), u"z"},
        0,
        6,
        2,
        {"", "z", "", ""}},
       {"one less than the page fills it",
        {std::u16string(79, u'w')},
        0,
        6,
        4,
        {std::string(20, 'w'), std::string(20, 'w'), std::string(20, 'w'), std::string(19, 'w')}},
       {"long line starting on the last row",
        {u"1", u"2", u"3", y40},
        0,
        6,
        4,
        {"1", "2", "3", std::string(20, 'y')}},
       {"blank last row ends the page", {u"1", u"", u"x"}, 0, 4, 2, {"1", ""}},
       {"window of height 3 shows one row", {u"ab", u"cd"}, 0, 3, 1, {"ab"}},
       {"tabs of a cut line are four blanks",
        {u"a\tb" + x20},
        0,
        6,
        2,
        {"a    b" + std::string(14, 'x'), std::string(6, 'x'), "", ""}},
       // Data texts show in display columns, with only colours let through.
       {"a wide character is never split between rows",
        {u"a" + std::u16string(15, u'\u4e2d')},
        0,
        6,
        2,
        {"a" + Repeated("\u4e2d", 9), Repeated("\u4e2d", 6), "", ""}},
       {"a title request shows in caret form",
        {esc + u"]0;t\a" + x20},
        0,
        6,
        2,
        {"^[]0;t^G" + std::string(12, 'x'), std::string(8, 'x'), "", ""}},
       {"a screen clear shows in caret form", {esc + u"[2J"}, 0, 6, 1, {"^[[2J", "", "", ""}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // A fresh fixture and grid for each case, so no text left from an earlier one can show up in
      // blank rows.
      Page_Fixture f;
      Screen_Grid grid(30, 80);
      auto page = Draw_Text_Page(Page_Fixture::Set(c.lines), f.Window(c.height, 23), c.offset);
      EXPECT_TRUE(page.Done);
      EXPECT_EQ(page.Rows, c.rows);
      std::vector<std::string> shown;
      for (int row = 1; row <= c.height - 2; ++row) shown.push_back(Page_Fixture::Row(grid, row));
      EXPECT_EQ(shown, c.shown);
   }
}

TEST(Draw_Text_Page, Escape_Sequences_Take_No_Room_And_Colour_Goes_On_Over_Cut_Rows) {
   Page_Fixture f;
   Screen_Grid grid(30, 80);
   const std::u16string cyan = u"\x1b[01;36m";
   const std::u16string normal = u"\x1b[00m";
   // The first line is 4 + 5 + 11 = 20 visible columns and fits one row only if its escape
   // sequences count as nothing. The second has 26 and takes rows 2 and 3, the third has 40 and
   // takes rows 4 and 5, and "f" gets row 6.
   auto page = Draw_Text_Page(
       Page_Fixture::Set({cyan + u"word" + normal + u" tail" + std::u16string(11, u'.'),
                          cyan + std::u16string(25, u'c') + normal + u"d",
                          cyan + std::u16string(40, u'e') + normal, u"f"}),
       f.Window(8, 23), 0);
   EXPECT_TRUE(page.Done);
   EXPECT_EQ(page.Rows, 6);
   EXPECT_EQ(Page_Fixture::Row(grid, 1), "word tail...........");
   EXPECT_EQ(grid.At(3, 4).Foreground, Cyan);
   EXPECT_TRUE(grid.At(3, 4).Bold);
   // After the text's own reset, the placement's white again.
   EXPECT_EQ(grid.At(3, 9).Foreground, White);
   EXPECT_FALSE(grid.At(3, 9).Bold);
   EXPECT_EQ(Page_Fixture::Row(grid, 2), std::string(20, 'c'));
   EXPECT_EQ(Page_Fixture::Row(grid, 3), "cccccd");
   EXPECT_EQ(grid.At(5, 4).Foreground, Cyan);  // the second row of the coloured text
   // Five cyan letters fill columns 4 to 8, so column 9 holds the "d" written after the reset.
   EXPECT_EQ(grid.At(5, 9).Foreground, White);
   // A reset that ends a line filling its last row whole closes that row,
   // and takes none of its own.
   EXPECT_EQ(Page_Fixture::Row(grid, 5), std::string(20, 'e'));
   EXPECT_EQ(Page_Fixture::Row(grid, 6), "f");
   // "f" is not bold, so the reset ending the line of e's took effect although it got no row.
   EXPECT_FALSE(grid.At(8, 4).Bold);
}

TEST(Draw_Text_Page, Row_The_Window_Refuses_Abandons_The_Page_Keeping_What_Was_Written) {
   Page_Fixture f;
   Screen_Grid grid(30, 80);
   // The window runs past the terminal's right edge: a short row fits, a
   // longer one does not.
   auto window = f.Window(6, 23, 70);
   // Text starts at column 71, leaving ten columns up to 80: "ab" fits, the 15 letters would reach
   // column 85.
   auto page = Draw_Text_Page(Page_Fixture::Set({u"ab", u"abcdefghijklmno", u"z"}), window, 0);
   EXPECT_FALSE(page.Done);
   // Rows is 0 for an abandoned page, even though "ab" was already written.
   EXPECT_EQ(page.Rows, 0);
   EXPECT_EQ(grid.Text(3, 71, 2), "ab");
   EXPECT_EQ(grid.Text(5, 71, 1), " ");
}

TEST(Draw_Text_Page, Window_Without_A_Row_Or_Offset_Out_Of_Range_Is_Refused_Before_Drawing) {
   Page_Fixture f;
   Test_Support::Recording_Sink sink;
   auto text = Page_Fixture::Set({u"a"});
   // Height 2 is all frame and leaves no text row.
   EXPECT_THROW(Draw_Text_Page(text, f.Window(2, 23), 0), Runtime::Constraint_Error);
   EXPECT_THROW(Draw_Text_Page(text, f.Window(6, 23), -1), Runtime::Constraint_Error);
   EXPECT_EQ(sink.Text(), "");
}

}  // namespace
