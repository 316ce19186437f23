#include "workbench/cpu-usage.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp-dir.hpp"

namespace {

using Test_Support::Temp_Dir;
using Test_Support::Write_File;

// HOME set to a directory (with a blank in its name) whose bin/zem_cpu
// prints the given first line; HOME is put back afterwards.
class Cpu_Usage_Test : public ::testing::Test {
 protected:
   Cpu_Usage_Test() : home(dir.Path() / "my home") {
      std::filesystem::create_directories(home / "bin");
      const char* old = std::getenv("HOME");
      old_home = old ? std::optional<std::string>(old) : std::nullopt;
      ::setenv("HOME", home.c_str(), 1);
   }
   ~Cpu_Usage_Test() override {
      if (old_home) {
         ::setenv("HOME", old_home->c_str(), 1);
      } else {
         ::unsetenv("HOME");
      }
   }
   void Program_Prints(const std::string& script_body) {
      Write_File(home / "bin" / "zem_cpu", "#!/bin/sh\n" + script_body);
      std::filesystem::permissions(home / "bin" / "zem_cpu", std::filesystem::perms::owner_all);
   }

   Temp_Dir dir;
   std::filesystem::path home;
   std::optional<std::string> old_home;
};

TEST_F(Cpu_Usage_Test, First_Line_Is_Right_Aligned_And_The_File_Deleted_After_Reading) {
   Brackmoor::Cpu_Process cpu(home.string());
   cpu.Activate();
   EXPECT_EQ(cpu.Get_Usage(), "      ");  // nothing measured yet

   struct Case {
      const char* output;
      const char* usage;
   } cases[] = {
       {"echo 3.2", "  3.2%"},
       {"echo 100.0", "100.0%"},
       {"echo", "     %"},
       {"printf ''", "     %"},             // an empty file
       {"echo 123456789", "12345%"},        // longer lines are cut to five characters
       {"printf '7\\nmore\\n'", "    7%"},  // only the first line counts
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.output);
      Program_Prints(std::string(c.output) + "\n");
      cpu.Update_Usage();
      EXPECT_EQ(cpu.Get_Usage(), c.usage);
      // The next call is accepted once the deletion after the last is done.
      EXPECT_EQ(cpu.Get_Usage(), c.usage);
      EXPECT_FALSE(std::filesystem::exists(home / "zem_usage.txt"));
   }
   cpu.Halt();
}

TEST_F(Cpu_Usage_Test, Usage_File_That_Is_No_Regular_File_Keeps_The_Last_Value) {
   Brackmoor::Cpu_Process cpu(home.string());
   cpu.Activate();
   Program_Prints("echo 4.5\n");
   cpu.Update_Usage();
   EXPECT_EQ(cpu.Get_Usage(), "  4.5%");
   // The file is deleted after the rendezvous: the next call is accepted
   // only once that is done (its own deletion cannot remove a directory).
   EXPECT_EQ(cpu.Get_Usage(), "  4.5%");
   ASSERT_FALSE(std::filesystem::exists(home / "zem_usage.txt"));
   // A usage file that is no regular file leaves the value as it was.
   std::filesystem::remove_all(home / "bin");
   std::filesystem::create_directory(home / "zem_usage.txt");
   cpu.Update_Usage();
   EXPECT_EQ(cpu.Get_Usage(), "  4.5%");
   // A missing program leaves the empty file its redirection made: an empty
   // first line.
   std::filesystem::remove(home / "zem_usage.txt");
   cpu.Update_Usage();
   EXPECT_EQ(cpu.Get_Usage(), "     %");
   cpu.Halt();
}

}  // namespace
