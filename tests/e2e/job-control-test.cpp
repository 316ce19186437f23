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

#include "runtime/signal-table.hpp"
#include "support/e2e-fixture.hpp"
#include "support/job-shell.hpp"
#include "support/project-fixture.hpp"
#include "support/quit-saves-fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Test_Support::All_In_State;
using Test_Support::Job_Shell;
using Test_Support::Read_File;
using Test_Support::Shell_Quote;
using Test_Support::State;
using Test_Support::Threads_Of;
using Test_Support::Tmux_Session;
using Test_Support::Wait_For_State;
using Test_Support::Workbench_Fixture;
using Fixture = Workbench_Fixture;

// How long an ending signal may take to end the workbench.
constexpr auto Ending_Bound = 2s;

// Ctrl-Z stops the workbench and gives the shell its terminal; `kill %1`
// (the termination and a SIGCONT) then ends it with its saves.
TEST(Job_Control_E2E, A_Stopped_Workbench_Ends_With_Its_Saves_On_Kill) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   const Test_Support::Quit_Saves_Fixture saves(dir);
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
   saves.Expect_Saved();
}

// `bg` alone continues the workbench in the background, where it stops
// again at once without changing the terminal's settings or drawing, as a
// full-screen program does; `fg` gives it the terminal back. The stop lasts
// past a tick of the shell mode's prompt, which falls due at the continue
// and, with no usage program to wait for, would draw at once.
TEST(Job_Control_E2E, Bg_Stops_The_Workbench_Again_And_Leaves_The_Terminal_As_It_Was) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   fs::remove(fixture.Home() / "bin" / "zem_cpu");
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
   shell.Run("sleep 1.5; bg");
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
   const std::string screen = shell.Session().Screen();
   EXPECT_EQ(screen.find("XTERM:", screen.rfind("; bg")), std::string::npos)
       << "the workbench drew in the background:\n"
       << screen;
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

namespace {

// The shell's status of its last job, written to a file and read back.
std::string Last_Status(Job_Shell& shell, const fs::path& file) {
   shell.Run("echo $? > " + Shell_Quote(file.string()));
   return shell.Wait_For_Line_In(file);
}

// How the workbench is started from the shell, so that its job holds more
// than its own process.
struct Job_Case {
   const char* Name;
   const char* Wrapper;  // a script beside the fixture that runs it, or none
   const char* Command;  // the command line, %W the workbench (or the wrapper)
   bool Background;      // started with &, stopped before it draws
};

void PrintTo(const Job_Case& row, std::ostream* out) {
   *out << row.Name;
}

class Whole_Job : public ::testing::TestWithParam<Job_Case> {};

// A stop stops the whole job: `bg` shows it stopped again, and `fg`
// continues it whole, its screen back (the shell's greeting, drawn again
// on a screen the shell cleared) and its keys taken; a confirmed quit then
// saves and ends with status 0.
TEST_P(Whole_Job, Stops_And_Continues_Whole_Under_Bg_And_Fg) {
   const Job_Case& row = GetParam();
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   const Test_Support::Quit_Saves_Fixture saves(dir);
   Job_Shell shell(fixture);
   std::string program = shell.Workbench();
   if (row.Wrapper[0] != '\0') {
      const fs::path wrapper = fixture.Home() / "wrapper";
      Test_Support::Write_File(wrapper, std::string("#!/bin/sh\n") + row.Wrapper + "\n");
      fs::permissions(wrapper, fs::perms::owner_all);
      program = Shell_Quote(wrapper.string());
      shell.Run("export WORKBENCH=" + shell.Workbench());
   }
   std::string command = row.Command;
   command.replace(command.find("%W"), 2, program);
   shell.Run(command);
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process\n" << shell.Session().Screen();
   // The shell tells that the whole job stopped, before a prompt: once for
   // the start in the background, twice for Ctrl-Z and then `bg`. Counted
   // in all the shell wrote: in a job of several processes the shell may
   // tell of the Ctrl-Z before the workbench has handed the screen back,
   // whose line below the screen then comes after it, and the prompts typed
   // below push that first report off the top of the screen.
   const auto told_stopped = [&](int times) {
      const auto stops = [times](const std::string& output) {
         int count = 0;
         for (auto at = output.find("Stopped"); at != std::string::npos;
              at = output.find("Stopped", at + 1)) {
            ++count;
         }
         return count >= times;
      };
      for (int round = 0; round < 40; ++round) {
         shell.Run("");
         if (shell.Session().Wait_For_Raw(stops, 500ms)) return true;
      }
      return false;
   };
   if (row.Background) {
      ASSERT_TRUE(told_stopped(1)) << shell.Session().Screen() << Threads_Of(*pid);
   } else {
      Fixture::Wait_For_Shell(shell.Session());
      shell.Session().Send_Keys({"C-z"});
      ASSERT_TRUE(shell.Session().Wait_For_Text("Stopped")) << shell.Session().Screen();
      shell.Run("bg");
      ASSERT_TRUE(told_stopped(2)) << shell.Session().Screen() << Threads_Of(*pid);
   }
   ASSERT_TRUE(Wait_For_State(*pid, 'T')) << Threads_Of(*pid);
   // Continued in the foreground, it draws its screen on the one the shell
   // cleared, and takes its keys at once.
   shell.Run("clear; fg");
   ASSERT_TRUE(shell.Session().Wait_For_Text("Greetings")) << shell.Session().Screen();
   shell.Session().Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("Realy quit ?")) << shell.Session().Screen();
   shell.Session().Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid)) << shell.Session().Screen();
   EXPECT_EQ(Last_Status(shell, dir / "status"), "0\n") << shell.Session().Screen();
   saves.Expect_Saved();
}

INSTANTIATE_TEST_SUITE_P(
    Job_Control_E2E, Whole_Job,
    ::testing::Values(Job_Case{"In_A_Pipeline", "", "%W | tee log", false},
                      Job_Case{"Behind_A_Wrapper", "\"$WORKBENCH\"", "%W", false},
                      Job_Case{"Behind_A_Wrapper_Started_In_The_Background", "\"$WORKBENCH\"",
                               "%W &", true}),
    [](const ::testing::TestParamInfo<Job_Case>& info) { return std::string(info.param.Name); });

// Ctrl-C and Ctrl-Z in one write: the interrupt begins the ending, and the
// stop that follows it neither stops the workbench nor keeps its job
// stopped; it ends with its saves within the bound.
TEST(Job_Control_E2E, A_Stop_After_The_Interrupt_Does_Not_Stop_The_Ending) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   const Test_Support::Quit_Saves_Fixture saves(dir);
   Job_Shell shell(fixture);
   shell.Run(shell.Workbench());
   Fixture::Wait_For_Shell(shell.Session());
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   Fixture::Switch(shell.Session(), "F1", "#");
   shell.Session().Type("\x03\x1a");
   EXPECT_TRUE(Test_Support::Wait_For_Process_End(*pid, Ending_Bound))
       << "state " << State(*pid) << "\n"
       << shell.Session().Screen();
   EXPECT_EQ(Last_Status(shell, dir / "status"), "130\n") << shell.Session().Screen();
   saves.Expect_Saved();
}

// Ctrl-\ while a program of the shell mode runs is that program's: it
// ends, and the workbench goes on.
TEST(Job_Control_E2E, Ctrl_Backslash_Ends_The_Foreground_Program_Alone) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Job_Shell shell(fixture);
   shell.Run(shell.Workbench());
   Fixture::Wait_For_Shell(shell.Session());
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   shell.Session().Type("sleep 100");
   shell.Session().Send_Keys({"Enter"});
   const auto sleep = shell.Session().Wait_For_Process("sleep", pid);
   ASSERT_TRUE(sleep) << shell.Session().Screen();
   shell.Session().Send_Keys({"C-\\"});
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*sleep)) << shell.Session().Screen();
   shell.Session().Type("echo still here");
   shell.Session().Send_Keys({"Enter"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("\nstill here\n")) << shell.Session().Screen();
   EXPECT_NE(State(*pid), 0);
   EXPECT_FALSE(fs::exists(dir / "zem-logs.txt")) << "the quit ran";
   shell.Session().Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("Realy quit ?")) << shell.Session().Screen();
   shell.Session().Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid));
   EXPECT_EQ(Last_Status(shell, dir / "status"), "0\n") << shell.Session().Screen();
}

// Limits of the system: a save over the file-size limit is a failed save,
// reported, and the others are made; with no signal queue left, SIGTERM
// still ends the workbench with its saves.
TEST(Job_Control_E2E, A_Save_Over_The_File_Size_Limit_Is_Reported_And_The_Others_Made) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   std::string list;
   for (int n = 0; list.size() < 2048; ++n) {
      Project_Fixture::Make_Project(dir, "p" + std::to_string(n), "1.0.0a");
      list += "p" + std::to_string(n) + "-1.0.0a  0.00000000000000000E+00\n";
   }
   Test_Support::Write_File(dir / "Projects.lst", list);
   Job_Shell shell(fixture);
   shell.Run("ulimit -f 1; " + shell.Workbench() + " 2> errors.txt");
   Fixture::Wait_For_Shell(shell.Session());
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   ASSERT_EQ(::kill(*pid, SIGTERM), 0);
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid, Ending_Bound)) << shell.Session().Screen();
   EXPECT_EQ(Last_Status(shell, dir / "status"), "143\n") << shell.Session().Screen();
   EXPECT_NE(Read_File(dir / "errors.txt").find("Projects.lst"), std::string::npos)
       << Read_File(dir / "errors.txt");
   EXPECT_EQ(Read_File(dir / "Projects.lst"), list);
   EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt"));
   for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
   }
}

TEST(Job_Control_E2E, With_No_Signal_Queue_Left_Sigterm_Ends_It_With_Its_Saves) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   const Test_Support::Quit_Saves_Fixture saves(dir);
   Job_Shell shell(fixture);
   shell.Run("ulimit -i 0; " + shell.Workbench());
   Fixture::Wait_For_Shell(shell.Session());
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   ASSERT_EQ(::kill(*pid, SIGTERM), 0);
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid, Ending_Bound)) << Threads_Of(*pid);
   EXPECT_EQ(Last_Status(shell, dir / "status"), "143\n") << shell.Session().Screen();
   saves.Expect_Saved();
}

}  // namespace

namespace {

// ------------------------------------------------ the signal table

// What a signal sent from outside does, as the user sees it.
enum class Expect_Enum : std::uint8_t {
   QUITS,    // saves, hands the terminal back, ends with 128 + n
   GOES_ON,  // takes its keys, saves nothing; a confirmed quit later ends with 0
   STOPS,    // the whole job stops; `fg` continues it, and it goes on
};

// The phases a signal can find the workbench in, from a shell with job
// control. While it quits, see the tests of the quit's own; in the
// background, the tests of `&` and `bg` above.
enum class Sent_In_Enum : std::uint8_t { RUNNING, PROGRAM, STOPPED };

struct Signal_Row {
   std::string Name;
   int Signal;
   Expect_Enum Running, Program, Stopped;  // stopped: once `fg` continues it
};

void PrintTo(const Signal_Row& row, std::ostream* out) {
   *out << row.Name;
}

std::vector<Signal_Row> Signal_Rows() {
   using E = Expect_Enum;
   std::vector<Signal_Row> rows{
       {"INT", SIGINT, E::QUITS, E::GOES_ON, E::QUITS},
       {"QUIT", SIGQUIT, E::QUITS, E::GOES_ON, E::QUITS},
       {"TERM", SIGTERM, E::QUITS, E::QUITS, E::QUITS},
       {"HUP", SIGHUP, E::QUITS, E::QUITS, E::QUITS},
       {"TSTP", SIGTSTP, E::STOPS, E::STOPS, E::GOES_ON},
       {"TTIN", SIGTTIN, E::STOPS, E::STOPS, E::GOES_ON},
       {"TTOU", SIGTTOU, E::STOPS, E::STOPS, E::GOES_ON},
       {"CONT", SIGCONT, E::GOES_ON, E::GOES_ON, E::GOES_ON},
       {"PIPE", SIGPIPE, E::GOES_ON, E::GOES_ON, E::GOES_ON},
       {"XFSZ", SIGXFSZ, E::GOES_ON, E::GOES_ON, E::GOES_ON},
       {"RTMIN_2", SIGRTMIN + 2, E::GOES_ON, E::GOES_ON, E::GOES_ON},
   };
   for (auto [name, number] :
        std::initializer_list<std::pair<const char*, int>>{{"USR1", SIGUSR1},
                                                           {"USR2", SIGUSR2},
                                                           {"ALRM", SIGALRM},
                                                           {"VTALRM", SIGVTALRM},
                                                           {"PROF", SIGPROF},
                                                           {"IO", SIGIO},
                                                           {"PWR", SIGPWR},
                                                           {"STKFLT", SIGSTKFLT},
                                                           {"XCPU", SIGXCPU},
                                                           {"RTMIN", SIGRTMIN},
                                                           {"RTMAX", SIGRTMAX}}) {
      rows.push_back({name, number, E::QUITS, E::QUITS, E::QUITS});
   }
   return rows;
}

std::string Case_Name(const ::testing::TestParamInfo<std::tuple<Signal_Row, Sent_In_Enum>>& info) {
   static const char* const phases[] = {"Running", "Program", "Stopped"};
   return std::get<0>(info.param).Name + "_" + phases[static_cast<int>(std::get<1>(info.param))];
}

class Signal_Table : public ::testing::TestWithParam<std::tuple<Signal_Row, Sent_In_Enum>> {};

// Every signal whose default would end or stop the workbench, sent from
// outside in each phase: no ending skips the saves, a stop stops the whole
// job, and what is ignored leaves the workbench taking its keys.
TEST_P(Signal_Table, Has_Its_Outcome) {
   const auto& [row, phase] = GetParam();
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   const Test_Support::Quit_Saves_Fixture saves(dir);
   Job_Shell shell(fixture);
   shell.Run("stty -g > mode-before");
   const std::string mode_before = shell.Wait_For_Line_In(dir / "mode-before");
   ASSERT_NE(mode_before, "");
   shell.Run(shell.Workbench());
   Fixture::Wait_For_Shell(shell.Session());
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";

   Expect_Enum expect = row.Running;
   std::optional<pid_t> sleep;
   if (phase == Sent_In_Enum::PROGRAM) {
      expect = row.Program;
      shell.Session().Type("sleep 30");
      shell.Session().Send_Keys({"Enter"});
      sleep = shell.Session().Wait_For_Process("sleep", pid);
      ASSERT_TRUE(sleep) << shell.Session().Screen();
   } else if (phase == Sent_In_Enum::STOPPED) {
      expect = row.Stopped;
      ASSERT_EQ(::kill(*pid, SIGTSTP), 0);
      ASSERT_TRUE(Wait_For_State(*pid, 'T')) << Threads_Of(*pid);
      ASSERT_TRUE(shell.Session().Wait_For_Text("Stopped")) << shell.Session().Screen();
   }
   ASSERT_EQ(::kill(*pid, row.Signal), 0);
   if (phase == Sent_In_Enum::STOPPED) shell.Run("fg");

   if (expect == Expect_Enum::QUITS) {
      ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid, Ending_Bound))
          << Threads_Of(*pid) << shell.Session().Screen();
      EXPECT_EQ(Last_Status(shell, dir / "status"), std::to_string(128 + row.Signal) + "\n");
      saves.Expect_Saved();
      shell.Run("stty -g > mode-after");
      EXPECT_EQ(shell.Wait_For_Line_In(dir / "mode-after"), mode_before);
      return;
   }
   if (expect == Expect_Enum::STOPS) {
      ASSERT_TRUE(Wait_For_State(*pid, 'T')) << Threads_Of(*pid);
      if (sleep) {
         ASSERT_TRUE(Wait_For_State(*sleep, 'T')) << "the job is not stopped whole";
      }
      ASSERT_TRUE(shell.Session().Wait_For_Text("Stopped")) << shell.Session().Screen();
      shell.Run("stty -g > mode-stopped");
      EXPECT_EQ(shell.Wait_For_Line_In(dir / "mode-stopped"), mode_before)
          << "the terminal's mode was not handed back";
      shell.Run("fg");
   }
   if (sleep) {
      ASSERT_EQ(::kill(*sleep, SIGKILL), 0);
   }
   shell.Session().Type("echo alive");
   shell.Session().Send_Keys({"Enter"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("\nalive\n")) << shell.Session().Screen();
   EXPECT_FALSE(fs::exists(dir / "zem-logs.txt")) << "the quit ran";
   shell.Session().Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("Realy quit ?")) << shell.Session().Screen();
   shell.Session().Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid)) << shell.Session().Screen();
   EXPECT_EQ(Last_Status(shell, dir / "status"), "0\n") << shell.Session().Screen();
   shell.Run("stty -g > mode-after");
   EXPECT_EQ(shell.Wait_For_Line_In(dir / "mode-after"), mode_before);
}

INSTANTIATE_TEST_SUITE_P(Job_Control_E2E, Signal_Table,
                         ::testing::Combine(::testing::ValuesIn(Signal_Rows()),
                                            ::testing::Values(Sent_In_Enum::RUNNING,
                                                              Sent_In_Enum::PROGRAM,
                                                              Sent_In_Enum::STOPPED)),
                         Case_Name);

// The README's signal table is the code's, row by row.
TEST(Job_Control_E2E, The_Readme_Holds_The_Codes_Signal_Table) {
   const std::string readme = Read_File(fs::path(BRACKMOOR_SOURCE_DIR) / "README.md");
   for (const auto& row : Runtime::Signal_Table::Rows()) {
      const std::string line = Runtime::Signal_Table::Table_Line(row) + "\n";
      EXPECT_NE(readme.find("\n" + line), std::string::npos) << "README lacks:\n" << line;
   }
}

}  // namespace

namespace {

// Ctrl-Z hands the terminal back as the quit does: the colours reset and
// the cursor at the start of a line below the screen, where the shell
// writes in its own colours.
TEST(Job_Control_E2E, Ctrl_Z_Hands_The_Shell_A_Line_Of_Its_Own_In_Its_Colours) {
   Workbench_Fixture fixture;
   Job_Shell shell(fixture);
   shell.Run(shell.Workbench());
   Fixture::Wait_For_Shell(shell.Session());
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   Fixture::Switch(shell.Session(), "F1", "#");
   shell.Session().Send_Keys({"C-z"});
   ASSERT_TRUE(shell.Session().Wait_For_Raw_Text("Stopped")) << shell.Session().Screen();
   const std::string raw = shell.Session().Raw_Output();
   const auto stopped = raw.rfind("Stopped");
   const auto handed = raw.rfind("\x1b[0m\x1b[67;1H\r\n", stopped);
   ASSERT_NE(handed, std::string::npos) << "no hand-back before the shell's output";
   EXPECT_EQ(raw.substr(handed).find("\x1b[3"), std::string::npos)
       << "the workbench set a colour after its hand-back";
   shell.Run("fg");
   shell.Session().Send_Keys({"F10"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("Main menu")) << shell.Session().Screen();
   shell.Session().Send_Keys({"Escape", "Escape", "Escape", "Escape"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("Realy quit ?")) << shell.Session().Screen();
   shell.Session().Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid));
}

// `fg` draws the whole screen again, both modes as they were, on a screen
// the shell cleared while the workbench was stopped; then its keys work.
TEST(Job_Control_E2E, Fg_Draws_Both_Modes_Again) {
   Workbench_Fixture fixture;
   Job_Shell shell(fixture);
   shell.Run(shell.Workbench());
   Fixture::Wait_For_Shell(shell.Session());
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   // F5 first: its mode is drawn before the sequence's last byte is read,
   // and a Ctrl-Z meanwhile would have the terminal drop that byte (a signal
   // key flushes unread input), leaving the key loop to take the next key's
   // Escape in its place. F1's sequence is read whole before its drawing.
   Fixture::Switch(shell.Session(), "F5", "Moneybox DealIn");
   Fixture::Switch(shell.Session(), "F1", "Obj = null");
   shell.Session().Send_Keys({"C-z"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("Stopped")) << shell.Session().Screen();
   shell.Run("clear; fg");
   const auto both_drawn = [](const std::string& screen) {
      return Fixture::Has(screen, "Moneybox DealIn") && Fixture::Has(screen, "Obj = null") &&
             !Fixture::Has(screen, "Stopped");
   };
   ASSERT_TRUE(shell.Session().Wait_For(both_drawn)) << shell.Session().Screen();
   shell.Session().Send_Keys({"F10"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("Main menu")) << shell.Session().Screen();
   shell.Session().Send_Keys({"Escape", "Escape", "Escape", "Escape"});
   ASSERT_TRUE(shell.Session().Wait_For_Text("Realy quit ?")) << shell.Session().Screen();
   shell.Session().Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid));
}

}  // namespace
