#include "runtime/terminal-mode.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "runtime/ending-signals.hpp"
#include "runtime/errors.hpp"
#include "runtime/keyboard.hpp"
#include "runtime/output.hpp"
#include "runtime/processes.hpp"
#include "runtime/step-hook.hpp"
#include "support/stuck-outputs.hpp"

namespace {

using namespace std::chrono_literals;
using Runtime::Step_Hook::Step_Enum;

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
// maybe a continue after it, then the stop taken. Ends with 2 where the
// stop was left pending, else with what `after` gives (0 without it).
[[noreturn]] void Workbench(bool continued_first, const std::function<int()>& after = {}) {
   Block_Job_Signals();
   ::kill(::getpid(), SIGTSTP);
   if (continued_first) ::kill(::getpid(), SIGCONT);
   Runtime::Terminal_Mode::Stop_For_Job_Control(SIGTSTP);
   sigset_t pending;
   sigemptyset(&pending);
   ::sigpending(&pending);
   ::_exit(sigismember(&pending, SIGTSTP) == 1 ? 2 : after ? after() : 0);
}

// A program the workbench started, which waits for signals until killed.
pid_t Start_Idle_Program() {
   const pid_t program = ::fork();
   if (program == 0) {
      for (;;) ::pause();
   }
   return program;
}

// A job of two processes, as a script that runs the workbench makes: the
// script leads the job's process group and waits for the workbench.
pid_t Start_Script_Job() {
   const pid_t script = ::fork();
   if (script != 0) return script;
   ::setpgid(0, 0);
   const pid_t workbench = ::fork();
   if (workbench == 0) Workbench(false);
   int status = 0;
   while (::waitpid(workbench, &status, 0) < 0) {
   }
   ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
}

// A stop sent to the workbench alone stops its whole job (the script the
// shell waits for included), and the job goes on once continued.
TEST(Terminal_Mode, A_Stop_Stops_The_Script_Too) {
   const pid_t script = Start_Script_Job();
   const auto stopped = Next_Status(script);
   ASSERT_TRUE(stopped && WIFSTOPPED(*stopped)) << "the script was not stopped";
   ASSERT_EQ(::kill(-script, SIGCONT), 0);
   auto ended = Next_Status(script);
   while (ended && WIFSTOPPED(*ended)) ended = Next_Status(script);
   ASSERT_TRUE(ended) << "the job was left stopped";
   EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << *ended;
}

// A program the workbench started is part of its job: it stops with it and
// goes on when the workbench is continued, though the continue was sent to
// the workbench alone.
TEST(Terminal_Mode, A_Stop_Takes_The_Workbenchs_Programs_Along_And_Continues_Them) {
   const pid_t workbench = ::fork();
   if (workbench == 0) {
      ::setpgid(0, 0);
      const pid_t program = Start_Idle_Program();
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

// Adds to `seen` the stops and continues of a child that its parent has
// been told of and not taken yet, in order ("stopped", "continued"),
// without waiting; its end is left to wait for.
void Take_Stops_And_Continues(pid_t child, std::string& seen) {
   for (;;) {
      siginfo_t info{};
      if (::waitid(P_PID, child, &info, WSTOPPED | WCONTINUED | WNOHANG) != 0 || info.si_pid == 0) {
         return;
      }
      seen += seen.empty() ? "" : ", ";
      seen += info.si_code == CLD_CONTINUED ? "continued" : "stopped";
   }
}

// In the workbench's process: a stop it sends to `other` is let take effect
// before it goes on, so that a process it stops and continues at once is
// seen stopped by its parent, whose look could fall between the two.
void Let_The_Stop_Reach(pid_t other) {
   Runtime::Step_Hook::Testing::Hook = [other](Step_Enum step) {
      if (step == Step_Enum::JOB_STOP_SENT) (void)Becomes(other, Stopped_State);
   };
}

// What the job's other processes went through where a continue came
// before the workbench took a stop sent to it alone: "" where none was
// stopped or continued and the job ended well, else what happened.
std::string Other_Process_After_An_Early_Continue(bool other_is_the_script) {
   if (!other_is_the_script) {
      // A program the workbench started; the workbench is its parent.
      const pid_t workbench = ::fork();
      if (workbench == 0) {
         ::setpgid(0, 0);
         const pid_t program = Start_Idle_Program();
         Let_The_Stop_Reach(program);
         Workbench(true, [program] {
            std::string seen;
            Take_Stops_And_Continues(program, seen);
            ::kill(program, SIGKILL);
            return seen.empty() ? 0 : 3;
         });
      }
      const auto ended = Next_Status(workbench);
      if (!ended || WIFSTOPPED(*ended)) {
         ::kill(workbench, SIGKILL);
         (void)Next_Status(workbench);
         return ended ? "the workbench was stopped" : "the workbench did not end";
      }
      if (!WIFEXITED(*ended)) {
         return "the workbench ended by signal " + std::to_string(WTERMSIG(*ended));
      }
      if (WEXITSTATUS(*ended) == 3) return "its program was stopped and continued";
      return WEXITSTATUS(*ended) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(*ended));
   }
   // The script that runs the workbench and leads the job; the test is its
   // parent. Once the workbench has ended, the script tells so and waits
   // to be let go: ended, it would take its stops and continues along.
   int ended[2], let_go[2];
   if (::pipe(ended) != 0 || ::pipe(let_go) != 0) return "no pipe";
   const pid_t script = ::fork();
   if (script == 0) {
      ::setpgid(0, 0);
      const pid_t workbench = ::fork();
      if (workbench == 0) {
         Let_The_Stop_Reach(::getppid());
         Workbench(true);
      }
      ::close(ended[0]);
      ::close(let_go[1]);
      int status = 0;
      while (::waitpid(workbench, &status, 0) < 0) {
      }
      char byte = 0;
      (void)!::write(ended[1], "e", 1);
      (void)!::read(let_go[0], &byte, 1);
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
   }
   ::close(ended[1]);
   ::close(let_go[0]);
   std::string seen;
   pollfd end_told{ended[0], POLLIN, 0};
   for (const auto last = std::chrono::steady_clock::now() + 10s;
        std::chrono::steady_clock::now() < last && ::poll(&end_told, 1, 10) <= 0;) {
      Take_Stops_And_Continues(script, seen);
   }
   const bool workbench_ended = end_told.revents != 0;
   Take_Stops_And_Continues(script, seen);
   (void)!::write(let_go[1], "g", 1);
   ::close(let_go[1]);
   ::close(ended[0]);
   if (!workbench_ended) ::kill(-script, SIGKILL);
   auto status = Next_Status(script);
   while (status && WIFSTOPPED(*status)) {
      ::kill(-script, SIGKILL);
      status = Next_Status(script);
   }
   if (!seen.empty()) return "the script was " + seen;
   if (!workbench_ended) return "the workbench did not end";
   if (!status || !WIFEXITED(*status)) return "the script did not end well";
   return WEXITSTATUS(*status) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(*status));
}

// A continue sent after a stop, before the workbench took the stop, wins:
// no process of the job stops after it, the workbench's other processes
// included, which the stop has not reached (they would be stopped a moment,
// and the shell that waits for the script would tell the job stopped).
TEST(Terminal_Mode, A_Continue_Before_The_Stop_Is_Taken_Stops_No_Process_Of_The_Job) {
   for (const bool other_is_the_script : {true, false}) {
      SCOPED_TRACE(other_is_the_script ? "the script that runs it" : "a program it started");
      EXPECT_EQ(Other_Process_After_An_Early_Continue(other_is_the_script), "");
   }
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

// So on the terminal it leads (as a new terminal window starts it): the
// workbench keeps its mode and its screen, with no hand-back and nothing
// to draw again. Exit status 2: the stop was left pending; 3: the screen
// was handed back; 4: it was to be drawn again; 5: the mode was not kept.
TEST(Terminal_Mode, An_Orphaned_Group_Keeps_The_Workbenchs_Mode_And_Screen) {
   int side = -1, terminal = -1;
   ASSERT_EQ(::openpty(&side, &terminal, nullptr, nullptr, nullptr), 0);
   const pid_t workbench = ::fork();
   if (workbench == 0) {
      ::close(side);
      ::setsid();
      ::ioctl(terminal, TIOCSCTTY, 0);
      ::dup2(terminal, STDIN_FILENO);
      Block_Job_Signals();
      Runtime::Terminal_Mode::Enter_Raw();
      ::kill(::getpid(), SIGTSTP);
      bool handed_back = false;
      const bool drawn_again =
          Runtime::Terminal_Mode::Stop_For_Job_Control(SIGTSTP, [&] { handed_back = true; });
      sigset_t pending;
      sigemptyset(&pending);
      ::sigpending(&pending);
      termios mode{};
      ::tcgetattr(STDIN_FILENO, &mode);
      ::_exit(sigismember(&pending, SIGTSTP) == 1 ? 2
              : handed_back                       ? 3
              : drawn_again                       ? 4
              : (mode.c_lflag & ICANON) != 0      ? 5
                                                  : 0);
   }
   ::close(terminal);
   // The terminal is closed once the workbench has ended: a hang-up would
   // end it first.
   const auto ended = Next_Status(workbench);
   if (!ended || WIFSTOPPED(*ended)) ::kill(workbench, SIGKILL);
   if (ended && WIFSTOPPED(*ended)) (void)Next_Status(workbench);
   ::close(side);
   ASSERT_TRUE(ended) << "the workbench did not end";
   ASSERT_FALSE(WIFSTOPPED(*ended)) << "an orphaned group was stopped";
   ASSERT_TRUE(WIFEXITED(*ended)) << *ended;
   EXPECT_EQ(WEXITSTATUS(*ended), 0);
}

// A shell of its own on a new terminal: it leads the session, keeps the
// terminal for its own group, and runs `workbench` in a group of its own,
// as a job. `shell` gets the job's pid and the terminal, and gives its exit
// status; the job is killed if it is left alive. The test's process writes
// on the terminal's other side (`typing`) as a user types.
int Run_Shell_With_Job(const std::function<int()>& workbench,
                       const std::function<int(pid_t, int)>& shell,
                       const std::string& typing = "") {
   int side = -1, terminal = -1;
   if (::openpty(&side, &terminal, nullptr, nullptr, nullptr) != 0) return 100;
   const pid_t leader = ::fork();
   if (leader == 0) {
      ::close(side);
      ::setsid();
      ::ioctl(terminal, TIOCSCTTY, 0);
      // As the workbench has them; the shell's own changes of the terminal
      // from the background go through.
      Block_Job_Signals();
      const pid_t job = ::fork();
      if (job == 0) {
         ::setpgid(0, 0);
         ::dup2(terminal, STDIN_FILENO);
         ::_exit(workbench());
      }
      ::setpgid(job, job);
      const int status = shell(job, terminal);
      ::kill(job, SIGKILL);
      ::_exit(status);
   }
   ::close(terminal);
   if (!typing.empty()) (void)!::write(side, typing.data(), typing.size());
   const auto ended = Next_Status(leader);
   if (!ended) ::kill(leader, SIGKILL);
   ::close(side);
   if (!ended) return 101;
   return WIFEXITED(*ended) ? WEXITSTATUS(*ended) : 102;
}

// A one-way signal between two processes: a byte through a pipe.
class Pipe_Signal {
 public:
   Pipe_Signal() { (void)!::pipe(ends_); }
   void Send() { (void)!::write(ends_[1], "s", 1); }
   void Wait() {
      char byte = 0;
      (void)!::read(ends_[0], &byte, 1);
   }

 private:
   int ends_[2] = {-1, -1};
};

// The workbench took its mode where it had the terminal; the shell has
// taken the terminal back since (a continue from elsewhere came before the
// shell's take after a stop). Before it draws of its own accord, the
// workbench stops its job as a background job is stopped, and goes on
// once the shell has given it the terminal again and continued it. Exit
// status 3: it went on in the background; 10: it was not stopped.
TEST(Terminal_Mode, A_Drawing_From_The_Background_Stops_The_Job_First) {
   Pipe_Signal given, taken, taken_back;
   const int status = Run_Shell_With_Job(
       [&] {
          given.Wait();
          Runtime::Terminal_Mode::Enter_Raw();
          taken.Send();
          taken_back.Wait();
          Runtime::Terminal_Mode::Stop_Before_Drawing();
          return Runtime::Terminal_Mode::In_Foreground() ? 0 : 3;
       },
       [&](pid_t job, int terminal) {
          ::tcsetpgrp(terminal, job);
          given.Send();
          taken.Wait();
          ::tcsetpgrp(terminal, ::getpgrp());
          taken_back.Send();
          const auto changed = Next_Status(job);
          if (!changed || !WIFSTOPPED(*changed) || WSTOPSIG(*changed) != SIGTTOU) return 10;
          ::tcsetpgrp(terminal, job);
          ::kill(-job, SIGCONT);
          const auto ended = Next_Status(job);
          return ended && WIFEXITED(*ended) ? WEXITSTATUS(*ended) : 11;
       });
   EXPECT_EQ(status, 0);
}

// A key read from the background is refused (EIO) and stops the job; a
// `fg` that gives the workbench the terminal between the refusal and the
// stop wins: the key is read, and the read is no failure of the terminal.
// Exit status 4: the read failed; 10: the job was stopped.
TEST(Terminal_Mode, A_Fg_Between_A_Refused_Read_And_Its_Stop_Gets_The_Key) {
   Pipe_Signal refused, given;
   const int status = Run_Shell_With_Job(
       [&] {
          Runtime::Step_Hook::Testing::Hook = [&](Step_Enum step) {
             if (step != Step_Enum::READ_REFUSED) return;
             refused.Send();
             given.Wait();
          };
          Runtime::Keyboard keyboard(STDIN_FILENO);
          try {
             return keyboard.Get_Key() == U'x' ? 0 : 5;
          } catch (const Runtime::Device_Error&) {
             return 4;
          }
       },
       [&](pid_t job, int terminal) {
          refused.Wait();
          ::tcsetpgrp(terminal, job);
          given.Send();
          const auto ended = Next_Status(job);
          if (ended && WIFSTOPPED(*ended)) return 10;
          return ended && WIFEXITED(*ended) ? WEXITSTATUS(*ended) : 11;
       },
       "x\n");
   EXPECT_EQ(status, 0);
}

// A thread's wait for another, bounded so that a fault fails the test
// rather than hang it.
class Latch {
 public:
   void Open() {
      {
         std::lock_guard guard(lock_);
         open_ = true;
      }
      changed_.notify_all();
   }
   bool Wait() {
      std::unique_lock guard(lock_);
      return changed_.wait_for(guard, 10s, [this] { return open_; });
   }
   bool Is_Open() {
      std::lock_guard guard(lock_);
      return open_;
   }

 private:
   std::mutex lock_;
   std::condition_variable changed_;
   bool open_ = false;
};

// The child's status once it has stopped, continued and ended: 0 where it
// stopped and ended with 0; otherwise what went wrong, the child killed.
std::string Stopped_Then_Ended(pid_t child, const std::function<void()>& while_stopped = {}) {
   const auto stopped = Next_Status(child);
   if (!stopped || !WIFSTOPPED(*stopped)) {
      ::kill(child, SIGKILL);
      (void)Next_Status(child);
      return "not stopped";
   }
   if (while_stopped) while_stopped();
   ::kill(child, SIGCONT);
   auto ended = Next_Status(child);
   while (ended && WIFSTOPPED(*ended)) ended = Next_Status(child);
   if (!ended) {
      ::kill(child, SIGKILL);
      (void)Next_Status(child);
      return "left stopped";
   }
   if (!WIFEXITED(*ended)) return "ended by signal " + std::to_string(WTERMSIG(*ended));
   return WEXITSTATUS(*ended) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(*ended));
}

// A restore waits for a take of the workbench's mode under way (the
// signals' thread's after a continue, as the main thread gives the
// terminal to a program or back to the shell): the mode handed over is
// the saved one, never the workbench's set just after it. In a process of
// its own, as the mode is saved once a process. Exit status 3: the
// restore never finished; 4: the workbench's mode was left in force.
TEST(Terminal_Mode, A_Restore_Is_Never_Followed_By_A_Take_That_Looked_Before_It) {
   Test_Support::Silent_Terminal terminal;
   const pid_t workbench = ::fork();
   if (workbench == 0) {
      ::dup2(terminal.Writer(), STDIN_FILENO);
      Latch looked, let_go;
      Runtime::Step_Hook::Testing::Hook = [&](Step_Enum step) {
         if (step != Step_Enum::MODE_TAKE_LOOKED || looked.Is_Open()) return;
         looked.Open();
         (void)let_go.Wait();
      };
      std::thread taking([] { Runtime::Terminal_Mode::Enter_Raw(); });
      (void)looked.Wait();
      std::atomic<pid_t> restoring_id{0};
      std::atomic<bool> restored{false};
      std::thread restoring([&] {
         restoring_id = ::gettid();
         Runtime::Terminal_Mode::Restore();
         restored = true;
      });
      // The take is let go once the restore waits for it, or has finished.
      for (int look = 0; look < 10000 && !restored; ++look) {
         const pid_t id = restoring_id.load();
         std::ifstream call("/proc/self/task/" + std::to_string(id) + "/syscall");
         long number = -1;
         if (id != 0 && call >> number && number == SYS_futex) break;
         std::this_thread::sleep_for(1ms);
      }
      let_go.Open();
      taking.join();
      restoring.join();
      Runtime::Step_Hook::Testing::Hook = nullptr;
      termios mode{};
      ::tcgetattr(STDIN_FILENO, &mode);
      ::_exit(!restored ? 3 : (mode.c_lflag & ICANON) == 0 ? 4 : 0);
   }
   int status = 0;
   ASSERT_EQ(::waitpid(workbench, &status, 0), workbench);
   ASSERT_TRUE(WIFEXITED(status));
   EXPECT_EQ(WEXITSTATUS(status), 0);
   termios mode{};
   ASSERT_EQ(::tcgetattr(terminal.Writer(), &mode), 0);
   EXPECT_NE(mode.c_lflag & ICANON, 0u) << "the workbench's mode left on the terminal";
}

// A shell that takes the terminal back after the workbench looked (in a
// job of several processes it does so once the others have stopped) keeps
// the settings it made: the workbench's take of its mode fails there, and
// the workbench stops from the background (SIGTTOU) instead. A "shell" in
// a session of its own, on a terminal of the test's, runs the "workbench"
// in a group of its own. Exit status of the shell: 3, the workbench never
// looked; 4, it was not stopped by SIGTTOU; 5, the shell's settings were
// changed; 6, it did not end well once continued in the foreground.
TEST(Terminal_Mode, A_Shell_That_Took_The_Terminal_Since_The_Look_Keeps_Its_Settings) {
   int terminal = -1, side = -1;
   ASSERT_EQ(::openpty(&side, &terminal, nullptr, nullptr, nullptr), 0);
   const pid_t shell = ::fork();
   if (shell == 0) {
      ::setsid();
      ::ioctl(terminal, TIOCSCTTY, 0);
      sigset_t output_stop;
      sigemptyset(&output_stop);
      sigaddset(&output_stop, SIGTTOU);
      ::pthread_sigmask(SIG_BLOCK, &output_stop, nullptr);
      int looked[2], go_on[2];
      if (::pipe(looked) != 0 || ::pipe(go_on) != 0) ::_exit(2);
      const pid_t workbench = ::fork();
      if (workbench == 0) {
         ::setpgid(0, 0);
         ::dup2(terminal, STDIN_FILENO);
         char byte = 0;
         if (::read(go_on[0], &byte, 1) != 1) ::_exit(2);  // it has the terminal
         Runtime::Step_Hook::Testing::Hook = [&](Step_Enum step) {
            if (step != Step_Enum::MODE_TAKE_LOOKED) return;
            (void)!::write(looked[1], "l", 1);
            (void)!::read(go_on[0], &byte, 1);
         };
         Runtime::Terminal_Mode::Enter_Raw();
         ::_exit(0);
      }
      ::setpgid(workbench, workbench);
      ::tcsetpgrp(terminal, workbench);
      (void)!::write(go_on[1], "g", 1);
      char byte = 0;
      if (::read(looked[0], &byte, 1) != 1) ::_exit(3);
      // The shell takes the terminal and sets its own settings.
      ::tcsetpgrp(terminal, ::getpgrp());
      termios own{};
      ::tcgetattr(terminal, &own);
      own.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      own.c_lflag |= ICANON;
      ::tcsetattr(terminal, TCSANOW, &own);
      (void)!::write(go_on[1], "g", 1);
      int status = 0;
      const auto give_up = std::chrono::steady_clock::now() + 10s;
      while (::waitpid(workbench, &status, WNOHANG | WUNTRACED) == 0 &&
             std::chrono::steady_clock::now() < give_up) {
         std::this_thread::sleep_for(1ms);
      }
      const bool stopped = WIFSTOPPED(status) && WSTOPSIG(status) == SIGTTOU;
      termios after{};
      ::tcgetattr(terminal, &after);
      const bool kept = after.c_lflag == own.c_lflag && after.c_iflag == own.c_iflag;
      ::tcsetpgrp(terminal, workbench);
      ::kill(workbench, SIGCONT);
      bool ended = false;
      for (const auto last = std::chrono::steady_clock::now() + 10s;
           std::chrono::steady_clock::now() < last;) {
         if (::waitpid(workbench, &status, WNOHANG) == workbench) {
            ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            break;
         }
         std::this_thread::sleep_for(1ms);
      }
      if (!ended) ::kill(workbench, SIGKILL);
      ::_exit(!stopped ? 4 : !kept ? 5 : !ended ? 6 : 0);
   }
   ::close(terminal);
   int status = 0;
   ASSERT_EQ(::waitpid(shell, &status, 0), shell);
   ::close(side);
   ASSERT_TRUE(WIFEXITED(status));
   EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A stop waits for a placement under way (a drawing that holds the
// screen's output, the clock's tick) before it hands the screen back, so
// that no drawing falls inside the hand-back or after it. The workbench's
// side in a process of its own, on a terminal of the test's: a placement
// holds the output until the stop is seen waiting for it. Exit status 3:
// the screen was not handed back; 4: handed back under the placement.
TEST(Job_Stop, Waits_For_A_Placement_Under_Way_Before_The_Hand_Back) {
   Test_Support::Silent_Terminal terminal;
   const pid_t workbench = ::fork();
   if (workbench == 0) {
      ::setpgid(0, 0);
      ::dup2(terminal.Writer(), STDIN_FILENO);
      ::dup2(terminal.Writer(), STDOUT_FILENO);
      Runtime::Block_Ending_Signals();  // before any thread, as the workbench does
      Runtime::Terminal_Mode::Enter_Raw();
      Latch placing, stop_waits, placed;
      std::atomic<int> hand_backs{0};
      std::atomic<bool> under_placement{false};
      Runtime::Step_Hook::Testing::Hook = [&](Step_Enum step) {
         if (step != Step_Enum::STOP_WAITS_FOR_PLACEMENT) return;
         stop_waits.Open();
         (void)placed.Wait();
      };
      std::thread placement([&] {
         {
            const Runtime::Output_Hold hold;
            placing.Open();
            (void)stop_waits.Wait();
         }
         placed.Open();
      });
      (void)placing.Wait();
      {
         Runtime::Signal_Actions actions;
         actions.On_Stop = [&] {
            ++hand_backs;
            if (!placed.Is_Open()) under_placement = true;
         };
         Runtime::Ending_Signals signals(std::move(actions));
         ::kill(::getpid(), SIGTSTP);
         signals.Wait_Until_Taken();
      }
      stop_waits.Open();  // a stop that never waited leaves the placement on
      placement.join();
      Runtime::Step_Hook::Testing::Hook = nullptr;
      ::_exit(hand_backs != 1 ? 3 : under_placement ? 4 : 0);
   }
   EXPECT_EQ(Stopped_Then_Ended(workbench), "");
}

// A stop of the job waits for a program's start under way, so that the
// program is part of the job it stops: it stops with the workbench and
// goes on with it. The start is held after it has begun until the stop is
// seen waiting for it.
TEST(Job_Stop, Waits_For_A_Programs_Start_Under_Way) {
   const pid_t workbench = ::fork();
   if (workbench == 0) {
      ::setpgid(0, 0);
      Block_Job_Signals();
      Latch start_under_way, stop_waits;
      Runtime::Step_Hook::Testing::Hook = [&](Step_Enum step) {
         if (step == Step_Enum::START_UNDER_WAY) {
            start_under_way.Open();
            (void)stop_waits.Wait();
         } else if (step == Step_Enum::STOP_WAITS_FOR_START) {
            stop_waits.Open();
         }
      };
      std::optional<pid_t> program;
      std::thread starting([&] {
         program = Runtime::Processes::Start("/bin/sleep", {"sleep", "1000"});
      });
      (void)start_under_way.Wait();
      ::kill(::getpid(), SIGTSTP);
      Runtime::Terminal_Mode::Stop_For_Job_Control(SIGTSTP);
      stop_waits.Open();  // a stop that never waited leaves the start held
      starting.join();
      Runtime::Step_Hook::Testing::Hook = nullptr;
      if (!program) ::_exit(5);
      const bool going_on = Becomes(*program, [](char state) { return !Stopped_State(state); });
      ::kill(*program, SIGKILL);
      ::_exit(going_on ? 0 : 6);
   }
   pid_t program = 0;
   bool program_stopped = false;
   const std::string outcome = Stopped_Then_Ended(workbench, [&] {
      // Its one child, whichever of its threads started it.
      std::error_code error;
      for (const auto& task : std::filesystem::directory_iterator(
               "/proc/" + std::to_string(workbench) + "/task", error)) {
         std::ifstream children(task.path() / "children");
         if (children >> program) break;
      }
      program_stopped = program > 0 && Becomes(program, Stopped_State);
   });
   EXPECT_GT(program, 0) << "the job stopped before the program's start was made";
   EXPECT_TRUE(program_stopped) << "the program started meanwhile was not stopped with the job";
   EXPECT_EQ(outcome, "");
}

}  // namespace
