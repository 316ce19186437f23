#include "workbench/cpu-usage.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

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

TEST_F(Cpu_Usage_Test, First_Line_Is_Fitted_Right_Aligned_And_The_File_Deleted_After_Reading) {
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
       {"echo 123456789", "12345%"},        // longer lines are cut to five columns
       {"printf '7\\nmore\\n'", "    7%"},  // only the first line counts
       // The line is a data text: fitted in display columns, with only
       // colour sequences let through, and a reset after them.
       {"printf '\\033[2J9\\n'", "^[[2J%"},
       {"printf '\\033]0;P\\n'", "^[]0;%"},
       {"printf '\\033[31m12.5\\n'", " \x1b[31m12.5\x1b[0m%"},
       {"printf '\\033[1m\\033[7m\\n'", "     \x1b[1m\x1b[7m\x1b[0m%"},
       {"printf '\\344\\270\\255\\346\\226\\207\\345\\255\\227\\n'", "\u4e2d\u6587 %"},
       // A character of no width takes no blank of the padding: it joins
       // the character before it, or stands on a base of its own, and the
       // "%" stays where five columns put it.
       {"printf '\\314\\2011\\n'", "   \u00a0\u03011%"},
       {"printf 'e\\314\\201\\314\\201\\314\\201\\314\\201\\314\\201\\n'",
        "    e\u0301\u0301\u0301\u0301\u0301%"},
       {"printf '1.5\\314\\201\\n'", "  1.5\u0301%"},
       {"printf '\\342\\200\\2131.5\\n'", " \u00a0\u200b1.5%"},
       {"printf '\\377\\n'", "    \ufffd%"},
       // Beyond U+FFFF: two columns each, the joiner between them none.
       {"printf '\\360\\237\\221\\250\\342\\200\\215\\360\\237\\221\\251\\n'",
        " \U0001F468\u200D\U0001F469%"},
       {"printf '1\\360\\237\\230\\200\\363\\240\\204\\201\\n'", "  1\U0001F600\U000E0101%"},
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
   std::filesystem::create_directory(home / "zem_usage.txt");
   cpu.Update_Usage();
   EXPECT_EQ(cpu.Get_Usage(), "  4.5%");
   cpu.Halt();
}

// Standard error goes to a file while it lives.
class Errors_Caught {
 public:
   explicit Errors_Caught(const std::filesystem::path& file)
       : file_(file),
         saved_(::dup(STDERR_FILENO)),
         fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
      ::dup2(fd_, STDERR_FILENO);
   }
   ~Errors_Caught() { Release(); }
   Errors_Caught(const Errors_Caught&) = delete;
   Errors_Caught& operator=(const Errors_Caught&) = delete;
   // Standard error back where it was; what was written meanwhile.
   std::string Release() {
      if (saved_ >= 0) {
         ::dup2(saved_, STDERR_FILENO);
         ::close(saved_);
         ::close(fd_);
         saved_ = -1;
      }
      return Test_Support::Read_File(file_);
   }

 private:
   std::filesystem::path file_;
   int saved_;
   int fd_;
};

// The prompt asks for a measure at every redraw: a usage program that
// cannot be started must leave no trace there, neither an error line nor a
// blank usage.
TEST_F(Cpu_Usage_Test, A_Program_That_Is_No_Executable_File_Is_Not_Started_And_The_Usage_Stays) {
   const auto program = home / "bin" / "zem_cpu";
   struct Case {
      const char* What;
      std::function<void()> Make;
   } cases[] = {
       {"missing", [] {}},
       {"not executable",
        [&] {
           Write_File(program, "#!/bin/sh\necho 9.9\n");
           std::filesystem::permissions(
               program, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }},
       {"a directory", [&] { std::filesystem::create_directory(program); }},
       {"a dangling link", [&] { std::filesystem::create_symlink(home / "nosuch", program); }},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      std::filesystem::remove_all(program);
      c.Make();
      Brackmoor::Cpu_Process cpu(home.string());
      cpu.Activate();
      Errors_Caught errors(dir.Path() / "errors");
      cpu.Update_Usage();
      EXPECT_FALSE(std::filesystem::exists(home / "zem_usage.txt"));
      EXPECT_EQ(cpu.Get_Usage(), "      ");  // as before any measure

      // After a measure, the last one stays.
      std::filesystem::remove_all(program);
      Program_Prints("echo 4.5\n");
      cpu.Update_Usage();
      EXPECT_EQ(cpu.Get_Usage(), "  4.5%");
      std::filesystem::remove_all(program);
      c.Make();
      cpu.Update_Usage();
      EXPECT_FALSE(std::filesystem::exists(home / "zem_usage.txt"));
      EXPECT_EQ(cpu.Get_Usage(), "  4.5%");
      EXPECT_EQ(errors.Release(), "");
      cpu.Halt();
   }
}

}  // namespace
