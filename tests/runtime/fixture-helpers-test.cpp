// The test support's helpers that make a fixture fail the test when they
// cannot do what they are asked: a helper that returned without a word
// would leave a test judging a case it never made.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "support/e2e-fixture.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;

// Each row pairs a failing call with the path and system reason its exception must name, so one
// loop checks them alike.
TEST(Fixture_Helpers, Throw_Naming_The_Path_And_The_Systems_Reason) {
   Temp_Dir dir;
   fs::create_directory(dir / "Archives");
   struct Case {
      const char* Why;
      std::function<void()> Make;
      fs::path Path;
      const char* Reason;
   };
   // The /dev/full device opens normally and refuses the write itself, so that row covers a
   // failure after opening. Give_To gets the test's own user id, which leaves the missing path as
   // the reason to fail.
   const Case cases[] = {
       {"a file where a directory is", [&] { Write_File(dir / "Archives", ""); }, dir / "Archives",
        "Is a directory"},
       {"a file in a directory that is not there",
        [&] { Write_File(dir / "missing" / "file", "x"); }, dir / "missing" / "file",
        "No such file or directory"},
       {"a write the device refuses", [] { Write_File("/dev/full", "x"); }, "/dev/full",
        "No space left on device"},
       {"a directory given that is not there",
        [&] { Test_Support::Give_To(dir / "missing", ::getuid()); }, dir / "missing",
        "No such file or directory"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Why);
      try {
         c.Make();
         // ADD_FAILURE records the failure without leaving the loop, so the later rows still run.
         ADD_FAILURE() << "returned without a word";
      } catch (const std::system_error& error) {
         const std::string what = error.what();
         EXPECT_NE(what.find(c.Path.string()), std::string::npos) << what;
         EXPECT_NE(what.find(c.Reason), std::string::npos) << what;
      }
   }
   // The refused write must not have replaced the directory with a file.
   EXPECT_TRUE(fs::is_directory(dir / "Archives"));
}

TEST(Fixture_Helpers, Write_File_Leaves_The_Content_And_Nothing_Else) {
   Temp_Dir dir;
   Write_File(dir / "file", "a longer content than the next");
   // Shorter on purpose: written over the old bytes without truncating, the file would read
   // "shortger content than the next".
   Write_File(dir / "file", "short");
   EXPECT_EQ(Read_File(dir / "file"), "short");
}

}  // namespace
