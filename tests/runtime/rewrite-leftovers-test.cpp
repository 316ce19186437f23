#include "runtime/rewrite-leftovers.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;

// The name a rewrite of the file gives its temporary file, as a killed
// rewrite leaves it.
std::string Temporary_Name_Of(const std::string& name) {
   std::string temporary;
   Runtime::Files::Testing::Rewrite_Hook = [&](Runtime::Files::Testing::Rewrite_Step,
                                               const std::string& made) {
      temporary = made;
      return EIO;
   };
   EXPECT_THROW(Runtime::Files::Write_Whole(name, "new"), Runtime::Use_Error);
   Runtime::Files::Testing::Rewrite_Hook = nullptr;
   return temporary;
}

// Only the regular files a rewrite of a named file leaves go; whatever else
// bears a like name stays.
TEST(Rewrite_Leftovers, Only_Temporary_Files_Of_The_Named_Files_Are_Removed) {
   Temp_Dir dir(true);
   fs::create_directory("Archives");
   const std::string logs = Temporary_Name_Of("zem-logs.txt");
   const std::string archived = Temporary_Name_Of("Archives/Projects.lst");
   ASSERT_EQ(logs.size(), std::string("zem-logs.txt.new-").size() + 12) << logs;
   const std::string suffix = logs.substr(logs.size() - 12);
   for (const std::string& leftover : {logs, archived, "hardstock.txt.new-" + suffix}) {
      Write_File(leftover, "half");
   }
   const std::vector<std::string> kept_files = {
       "zem-logs.txt",
       "zem-logs.txt.new-" + suffix.substr(1),  // a letter short
       "zem-logs.txt.new-" + suffix + "x",      // one more
       "zem-logs.txt.new-" + suffix.substr(1) + "-",
       "zem-logs.txt.old-" + suffix,
       "notes.txt.new-" + suffix,  // not a data file
       "Archives/zem-logs.txt.new-" + suffix,
   };
   for (const auto& name : kept_files) Write_File(name, "mine");
   // Neither a link nor a directory at such a name is the rewrite's.
   const std::string link = "softstock.txt.new-" + suffix;
   const std::string directory = "zem.balance.balance.new-" + suffix;
   fs::create_symlink("zem-logs.txt", link);
   fs::create_directory(directory);

   Runtime::Files::Remove_Rewrite_Leftovers({"zem-logs.txt", "hardstock.txt", "softstock.txt",
                                             "zem.balance.balance", "Archives/Projects.lst"});

   for (const std::string& leftover : {logs, archived, "hardstock.txt.new-" + suffix}) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(leftover))) << leftover;
   }
   for (const auto& name : kept_files) EXPECT_EQ(Test_Support::Read_File(name), "mine") << name;
   EXPECT_TRUE(fs::is_symlink(link));
   EXPECT_TRUE(fs::is_directory(directory));
}

// The sweep removes only what it knows to be a leftover regular file: a
// directory it cannot list, or a leftover whose kind it cannot tell, fails
// it by name, and nothing is removed on a guess. A directory that is not
// there holds none.
TEST(Rewrite_Leftovers, What_The_Sweep_Cannot_Tell_Fails_It_By_Name) {
   namespace Testing = Runtime::Files::Testing;
   struct Case {
      const char* What;
      Testing::File_Call Call;
      std::string Name;
      std::string Message;
   } cases[] = {
       {"the directory cannot be listed", Testing::File_Call::Open, ".", ".: Input/output error"},
       {"the leftover's kind cannot be told", Testing::File_Call::Stat,
        "zem-logs.txt.new-a8Fq2ZkR0pWm", "zem-logs.txt.new-a8Fq2ZkR0pWm: Input/output error"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir(true);
      Write_File("zem-logs.txt.new-a8Fq2ZkR0pWm", "half");
      Testing::Call_Hook = [&](Testing::File_Call call, const std::string& name) {
         return call == c.Call && name == c.Name ? EIO : 0;
      };
      try {
         Runtime::Files::Remove_Rewrite_Leftovers({"zem-logs.txt", "Archives/Projects.lst"});
         ADD_FAILURE() << "no error";
      } catch (const Runtime::Use_Error& error) {
         EXPECT_EQ(error.Message(), c.Message);
      }
      Testing::Call_Hook = nullptr;
      EXPECT_TRUE(fs::exists("zem-logs.txt.new-a8Fq2ZkR0pWm"));
      // Mended, the sweep removes it; "Archives" is not there at all.
      Runtime::Files::Remove_Rewrite_Leftovers({"zem-logs.txt", "Archives/Projects.lst"});
      EXPECT_FALSE(fs::exists("zem-logs.txt.new-a8Fq2ZkR0pWm"));
   }
}

}  // namespace
