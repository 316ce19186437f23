/*
 * Checks the console's output operations by the exact bytes they send, with one table of cases
 * driving two tests. The first runs each case against standard output through a recording sink and
 * compares write by write. The second runs the cases that have a file variant and compares the
 * file's whole content, while standard output has to stay silent. The remaining tests cover what
 * the table can't hold: numbers out of range, empty text, a file that was never opened, and the
 * separate cursor text function of Zem.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace {

namespace Console = Zem::ANSI::Console;
using Console::Color_Enum;
using Console::File_Type;
using Console::Screen_Mode_Enum;
using Console::Text_Attribute_Enum;

// One row of the table. An operation is stored as a callable, so each test decides when it runs
// and can put its sink or file in place first.
struct Output_Case {
   const char* label;
   std::function<void()> to_standard_output;
   std::function<void(File_Type&)> to_file;  // empty: no file variant
   // One element for each expected write, in order, and not merely the bytes: Put at 5,12 expects
   // the cursor sequence and "abc" as two elements.
   std::vector<std::string> writes;
};

// The table is built on the first call and then kept for the life of the program, so the returned
// reference stays valid and both tests walk the same rows.
const std::vector<Output_Case>& Output_Cases() {
   // Colour codes are a base plus the colour's number: foreground 30, so RED is 31 and WHITE 37;
   // background 40, so BLACK is 40 and YELLOW 43. The number rows take both ends of each accepted
   // range, 1 and 1024 for positions, 0 and 9999 for moves, and the out-of-range test below takes
   // the values just outside.
   static const std::vector<Output_Case> cases = {
       {"Put text",
        [] { Console::Put(u"h\u00e9\u20ac"); },
        [](File_Type& f) { Console::Put(f, u"h\u00e9\u20ac"); },
        {"h\xc3\xa9\xe2\x82\xac"}},
       {"Put character",
        [] { Console::Put(u'\u00e9'); },
        [](File_Type& f) { Console::Put(f, u'\u00e9'); },
        {"\xc3\xa9"}},
       {"Put at 5,12",
        [] { Console::Put(5, 12, u"abc"); },
        [](File_Type& f) { Console::Put(f, 5, 12, u"abc"); },
        {"\x1b[5;12H", "abc"}},
       {"Put character at 1024,1",
        [] { Console::Put(1024, 1, u'x'); },
        [](File_Type& f) { Console::Put(f, 1024, 1, u'x'); },
        {"\x1b[1024;1H", "x"}},
       {"Bell", [] { Console::Bell(); }, [](File_Type& f) { Console::Bell(f); }, {"\x07"}},
       {"Clear_Screen",
        [] { Console::Clear_Screen(); },
        [](File_Type& f) { Console::Clear_Screen(f); },
        {"\x1b[2J"}},
       {"Clear_End_Of_Line",
        [] { Console::Clear_End_Of_Line(); },
        [](File_Type& f) { Console::Clear_End_Of_Line(f); },
        {"\x1b[K"}},
       {"Set_Bold_Foreground BLACK",
        [] { Console::Set_Bold_Foreground(Color_Enum::BLACK); },
        {},
        {"\x1b[01;30m"}},
       {"Set_Bold_Foreground CYAN",
        [] { Console::Set_Bold_Foreground(Color_Enum::CYAN); },
        {},
        {"\x1b[01;36m"}},
       {"Set_Foreground WHITE",
        [] { Console::Set_Foreground(Color_Enum::WHITE); },
        [](File_Type& f) { Console::Set_Foreground(f, Color_Enum::WHITE); },
        {"\x1b[37m"}},
       {"Set_Foreground RED",
        [] { Console::Set_Foreground(Color_Enum::RED); },
        [](File_Type& f) { Console::Set_Foreground(f, Color_Enum::RED); },
        {"\x1b[31m"}},
       {"Set_Background YELLOW",
        [] { Console::Set_Background(Color_Enum::YELLOW); },
        [](File_Type& f) { Console::Set_Background(f, Color_Enum::YELLOW); },
        {"\x1b[43m"}},
       {"Set_Background BLACK",
        [] { Console::Set_Background(Color_Enum::BLACK); },
        [](File_Type& f) { Console::Set_Background(f, Color_Enum::BLACK); },
        {"\x1b[40m"}},
       {"Set_Text_Attribute REVERSED_COLORS",
        [] { Console::Set_Text_Attribute(Text_Attribute_Enum::REVERSED_COLORS); },
        [](File_Type& f) { Console::Set_Text_Attribute(f, Text_Attribute_Enum::REVERSED_COLORS); },
        {"\x1b[7m"}},
       {"Set_Text_Attribute NOT_REVERSED_TEXT",
        [] { Console::Set_Text_Attribute(Text_Attribute_Enum::NOT_REVERSED_TEXT); },
        [](File_Type& f) {
           Console::Set_Text_Attribute(f, Text_Attribute_Enum::NOT_REVERSED_TEXT);
        },
        {"\x1b[27m"}},
       {"Set_Text_Attribute HIDDEN_TEXT",
        [] { Console::Set_Text_Attribute(Text_Attribute_Enum::HIDDEN_TEXT); },
        [](File_Type& f) { Console::Set_Text_Attribute(f, Text_Attribute_Enum::HIDDEN_TEXT); },
        {"\x1b[8m"}},
       {"Set_Cursor_Position 1,1",
        [] { Console::Set_Cursor_Position(1, 1); },
        [](File_Type& f) { Console::Set_Cursor_Position(f, 1, 1); },
        {"\x1b[1;1H"}},
       {"Set_Cursor_Position 67,240",
        [] { Console::Set_Cursor_Position(67, 240); },
        [](File_Type& f) { Console::Set_Cursor_Position(f, 67, 240); },
        {"\x1b[67;240H"}},
       {"Set_Cursor_Position 1024,1024",
        [] { Console::Set_Cursor_Position(1024, 1024); },
        [](File_Type& f) { Console::Set_Cursor_Position(f, 1024, 1024); },
        {"\x1b[1024;1024H"}},
       {"Move_Cursor_Up 0",
        [] { Console::Move_Cursor_Up(0); },
        [](File_Type& f) { Console::Move_Cursor_Up(f, 0); },
        {"\x1b[0A"}},
       {"Move_Cursor_Down 9999",
        [] { Console::Move_Cursor_Down(9999); },
        [](File_Type& f) { Console::Move_Cursor_Down(f, 9999); },
        {"\x1b[9999B"}},
       {"Move_Cursor_Forward 10",
        [] { Console::Move_Cursor_Forward(10); },
        [](File_Type& f) { Console::Move_Cursor_Forward(f, 10); },
        {"\x1b[10C"}},
       {"Move_Cursor_Backward 1000",
        [] { Console::Move_Cursor_Backward(1000); },
        [](File_Type& f) { Console::Move_Cursor_Backward(f, 1000); },
        {"\x1b[1000D"}},
       {"Save_Cursor_Position",
        [] { Console::Save_Cursor_Position(); },
        [](File_Type& f) { Console::Save_Cursor_Position(f); },
        {"\x1b[s"}},
       {"Restore_Cursor_Position",
        [] { Console::Restore_Cursor_Position(); },
        [](File_Type& f) { Console::Restore_Cursor_Position(f); },
        {"\x1b[u"}},
       {"Set_Screen_Mode COLOR_GRAPHIC_MODE_320X200",
        [] { Console::Set_Screen_Mode(Screen_Mode_Enum::COLOR_GRAPHIC_MODE_320X200); },
        [](File_Type& f) {
           Console::Set_Screen_Mode(f, Screen_Mode_Enum::COLOR_GRAPHIC_MODE_320X200);
        },
        {"\x1b[=13h"}},
       {"Set_Screen_Mode COLOR256_GRAPHIC_MODE_320X200",
        [] { Console::Set_Screen_Mode(Screen_Mode_Enum::COLOR256_GRAPHIC_MODE_320X200); },
        [](File_Type& f) {
           Console::Set_Screen_Mode(f, Screen_Mode_Enum::COLOR256_GRAPHIC_MODE_320X200);
        },
        {"\x1b[=19h"}},
       {"Reset_Screen_Mode MONOCHROME_TEXT_MODE_40X25",
        [] { Console::Reset_Screen_Mode(Screen_Mode_Enum::MONOCHROME_TEXT_MODE_40X25); },
        [](File_Type& f) {
           // Resetting a mode differs from setting it in the last letter alone, l in place of h,
           // so mode number 0 gives "=0l" here where the set form would end in "0h".
           Console::Reset_Screen_Mode(f, Screen_Mode_Enum::MONOCHROME_TEXT_MODE_40X25);
        },
        {"\x1b[=0l"}},
       {"Enable_Line_Wrap",
        [] { Console::Enable_Line_Wrap(); },
        [](File_Type& f) { Console::Enable_Line_Wrap(f); },
        {"\x1b[=7h"}},
       {"Disable_Line_Wrap",
        [] { Console::Disable_Line_Wrap(); },
        [](File_Type& f) { Console::Disable_Line_Wrap(f); },
        {"\x1b[=7l"}},
   };
   return cases;
}

TEST(Zem_ANSI_Console, Each_Operation_Writes_Its_Bytes_In_Its_Writes) {
   for (const auto& c : Output_Cases()) {
      SCOPED_TRACE(c.label);
      // A new sink for each case, made before the operation runs, so that the list holds the
      // writes of this case and no others.
      Test_Support::Recording_Sink sink;
      c.to_standard_output();
      // Comparing the lists also checks where one write ends and the next begins: the same bytes
      // joined into a single write would fail.
      EXPECT_EQ(sink.Writes(), c.writes);
   }
}

TEST(Zem_ANSI_Console, File_Variants_Write_The_Same_Characters_To_The_File) {
   Test_Support::Temp_Dir dir;
   for (const auto& c : Output_Cases()) {
      // An empty std::function tests as false, and calling it would throw std::bad_function_call.
      // The two Set_Bold_Foreground rows are skipped here.
      if (!c.to_file) continue;
      SCOPED_TRACE(c.label);
      Test_Support::Recording_Sink sink;  // standard output must stay untouched
      File_Type file;
      // Every case reuses the same name, so the exact comparison below also relies on opening for
      // output to discard what the case before it wrote.
      file.Open((dir / "out.txt").string(), File_Type::Mode::Out);
      c.to_file(file);
      // Closed before the file is read back, so the comparison doesn't depend on when the output
      // is flushed.
      file.Close();
      // A file keeps no trace of write boundaries, so the expected writes are joined: Put at 5,12
      // becomes the cursor sequence followed directly by "abc".
      std::string expected;
      for (const auto& w : c.writes) expected += w;
      EXPECT_EQ(Test_Support::Read_File(dir / "out.txt"), expected);
      EXPECT_TRUE(sink.Writes().empty());
   }
}

// Each value lies just outside what the table accepts, apart from the -1 column, which is further
// out. The colour is made by a cast because no enumerator has the number 8; WHITE, written as 37,
// is number 7.
TEST(Zem_ANSI_Console, Out_Of_Range_Numbers_Raise_Before_Writing) {
   const std::vector<std::pair<const char*, std::function<void()>>> cases = {
       {"line 0", [] { Console::Set_Cursor_Position(0, 1); }},
       {"column 0", [] { Console::Set_Cursor_Position(1, 0); }},
       {"line 1025", [] { Console::Set_Cursor_Position(1025, 1); }},
       {"column 1025", [] { Console::Set_Cursor_Position(1, 1025); }},
       {"Put at 0,5", [] { Console::Put(0, 5, u"x"); }},
       {"Put character at 5,-1", [] { Console::Put(5, -1, u'x'); }},
       {"move -1", [] { Console::Move_Cursor_Up(-1); }},
       {"move 10000", [] { Console::Move_Cursor_Forward(10000); }},
       {"colour out of its type", [] { Console::Set_Foreground(static_cast<Color_Enum>(8)); }},
   };
   for (const auto& [label, operation] : cases) {
      SCOPED_TRACE(label);
      Test_Support::Recording_Sink sink;
      EXPECT_THROW(operation(), Runtime::Constraint_Error);
      // The check has to come before the first write. Otherwise Put at 0,5 could send part of its
      // output and then raise, leaving the terminal half changed.
      EXPECT_TRUE(sink.Writes().empty());
   }
}

// One sink covers both calls, and the single expected element is the cursor sequence of the
// second. Empty text adds no element of its own, but a position given with it is still sent.
TEST(Zem_ANSI_Console, Empty_Text_Writes_Nothing) {
   Test_Support::Recording_Sink sink;
   Console::Put(u"");
   Console::Put(3, 4, u"");
   EXPECT_EQ(sink.Writes(), std::vector<std::string>{"\x1b[3;4H"});
}

TEST(Zem_ANSI_Console, Writing_To_A_Closed_File_Is_A_Use_Error) {
   File_Type file;
   // The file is default constructed and never opened, which is the closed state meant here.
   EXPECT_THROW(Console::Bell(file), Runtime::Use_Error);
}

// This function puts a 0 where a minus sign would stand: 5 becomes "05", 12 becomes "012" and 0
// becomes "00", while -3 keeps its sign and gets no zero. Unlike Set_Cursor_Position, it accepts
// zero and negative numbers without raising.
TEST(Zem, Cursor_Position_Keeps_The_Sign_Place_As_Zero) {
   EXPECT_EQ(Zem::Cursor_Position(5, 12), "\x1b[05;012H");
   EXPECT_EQ(Zem::Cursor_Position(-3, 0), "\x1b[-3;00H");
}

}  // namespace
