/*
 * Runs short shell commands through Terminal_Runner in an entered temporary directory, and checks
 * the status returned, the output file and the directory each command ran in.
 */
#include "projects/zem-rovane-program_runs.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;

TEST(Zem_Rovane_Terminal_Runner, Output_And_Errors_Go_To_A_File_Made_Anew_Where_The_Workbench_Is) {
   Temp_Dir dir(true);
   fs::create_directory("p");
   Zem::Rovane::Terminal_Runner runner(false);
   // The output name is taken from the workbench and not from "p", where the shell runs: pwd
   // prints "p", yet the file is "p/out". Both streams land in it in the order written.
   EXPECT_EQ(
       runner.Run_To_File("/bin/sh", {"sh", "-c", "pwd; echo oops >&2; exit 4"}, "p", "p/out"), 4);
   EXPECT_EQ(Read_File("p/out"), fs::canonical("p").string() + "\noops\n");
   EXPECT_EQ(fs::current_path(), dir.Path());
   // A second run to the same name replaces the two earlier lines. With no directory given, the
   // command runs in the workbench.
   EXPECT_EQ(runner.Run_To_File("/bin/sh", {"sh", "-c", "echo x"}, std::nullopt, "p/out"), 0);
   EXPECT_EQ(Read_File("p/out"), "x\n");
   // A file that cannot be made: nothing runs.
   EXPECT_EQ(runner.Run_To_File("/bin/sh", {"sh", "-c", "touch ran"}, std::nullopt, "q/out"), 127);
   EXPECT_FALSE(fs::exists("ran"));
   // Nor through a symbolic link at the name: the file it leads to stays.
   Test_Support::Write_File("kept", "mine\n");
   fs::create_symlink("kept", "p/link");
   EXPECT_EQ(runner.Run_To_File("/bin/sh", {"sh", "-c", "echo over"}, std::nullopt, "p/link"), 127);
   EXPECT_EQ(Read_File("kept"), "mine\n");
}

TEST(Zem_Rovane_Terminal_Runner,
     A_Command_Line_Runs_Through_The_Shell_In_The_Workbench_s_Directory) {
   Temp_Dir dir(true);
   Zem::Rovane::Terminal_Runner runner(false);
   EXPECT_EQ(runner.Run_Command_Line("echo a b > f; exit 3"), 3);
   EXPECT_EQ(Read_File("f"), "a b\n");
}

}  // namespace
