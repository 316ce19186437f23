#include "runtime/errors.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "runtime/files.hpp"

namespace {

TEST(Errors, Message_Is_The_Raising_Place_And_Full_Name_Is_Fixed) {
   try {
      throw Runtime::Constraint_Error();
   } catch (const Runtime::Error& error) {
      EXPECT_EQ(error.Full_Name(), "CONSTRAINT_ERROR");
      EXPECT_EQ(error.Message(), "errors-test:" + std::to_string(__LINE__ - 3));
   }
   Runtime::Program_Error literal("kest-results:43");
   EXPECT_EQ(literal.Message(), "kest-results:43");
   EXPECT_EQ(literal.Full_Name(), "PROGRAM_ERROR");
}

TEST(Errors, Place_Drops_Folders_And_Extension) {
   auto here = Runtime::Source_Place::Current();
   EXPECT_EQ(Runtime::Place(here), "errors-test:" + std::to_string(here.Line));
}

// A data file's loader gives the line, the code that named the file puts
// both before the message; the file system's errors name their file
// already, and a message is named once only.
TEST(Errors, An_Error_In_A_Data_File_Names_The_File_And_The_Line) {
   struct Case {
      const char* What;
      std::function<void()> Load;
      std::string Message;
   } cases[] = {
       {"a line given",
        [] {
           Runtime::Constraint_Error error("real-text:97");
           error.Set_Line(3);
           error.Set_Line(9);  // an outer loop's count: the first line stays
           throw error;
        },
        "zem-logs.txt:3: real-text:97"},
       {"no line", [] { throw Runtime::Constraint_Error("persistent:57"); },
        "zem-logs.txt: persistent:57"},
       {"named by an inner loader",
        [] { Runtime::In_Data_File("inner.txt", [] { throw Runtime::Data_Error("journal:4"); }); },
        "inner.txt: journal:4"},
       {"an error of the file system",
        [] { throw Runtime::Name_Error("zem-logs.txt: Is a directory"); },
        "zem-logs.txt: Is a directory"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      try {
         Runtime::In_Data_File("zem-logs.txt", c.Load);
         ADD_FAILURE() << "no error";
      } catch (const Runtime::Error& error) {
         EXPECT_EQ(error.Message(), c.Message);
      }
   }
   EXPECT_EQ(Runtime::In_Data_File("zem-logs.txt", [] { return 7; }), 7);
}

// A name quoted in a message is marked, so that the report shows it on its
// own: where a file error puts it, and where naming the data file puts the
// file's name before the message, the marks after it moving on with it.
TEST(Errors, Quoted_Names_Are_Marked_Where_They_Lie_In_The_Message) {
   using Runtime::Outside_Span;
   Runtime::Use_Error error(Runtime::Files::Error_Message("a\x1b[7mb", ENOENT));
   EXPECT_EQ(error.Message(), "a\x1b[7mb: No such file or directory");
   EXPECT_EQ(error.Outside(), (std::vector<Outside_Span>{{0, 6}}));
   error.Set_Line(3);
   error.Set_File("f\x1b[1m");
   EXPECT_EQ(error.Message(), "f\x1b[1m:3: a\x1b[7mb: No such file or directory");
   EXPECT_EQ(error.Outside(), (std::vector<Outside_Span>{{0, 5}, {9, 15}}));
   Runtime::Data_Error own("real-text:97");
   EXPECT_TRUE(own.Outside().empty());
}

}  // namespace
