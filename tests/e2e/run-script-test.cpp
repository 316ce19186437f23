// scripts/run on its installing run, at a terminal: the workbench runs as
// its child, and the signals meant for it reach it through the script; the
// line the script says once the workbench has ended has a line of its own.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "support/e2e-fixture.hpp"
#include "support/quit-saves-fixture.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;
using Fixture = Workbench_Fixture;

// A copy of the scripts beside a build that is up to date: CMake is a stub,
// the workbench the one under test, the CPU-usage program a stub.
class Run_Tree {
 public:
   explicit Run_Tree(const fs::path& root) : root_(root) {
      fs::create_directories(root_ / "scripts");
      fs::create_directories(root_ / "build" / "release");
      fs::create_directories(root_ / "stubs");
      for (const char* script : {"run", "setup"}) {
         fs::copy_file(fs::path(BRACKMOOR_SOURCE_DIR) / "scripts" / script,
                       root_ / "scripts" / script);
      }
      Write_File(root_ / "build" / "release" / "build.ninja", "");
      fs::create_symlink(BRACKMOOR_BINARY, root_ / "build" / "release" / "brackmoor");
      Make_Program(root_ / "build" / "release" / "zem_cpu", "echo 3.2");
      Make_Program(root_ / "stubs" / "cmake", "exit 0");
   }
   fs::path Script() const { return root_ / "scripts" / "run"; }
   fs::path Stubs() const { return root_ / "stubs"; }

 private:
   static void Make_Program(const fs::path& path, const std::string& body) {
      Write_File(path, "#!/bin/sh\n" + body + "\n");
      fs::permissions(path, fs::perms::owner_all);
   }

   fs::path root_;
};

// The parent of a process, from its status line.
pid_t Parent_Of(pid_t pid) {
   std::istringstream status(Test_Support::Read_File("/proc/" + std::to_string(pid) + "/stat"));
   std::string rest;
   std::getline(status, rest, ')');
   char state = 0;
   pid_t parent = 0;
   status >> state >> parent;
   return parent;
}

bool Alive(pid_t pid) {
   return ::kill(pid, 0) == 0;
}

// The session options for the script started as a job of a shell with job
// control, as from a terminal.
Tmux_Session::Options Script_Session(const Workbench_Fixture& fixture, const Run_Tree& tree) {
   auto options = fixture.Session();
   options.Arguments = {"/bin/bash", "-c", "set -m; \"$0\" \"$@\"; exit $?",
                        tree.Script().string()};
   const char* path = std::getenv("PATH");
   options.Environment["PATH"] = tree.Stubs().string() + ":" + (path ? path : "/usr/bin:/bin");
   options.Environment["BRACKMOOR_SKIP_PACKAGES"] = "1";
   return options;
}

// Started as a job of a shell with job control, as from a terminal. Ctrl-C
// ends a program of the shell mode and nothing else; SIGTERM to the script
// ends the workbench through its quit, and the script says again what it
// installed and ends with the workbench's status, leaving no process.
TEST(Run_Script_E2E, Passes_Sigterm_On_To_The_Workbench_And_Leaves_Ctrl_C_To_It) {
   Workbench_Fixture fixture(Workbench_Fixture::Usage_Program::NONE);
   const auto& dir = fixture.Directory();
   const Run_Tree tree(fixture.Home() / "tree");
   Tmux_Session session(Script_Session(fixture, tree));
   Fixture::Wait_For_Shell(session);
   const auto workbench = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(workbench) << "no workbench process";
   // The script runs it as its child.
   const std::optional<pid_t> script = Parent_Of(*workbench);

   session.Type("sleep 30");
   session.Send_Keys({"Enter"});
   const auto program = session.Wait_For_Process("sleep", workbench);
   ASSERT_TRUE(program) << session.Screen();
   session.Send_Keys({"C-c"});
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*program));
   ASSERT_TRUE(session.Wait_For_Text("Error: errno = -1")) << session.Screen();
   EXPECT_TRUE(Alive(*workbench));
   EXPECT_TRUE(Alive(*script));
   EXPECT_FALSE(fs::exists(dir / "zem-logs.txt")) << "the quit did not run";

   ASSERT_EQ(::kill(*script, SIGTERM), 0);
   EXPECT_EQ(session.Wait_For_Exit(), std::optional<int>(128 + SIGTERM)) << session.Screen();
   EXPECT_TRUE(Test_Support::Wait_For_Process_End(*workbench));
   EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt"));
   EXPECT_EQ(session.Mode_After(), session.Mode_Before());
   const std::string line =
       "run: installed the CPU-usage program as " + (fixture.Home() / "bin" / "zem_cpu").string();
   const std::string raw = session.Raw_Output();
   const auto first = raw.find(line);
   ASSERT_NE(first, std::string::npos) << raw;
   EXPECT_NE(raw.find(line, first + line.size()), std::string::npos) << "said once only";
}

// Started by an interactive shell, the installing run keeps job control:
// Ctrl-Z stops the script and the workbench together, `fg` continues them
// with the workbench's screen drawn again; SIGTERM to the script then ends
// the workbench with its saves, and the shell sees the termination's
// status.
TEST(Run_Script_E2E, Keeps_Job_Control_And_Ends_With_The_Saves_On_Sigterm) {
   Workbench_Fixture fixture(Workbench_Fixture::Usage_Program::NONE);
   const auto& dir = fixture.Directory();
   const Test_Support::Quit_Saves_Fixture saves(dir);
   const Run_Tree tree(fixture.Home() / "tree");
   auto options = fixture.Program_Session("/bin/bash", {"--norc", "--noprofile", "-i"});
   const char* path = std::getenv("PATH");
   options.Environment["PATH"] = tree.Stubs().string() + ":" + (path ? path : "/usr/bin:/bin");
   options.Environment["BRACKMOOR_SKIP_PACKAGES"] = "1";
   Tmux_Session session(options);
   const auto run = [&](const std::string& line) {
      session.Type(line);
      session.Send_Keys({"Enter"});
   };
   run("PS1='job$ '");
   run(Test_Support::Shell_Quote(tree.Script().string()));
   Fixture::Wait_For_Shell(session);
   const auto workbench = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(workbench) << "no workbench process";
   const pid_t script = Parent_Of(*workbench);

   session.Send_Keys({"C-z"});
   ASSERT_TRUE(session.Wait_For_Text("Stopped")) << session.Screen();
   run("clear; fg");
   ASSERT_TRUE(session.Wait_For_Text("Greetings")) << session.Screen();
   EXPECT_TRUE(Alive(script));

   ASSERT_EQ(::kill(script, SIGTERM), 0);
   EXPECT_TRUE(Test_Support::Wait_For_Process_End(*workbench)) << session.Screen();
   ASSERT_TRUE(session.Wait_For_Text("job$")) << session.Screen();
   run("echo status $?");
   EXPECT_TRUE(session.Wait_For_Text("status 143")) << session.Screen();
   EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt")) << "no saves";
   EXPECT_TRUE(fs::is_regular_file(dir / "Projects.lst")) << "no saves";
   saves.Expect_Saved();
}

// The workbench may end with the cursor after a text of its last line, as
// after its question on a confirmed quit: the line the script says then
// starts a line of its own, at column 1, whether the workbench ended on its
// quit or on a SIGTERM the script passed on.
TEST(Run_Script_E2E, The_Install_Line_After_The_Workbench_Starts_At_Column_One) {
   for (const bool quit : {true, false}) {
      SCOPED_TRACE(quit ? "a confirmed quit" : "a SIGTERM passed on");
      Workbench_Fixture fixture(Workbench_Fixture::Usage_Program::NONE);
      const Run_Tree tree(fixture.Home() / "tree");
      Tmux_Session session(Script_Session(fixture, tree));
      Fixture::Wait_For_Shell(session);
      if (quit) {
         ASSERT_EQ(Test_Support::Confirm_Quit(session), std::optional<int>(0)) << session.Screen();
      } else {
         const auto workbench = session.Wait_For_Process("brackmoor");
         ASSERT_TRUE(workbench) << "no workbench process";
         ASSERT_EQ(::kill(Parent_Of(*workbench), SIGTERM), 0);
         ASSERT_EQ(session.Wait_For_Exit(), std::optional<int>(128 + SIGTERM)) << session.Screen();
      }
      const std::string said = "run: installed the CPU-usage program as " +
                               (fixture.Home() / "bin" / "zem_cpu").string();
      // Said twice; the second time is the last thing on the screen, a
      // line of its own.
      ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
         const auto first = raw.find(said);
         return first != std::string::npos && raw.find(said, first + 1) != std::string::npos;
      })) << session.Raw_Output();
      EXPECT_TRUE(session.Wait_For([&](const std::string& s) {
         auto lines = Fixture::Lines(s);
         while (!lines.empty() && lines.back().empty()) lines.pop_back();
         return !lines.empty() && lines.back() == said;
      })) << session.Screen();
   }
}

// HOME is text from outside: on a terminal the script says it with its
// control characters in caret form, so that a title request and a hidden
// cursor in it leave the terminal's title and cursor as they were.
TEST(Run_Script_E2E, A_Hostile_Home_Leaves_The_Terminal_Title_And_Cursor_As_They_Were) {
   Workbench_Fixture fixture(Workbench_Fixture::Usage_Program::NONE);
   const Run_Tree tree(fixture.Home() / "tree");
   const fs::path home = fixture.Home() / "h\x1b]0;PWNED\a\x1b[?25l";
   fs::create_directories(home);
   auto options = Script_Session(fixture, tree);
   options.Environment["HOME"] = home.string();
   Tmux_Session session(options);
   Fixture::Wait_For_Shell(session);
   ASSERT_EQ(Test_Support::Confirm_Quit(session), std::optional<int>(0)) << session.Screen();
   const std::string said = "run: installed the CPU-usage program as " +
                            (fixture.Home() / "h^[]0;PWNED^G^[[?25l" / "bin" / "zem_cpu").string();
   ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
      const auto first = raw.find(said);
      return first != std::string::npos && raw.find(said, first + 1) != std::string::npos;
   })) << session.Raw_Output();
   EXPECT_TRUE(fs::exists(home / "bin" / "zem_cpu")) << "installed under HOME itself";
   EXPECT_EQ(session.Raw_Output().find("PWNED\a"), std::string::npos);
   EXPECT_EQ(session.Pane_Title(), session.Untitled());
   EXPECT_TRUE(session.Cursor_Visible());
}

}  // namespace
