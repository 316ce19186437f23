/*
 * Opens a small file in the out, append and in modes while a hook hands back an errno for chosen
 * file calls. The first open of a mode gets EINTR, and the content read back afterwards shows that
 * the repeated open still replaced, extended or read the old bytes. A last open gets EIO and has
 * to throw.
 */
#include "terminal/wide-text-file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace Testing = Runtime::Files::Testing;
using Terminal::Wide_Text_File;

// An interrupted open is made again, as interrupted reads and writes are,
// in every mode; an open that fails otherwise names the file and the reason.
TEST(Wide_Text_File, An_Interrupted_Open_Is_Made_Again_In_Every_Mode) {
   Test_Support::Temp_Dir dir(true);
   // Takes the hook away on any exit from the test, a thrown exception included, since a hook left
   // set would reach later tests.
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   struct Case {
      const char* What;
      Wide_Text_File::Mode Mode;
      std::string Before;
      std::string After;
   } cases[] = {
       {"out", Wide_Text_File::Mode::Out, "old\n", "\xe4\xb8\xad"},
       {"append", Wide_Text_File::Mode::Append, "old\n", "old\n\xe4\xb8\xad"},
       {"in", Wide_Text_File::Mode::In, "\xe4\xb8\xad", "\xe4\xb8\xad"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Test_Support::Write_File("text", c.Before);
      int opens = 0;
      Testing::Call_Hook = [&opens](Testing::File_Call call, const std::string& name) {
         // The count rises only for opens of this name: the first sees 0 and gets EINTR, the
         // second sees 1 and goes through, leaving 2.
         return call == Testing::File_Call::Open && name == "text" && opens++ == 0 ? EINTR : 0;
      };
      Wide_Text_File file;
      file.Open("text", c.Mode);
      Testing::Call_Hook = nullptr;
      EXPECT_EQ(opens, 2);
      if (c.Mode == Wide_Text_File::Mode::In) {
         EXPECT_EQ(file.Get(), U'\u4e2d');
      } else {
         file.Write("\xe4\xb8\xad");
      }
      // Closed before the content is read back, so the check does not depend on when a write
      // reaches the file.
      file.Close();
      EXPECT_EQ(Test_Support::Read_File("text"), c.After);
   }
   Testing::Call_Hook = [](Testing::File_Call call, const std::string&) {
      return call == Testing::File_Call::Open ? EIO : 0;
   };
   Wide_Text_File file;
   try {
      file.Open("text", Wide_Text_File::Mode::In);
      ADD_FAILURE() << "opened";
   } catch (const Runtime::Name_Error& error) {
      EXPECT_EQ(error.Message(), "text: Input/output error");
   }
   EXPECT_FALSE(file.Is_Open());
}

}  // namespace
