#include "runtime/processes.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp-dir.hpp"

namespace {

using Runtime::Processes::Run_And_Wait;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;

TEST(Processes, Child_Gets_Its_Own_Directory_And_Output_File) {
   Temp_Dir dir;
   std::filesystem::create_directory(dir / "project");
   auto here = std::filesystem::current_path();
   Runtime::Processes::Spawn_Options options;
   options.Directory = (dir / "project").string();
   options.Output_File = (dir / "out.txt").string();
   EXPECT_EQ(Run_And_Wait("/bin/sh", {"sh", "-c", "pwd; exit 3"}, options), 3);
   EXPECT_EQ(Read_File(dir / "out.txt"), (dir / "project").string() + "\n");
   EXPECT_EQ(std::filesystem::current_path(), here);
}

TEST(Processes, A_Script_Without_Interpreter_Line_Runs_Through_The_Shell) {
   Temp_Dir dir;
   Test_Support::Write_File(dir / "script", "echo \"$0 $1\"\n");
   std::filesystem::permissions(dir / "script", std::filesystem::perms::owner_all);
   Runtime::Processes::Spawn_Options options;
   options.Output_File = (dir / "out.txt").string();
   EXPECT_EQ(Run_And_Wait((dir / "script").string(), {"script", "word"}, options), 0);
   EXPECT_EQ(Read_File(dir / "out.txt"), (dir / "script").string() + " word\n");
}

TEST(Processes, A_Program_That_Cannot_Start_Is_127_And_Can_Stay_Quiet) {
   Temp_Dir dir;
   // Standard error goes to a file for the time of the runs.
   int saved = ::dup(STDERR_FILENO);
   int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
   ::dup2(err, STDERR_FILENO);
   Runtime::Processes::Spawn_Options quiet;
   quiet.Report_Failure = false;
   int quiet_status = Run_And_Wait("/nonexistent/program", {"program"}, quiet);
   std::string after_quiet = Read_File(dir / "err");
   int loud_status = Run_And_Wait("/nonexistent/program", {"program"});
   ::dup2(saved, STDERR_FILENO);
   ::close(saved);
   ::close(err);
   EXPECT_EQ(quiet_status, 127);
   EXPECT_EQ(after_quiet, "");
   EXPECT_EQ(loud_status, 127);
   EXPECT_EQ(Read_File(dir / "err"), "/nonexistent/program: No such file or directory\n");
}

TEST(Processes, Interrupt_Reaches_The_Child_While_The_Workbench_Ignores_It) {
   Runtime::Processes::Interrupts_Ignored ignored;
   EXPECT_EQ(Run_And_Wait("/bin/sh", {"sh", "-c", "kill -INT $$; exit 0"}), 128 + SIGINT);
   struct sigaction now {};
   ::sigaction(SIGINT, nullptr, &now);
   EXPECT_EQ(now.sa_handler, SIG_IGN);
}

}  // namespace
