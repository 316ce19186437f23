#include "runtime/terminal-mode.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The state letter of /proc/PID/stat, or 0.
char State_Of(pid_t pid) {
   std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
   std::string line;
   if (!std::getline(stat, line)) return 0;
   const auto close = line.rfind(')');
   return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

bool Becomes(pid_t pid, const std::function<bool(char)>& wanted) {
   const auto deadline = std::chrono::steady_clock::now() + 10s;
   while (std::chrono::steady_clock::now() < deadline) {
      if (wanted(State_Of(pid))) return true;
      std::this_thread::sleep_for(1ms);
   }
   return false;
}

bool Stopped_State(char state) {
   return state == 'T' || state == 't';
}

// The next change of a child (its end or its stop), within a bound: a job
// that is never continued again must fail the test, not hang it.
std::optional<int> Next_Status(pid_t pid) {
   const auto deadline = std::chrono::steady_clock::now() + 10s;
   while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t changed = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
      if (changed == pid) return status;
      if (changed < 0) return std::nullopt;
      std::this_thread::sleep_for(1ms);
   }
   return std::nullopt;
}

// As the workbench has them: the stops and the continue blocked in every
// thread, taken by the signals' thread.
void Block_Job_Signals() {
   sigset_t set;
   sigemptyset(&set);
   for (int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigaddset(&set, signal_number);
   ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

// The workbench's side, in a process of its own: a stop sent to it alone,
// maybe a continue after it, then the stop taken. Ends with 0.
[[noreturn]] void Workbench(bool continued_first) {
   Block_Job_Signals();
   ::kill(::getpid(), SIGTSTP);
   if (continued_first) ::kill(::getpid(), SIGCONT);
   Runtime::Terminal_Mode::Stop_For_Job_Control(SIGTSTP);
   sigset_t pending;
   sigemptyset(&pending);
   ::sigpending(&pending);
   ::_exit(sigismember(&pending, SIGTSTP) == 1 ? 2 : 0);
}

// A job of two processes, as a script that runs the workbench makes: the
// script leads the job's process group and waits for the workbench.
pid_t Start_Script_Job(bool continued_first) {
   const pid_t script = ::fork();
   if (script != 0) return script;
   ::setpgid(0, 0);
   const pid_t workbench = ::fork();
   if (workbench == 0) Workbench(continued_first);
   int status = 0;
   while (::waitpid(workbench, &status, 0) < 0) {
   }
   ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
}

// A stop sent to the workbench alone stops its whole job (the script the
// shell waits for included); a continue sent after the stop, before the
// workbench took it, wins: no process of the job stops after it.
TEST(Terminal_Mode, A_Stop_Stops_The_Script_Too_And_A_Continue_After_It_Wins) {
   {
      SCOPED_TRACE("stopped, then continued");
      const pid_t script = Start_Script_Job(false);
      const auto stopped = Next_Status(script);
      ASSERT_TRUE(stopped && WIFSTOPPED(*stopped)) << "the script was not stopped";
      ASSERT_EQ(::kill(-script, SIGCONT), 0);
      auto ended = Next_Status(script);
      while (ended && WIFSTOPPED(*ended)) ended = Next_Status(script);
      ASSERT_TRUE(ended) << "the job was left stopped";
      EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << *ended;
   }
   {
      SCOPED_TRACE("continued before the stop was taken");
      const pid_t script = Start_Script_Job(true);
      const auto ended = Next_Status(script);
      ASSERT_TRUE(ended);
      if (WIFSTOPPED(*ended)) {
         ::kill(-script, SIGKILL);
         (void)Next_Status(script);
         FAIL() << "the job was stopped after its continue";
      }
      EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << *ended;
   }
}

// A program the workbench started is part of its job: it stops with it and
// goes on when the workbench is continued, though the continue was sent to
// the workbench alone.
TEST(Terminal_Mode, A_Stop_Takes_The_Workbenchs_Programs_Along_And_Continues_Them) {
   const pid_t workbench = ::fork();
   if (workbench == 0) {
      ::setpgid(0, 0);
      const pid_t program = ::fork();
      if (program == 0) {
         for (;;) ::pause();
      }
      Block_Job_Signals();
      ::kill(::getpid(), SIGTSTP);
      Runtime::Terminal_Mode::Stop_For_Job_Control(SIGTSTP);
      const bool going_on = Becomes(program, [](char state) { return !Stopped_State(state); });
      ::kill(program, SIGKILL);
      ::_exit(going_on ? 0 : 3);
   }
   const auto stopped = Next_Status(workbench);
   ASSERT_TRUE(stopped && WIFSTOPPED(*stopped)) << "the workbench was not stopped";
   // Its program is its only child.
   std::ifstream children("/proc/" + std::to_string(workbench) + "/task/" +
                          std::to_string(workbench) + "/children");
   pid_t program = 0;
   children >> program;
   ASSERT_GT(program, 0);
   EXPECT_TRUE(Becomes(program, Stopped_State)) << "its program was not stopped";
   ASSERT_EQ(::kill(workbench, SIGCONT), 0);
   const auto ended = Next_Status(workbench);
   ASSERT_TRUE(ended);
   EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0)
       << "its program was left stopped: " << *ended;
}

// Where the system would discard the stop (a group with no parent outside
// it in its session), nothing stops and the stop is not left pending.
TEST(Terminal_Mode, An_Orphaned_Group_Is_Not_Stopped) {
   const pid_t workbench = ::fork();
   if (workbench == 0) {
      ::setsid();
      Workbench(false);
   }
   const auto ended = Next_Status(workbench);
   ASSERT_TRUE(ended);
   if (WIFSTOPPED(*ended)) {
      ::kill(workbench, SIGKILL);
      (void)Next_Status(workbench);
      FAIL() << "an orphaned group was stopped";
   }
   EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << *ended;
}

}  // namespace
