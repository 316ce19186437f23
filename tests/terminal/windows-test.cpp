/*
 * Sets up windows on a 10 by 20 terminal, draws or writes into them, and compares the recorded
 * writes with the expected escape sequences. A window holds its values twice: Metrics takes what
 * passes the checks and carries the colours, while Requested changes when a whole set-up succeeds.
 * Where a call must be refused while drawing or placing text, the tests also require an empty
 * sink, so the refusal has to come before the first byte. The sink is created after the set-up and
 * catches what follows it.
 */
#include "terminal/windows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording-sink.hpp"

namespace {

using Zem::Style_Enum;
using Zem::ANSI::Console::Color_Enum;
using Zem::ANSI::Windows::Metric_Error;
using Zem::ANSI::Windows::Metrics_Record;
using Zem::Windows::Instance;
using Zem::Windows::Window_Record;
using enum Color_Enum;

// A 10 x 20 terminal in a given style.
class Windows_Fixture {
 public:
   explicit Windows_Fixture(Style_Enum style = Style_Enum::COLOR_AND_COLOR)
       : ansi_windows(10, 20), windows(ansi_windows, style) {}
   // Declared before windows, which is constructed from it: members are initialised in this order.
   const Zem::ANSI::Windows::Instance ansi_windows;
   const Instance windows;
};

// The style acts at two moments: Initialize may replace the colours it is given, and
// Set_Frame_Colour may be ignored. WHITE_AND_COLOR shows the difference, storing WHITE at first
// and still accepting CYAN later. The mark colour stays as Initialize left it.
TEST(Windows, Style_Decides_Stored_Colours_Frame_Changes_And_Text_Colour) {
   using enum Style_Enum;
   const struct {
      Style_Enum style;
      Color_Enum frame, mark;        // stored by Initialize (RED, GREEN)
      Color_Enum frame_after_set;    // after Set_Frame_Colour (CYAN)
      const char* text_colour;       // written for a CYAN text
      const char* bold_text_colour;  // written for a bold CYAN text
   } cases[] = {
       {BLACK_AND_WHITE, BLACK, BLACK, BLACK, "\x1b[37m", "\x1b[01;37m"},
       {BLACK_AND_COLOR, BLACK, BLACK, BLACK, "\x1b[36m", "\x1b[01;36m"},
       {COLOR_AND_WHITE, RED, GREEN, CYAN, "\x1b[36m", "\x1b[01;36m"},
       {WHITE_AND_COLOR, WHITE, WHITE, CYAN, "\x1b[36m", "\x1b[01;36m"},
       {COLOR_AND_COLOR, RED, GREEN, CYAN, "\x1b[36m", "\x1b[01;36m"},
       {WHITE_AND_WHITE, RED, GREEN, CYAN, "\x1b[36m", "\x1b[01;36m"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(Zem::Image(c.style));
      Windows_Fixture f(c.style);
      Window_Record window(f.windows);
      window.Initialize(2, 3, 4, 8, RED, GREEN);
      EXPECT_EQ(window.Metrics.Frame_Colour, c.frame);
      EXPECT_EQ(window.Metrics.Mark_Colour, c.mark);
      window.Set_Frame_Colour(CYAN);
      EXPECT_EQ(window.Metrics.Frame_Colour, c.frame_after_set);
      EXPECT_EQ(window.Metrics.Mark_Colour, c.mark);

      Test_Support::Recording_Sink sink;
      window.Put_Text_At(1, 2, CYAN, u"t");
      window.Put_Bold_Text_At(2, 1, CYAN, u"b");
      EXPECT_EQ(sink.Writes(),
                (std::vector<std::string>{std::string(c.text_colour) + "\x1b[3;5Ht",
                                          std::string(c.bold_text_colour) + "\x1b[4;4Hb"}));
   }
}

TEST(Windows, Initialize_Stores_Each_Checked_Value_Until_A_Check_Fails) {
   const struct {
      const char* label;
      int line, column, height, width;
      Metrics_Record expected;  // colours and frame style stay those of the first set-up
   } cases[] = {
       {"line 0", 0, 4, 5, 6, {2, 2, 3, 7, 0, RED, GREEN}},
       {"line past the terminal", 11, 4, 5, 6, {2, 2, 3, 7, 0, RED, GREEN}},
       {"column past the terminal", 3, 21, 5, 6, {3, 2, 3, 7, 0, RED, GREEN}},
       {"height 1", 3, 4, 1, 6, {3, 4, 3, 7, 0, RED, GREEN}},
       {"height past the terminal", 3, 4, 11, 6, {3, 4, 3, 7, 0, RED, GREEN}},
       {"width 4", 3, 4, 5, 4, {3, 4, 5, 7, 0, RED, GREEN}},
       {"width past the terminal", 3, 4, 5, 21, {3, 4, 5, 7, 0, RED, GREEN}},
   };
   Windows_Fixture f;
   for (const auto& c : cases) {
      SCOPED_TRACE(c.label);
      Window_Record window(f.windows);
      window.Initialize(2, 2, 3, 7, RED, GREEN);
      // Copied before the failing call, because Requested must not show the partial update that
      // Metrics does.
      const auto requested = window.Requested;
      EXPECT_THROW(window.Initialize(c.line, c.column, c.height, c.width, BLUE, BLUE),
                   Runtime::Constraint_Error);
      EXPECT_EQ(window.Metrics, c.expected);
      EXPECT_EQ(window.Requested, requested);
   }
}

TEST(Windows, Initialize_Accepts_The_Smallest_Window_And_One_That_Will_Not_Fit) {
   Windows_Fixture f;
   Window_Record window(f.windows);
   window.Initialize(1, 1, 2, 5, RED, GREEN);
   EXPECT_EQ(window.Metrics, (Metrics_Record{1, 1, 2, 5, 0, RED, GREEN}));
   EXPECT_EQ(window.Requested, (Zem::Windows::Requested_Record{1, 1, 2, 5, 6}));

   window.Initialize(10, 20, 10, 20, RED, GREEN);
   Test_Support::Recording_Sink sink;
   try {
      window.Draw();
      ADD_FAILURE() << "no Metric_Error";
   } catch (const Metric_Error& error) {
      EXPECT_EQ(error.Message(), "zem-ansi-windows:155 instantiated at brackmoor:149");
   }
   EXPECT_THROW(window.Draw_Bold(), Metric_Error);
   EXPECT_TRUE(sink.Writes().empty());
}

TEST(Windows, A_Window_Never_Initialized_Is_Refused_When_Drawn) {
   Windows_Fixture f;
   Window_Record window(f.windows);
   // The defaults, 67 by 240, do not follow the size of this terminal.
   EXPECT_EQ(window.Requested, (Zem::Windows::Requested_Record{1, 1, 67, 240, 6}));
   Test_Support::Recording_Sink sink;
   EXPECT_THROW(window.Draw(), Metric_Error);
   EXPECT_TRUE(sink.Writes().empty());
}

TEST(Windows, Put_Text_At_Checks_Its_Range_Before_The_Window_Layer_Does) {
   Windows_Fixture f;  // Max_Line 8, Max_Column 18
   Window_Record whole(f.windows);
   whole.Initialize(1, 1, 10, 20, RED, GREEN);
   Window_Record low(f.windows);
   low.Initialize(1, 1, 4, 20, RED, GREEN);
   Test_Support::Recording_Sink sink;
   EXPECT_THROW(whole.Put_Text_At(9, 1, CYAN, u"x"), Runtime::Constraint_Error);
   EXPECT_THROW(whole.Put_Text_At(0, 1, CYAN, u"x"), Runtime::Constraint_Error);
   // An empty text is no exception: its column is checked although nothing would be written.
   EXPECT_THROW(whole.Put_Text_At(1, 19, CYAN, u""), Runtime::Constraint_Error);
   EXPECT_THROW(whole.Put_Bold_Text_At(1, 0, CYAN, u"x"), Runtime::Constraint_Error);
   try {
      low.Put_Text_At(3, 1, CYAN, u"x");  // Height - 1: in range, outside the interior
      ADD_FAILURE() << "no Metric_Error";
   } catch (const Metric_Error& error) {
      EXPECT_EQ(error.Message(), "zem-ansi-windows:333 instantiated at brackmoor:149");
   }
   EXPECT_TRUE(sink.Writes().empty());
   // The last inner line filled from edge to edge: 18 characters from terminal column 2 to 19,
   // just short of the frame at 20.
   whole.Put_Text_At(8, 1, CYAN, std::u16string(18, u'x'));
   EXPECT_EQ(sink.Writes(), (std::vector<std::string>{"\x1b[36m\x1b[9;2H" + std::string(18, 'x')}));
}

TEST(Windows, Entry_Points_Fix_Column_1_Or_Colour_White) {
   Windows_Fixture f;
   Window_Record window(f.windows);
   window.Initialize(2, 3, 6, 10, RED, GREEN);
   Test_Support::Recording_Sink sink;
   // Without a column the text starts at 1, so 3 + 1 gives terminal column 4; without a colour it
   // is written in white, code 37.
   window.Put_Text_At(2, MAGENTA, u"a");
   window.Put_Text_At(3, 4, u"b");
   EXPECT_EQ(sink.Writes(), (std::vector<std::string>{"\x1b[35m\x1b[4;4Ha", "\x1b[37m\x1b[5;7Hb"}));
}

TEST(Windows, Draw_Uses_The_Stored_Metrics) {
   Windows_Fixture f(Style_Enum::WHITE_AND_COLOR);
   Window_Record window(f.windows);
   window.Initialize(1, 1, 2, 5, RED, GREEN);
   // Initialize has stored WHITE for both colours under this style, so this changes the frame
   // alone: it is drawn with 31 and the X with 37.
   window.Set_Frame_Colour(RED);
   Test_Support::Recording_Sink sink;
   window.Draw_Bold();
   // The bottom row is written before the top one, and the X is then written again in the mark
   // colour at column 3, over the X already in the top row. A height of 2 leaves no rows between
   // them.
   EXPECT_EQ(sink.Writes(),
             (std::vector<std::string>{"\x1b[01;31m", "\x1b[2;1H", "+---+", "\x1b[1;1H", "+[X]+",
                                       "\x1b[01;37m", "\x1b[1;3H", "X"}));
}

TEST(Windows, Records_Compare_Copy_And_Stream_Field_By_Field) {
   Windows_Fixture f;
   auto records = f.windows.Records<3>();
   records[0].Initialize(2, 3, 4, 5, RED, GREEN);
   // Makes the two halves of the stream tell apart: this byte is 9 in Requested, while its
   // counterpart in Metrics stays 0.
   records[0].Requested.Extra = 9;
   EXPECT_FALSE(records[0] == records[1]);
   records[1] = records[0];
   EXPECT_TRUE(records[0] == records[1]);

   std::string stream;
   records[0].Write(stream);
   // Requested comes first with four 4-byte numbers and one byte, 17 in all; Metrics follows with
   // the same 17 and two colour bytes, which makes 36. The length is given because the literal
   // contains zero bytes.
   EXPECT_EQ(stream, std::string("\x02\0\0\0\x03\0\0\0\x04\0\0\0\x05\0\0\0\x09"
                                 "\x02\0\0\0\x03\0\0\0\x04\0\0\0\x05\0\0\0\x00\x01\x02",
                                 36));
   std::string_view in = stream;
   // Input moves the view past what it reads, so an empty view afterwards proves that the whole
   // record was consumed.
   Window_Record copy = Window_Record::Input(f.windows, in);
   EXPECT_TRUE(in.empty());
   EXPECT_TRUE(copy == records[0]);

   std::string bad = stream;
   // The fault sits in the last byte, after the other fields have been read, so a reader that
   // stored values as it went would leave a half-changed record.
   bad.back() = '\x08';  // no such colour
   in = bad;
   EXPECT_THROW(records[2].Read(in), Runtime::Constraint_Error);
   in = std::string_view(stream).substr(0, 35);
   // One byte short, so the last colour is missing.
   EXPECT_THROW(records[2].Read(in), Runtime::End_Error);
   EXPECT_TRUE(records[2] == Window_Record(f.windows)) << "a failed read leaves the record";
}

TEST(Windows, Instance_Refuses_A_Style_Outside_The_Six) {
   const Zem::ANSI::Windows::Instance ansi_windows(10, 20);
   // The cast lets a value without a name reach the constructor, which has to check it at run
   // time.
   EXPECT_THROW(Instance(ansi_windows, static_cast<Style_Enum>(6)), Runtime::Constraint_Error);
   const Instance windows(ansi_windows, Style_Enum::BLACK_AND_WHITE);
   // The frame takes two lines and two columns: 10 - 2 = 8 and 20 - 2 = 18.
   EXPECT_EQ(windows.Max_Line(), 8);
   EXPECT_EQ(windows.Max_Column(), 18);
}

}  // namespace
