#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"
#include "terminal/ansi_windows.hpp"

namespace {

using Zem::ANSI::Console::Color_Enum;
using Zem::ANSI::Windows::Display_Length;
using Zem::ANSI::Windows::Fitted_Text;
using Zem::ANSI::Windows::Instance;
using Zem::ANSI::Windows::Metric_Error;
using Zem::ANSI::Windows::Metrics_Record;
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
   EXPECT_EQ(sink.Writes(), (std::vector<std::string>{
                                "\x1b[33m\x1b[4;7Ha\x1b[1mb",
                                "\x1b[01;35m\x1b[3;4H\xc3\xa9",
                                "\x1b[36m\x1b[5;4Hc",
                            }));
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
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(Runtime::Encode_UTF8(c.text));
      EXPECT_EQ(Display_Length(c.text), c.length);
   }
}

TEST(ANSI_Windows, Fitted_Text_Keeps_What_Fits_And_Every_Escape_Sequence) {
   const struct {
      std::u16string text;
      long columns;
      std::u16string fitted;
   } cases[] = {
       {u"abc", 3, u"abc"},
       {u"abcd", 3, u"abc"},
       {u"abc", 0, u""},
       {u"abc", -2, u""},
       // A text that fits keeps its Tabs; one that is cut shows them as blanks.
       {u"a\tb", 6, u"a\tb"},
       {u"a\tbc", 6, u"a    b"},
       {u"ab\tc", 5, u"ab"},  // nothing after a character that did not fit
       {u"\x1b[31mabcd\x1b[0m", 2, u"\x1b[31mab\x1b[0m"},
       {u"ab\x1b[1mcd\x1b[7mef\x1b[0m", 3, u"ab\x1b[1mc\x1b[7m\x1b[0m"},
       {u"\x1b[1m\x1b[7m", 0, u"\x1b[1m\x1b[7m"},
       {u"abcd\x1b[1;3", 2, u"ab\x1b[1;3"},
       {u"a\U0001F600b", 2, u"a"},  // a surrogate pair is not split
       {u"a\U0001F600b", 3, u"a\U0001F600"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(Runtime::Encode_UTF8(c.text) + " in " + std::to_string(c.columns));
      std::u16string scratch;
      const std::u16string_view fitted = Fitted_Text(c.text, c.columns, scratch);
      EXPECT_EQ(fitted, c.fitted);
      EXPECT_LE(Display_Length(fitted), std::max(c.columns, 0L));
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
