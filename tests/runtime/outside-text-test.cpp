#include "runtime/outside-text.hpp"

#include <gtest/gtest.h>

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

}  // namespace
