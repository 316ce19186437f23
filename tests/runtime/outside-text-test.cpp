#include "runtime/outside-text.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "runtime/errors.hpp"
#include "runtime/wide-text.hpp"

namespace {

using Runtime::Reading_Enum;
using Runtime::Shown_On_Enum;

// Notes both standard streams as terminals or not while it lives.
struct Streams_Noted {
   explicit Streams_Noted(bool terminal) {
      Runtime::Set_Terminal(Shown_On_Enum::OUTPUT, terminal);
      Runtime::Set_Terminal(Shown_On_Enum::ERROR, terminal);
   }
   ~Streams_Noted() {
      Runtime::Set_Terminal(Shown_On_Enum::OUTPUT, false);
      Runtime::Set_Terminal(Shown_On_Enum::ERROR, false);
   }
};

// The screen shows every text filtered; a standard stream only when it is
// a terminal, and to a file or a pipe the bytes as they are.
TEST(Outside_Text, Filtered_On_The_Screen_Always_And_On_A_Stream_Only_When_A_Terminal) {
   const std::string hostile = "a\x1b[7mb\x0e\x1b]0;T\a\xc3\xa9";
   const std::string filtered = "a\x1b[7mb^N^[]0;T^G\xc3\xa9\x1b[0m";
   const struct {
      Shown_On_Enum where;
      bool terminal;
      std::string shown;
   } cases[] = {
       {Shown_On_Enum::SCREEN, false, filtered}, {Shown_On_Enum::SCREEN, true, filtered},
       {Shown_On_Enum::OUTPUT, false, hostile},  {Shown_On_Enum::OUTPUT, true, filtered},
       {Shown_On_Enum::ERROR, false, hostile},   {Shown_On_Enum::ERROR, true, filtered},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.where) * 2 + c.terminal);
      const Streams_Noted noted(c.terminal);
      EXPECT_EQ(Runtime::Shown_Outside(c.where, hostile), c.shown);
      EXPECT_EQ(
          Runtime::Encode_UTF8(Runtime::Shown_Outside(c.where, Runtime::Decode_UTF8(hostile))),
          c.shown);
   }
}

// 8-bit text is read one byte a character: a byte above 127 is a letter,
// one of 128..159 a C1 control in caret form.
TEST(Outside_Text, Eight_Bit_Text_Is_Read_One_Byte_A_Character) {
   EXPECT_EQ(Runtime::Shown_Outside(Shown_On_Enum::SCREEN, "Q\xc3\xa9\x9bR", Reading_Enum::LATIN_1),
             "Q\xc3\x83\xc2\xa9M-^[R");
   EXPECT_EQ(Runtime::Shown_Outside(Shown_On_Enum::SCREEN, "Q\xc3\xa9\xffR"),
             "Q\xc3\xa9\xef\xbf\xbdR");
}

// An error's message shows each text it quotes on its own: its colour ends
// before the message goes on in the line's own colours.
TEST(Outside_Text, A_Message_Ends_Each_Quoted_Colour_Before_It_Goes_On) {
   Runtime::Name_Error error(Runtime::Quoting("N\x1b[7mQ", "No such file or directory"));
   {
      const Streams_Noted noted(true);
      EXPECT_EQ(Runtime::Shown_Message(Shown_On_Enum::ERROR, error),
                "N\x1b[7mQ\x1b[0m: No such file or directory");
   }
   EXPECT_EQ(Runtime::Shown_Message(Shown_On_Enum::ERROR, error),
             "N\x1b[7mQ: No such file or directory");
}

// A path the program joined from outside names: each name ends its own
// colour before the "/", read as the caller says; a message quoting such a
// path shows it so; a file or a pipe gets the bytes as they are.
TEST(Outside_Text, A_Joined_Path_Ends_Each_Names_Colour_Before_The_Slash) {
   const std::string path = "P\x1b[7mQ-1.0.0a/P\x1b[7mQ/src/\xe9.adb";
   {
      const Streams_Noted noted(true);
      EXPECT_EQ(Runtime::Shown_Path(Shown_On_Enum::OUTPUT, path, Reading_Enum::LATIN_1),
                "P\x1b[7mQ-1.0.0a\x1b[0m/P\x1b[7mQ\x1b[0m/src/\xc3\xa9.adb");
      EXPECT_EQ(Runtime::Shown_Path(Shown_On_Enum::SCREEN, "/a\x1b[7m//b/"),
                "/a\x1b[7m\x1b[0m//b/");
      Runtime::Name_Error error(Runtime::Quoting(path, "No such file or directory"));
      EXPECT_EQ(Runtime::Shown_Message(Shown_On_Enum::ERROR, error),
                "P\x1b[7mQ-1.0.0a\x1b[0m/P\x1b[7mQ\x1b[0m/src/\xef\xbf\xbd.adb: No such file or "
                "directory");
   }
   EXPECT_EQ(Runtime::Shown_Path(Shown_On_Enum::OUTPUT, path), path);
}

// The run time's report on a terminal shows the whole message filtered: a
// quoted name on its own, and the message's text after the last name (or a
// message that marks none, such as a reason given whole) as any outside
// text, so that nothing in its tail can reach the terminal as a control.
TEST(Outside_Text, The_Error_Report_Filters_The_Message_To_Its_End) {
   struct Case {
      const char* What;
      Runtime::Message_Text Message;
      std::string Shown;
   } cases[] = {
       {"a tail after a quoted name", Runtime::Quoting("N\x1b[7mQ", "bad \x1b]0;T\a\x0e end"),
        "raised USE_ERROR : N\x1b[7mQ\x1b[0m: bad ^[]0;T^G^N end\n"},
       {"no name marked", Runtime::Message_Text("/opt/\x1b]0;T\a: Input/output error"),
        "raised USE_ERROR : /opt/^[]0;T^G: Input/output error\n"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      const Streams_Noted noted(true);
      std::FILE* captured = std::tmpfile();
      ASSERT_NE(captured, nullptr);
      const int saved = ::dup(STDERR_FILENO);
      ::dup2(::fileno(captured), STDERR_FILENO);
      Runtime::Report_Error(Runtime::Use_Error(c.Message));
      ::dup2(saved, STDERR_FILENO);
      ::close(saved);
      std::rewind(captured);
      std::string report;
      for (int ch; (ch = std::fgetc(captured)) != EOF;) report += static_cast<char>(ch);
      std::fclose(captured);
      EXPECT_EQ(report, c.Shown);
   }
}

}  // namespace
