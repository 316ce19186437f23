/*
 * Sets up "Archives" in four unusable ways, each in a fresh temporary directory, and expects
 * Check_Archives to throw a Zem::Spec_Error with the exact message. A hook on the file calls
 * injects the two errors that depend on the system, while the regular file and the dangling link
 * fail by what they are. Where a real directory was made, the check is run again without the hook
 * and must then pass.
 */
#include "app/start-up-files.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/zem.hpp"
#include "runtime/files.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace Testing = Runtime::Files::Testing;

// "Archives" that is there but cannot be used refuses the start with the
// directory and the system's reason before the place; what is there stays.
TEST(Check_Archives, A_Refused_Archives_Names_The_Directory_And_The_Reason) {
   // Clears the shared hook even when a failed assertion leaves the test early, because the hook
   // holds a reference to the loop's case.
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   struct Case {
      const char* What;
      void (*Make)();
      Testing::File_Call Failing;  // the call on "Archives" that fails with Error
      // Zero injects nothing, so the refusal comes from what Make created.
      int Error;
      const char* Message;
   } cases[] = {
       {"cannot be entered", [] { fs::create_directory("Archives"); }, Testing::File_Call::Access,
        EACCES, "Archives: Permission denied: brackmoor:192"},
       {"cannot be told a directory", [] { fs::create_directory("Archives"); },
        Testing::File_Call::Stat, EIO, "Archives: Input/output error: brackmoor:192"},
       {"a regular file", [] { Test_Support::Write_File("Archives", "x"); },
        Testing::File_Call::Read, 0, "Archives: Not a directory: brackmoor:192"},
       {"a link to nothing", [] { fs::create_symlink("nowhere", "Archives"); },
        Testing::File_Call::Read, 0, "Archives: No such file or directory: brackmoor:192"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Test_Support::Temp_Dir dir(true);
      c.Make();
      Test_Support::Write_File(fs::is_directory("Archives") ? "Archives/Projects.lst" : "other",
                               "kept\n");
      Testing::Call_Hook = [&c](Testing::File_Call call, const std::string& name) {
         return call == c.Failing && name == "Archives" ? c.Error : 0;
      };
      try {
         Brackmoor::Check_Archives("brackmoor:192");
         ADD_FAILURE() << "not refused";
      } catch (const Zem::Spec_Error& error) {
         EXPECT_EQ(error.Message(), c.Message);
         ASSERT_FALSE(error.Outside().empty());
         // The span covers the eight letters of "Archives" at the start of the message.
         EXPECT_EQ(error.Outside()[0], (Runtime::Outside_Span{0, 8}));
      }
      // The hook must go before the second call, or the injected error would refuse the directory
      // again.
      Testing::Call_Hook = nullptr;
      if (fs::is_directory("Archives")) {
         EXPECT_EQ(Test_Support::Read_File("Archives/Projects.lst"), "kept\n");
         EXPECT_NO_THROW(Brackmoor::Check_Archives("brackmoor:192"));
      }
   }
}

}  // namespace
