// A stop and the continue after it, as quickly as a shell or a user can
// send them: the continue always wins, the workbench is never stopped after
// it, and an ending signal after it ends the workbench with its saves. The
// machine's CPUs are kept busy meanwhile, as the races show up there.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e-fixture.hpp"
#include "support/job-shell.hpp"
#include "support/quit-saves-fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Test_Support::Job_Shell;
using Test_Support::Shell_Quote;
using Test_Support::State;
using Test_Support::Threads_Of;
using Test_Support::Wait_For_State;
using Test_Support::Workbench_Fixture;
using Fixture = Workbench_Fixture;

// Busy loops on every CPU the test may use, one more than there are, for
// as long as it lives: the workbench's threads wait for their turns.
class Busy_CPUs {
 public:
   Busy_CPUs() {
      cpu_set_t allowed;
      CPU_ZERO(&allowed);
      const int cpus =
          ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 2;
      for (int made = 0; made <= cpus; ++made) {
         const pid_t pid = ::fork();
         if (pid == 0) {
            // Below the tests' own processes, so that the tests running
            // beside this one still get most of the CPUs.
            (void)!::nice(10);
            for (;;) {
            }
         }
         if (pid > 0) pids_.push_back(pid);
      }
   }
   ~Busy_CPUs() {
      for (pid_t pid : pids_) ::kill(pid, SIGKILL);
      for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
   }
   Busy_CPUs(const Busy_CPUs&) = delete;
   Busy_CPUs& operator=(const Busy_CPUs&) = delete;

 private:
   std::vector<pid_t> pids_;
};

int Count(const std::string& text, const std::string& part) {
   int count = 0;
   for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
   return count;
}

pid_t Parent_Of(pid_t pid) {
   std::istringstream fields(Test_Support::Read_File("/proc/" + std::to_string(pid) + "/stat"));
   std::string skipped;
   std::getline(fields, skipped, ')');
   char state = 0;
   long parent = 0;
   fields >> state >> parent;
   return static_cast<pid_t>(parent);
}

std::string Tail(const std::string& raw) {
   std::string shown;
   for (char c : raw.substr(raw.size() > 1500 ? raw.size() - 1500 : 0)) {
      if (c == '\x1b')
         shown += "\\e";
      else if (c == '\r')
         shown += "\\r";
      else
         shown += c;
   }
   return shown;
}

// No thread of the process is stopped.
bool Running(pid_t pid) {
   return !Test_Support::All_In_State(pid, 'T') && State(pid) != 'T' && State(pid) != 0;
}

// Whether the process's group has its terminal (the fields of its stat
// line after the command's name: state, parent, group, session, terminal,
// the terminal's foreground group).
bool Has_Terminal(pid_t pid) {
   std::istringstream fields(Test_Support::Read_File("/proc/" + std::to_string(pid) + "/stat"));
   std::string skipped;
   std::getline(fields, skipped, ')');
   char state = 0;
   long parent = 0, group = 0, session = 0, terminal = 0, foreground = 0;
   fields >> state >> parent >> group >> session >> terminal >> foreground;
   return fields && group == foreground;
}

// Whether the workbench ended after an ending signal: "" once it has;
// "left stopped" as soon as it is seen stopped, as nothing continues it
// then and a stopped workbench never ends; "not ended" only after a bound
// long enough for a sanitizer's build under the load these tests make, for
// an end that is slow is no fault.
std::string End_After_Ending_Signal(pid_t pid) {
   const auto last = std::chrono::steady_clock::now() + 30s;
   for (;;) {
      const char state = State(pid);
      if (state == 0 || state == 'Z') return "";
      if (Test_Support::All_In_State(pid, 'T')) return "left stopped";
      if (std::chrono::steady_clock::now() > last) return "not ended";
      std::this_thread::sleep_for(10ms);
   }
}

// A script that runs the workbench as its child (no exec), so that its job
// holds two processes: Ctrl-Z stops the script at once, and the shell tells
// the job stopped before the workbench has taken its own stop. `fg` given
// as soon as the shell sees the job stopped continues it, and the
// workbench then never stops it again: its screen comes back every time
// (a stop after the `fg` would make the shell give one more), and a
// confirmed quit ends it with status 0.
TEST(Stop_Continue_E2E, Fg_At_Once_After_Ctrl_Z_Gets_The_Screen_Back_Every_Time) {
   constexpr int Rounds = 20;
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   const Test_Support::Quit_Saves_Fixture saves(dir);
   Job_Shell shell(fixture);
   const fs::path wrapper = fixture.Home() / "wrapper";
   Test_Support::Write_File(wrapper, "#!/bin/sh\n\"$WORKBENCH\"\n");
   fs::permissions(wrapper, fs::perms::owner_all);
   // The shell continues a stopped job itself, before it prompts, and
   // again each time the job stops (a stop inside a function does not
   // end it, as it would end a loop): `fg` comes at once, and says so
   // first.
   const fs::path at_once = dir / "fg-at-once";
   Test_Support::Write_File(at_once, "");
   // Its words are quoted apart, so that the definition's echo holds
   // neither.
   shell.Run("again() { stop=$?; if [ -e " + Shell_Quote(at_once.string()) +
             " ] && jobs %% >/dev/null 2>&1; then echo fg-''now; fg; again; "
             "else echo job-''end $stop; fi; }");
   shell.Run("PROMPT_COMMAND=again");
   shell.Run("export WORKBENCH=" + shell.Workbench());
   shell.Run(Shell_Quote(wrapper.string()));
   Fixture::Wait_For_Shell(shell.Session());
   const auto pid = shell.Session().Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   const Busy_CPUs busy;
   auto& session = shell.Session();
   for (int round = 1; round <= Rounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      session.Send_Keys({"C-z"});
      ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
         return Count(raw, "fg-now") >= round;
      })) << session.Screen();
      // Drawn whole again after that `fg`.
      ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
         return raw.find("Greetings", raw.rfind("fg-now")) != std::string::npos;
      })) << "the screen did not come back\n"
          << session.Screen() << Threads_Of(*pid) << "wrapper " << State(Parent_Of(*pid)) << "\n"
          << Tail(session.Raw_Output());
      ASSERT_TRUE(Running(*pid)) << Threads_Of(*pid);
   }
   // Stopped again after a `fg`, the shell would have given one more.
   std::this_thread::sleep_for(200ms);
   EXPECT_EQ(Count(session.Raw_Output(), "fg-now"), Rounds) << Tail(session.Raw_Output());
   fs::remove(at_once);
   session.Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(session.Wait_For_Text("Realy quit ?")) << session.Screen();
   session.Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid)) << session.Screen() << Threads_Of(*pid);
   EXPECT_TRUE(session.Wait_For_Raw_Text("job-end 0")) << session.Screen();
   EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt")) << "no saves";
   saves.Expect_Saved();
}

// `kill -TSTP` and `kill -CONT` sent to a workbench run by an interactive
// shell, no time and 2 ms apart, each round a workbench of its own: the
// continue wins. A workbench still running when it comes never stops on
// the TSTP after it; one stopped by then was continued outside the
// foreground, and may only have stopped again as a background job does
// (on SIGTTOU or SIGTTIN), never on the TSTP. A SIGTERM then
// (after `fg` where the job is stopped or in the background) ends it with
// 143 and its saves; it is never seen stopped on the way.
TEST(Stop_Continue_E2E, A_Continue_Soon_After_A_Stop_Wins_And_Sigterm_Then_Ends_It) {
   constexpr int Rounds_Per_Gap = 3;
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Job_Shell shell(fixture);
   auto& session = shell.Session();
   const Busy_CPUs busy;
   int round = 0;
   for (const auto gap : {0ms, 2ms}) {
      for (int of_gap = 0; of_gap < Rounds_Per_Gap; ++of_gap) {
         ++round;
         SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(gap.count()) +
                      " ms apart");
         const fs::path work = dir / ("r" + std::to_string(round));
         fs::create_directory(work);
         const Test_Support::Quit_Saves_Fixture saves(work);
         shell.Run("clear; cd " + Shell_Quote(work.string()) + " && " + shell.Workbench());
         ASSERT_TRUE(session.Wait_For_Text("Greetings tester!")) << session.Screen();
         const auto pid = session.Wait_For_Process("brackmoor");
         ASSERT_TRUE(pid) << "no workbench process";

         ASSERT_EQ(::kill(*pid, SIGTSTP), 0);
         if (gap.count() > 0) std::this_thread::sleep_for(gap);
         ASSERT_EQ(::kill(*pid, SIGCONT), 0);
         // Settled: running with its terminal, or stopped, for a while.
         std::this_thread::sleep_for(300ms);
         if (!Has_Terminal(*pid) || !Running(*pid)) {
            // Continued in the background, it stops at its next drawing
            // (the prompt's, every second): a loaded machine may take a while.
            ASSERT_TRUE(Wait_For_State(*pid, 'T', 10s) || Running(*pid))
                << "state " << State(*pid) << "\n"
                << Threads_Of(*pid) << Tail(session.Raw_Output());
            if (!Running(*pid)) {
               const fs::path jobs = work / "jobs";
               // In the POSIX mode the shell names the signal that stopped the job.
               shell.Run("set -o posix; jobs > " + Shell_Quote(jobs.string()) + "; set +o posix");
               const std::string told = shell.Wait_For_Line_In(jobs);
               EXPECT_NE(told.find("Stopped(SIGTT"), std::string::npos)
                   << "stopped on the TSTP after the continue: " << told;
            }
            shell.Run("fg");
            ASSERT_TRUE(session.Wait_For_Raw([&](const std::string&) {
               return Has_Terminal(*pid) && Running(*pid);
            })) << session.Screen()
                << Threads_Of(*pid) << Tail(session.Raw_Output());
         }
         ASSERT_EQ(::kill(*pid, SIGTERM), 0);
         ASSERT_EQ(End_After_Ending_Signal(*pid), "") << session.Screen() << Threads_Of(*pid);
         const fs::path status = work / "status";
         shell.Run("echo $? > " + Shell_Quote(status.string()));
         EXPECT_EQ(shell.Wait_For_Line_In(status), "143\n") << session.Screen();
         EXPECT_TRUE(fs::is_regular_file(work / "zem-logs.txt")) << "no saves";
         EXPECT_TRUE(fs::is_regular_file(work / "Projects.lst")) << "no saves";
         saves.Expect_Saved();
      }
   }
}

// The exit status the shell echoed after "ended-NAME ", once the line is
// whole; nothing before.
std::optional<int> Ended_Status(const std::string& raw, const std::string& name) {
   const std::string mark = "ended-" + name + " ";
   const auto at = raw.find(mark);
   if (at == std::string::npos) return std::nullopt;
   const auto end = raw.find("\r\n", at);
   if (end == std::string::npos) return std::nullopt;
   const std::string digits = raw.substr(at + mark.size(), end - at - mark.size());
   if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
   return std::stoi(digits);
}

// A SIGTERM that comes while the workbench hands the terminal back (40 to
// 180 ms after the key that confirms the quit, or while a failed start
// reports) changes none of the terminal's settings that the shell gets
// back: `stty -g` reads the same before and after, round after round.
// Every failed start is seen to have failed, whether the SIGTERM found the
// workbench or not: it never greeted, and ended with status 1, or with 143
// where the SIGTERM came first; where no SIGTERM was sent, with status 1
// and the error report.
class Hand_Back_Signal : public ::testing::TestWithParam<bool> {};

TEST_P(Hand_Back_Signal, Leaves_The_Terminals_Settings) {
   const bool failed_start = GetParam();
   const int rounds = failed_start ? 10 : 6;
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Job_Shell shell(fixture);
   auto& session = shell.Session();
   shell.Run("stty -g > " + Shell_Quote((dir / "mode-before").string()));
   const std::string before = shell.Wait_For_Line_In(dir / "mode-before");
   ASSERT_NE(before, "");
   std::minstd_rand delays(20261217);
   {
      for (int round = 1; round <= rounds; ++round) {
         SCOPED_TRACE(std::string(failed_start ? "a failed start" : "a confirmed quit") +
                      ", round " + std::to_string(round));
         const std::string name = (failed_start ? "f" : "q") + std::to_string(round);
         const fs::path work = dir / name;
         fs::create_directory(work);
         // A file where the archives' directory goes fails the start after
         // the workbench has taken the terminal; the quit's saves would make
         // that directory, and a failed start saves nothing.
         std::optional<Test_Support::Quit_Saves_Fixture> saves;
         if (failed_start) {
            Test_Support::Write_File(work / "Archives", "");
         } else {
            saves.emplace(work);
         }
         const std::size_t from = session.Raw_Output().size();
         const int greeted = Count(session.Raw_Output(), "Greetings tester!");
         const int asked = Count(session.Raw_Output(), "Realy quit ?");
         shell.Run("cd " + Shell_Quote(work.string()) + " && " + shell.Workbench() +
                   "; echo ended-''" + name + " $?");
         const auto delay = std::chrono::milliseconds(40 + delays() % 141);
         bool signalled = false;
         if (failed_start) {
            // Its report comes within moments of its start; gone by then,
            // it gets nothing.
            const auto pid = session.Wait_For_Process("brackmoor", std::nullopt, delay);
            signalled = pid && ::kill(*pid, SIGTERM) == 0;
         } else {
            ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
               return Count(raw, "Greetings tester!") > greeted;
            })) << session.Screen();
            const auto pid = session.Wait_For_Process("brackmoor");
            ASSERT_TRUE(pid) << "no workbench process";
            session.Send_Keys({"Escape", "Escape"});
            ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
               return Count(raw, "Realy quit ?") > asked;
            })) << session.Screen();
            session.Send_Keys({"Escape", "y"});
            std::this_thread::sleep_for(delay);
            ::kill(*pid, SIGTERM);
         }
         std::optional<int> status;
         ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
            status = Ended_Status(raw.substr(from), name);
            return status.has_value();
         })) << session.Screen();
         if (failed_start) {
            // A workbench that started greets, or, ended by the signal
            // before it did, saves its time log; a failed start does neither.
            const std::string output = session.Raw_Output().substr(from);
            const std::string shown = "status " + std::to_string(*status) + "\n" + Tail(output);
            ASSERT_EQ(Count(output, "Greetings tester!"), 0) << "greeted\n" << shown;
            ASSERT_FALSE(fs::exists(work / "zem-logs.txt")) << "saved\n" << shown;
            if (signalled) {
               // 143 where the SIGTERM came first, 1 where the failure did;
               // whether its report got out past the signal is not this
               // test's case.
               ASSERT_TRUE(*status == 1 || *status == 128 + SIGTERM) << shown;
            } else {
               ASSERT_EQ(*status, 1) << shown;
               ASSERT_NE(output.find("raised ZEM.SPEC_ERROR : Archives: Not a directory"),
                         std::string::npos)
                   << "no report\n"
                   << shown;
            }
         }
         const fs::path after = work / "mode-after";
         shell.Run("stty -g > " + Shell_Quote(after.string()));
         EXPECT_EQ(shell.Wait_For_Line_In(after), before);
      }
   }
}

INSTANTIATE_TEST_SUITE_P(Stop_Continue_E2E, Hand_Back_Signal, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                            return std::string(info.param ? "After_A_Failed_Start"
                                                          : "After_A_Confirmed_Quit");
                         });

}  // namespace
