#include "runtime/work-directory-lock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "runtime/errors.hpp"
#include "runtime/processes.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using Runtime::Work_Directory_Lock;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;

// The message of the Use_Error that taking the lock raises, or nothing
// when the lock was taken (and let go again).
std::optional<std::string> Refusal(const std::string& path) {
   try {
      Work_Directory_Lock lock(path);
   } catch (const Runtime::Use_Error& error) {
      return error.Message();
   }
   return std::nullopt;
}

TEST(Work_Directory_Lock, A_Second_Holder_Is_Refused_Until_The_First_Lets_Go) {
   Temp_Dir dir(true);
   const std::string here = fs::canonical(dir.Path()).string();
   {
      Work_Directory_Lock first(".");
      // A lock of its own description, even in the same process.
      EXPECT_EQ(Refusal("."), here + ": in use by another workbench");
      EXPECT_EQ(Refusal(dir.Path().string()),
                dir.Path().string() + ": in use by another workbench");
      // Another directory is free.
      fs::create_directory(dir / "other");
      EXPECT_EQ(Refusal("other"), std::nullopt);
   }
   EXPECT_EQ(Refusal("."), std::nullopt);
}

// A program that a shell command leaves running in the background outlives
// the workbench; it must not keep the directory from the next one.
TEST(Work_Directory_Lock, A_Program_Left_Running_Does_Not_Hold_It) {
   Temp_Dir dir(true);
   struct Stop_Left_Program {
      const Temp_Dir& Dir;
      ~Stop_Left_Program() {
         std::error_code missing;
         if (!fs::exists(Dir / "left.pid", missing)) return;
         const std::string pid = Read_File(Dir / "left.pid");
         if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
      }
   } stop{dir};
   {
      Work_Directory_Lock lock(".");
      ASSERT_EQ(Runtime::Processes::Run_Shell_Command(
                    "sleep 60 </dev/null >/dev/null 2>&1 & echo $! > left.pid"),
                0);
      ASSERT_FALSE(Read_File(dir / "left.pid").empty());
   }
   EXPECT_EQ(Refusal("."), std::nullopt) << "the program left running holds the lock";
}

TEST(Work_Directory_Lock, A_Lock_The_System_Cannot_Give_Is_Refused_With_Its_Reason) {
   Temp_Dir dir(true);
   Write_File(dir / "file", "");
   EXPECT_EQ(Refusal("file"), "file: cannot be locked: Not a directory");
   EXPECT_EQ(Refusal("missing"), "missing: cannot be locked: No such file or directory");
}

}  // namespace
