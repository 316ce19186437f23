// What Tab completion puts into the command line goes, on Enter, to the
// system shell: whatever the path found holds, the shell must run the typed
// command with that one path and nothing else.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/zem-tools.hpp"
#include "runtime/wide-text.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;

// Every file below the directory whose name is exactly `name`.
bool Holds(const fs::path& directory, const std::string& name) {
   for (const auto& entry : fs::recursive_directory_iterator(directory))
      if (entry.path().filename() == name) return true;
   return false;
}

TEST(Zem_Tools_Completion, The_System_Shell_Runs_A_Completed_Line_With_The_One_Path_Found) {
   struct Case {
      const char* What;
      std::string Where;  // the working directory, below the test's own
      std::string File;   // made there, relative to it
      std::string Typed;  // the word completed
      bool Absolute;      // the path found is the working directory's
      bool Quoted;
   } cases[] = {
       {"a plain name", "", "notes-1.txt", "notes", true, false},
       {"a plain typed directory", "", "src/main.c", "src/ma", false, false},
       {"a blank", "", "two words.txt", "two", true, true},
       {"a command substitution", "", "x$(touch PWNED)", "x", true, true},
       {"a backtick", "", "y`touch PWNED`", "y", true, true},
       {"a semicolon and an ampersand", "", "z;touch PWNED&", "z", true, true},
       {"a single quote", "", "it's", "it", true, true},
       {"a double quote", "", "say \"hi\"", "say", true, true},
       {"a line end", "", "line\ntouch PWNED", "line", true, true},
       {"a glob and a tilde", "", "~star*[x]?", "star", true, true},
       {"a typed directory with a semicolon", "", "s;t/file", "s;t/fi", false, true},
       {"a working directory holding $(...)", "d$(touch PWNED)", "file", "fil", true, true},
       {"a working directory holding a backtick, a semicolon and a quote",
        "e`touch PWNED`;touch PWNED 'q", "file", "fil", true, true},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Test_Support::Temp_Dir base(true);
      fs::path here = fs::current_path() / c.Where;
      fs::create_directories((here / c.File).parent_path());
      Test_Support::Write_File(here / c.File, "");
      fs::current_path(here);

      const std::string typed_line = "printf %s " + c.Typed;
      std::optional<std::u16string> completed;
      std::unique_ptr<Zem::Tools::Result_Record> result;
      Zem::Tools::Complete_File_Name(typed_line, completed, result,
                                     Runtime::Files::Held_Directory::Work());
      ASSERT_TRUE(completed.has_value());
      const std::string line = Runtime::Narrow(*completed);
      const std::string path = c.Absolute ? (fs::current_path() / c.File).string() : c.File;
      if (c.Quoted) {
         EXPECT_NE(line, "printf %s " + path);
      } else {
         EXPECT_EQ(line, "printf %s " + path);
      }

      auto run = Test_Support::Run_Program("/usr/bin/sh", {"-c", line}, here);
      EXPECT_EQ(run.Status, 0) << run.Err;
      EXPECT_EQ(run.Out, path) << line;
      EXPECT_FALSE(Holds(base.Path(), "PWNED")) << line;
   }
}

}  // namespace
