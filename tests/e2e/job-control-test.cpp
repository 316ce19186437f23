// The workbench under a shell's job control, and with a program of its own
// running, when an ending signal comes: it ends with its saves whether it
// is stopped, in the background or waiting for a program, and it never
// changes the terminal of the shell that has it.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/e2e-fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Test_Support::Read_File;
using Test_Support::Shell_Quote;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Fixture = Workbench_Fixture;

// How long an ending signal may take to end the workbench.
constexpr auto Ending_Bound = 2s;

// The process's state as the system shows it ('T' stopped), or 0 when it
// is gone.
char State(pid_t pid) {
   std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
   std::string line;
   if (!std::getline(stat, line)) return 0;
   const auto close = line.rfind(')');
   return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// Each thread's state and what it waits in, for a failure's message.
std::string Threads_Of(pid_t pid) {
   std::string all;
   std::error_code error;
   for (const auto& task :
        fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      const pid_t tid = std::stoi(task.path().filename().string());
      std::ifstream comm(task.path() / "comm"), wchan(task.path() / "wchan");
      std::string name, waits;
      std::getline(comm, name);
      std::getline(wchan, waits);
      all += name + " " + State(tid) + " " + waits + "\n";
   }
   return all;
}

// Whether every thread of the process is in that state: a stop of the
// whole process is complete.
bool All_In_State(pid_t pid, char state) {
   std::error_code error;
   bool any = false;
   for (const auto& task :
        fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      if (State(std::stoi(task.path().filename().string())) != state) return false;
      any = true;
   }
   return any;
}

bool Wait_For_State(pid_t pid, char state, std::chrono::milliseconds timeout = 20s) {
   const auto deadline = std::chrono::steady_clock::now() + timeout;
   while (!All_In_State(pid, state)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(10ms);
   }
   return true;
}

// An interactive bash, with job control, in the fixture's directory.
class Job_Shell {
 public:
   explicit Job_Shell(const Workbench_Fixture& fixture)
       : fixture_(fixture),
         session_(fixture.Program_Session("/bin/bash", {"--norc", "--noprofile", "-i"})) {
      Run("PS1='job$ '");
   }
   // Types the command line and Enter.
   void Run(const std::string& line) {
      session_.Type(line);
      session_.Send_Keys({"Enter"});
   }
   // The file's content once the shell has written it whole (a line).
   std::string Wait_For_Line_In(const fs::path& file) {
      for (int look = 0; look < 1000; ++look) {
         std::error_code error;
         if (fs::exists(file, error)) {
            const std::string text = Read_File(file);
            if (!text.empty() && text.back() == '\n') return text;
         }
         std::this_thread::sleep_for(20ms);
      }
      return "";
   }
   std::string Workbench() const { return Shell_Quote(BRACKMOOR_BINARY); }
   Tmux_Session& Session() { return session_; }

 private:
   const Workbench_Fixture& fixture_;
   Tmux_Session session_;
};

// Ctrl-Z stops the workbench and gives the shell its terminal; `kill %1`
// (the termination and a SIGCONT) then ends it with its saves.
TEST(Job_Control_E2E, A_Stopped_Workbench_Ends_With_Its_Saves_On_Kill) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Job_Shell shell(fixture);
   shell.Run(shell.Workbench());
   Fixture::Wait_For_Shell(shell.Session());
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";

   shell.Session().Send_Keys({"C-z"});
   ASSERT_TRUE(Wait_For_State(*pid, 'T')) << "Ctrl-Z did not stop the workbench";
   ASSERT_TRUE(shell.Session().Wait_For_Text("Stopped")) << shell.Session().Screen();
   shell.Run("kill %1");
   EXPECT_TRUE(Test_Support::Wait_For_Process_End(*pid, Ending_Bound))
       << "state " << State(*pid) << "\n"
       << shell.Session().Screen();
   EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt"));
   EXPECT_TRUE(fs::is_regular_file(dir / "Projects.lst"));
}

// `bg` alone continues the workbench in the background, where it stops
// again at once without changing the terminal's settings, as a full-screen
// program does; `fg` gives it the terminal back.
TEST(Job_Control_E2E, Bg_Stops_The_Workbench_Again_And_Leaves_The_Terminal_As_It_Was) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Job_Shell shell(fixture);
   shell.Run("stty -g > mode-before");
   ASSERT_NE(shell.Wait_For_Line_In(dir / "mode-before"), "");
   shell.Run(shell.Workbench());
   Fixture::Wait_For_Shell(shell.Session());
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";

   shell.Session().Send_Keys({"C-z"});
   ASSERT_TRUE(Wait_For_State(*pid, 'T'));
   ASSERT_TRUE(shell.Session().Wait_For_Text("Stopped")) << shell.Session().Screen();
   shell.Run("bg");
   ASSERT_TRUE(shell.Session().Wait_For_Text("&")) << shell.Session().Screen();
   // Continued, then stopped again; the shell tells so before a prompt.
   const auto stops = [](const std::string& screen) {
      int count = 0;
      for (auto at = screen.find("Stopped"); at != std::string::npos;
           at = screen.find("Stopped", at + 1)) {
         ++count;
      }
      return count;
   };
   bool told = false;
   for (int round = 0; round < 40 && !told; ++round) {
      shell.Run("");
      told = shell.Session().Wait_For([&](const std::string& screen) { return stops(screen) >= 2; },
                                      500ms);
   }
   ASSERT_TRUE(told) << shell.Session().Screen() << Threads_Of(*pid);
   EXPECT_TRUE(Wait_For_State(*pid, 'T')) << Threads_Of(*pid);
   shell.Run("stty -g > mode-after");
   EXPECT_EQ(shell.Wait_For_Line_In(dir / "mode-after"), Read_File(dir / "mode-before"));

   // In the foreground again it has its own mode back: the Escapes reach
   // it one by one.
   shell.Run("fg");
   shell.Session().Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("Realy quit ?")) << shell.Session().Screen();
   shell.Session().Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid));
}

// Started with `&`, the workbench stops before it touches the terminal;
// `kill %1` ends it with the termination's status, the terminal untouched.
TEST(Job_Control_E2E, Started_In_The_Background_It_Ends_On_Kill_With_143) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Job_Shell shell(fixture);
   shell.Run("stty -g > mode-before; " + shell.Workbench() + " & pid=$!");
   ASSERT_NE(shell.Wait_For_Line_In(dir / "mode-before"), "");
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   ASSERT_TRUE(Wait_For_State(*pid, 'T')) << shell.Session().Screen();

   shell.Run("kill %1");
   EXPECT_TRUE(Test_Support::Wait_For_Process_End(*pid, Ending_Bound)) << shell.Session().Screen();
   shell.Run("wait $pid; echo $? > status; stty -g > mode-after");
   EXPECT_EQ(shell.Wait_For_Line_In(dir / "status"), "143\n") << shell.Session().Screen();
   EXPECT_EQ(shell.Wait_For_Line_In(dir / "mode-after"), Read_File(dir / "mode-before"));
   EXPECT_EQ(shell.Session().Screen().find("XTERM:"), std::string::npos)
       << "the workbench drew on the shell's terminal";
}

std::atomic<int> hang_ups{0};

void Count_Hang_Up(int) {
   ++hang_ups;
}

// A program started in the shell mode never holds the saves: SIGTERM makes
// them at once, then the program gets the hang-up, and both are gone
// within the bound; the test, which started the workbench, gets none.
TEST(Job_Control_E2E, A_Program_Of_The_Shell_Mode_Is_Hung_Up_After_The_Saves) {
   struct sigaction count {
   }, saved{};
   count.sa_handler = Count_Hang_Up;
   sigemptyset(&count.sa_mask);
   ::sigaction(SIGHUP, &count, &saved);
   hang_ups = 0;
   {
      Workbench_Fixture fixture;
      const auto& dir = fixture.Directory();
      Tmux_Session session(fixture.Session());
      Fixture::Wait_For_Shell(session);
      const auto workbench = session.Wait_For_Process("brackmoor");
      ASSERT_TRUE(workbench) << "no workbench process";
      session.Type("sleep 30");
      session.Send_Keys({"Enter"});
      const auto sleep = session.Wait_For_Process("sleep", workbench);
      ASSERT_TRUE(sleep) << session.Screen();

      ASSERT_EQ(::kill(*workbench, SIGTERM), 0);
      EXPECT_EQ(session.Wait_For_Exit(Ending_Bound), std::optional<int>(128 + SIGTERM));
      EXPECT_TRUE(Test_Support::Wait_For_Process_End(*sleep, Ending_Bound));
      EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt"));
      EXPECT_EQ(session.Mode_After(), session.Mode_Before());
   }
   ::sigaction(SIGHUP, &saved, nullptr);
   EXPECT_EQ(hang_ups, 0);
}

// The user's quit fails ("Projects.lst" a directory) while the output is
// stopped, so that its report waits for the terminal: SIGTERM still ends
// the workbench within the bound, with the failed quit's status.
TEST(Job_Control_E2E, A_Failed_Quit_With_Output_Stopped_Ends_On_A_Signal) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   fs::create_directory(dir / "Projects.lst");
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   const auto pid = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";

   session.Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(session.Wait_For_Text("Realy quit ?")) << session.Screen();
   session.Send_Keys({"C-s", "Escape", "Escape"});
   for (int look = 0; look < 1000 && !fs::exists(dir / "zem-logs.txt"); ++look) {
      std::this_thread::sleep_for(10ms);
   }
   ASSERT_TRUE(fs::exists(dir / "zem-logs.txt")) << "the quit made no saves";
   // The report waits for room: the process is still there.
   std::this_thread::sleep_for(100ms);
   ASSERT_NE(State(*pid), 0) << "the report did not wait for the stopped terminal";

   ASSERT_EQ(::kill(*pid, SIGTERM), 0);
   EXPECT_EQ(session.Wait_For_Exit(Ending_Bound), std::optional<int>(1));
}

}  // namespace
