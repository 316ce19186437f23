#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/outside-text.hpp"
#include "support/hostile-texts.hpp"
#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"
#include "terminal/ansi_windows.hpp"

namespace {

using Zem::ANSI::Console::Color_Enum;
using Zem::ANSI::Windows::Columns_Shown;
using Zem::ANSI::Windows::Display_Length;
using Zem::ANSI::Windows::Fitted_Rows;
using Zem::ANSI::Windows::Fitted_Text;
using Zem::ANSI::Windows::Instance;
using Zem::ANSI::Windows::Metric_Error;
using Zem::ANSI::Windows::Metrics_Record;
using Zem::ANSI::Windows::Room_Needed;
using enum Color_Enum;

Metrics_Record Window(int line, int column, int height, int width, Color_Enum frame = BLUE,
                      Color_Enum mark = WHITE) {
   return {line, column, height, width, 0, frame, mark};
}

TEST(ANSI_Windows, Draw_Writes_Colour_Bottom_Top_Sides_Then_The_Mark) {
   const Instance ansi_windows(10, 20);
   const struct {
      const char* label;
      Metrics_Record window;
      bool bold;
      std::vector<std::string> writes;
   } cases[] = {
       {"width 5 height 2",
        Window(1, 1, 2, 5, GREEN, RED),
        false,
        {"\x1b[32m", "\x1b[2;1H", "+---+", "\x1b[1;1H", "+[X]+", "\x1b[31m", "\x1b[1;3H", "X"}},
       {"width 6 height 3",
        Window(2, 3, 3, 6),
        false,
        {"\x1b[34m", "\x1b[4;3H", "+----+", "\x1b[2;3H", "+-[X]+", "\x1b[3;3H", "|    |",
         "\x1b[37m", "\x1b[2;6H", "X"}},
       {"bold width 5 height 3",
        Window(8, 16, 3, 5, CYAN, YELLOW),
        true,
        {"\x1b[01;36m", "\x1b[10;16H", "+---+", "\x1b[8;16H", "+[X]+", "\x1b[9;16H", "|   |",
         "\x1b[01;33m", "\x1b[8;18H", "X"}},
       {"bold width 6 height 2",
        Window(1, 1, 2, 6, BLACK, BLACK),
        true,
        {"\x1b[01;30m", "\x1b[2;1H", "+----+", "\x1b[1;1H", "+-[X]+", "\x1b[01;30m", "\x1b[1;4H",
         "X"}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.label);
      Test_Support::Recording_Sink sink;
      if (c.bold) {
         ansi_windows.Draw_Bold_Window(c.window);
      } else {
         ansi_windows.Draw_Window(c.window);
      }
      EXPECT_EQ(sink.Writes(), c.writes);
   }
}

TEST(ANSI_Windows, Full_Screen_Window_Shows_Frame_Mark_And_Blank_Interior) {
   const Instance ansi_windows(6, 12);
   Test_Support::Screen_Grid grid(6, 12);
   grid.Feed("\x1b[2Jleftover text\x1b[4;1Hmore");
   ansi_windows.Draw_Window(Window(1, 1, 6, 12, BLUE, RED));
   EXPECT_EQ(grid.Trimmed_Rows(), (std::vector<std::string>{
                                      "+-------[X]+",
                                      "|          |",
                                      "|          |",
                                      "|          |",
                                      "|          |",
                                      "+----------+",
                                  }));
   EXPECT_EQ(grid.At(1, 1).Foreground, Zem::Pos(BLUE));
   EXPECT_EQ(grid.At(1, 9).Foreground, Zem::Pos(BLUE)) << "the [ and ] keep the frame colour";
   EXPECT_EQ(grid.At(1, 10).Foreground, Zem::Pos(RED))
       << "the X is written again in the mark colour";
}

struct Error_Case {
   const char* label;
   std::function<void(const Instance&)> operation;
   const char* message;  // nullptr: a range error
};

// The messages of the checks, by the source line they name.
constexpr const char* M155 = "zem-ansi-windows:155 instantiated at brackmoor:149";
constexpr const char* M158 = "zem-ansi-windows:158 instantiated at brackmoor:149";
constexpr const char* M161 = "zem-ansi-windows:161 instantiated at brackmoor:149";
constexpr const char* M239 = "zem-ansi-windows:239 instantiated at brackmoor:149";
constexpr const char* M242 = "zem-ansi-windows:242 instantiated at brackmoor:149";
constexpr const char* M245 = "zem-ansi-windows:245 instantiated at brackmoor:149";
constexpr const char* M330 = "zem-ansi-windows:330 instantiated at brackmoor:149";
constexpr const char* M333 = "zem-ansi-windows:333 instantiated at brackmoor:149";
constexpr const char* M351 = "zem-ansi-windows:351 instantiated at brackmoor:149";
constexpr const char* M354 = "zem-ansi-windows:354 instantiated at brackmoor:149";

TEST(ANSI_Windows, Misfits_Raise_Their_Error_Before_Writing_Anything) {
   const Instance ansi_windows(10, 20);  // lines, columns
   auto draw = [](Metrics_Record w) { return [w](const Instance& a) { a.Draw_Window(w); }; };
   auto bold = [](Metrics_Record w) { return [w](const Instance& a) { a.Draw_Bold_Window(w); }; };
   auto put = [](Metrics_Record w, int line, int column, std::u16string text) {
      return [=](const Instance& a) { a.Put_Text_At(w, line, column, GREEN, text); };
   };
   auto put_bold = [](Metrics_Record w, int line, int column, std::u16string text) {
      return [=](const Instance& a) { a.Put_Bold_Text_At(w, line, column, GREEN, text); };
   };
   const Metrics_Record box = Window(1, 1, 5, 10);    // interior: lines 1..3, columns 1..8
   const Metrics_Record right = Window(1, 15, 5, 6);  // last column is the terminal's
   const Error_Case cases[] = {
       {"right edge one past", draw(Window(1, 17, 2, 5)), M155},
       {"bottom one past", draw(Window(10, 1, 2, 5)), M155},
       {"column 0", draw(Window(1, 0, 2, 5)), M155},
       {"line 0", draw(Window(0, 1, 2, 5)), M155},
       {"width 4", draw(Window(1, 1, 2, 4)), M158},
       {"width 4 outside", draw(Window(1, 18, 2, 4)), M155},
       {"height 1", draw(Window(1, 1, 1, 5)), M161},
       {"width 4 height 1", draw(Window(1, 1, 1, 4)), M158},
       {"huge width", draw(Window(1, 2, 2, 2147483647)), M155},
       {"bold right edge", bold(Window(1, 17, 2, 5)), M239},
       {"bold width 4", bold(Window(1, 1, 2, 4)), M242},
       {"bold height 1", bold(Window(1, 1, 1, 5)), M245},
       {"one character past the interior", put(box, 3, 1, u"123456789"), M333},
       {"line 0", put(box, 0, 1, u"a"), M333},
       {"line Height - 1", put(box, 4, 1, u"a"), M333},
       {"column 0", put(box, 1, 0, u"a"), M333},
       {"past the last column", put(right, 1, 1, u"123456"), M330},
       {"bold past the interior", put_bold(box, 1, 2, u"12345678"), M354},
       {"bold past the last column", put_bold(right, 1, 1, u"123456"), M351},
       {"line off the terminal", put(Window(9, 1, 2, 5), 2, 1, u"a"), nullptr},
       {"column off the terminal", put(right, 1, 6, u""), nullptr},
       {"wider than the terminal", put(box, 1, 1, std::u16string(21, u'x')), nullptr},
       {"range error comes first", put(Window(10, 1, 2, 5), 1, 0, u"a"), nullptr},
       {"frame style 2", draw({1, 1, 2, 5, 2, BLUE, WHITE}), nullptr},
       {"colour out of its type",
        [box](const Instance& a) { a.Put_Text_At(box, 1, 1, static_cast<Color_Enum>(9), u"a"); },
        nullptr},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.label);
      Test_Support::Recording_Sink sink;
      if (c.message) {
         try {
            c.operation(ansi_windows);
            ADD_FAILURE() << "no Metric_Error";
         } catch (const Metric_Error& error) {
            EXPECT_EQ(error.Message(), c.message);
            EXPECT_EQ(error.Full_Name(), "ANSI_WINDOWS.METRIC_ERROR");
         }
      } else {
         EXPECT_THROW(c.operation(ansi_windows), Runtime::Constraint_Error);
      }
      EXPECT_TRUE(sink.Writes().empty());
   }
}

TEST(ANSI_Windows, Windows_And_Texts_That_Just_Fit_Are_Drawn) {
   const Instance ansi_windows(10, 20);
   Test_Support::Recording_Sink sink;
   EXPECT_NO_THROW(ansi_windows.Draw_Window(Window(1, 16, 2, 5)));
   EXPECT_NO_THROW(ansi_windows.Draw_Window(Window(9, 1, 2, 5)));
   EXPECT_NO_THROW(ansi_windows.Draw_Bold_Window(Window(1, 1, 10, 20)));
   const Metrics_Record box = Window(1, 1, 5, 10);
   EXPECT_NO_THROW(ansi_windows.Put_Text_At(box, 3, 1, GREEN, u"12345678"));
   EXPECT_NO_THROW(ansi_windows.Put_Text_At(Window(1, 15, 5, 6), 1, 1, GREEN, u"1234"));
   // Visible characters fit although the characters do not.
   EXPECT_NO_THROW(ansi_windows.Put_Text_At(box, 1, 1, GREEN, u"\x1b[01;31m12345678\x1b[0m"));
}

TEST(ANSI_Windows, Put_Text_At_Sets_Colour_Moves_And_Writes_The_Text_Unchanged) {
   const Instance ansi_windows(10, 20);
   const Metrics_Record box = Window(2, 3, 5, 10);
   Test_Support::Recording_Sink sink;
   ansi_windows.Put_Text_At(box, 2, 4, YELLOW, u"a\x1b[1mb");
   ansi_windows.Put_Bold_Text_At(box, 1, 1, MAGENTA, u"\u00e9");
   ansi_windows.Put_Text_At(box, 3, CYAN, u"c");
   ansi_windows.Put_Bold_Text_At(box, 3, 2, RED, u"\x1b[4md\x1b[0m");
   ansi_windows.Put_Text_At(box, 1, 1, GREEN, u"\x1b[7me\x1b[00mf\x1b[0;4mg\x1b[mh");
   // A text with a sequence in it is followed, in the same write, by the
   // reset and the placement's own colour again, and so is every reset in
   // it (a text that ends with one needs it only once); a text without is
   // written as it is and nothing after it.
   EXPECT_EQ(sink.Writes(),
             (std::vector<std::string>{
                 "\x1b[33m\x1b[4;7Ha\x1b[1mb\x1b[0m\x1b[33m",
                 "\x1b[01;35m\x1b[3;4H\xc3\xa9",
                 "\x1b[36m\x1b[5;4Hc",
                 "\x1b[01;31m\x1b[5;5H\x1b[4md\x1b[0m\x1b[01;31m",
                 "\x1b[32m\x1b[3;4H\x1b[7me\x1b[00m\x1b[32mf\x1b[0;4mg\x1b[m\x1b[32mh"
                 "\x1b[0m\x1b[32m",
             }));
}

// A data text may switch on any attribute the fitting lets through. None of
// it may reach what is drawn next, whether the text switches it off itself
// or not: a name cut to a number of characters before it is fitted may
// have lost its own reset.
TEST(ANSI_Windows, A_Placed_Text_Leaves_No_Attribute_To_What_Is_Drawn_Next) {
   using Test_Support::Screen_Grid;
   const Instance ansi_windows(10, 30);
   const Metrics_Record first = Window(1, 1, 4, 30);
   const Metrics_Record next = Window(5, 1, 4, 30, CYAN, RED);
   const std::u16string stock_name = u"\x1b[38;5;196mred\x1b[1;31mbold\x1b[0mn";
   const struct {
      const char* why;
      std::u16string text;
   } cases[] = {
       {"concealed", u"\x1b[8mAnn"},
       {"concealed, then reset", u"\x1b[8mAnn\x1b[0m"},
       {"reversed, blinking, underlined", u"\x1b[7;5;4mhidden"},
       {"reversed, blinking, underlined, then reset", u"\x1b[7;5;4mhidden\x1b[0m"},
       {"bold red", u"\x1b[1;31mbold"},
       {"bold red, then reset", u"\x1b[1;31mbold\x1b[0m"},
       {"a stock name cut to 24 characters before its reset", stock_name.substr(0, 24)},
   };
   // The text fitted and placed in the first window, then the next window's
   // frame and a text in it.
   auto draw = [&](std::u16string_view text, bool bold) {
      std::u16string scratch;
      const std::u16string_view fitted = Fitted_Text(text, ansi_windows.Room_At(first, 1), scratch);
      if (bold) {
         ansi_windows.Put_Bold_Text_At(first, 1, 1, GREEN, fitted);
      } else {
         ansi_windows.Put_Text_At(first, 1, 1, GREEN, fitted);
      }
      ansi_windows.Draw_Window(next);
      ansi_windows.Put_Text_At(next, 1, 1, YELLOW, u"Bob");
   };
   for (const bool bold : {false, true}) {
      Screen_Grid plain(10, 30);
      draw(u"Ann", bold);
      // The window's colours, and the bold that a bold placement sets, its
      // own and no text's.
      Screen_Grid::Cell frame;
      frame.Char = u'+';
      frame.Foreground = Zem::Pos(CYAN);
      frame.Bold = bold;
      ASSERT_EQ(plain.At(5, 1), frame);
      Screen_Grid::Cell bob = frame;
      bob.Char = u'B';
      bob.Foreground = Zem::Pos(YELLOW);
      ASSERT_EQ(plain.At(6, 2), bob);
      for (const auto& c : cases) {
         SCOPED_TRACE(std::string(c.why) + (bold ? ", placed bold" : ""));
         Screen_Grid grid(10, 30);
         draw(c.text, bold);
         // The text's own sequences took effect on its cells.
         EXPECT_FALSE(grid.At(2, 2).Same_Rendition(plain.At(2, 2)));
         for (int line = next.Line; line < next.Line + next.Height; ++line) {
            for (int column = 1; column <= 30; ++column) {
               ASSERT_EQ(grid.At(line, column), plain.At(line, column))
                   << "line " << line << ", column " << column;
            }
         }
      }
   }
}

TEST(ANSI_Windows, Display_Length_Counts_Tabs_As_Four_And_Escapes_As_Nothing) {
   const struct {
      std::u16string text;
      int length;
   } cases[] = {
       {u"", 0},
       {u"\t", 4},
       {u"a\tb", 6},
       {u"\x1b[01;36mab", 2},
       {u"\x1b[12", 0},
       {u"ab\x1b[0", 2},
       {u"x\x1b[1mm", 2},
       {u"\u00e9\u20ac", 2},
       {u"\x1b[31m\t\x1b[0m", 4},
       // Any escape stretch runs to the next "m", a colour or not.
       {u"\x1b]0;t\azz", 0},
       {u"\x1b]0;mab", 2},
       // One character each, whatever their columns.
       {u"\u4e2d\u6587", 2},
       {u"a\U0001F600b", 3},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(Runtime::Encode_UTF8(c.text));
      EXPECT_EQ(Display_Length(c.text), c.length);
   }
}

std::u16string Lone_High_Surrogate_Between(char16_t before, char16_t after) {
   return {before, static_cast<char16_t>(0xD800), after};
}

// Whether every ESC of the text starts a colour sequence.
bool Only_Colour_Sequences(std::u16string_view text) {
   for (std::size_t at = text.find(u'\x1b'); at != std::u16string_view::npos;
        at = text.find(u'\x1b', at + 1)) {
      std::size_t k = at + 1;
      if (k >= text.size() || text[k] != u'[') return false;
      while (++k < text.size() && ((text[k] >= u'0' && text[k] <= u'9') || text[k] == u';')) {
      }
      if (k >= text.size() || text[k] != u'm') return false;
   }
   return true;
}

TEST(ANSI_Windows, Fitted_Text_Counts_Display_Columns_And_Lets_Only_Colours_Through) {
   const std::u16string cjk_14 =
       u"\u5927\u962a\u5e9c\u5927\u962a\u5e02\u5317\u533a\u6885\u7530\u4e00\u4e01\u76ee\u5546";
   const struct {
      const char* why;
      std::u16string text;
      long columns;
      std::u16string fitted;
   } cases[] = {
       {"fits", u"abc", 3, u"abc"},
       {"cut", u"abcd", 3, u"abc"},
       {"no room", u"abc", 0, u""},
       {"less than no room", u"abc", -2, u""},
       {"a Tab is four blanks", u"a\tb", 6, u"a    b"},
       {"a Tab at the cut leaves what fits of its blanks", u"ab\tc", 5, u"ab   "},
       {"colours after the cut are kept", u"\x1b[31mabcd\x1b[0m", 2, u"\x1b[31mab\x1b[0m"},
       {"every colour is kept", u"ab\x1b[1mcd\x1b[7mef\x1b[0m", 3, u"ab\x1b[1mc\x1b[7m\x1b[0m"},
       {"colours only, no room", u"\x1b[1m\x1b[7m", 0, u""},
       {"colours only, one column", u"\x1b[1m\x1b[7m", 1, u"\x1b[1m\x1b[7m"},
       {"a colour without parameters", u"\x1b[mx", 1, u"\x1b[mx"},
       // Wide characters take two columns and are never split.
       {"14 CJK characters in 24 columns", cjk_14, 24, cjk_14.substr(0, 12)},
       {"14 CJK characters in 28 columns", cjk_14, 28, cjk_14},
       {"a wide character at the cut leaves a blank", u"a\u4e2d\u6587", 4, u"a\u4e2d "},
       {"full-width, kana, hangul and a hot beverage", u"\uff21\u3042\ud55c\u2615", 8,
        u"\uff21\u3042\ud55c\u2615"},
       {"the hot beverage is wide too", u"\uff21\u3042\ud55c\u2615", 7, u"\uff21\u3042\ud55c "},
       {"an emoji above U+FFFF takes two", u"a\U0001F600b", 4, u"a\U0001F600b"},
       {"an emoji above U+FFFF at the cut", u"a\U0001F600b", 3, u"a\U0001F600"},
       {"an emoji above U+FFFF is not split", u"a\U0001F600b", 2, u"a "},
       {"narrow characters above U+FFFF take one", u"\U00010348\U00010348", 2,
        u"\U00010348\U00010348"},
       {"a lone surrogate shows as the replacement character",
        Lone_High_Surrogate_Between(u'a', u'b'), 3, u"a\ufffdb"},
       // Combining marks and zero-width characters take no column, to the
       // terminal and to the placement's count alike: they stay with the
       // character before them.
       {"combining marks", u"e\u0301e\u0301", 2, u"e\u0301e\u0301"},
       {"combining marks stay with their base at the cut", u"e\u0301e\u0301", 1, u"e\u0301"},
       {"five marks on one base", u"e\u0301\u0301\u0301\u0301\u0301", 1,
        u"e\u0301\u0301\u0301\u0301\u0301"},
       {"a zero-width space", u"a\u200bb", 2, u"a\u200bb"},
       {"a character of no width above U+FFFF", u"a\U000E0101b", 2, u"a\U000E0101b"},
       // One that starts the text would join the cell left of it: it stands
       // on a no-break space of its own.
       {"a combining mark first", u"\u0301ab", 3, u"\u00a0\u0301ab"},
       {"a zero-width space first, after a colour", u"\x1b[31m\u200bx", 2,
        u"\x1b[31m\u00a0\u200bx"},
       {"a combining mark first, on its base alone", u"\u0301ab", 1, u"\u00a0\u0301"},
       {"marks on the base", u"\u0301\u0301ab", 2, u"\u00a0\u0301\u0301a"},
       // Everything else that is not text shows in caret form.
       {"a title request", u"ab\x1b]0;t\acd", 20, u"ab^[]0;t^Gcd"},
       {"half an escape sequence", u"Name\x1b[3", 24, u"Name^[[3"},
       {"a cursor move and a screen clear", u"\x1b[2J\x1b[1;1H", 20, u"^[[2J^[[1;1H"},
       {"a sequence of other characters than digits", u"\x1b[?25lx", 20, u"^[[?25lx"},
       {"carriage return, line feed, backspace", u"a\r\n\bz", 20, u"a^M^J^Hz"},
       {"DEL", u"\x7f", 2, u"^?"},
       {"C1 controls", u"\u009b\u0085\u009f", 12, u"M-^[M-^EM-^_"},
       {"a caret form at the cut leaves blanks", u"abc\x1b]x", 4, u"abc "},
       {"a caret form takes its columns", u"\x1b]x", 3, u"^[]"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.why) + " in " + std::to_string(c.columns));
      std::u16string scratch;
      const std::u16string_view fitted = Fitted_Text(c.text, c.columns, scratch);
      EXPECT_EQ(fitted, c.fitted);
      // What the placement checks by, and what a second fitting would do.
      const long room = std::max(c.columns, 0L);
      EXPECT_LE(Display_Length(fitted), room);
      EXPECT_LE(Room_Needed(fitted), room);
      std::u16string again;
      EXPECT_EQ(Fitted_Text(fitted, c.columns, again), fitted);
      EXPECT_TRUE(Only_Colour_Sequences(fitted));
   }
}

// Whether the text holds a control character outside its colour sequences,
// or half of a surrogate pair on its own: neither may reach the terminal.
bool Holds_Raw_Control(std::u16string_view text) {
   for (std::size_t k = 0; k < text.size(); ++k) {
      const char16_t c = text[k];
      if (c == u'\x1b') {
         k = text.find(u'm', k);  // a colour sequence (checked apart)
         if (k == std::u16string_view::npos) return true;
         continue;
      }
      if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return true;
      const bool high = c >= 0xd800 && c <= 0xdbff;
      const bool low = c >= 0xdc00 && c <= 0xdfff;
      if (low) return true;
      if (high) {
         if (k + 1 == text.size() || text[k + 1] < 0xdc00 || text[k + 1] > 0xdfff) return true;
         ++k;
      }
   }
   return false;
}

// The fitting's properties over random texts of the characters that are
// hard to measure, at rooms 0 to 6, with the rows of the first two rooms
// spelled out: whatever the text, the result fits by both measures, holds
// nothing but its own characters, caret forms and colour sequences, needs
// no second fitting, and is the whole text once the room is enough for it.
TEST(ANSI_Windows, Fitted_Text_Properties_Hold_For_Every_Text_And_Room) {
   const struct {
      std::u16string text;
      std::u16string in_0, in_1;
   } rows[] = {
       {u"\u00a0\u00a0", u"", u"\u00a0"},
       {u"\u4e2d\u6587", u"", u" "},
       {u"\u041f\u0440\u0438\u0432\u0435\u0442", u"", u"\u041f"},
       {u"\a", u"", u" "},
       {u"\xd800x", u"", u"\ufffd"},
       {u"\x1b\x1b", u"", u" "},
       {u"\u0301", u"", u"\u00a0\u0301"},  // the mark on a base of its own
       {u"\x1b[7m\u4e2d", u"", u"\x1b[7m "},
       {u"ab", u"", u"a"},
   };
   for (const auto& row : rows) {
      SCOPED_TRACE(Runtime::Encode_UTF8(row.text));
      std::u16string scratch;
      EXPECT_EQ(Fitted_Text(row.text, 0, scratch), row.in_0);
      EXPECT_EQ(Fitted_Text(row.text, 1, scratch), row.in_1);
   }

   const std::u16string pieces[] = {
       u"a",       u"Z",        u" ",        u"\u00a0",     u"\u4e2d",     u"\u041f", u"\a",
       u"\t",      u"\x7f",     u"\u009b",   u"\xd800",     u"\xdc00",     u"\x1b",   u"\x1b[7m",
       u"\x1b[0m", u"\x1b]0;t", u"\u0301",   u"\u200b",     u"\U0001F600", u"m",      u"\uff21",
       u"\u3042",  u"[",        u"\x1b[31;", u"\U000E0101",
   };
   std::mt19937 random(51);
   std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
   std::uniform_int_distribution<int> count(0, 8);
   const Instance ansi_windows(3, 20);
   for (int n = 0; n < 20'000; ++n) {
      std::u16string text;
      for (int k = count(random); k > 0; --k) text += pieces[piece(random)];
      const long needed = Room_Needed(text);
      for (long room = 0; room <= 6; ++room) {
         std::u16string scratch, whole;
         const std::u16string fitted(Fitted_Text(text, room, scratch));
         if (room == 0) {
            ASSERT_EQ(fitted, u"") << Runtime::Encode_UTF8(text);
            continue;
         }
         SCOPED_TRACE(Runtime::Encode_UTF8(text) + " in " + std::to_string(room));
         ASSERT_LE(Display_Length(fitted), room);
         ASSERT_LE(Columns_Shown(fitted), room);
         ASSERT_LE(Room_Needed(fitted), room);
         ASSERT_TRUE(Only_Colour_Sequences(fitted));
         ASSERT_FALSE(Holds_Raw_Control(fitted));
         std::u16string again;
         ASSERT_EQ(Fitted_Text(fitted, room, again), fitted);
         if (needed <= room) {
            ASSERT_EQ(fitted, Fitted_Text(text, 1000, whole));
         }
         // The placement takes it in a window whose interior is the room.
         Test_Support::Recording_Sink sink;
         ASSERT_NO_THROW(ansi_windows.Put_Text_At(Window(1, 1, 3, static_cast<int>(room) + 2), 1, 1,
                                                  WHITE, fitted));
      }
   }
}

// A data text inside a line of several ends with the reset when it lets a
// colour through; one written where no placement takes it is filtered as a
// fitted text is, with no limit on its columns, and ends with the reset too.
TEST(ANSI_Windows, Data_Texts_Are_Ended_In_A_Line_And_Shown_Where_Nothing_Places_Them) {
   const struct {
      std::u16string text;
      std::u16string in_line;  // Append_Data_Text after "[", then "]"
      std::u16string shown;
   } cases[] = {
       {u"plain", u"[plain]", u"plain"},
       {u"A\x1b[7;4m B", u"[A\x1b[7;4m B\x1b[0m]", u"A\x1b[7;4m B\x1b[0m"},
       {u"\x1b]0;PWNED\a\x1b[?25l\x1b[2J", u"[\x1b]0;PWNED\a\x1b[?25l\x1b[2J]",
        u"^[]0;PWNED^G^[[?25l^[[2J"},
       {u"x\x1b]0;t\a\x1b[5m" + std::u16string(300, u'y'),
        u"[x\x1b]0;t\a\x1b[5m" + std::u16string(300, u'y') + u"\x1b[0m]",
        u"x^[]0;t^G\x1b[5m" + std::u16string(300, u'y') + u"\x1b[0m"},
       // A mark that starts the text stands on a base of its own; a Tab
       // shows as blanks, a lone half of a pair as U+FFFD.
       {u"\u0301a\tb\xd83d", u"[\u0301a\tb\xd83d]", u"\u00a0\u0301a    b\ufffd"},
   };
   constexpr auto Screen = Runtime::Shown_On_Enum::SCREEN;
   for (const auto& c : cases) {
      SCOPED_TRACE(Runtime::Encode_UTF8(c.text).substr(0, 40));
      std::u16string line = u"[";
      Zem::ANSI::Windows::Append_Data_Text(line, c.text);
      EXPECT_EQ(line + u"]", c.in_line);
      EXPECT_EQ(Runtime::Shown_Outside(Screen, c.text), c.shown);
      EXPECT_EQ(Runtime::Shown_Outside(Screen, Runtime::Encode_UTF8(c.text)),
                Runtime::Encode_UTF8(c.shown));
      // The filter shows what the fitting shows with room enough.
      std::u16string scratch;
      std::u16string fitted(
          Zem::ANSI::Windows::Fitted_Text(c.text, std::numeric_limits<long>::max(), scratch));
      if (Zem::ANSI::Windows::Holds_Colour(fitted)) fitted += u"\x1b[0m";
      EXPECT_EQ(Runtime::Shown_Outside(Screen, c.text), fitted);
   }
   // Bytes that are no UTF-8 show as U+FFFD; a C1 control in UTF-8 as text.
   EXPECT_EQ(Runtime::Shown_Outside(Screen,
                                    "a\xff\xc2\x9b"
                                    "2J"),
             "a\xef\xbf\xbdM-^[2J");
}

TEST(ANSI_Windows, Room_Needed_Is_The_Least_Room_That_Keeps_A_Text_Whole) {
   const struct {
      std::u16string text;
      long room;
   } cases[] = {
       {u"", 0},           {u"\x1b[1mab\x1b[0m", 2}, {u"a\tb", 6}, {u"\u4e2d\u6587x", 5},
       {u"\x1b]0;t\a", 8}, {u"e\u0301e\u0301", 2},  // marks take no column
       {u"\U0001F600", 2}, {u"\u0301a", 2},         // with its base
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(Runtime::Encode_UTF8(c.text));
      EXPECT_EQ(Room_Needed(c.text), c.room);
      std::u16string whole, at_room, below;
      EXPECT_EQ(Fitted_Text(c.text, c.room, at_room), Fitted_Text(c.text, 1000, whole));
      if (c.room > 0) {
         EXPECT_NE(Fitted_Text(c.text, c.room - 1, below), whole);
      }
   }
}

// Whatever a data text holds, once fitted to the room of its place it is
// accepted there, and the screen shows it inside the window: every frame
// stays whole, no bell rings and no sequence but colours reaches the
// terminal.
TEST(ANSI_Windows, A_Fitted_Text_Is_Always_Placed_Inside_Its_Window) {
   const Instance ansi_windows(12, 60);
   std::vector<std::u16string> texts;
   for (const auto& hostile : Test_Support::Hostile_Texts()) texts.push_back(hostile.Text);
   texts.push_back(u"\x1b[1m" + std::u16string(70, u'\u4e2d') + u"\x1b[0m");
   texts.push_back(u"x" + std::u16string(70, u'\u4e2d'));
   texts.push_back(std::u16string(70, u'\u0301'));
   for (const auto& text : texts) {
      // The last window reaches past the terminal's last column.
      for (const Metrics_Record& window :
           {Window(2, 2, 4, 5), Window(2, 2, 4, 6), Window(2, 2, 4, 31), Window(2, 31, 4, 30),
            Window(2, 40, 4, 30)}) {
         for (int column = 1; column <= 3; ++column) {
            SCOPED_TRACE(Runtime::Encode_UTF8(text).substr(0, 40) + " at column " +
                         std::to_string(window.Column) + " + " + std::to_string(column) +
                         ", width " + std::to_string(window.Width));
            Test_Support::Screen_Grid grid(12, 60);
            const bool on_screen = window.Column + window.Width - 1 <= 60;
            if (on_screen) ansi_windows.Draw_Window(window);
            std::u16string scratch;
            const std::u16string_view fitted =
                Fitted_Text(text, ansi_windows.Room_At(window, column), scratch);
            ASSERT_NO_THROW(ansi_windows.Put_Text_At(window, 1, column, GREEN, fitted));
            if (on_screen) {
               EXPECT_TRUE(Test_Support::Frame_Is_Whole(grid, window));
            }
            EXPECT_EQ(grid.Bells(), 0);
            EXPECT_EQ(grid.Unknown_Sequences(), 0);
            // Nothing ran on past the terminal's last column to the next line.
            EXPECT_EQ(grid.Cursor_Line(), window.Line + 1);
         }
      }
   }
}

TEST(ANSI_Windows, Fitted_Rows_Cut_At_Display_Columns_And_Carry_Colours_On) {
   const struct {
      const char* why;
      std::u16string text;
      long columns;
      std::vector<std::u16string> rows;
   } cases[] = {
       {"printable ASCII every row width", u"abcdefg", 3, {u"abc", u"def", u"g"}},
       {"a wide character is never split",
        u"a\u4e2d\u6587\u5b57",
        4,
        {u"a\u4e2d ", u"\u6587\u5b57"}},
       {"a colour goes on over the rows",
        u"\x1b[31mabcd\x1b[0m",
        2,
        {u"\x1b[31mab", u"\x1b[31mcd\x1b[0m"}},
       {"caret forms take their columns", u"a\x1b]0;t\a", 3, {u"a^[", u"]0;", u"t^G"}},
       {"a Tab is four blanks", u"a\tb", 3, {u"a  ", u"  b"}},
       {"colours only", u"\x1b[1m", 3, {u"\x1b[1m"}},
       {"a mark that starts the text stands on a base", u"\u0301abc", 3, {u"\u00a0\u0301ab", u"c"}},
       {"a mark at a row's end stays on the character before it",
        u"ab\u0301c",
        2,
        {u"ab\u0301", u"c"}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.why);
      std::vector<std::u16string> rows;
      Fitted_Rows(c.text, c.columns, [&rows](std::u16string_view row) {
         rows.emplace_back(row);
         return true;
      });
      EXPECT_EQ(rows, c.rows);
   }
   std::vector<std::u16string> rows;
   Fitted_Rows(u"abcdefg", 2, [&rows](std::u16string_view row) {
      rows.emplace_back(row);
      return rows.size() < 2;
   });
   EXPECT_EQ(rows, (std::vector<std::u16string>{u"ab", u"cd"}));
}

// A combining mark or zero-width character takes no cell of its own: the
// terminal joins it to the cell before it. Where a fitted text or row
// starts, that cell is the frame's, unless the fitting gives it a base.
TEST(ANSI_Windows, A_Character_Of_No_Width_First_Never_Joins_The_Frame) {
   const Instance ansi_windows(8, 20);
   const Metrics_Record window = Window(1, 3, 6, 6);  // four columns inside
   const long room = ansi_windows.Room_At(window, 1);
   const struct {
      const char* why;
      std::u16string text;
      bool first;  // whether the text starts with a character of no width
   } cases[] = {
       {"a combining acute", u"\u0301abcdef", true},
       {"a zero-width space after a colour", u"\x1b[32m\u200bxyz", true},
       {"a mark at the end of the first row", u"abcd\u0301ef", false},
       {"marks only", std::u16string(9, u'\u0301'), true},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.why);
      Test_Support::Screen_Grid grid(8, 20);
      ansi_windows.Draw_Window(window);
      std::u16string scratch;
      ansi_windows.Put_Text_At(window, 1, 1, GREEN, Fitted_Text(c.text, room, scratch));
      int line = 2;
      Fitted_Rows(c.text, room, [&](std::u16string_view row) {
         ansi_windows.Put_Text_At(window, line++, 1, GREEN, row);
         return line <= 4;
      });
      for (int at = 1; at <= 6; ++at) {
         EXPECT_EQ(grid.At(at, 3).Marks, u"") << "line " << at;
         EXPECT_EQ(grid.At(at, 3).Char, at == 1 || at == 6 ? u'+' : u'|') << "line " << at;
      }
      // The marks that start a text or row are shown on a base of their own
      // in the interior's first column.
      int based = 0;
      for (int at = 2; at <= 5; ++at) {
         if (grid.At(at, 4).Marks.empty()) continue;
         EXPECT_EQ(grid.At(at, 4).Char, u'\u00a0') << "line " << at;
         ++based;
      }
      if (c.first) {
         EXPECT_GE(based, 1);
      } else {
         // It stays on the character before it, inside the window.
         EXPECT_EQ(based, 0);
         EXPECT_EQ(grid.At(3, 7).Char, u'd');
         EXPECT_EQ(grid.At(3, 7).Marks, u"\u0301");
      }
   }
}

// A line that shows its end keeps whole characters that fill the room's
// columns, never half a pair or half a wide character.
TEST(ANSI_Windows, Fitting_End_Keeps_Whole_Characters_By_Columns) {
   using Zem::ANSI::Windows::Fitting_End;
   const std::u16string cjk = std::u16string(110, u'\u4e2d') + u"END";
   std::u16string emoji = u"x";
   for (int k = 0; k < 60; ++k) emoji += u"\U0001F600";
   emoji += u"y";
   struct Case {
      const char* What;
      std::u16string Text;
      long Room;
      std::u16string End;
   } cases[] = {
       {"ASCII", u"abcdefgh", 3, u"fgh"},
       {"fits whole", u"abc", 3, u"abc"},
       {"CJK then END", cjk, 53, std::u16string(25, u'\u4e2d') + u"END"},
       {"an odd room leaves the wide character out", cjk, 54,
        std::u16string(25, u'\u4e2d') + u"END"},
       {"pairs", emoji, 7, u"\U0001F600\U0001F600\U0001F600y"},
       {"no room", u"abc", 0, u""},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      const std::u16string_view end = Fitting_End(c.Text, c.Room);
      EXPECT_EQ(std::u16string(end), c.End);
      EXPECT_LE(Zem::ANSI::Windows::Room_Needed(end), c.Room);
   }
}

TEST(ANSI_Windows, Room_At_Ends_At_The_Right_Frame_Or_At_The_Terminal_Last_Column) {
   const Instance ansi_windows(10, 12);
   const struct {
      Metrics_Record window;
      int column;
      long room;
   } cases[] = {
       {Window(1, 1, 5, 10), 1, 8},  {Window(1, 1, 5, 10), 8, 1}, {Window(1, 1, 5, 10), 9, 0},
       {Window(1, 8, 5, 10), 1, 4},  // the window reaches past the terminal
       {Window(1, 8, 5, 10), 6, -1},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.window.Column) + " " + std::to_string(c.column));
      EXPECT_EQ(ansi_windows.Room_At(c.window, c.column), c.room);
   }
}

TEST(ANSI_Windows, Instance_Refuses_Sizes_A_Cursor_Cannot_Reach) {
   EXPECT_THROW(Instance(0, 20), Runtime::Constraint_Error);
   EXPECT_THROW(Instance(10, 1025), Runtime::Constraint_Error);
   EXPECT_NO_THROW(Instance(1024, 1));
}

TEST(ANSI_Windows, Two_Threads_Drawing_At_Once_Keep_Their_Lines_Whole) {
   const Instance ansi_windows(40, 100);
   const Metrics_Record narrow = Window(1, 1, 20, 30);
   const Metrics_Record wide = Window(21, 1, 20, 60);
   const std::set<std::string> lines = {
       "+" + std::string(28, '-') + "+",    "+" + std::string(25, '-') + "[X]+",
       "|" + std::string(28, ' ') + "|",    "+" + std::string(58, '-') + "+",
       "+" + std::string(55, '-') + "[X]+", "|" + std::string(58, ' ') + "|",
   };
   Test_Support::Recording_Sink sink;
   auto draw = [&](const Metrics_Record& window) {
      for (int i = 0; i < 200; ++i) ansi_windows.Draw_Window(window);
   };
   std::thread first(draw, narrow);
   std::thread second(draw, wide);
   first.join();
   second.join();
   std::size_t frame_lines = 0;
   for (const std::string& write : sink.Writes()) {
      if (write.empty() || write[0] == '\x1b' || write == "X") continue;
      ++frame_lines;
      ASSERT_TRUE(lines.count(write)) << "spoilt line: " << write;
   }
   EXPECT_EQ(frame_lines, 2u * 200u * 20u);
}

}  // namespace
