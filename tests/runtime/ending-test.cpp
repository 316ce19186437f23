#include "runtime/ending.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "runtime/clock.hpp"
#include "runtime/errors.hpp"
#include "runtime/keyboard.hpp"
#include "runtime/output.hpp"
#include "runtime/processes.hpp"
#include "runtime/step-hook.hpp"
#include "runtime/terminal-mode.hpp"
#include "support/ending-opened.hpp"
#include "support/stuck-outputs.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono_literals;
using Runtime::Ending::Stage_Enum;
using Runtime::Ending::Way_Out_Enum;
using Runtime::Step_Hook::Step_Enum;
using Test_Support::Big;
using Test_Support::Full_Pipe;
using Test_Support::Silent_Terminal;

// Standard input, output and error on descriptors of the test's (-1 leaves
// one as it is), written as the workbench writes them, with the ending's
// wake made: the ending's terminal steps reach these and never the
// terminal the tests run on. Put back as they were, the ending forgotten,
// when it goes.
class Standard_Descriptors {
 public:
   Standard_Descriptors(int input, int output, int errors) {
      const int to[3] = {input, output, errors};
      for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
         if (to[fd] < 0) continue;
         saved_[fd] = ::dup(fd);
         ::dup2(to[fd], fd);
      }
      Runtime::Open_Standard_Outputs();
   }
   ~Standard_Descriptors() {
      Runtime::Close_Standard_Outputs();
      for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
         if (saved_[fd] < 0) continue;
         ::dup2(saved_[fd], fd);
         ::close(saved_[fd]);
      }
   }
   Standard_Descriptors(const Standard_Descriptors&) = delete;
   Standard_Descriptors& operator=(const Standard_Descriptors&) = delete;

 private:
   Test_Support::Ending_Opened ending_;
   int saved_[3] = {-1, -1, -1};
};

// Whether the thread is seen waiting in one of `calls` within 10 s; looks
// no longer once `done` holds.
bool Waits_In(const std::atomic<pid_t>& thread_id, std::initializer_list<long> calls,
              const std::function<bool()>& done = {}) {
   const auto give_up = std::chrono::steady_clock::now() + 10s;
   while (std::chrono::steady_clock::now() < give_up) {
      if (done && done()) return false;
      if (const pid_t id = thread_id.load()) {
         std::ifstream call("/proc/self/task/" + std::to_string(id) + "/syscall");
         long number = -1;
         if (call >> number) {
            for (long wanted : calls) {
               if (number == wanted) return true;
            }
         }
      }
      std::this_thread::sleep_for(1ms);
   }
   return false;
}

bool Waits_In_Poll(const std::atomic<pid_t>& thread_id) {
   return Waits_In(thread_id, {SYS_poll, SYS_ppoll});
}

// The ending's steps reported to `hook` while this lives.
class Step_Hooked {
 public:
   explicit Step_Hooked(std::function<void(Step_Enum)> hook) {
      Runtime::Step_Hook::Testing::Hook = std::move(hook);
   }
   ~Step_Hooked() { Runtime::Step_Hook::Testing::Hook = nullptr; }
   Step_Hooked(const Step_Hooked&) = delete;
   Step_Hooked& operator=(const Step_Hooked&) = delete;
};

// The raw wait status of the child once it has ended, reaped; nothing when
// it has not ended within 10 s (it is killed then, so that nothing is left).
std::optional<int> Reaped(pid_t pid) {
   const auto give_up = std::chrono::steady_clock::now() + 10s;
   int status = 0;
   while (std::chrono::steady_clock::now() < give_up) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return status;
      std::this_thread::sleep_for(1ms);
   }
   ::kill(pid, SIGKILL);
   ::waitpid(pid, &status, 0);
   return std::nullopt;
}

termios Mode_Of(int fd) {
   termios mode{};
   EXPECT_EQ(::tcgetattr(fd, &mode), 0);
   return mode;
}

bool Job_Control_Held() {
   sigset_t mask;
   ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
   return sigismember(&mask, SIGTTOU) == 1;
}

// What a wait in a thread of its own came to.
struct Wait_Record {
   bool Ended = false;  // within 10 s of the ending
   bool Key_Input_Ended = false;
   std::optional<int> Program_Status;
};

// The first ending signal wakes every wait it calls off: a key read, the
// wait for a program and a write waiting for room, each in a thread of its
// own, and sets the terminal for the ending. The way out then hangs up the
// program left, hands the screen back below it, drops what was typed and
// restores the terminal's mode, holding job control while it lives. What is
// seen while standard output is the test's terminal is checked after it is
// put back, so that a failure's message is shown.
TEST(Ending, Begin_Ends_Every_Wait_And_The_Way_Out_Hands_The_Terminal_Back) {
   Silent_Terminal terminal;
   termios start = Mode_Of(terminal.Writer());
   start.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written
   ::tcsetattr(terminal.Writer(), TCSANOW, &start);
   ASSERT_TRUE(start.c_lflag & ICANON && start.c_lflag & ECHO && start.c_iflag & IXON);
   Full_Pipe full;
   const std::optional<pid_t> program = Runtime::Processes::Start("/bin/sleep", {"sleep", "1000"});
   ASSERT_TRUE(program);
   Wait_Record key, wait, write;
   bool raw_taken = false, waiting[3] = {}, set_for_ending = false, stopped = false;
   bool held_inside = false, mode_restored = false;
   Stage_Enum before = Stage_Enum::ENDED, after = Stage_Enum::RUNNING, again = Stage_Enum::RUNNING;
   Stage_Enum handing_back = Stage_Enum::RUNNING;
   std::string handed_back_bytes;
   int unread = -1;
   std::optional<int> program_end;
   const bool held_before = Job_Control_Held();
   {
      Standard_Descriptors standard(terminal.Writer(), terminal.Writer(), full.Writer());
      Runtime::Terminal_Mode::Enter_Raw();
      raw_taken = !(Mode_Of(STDIN_FILENO).c_lflag & ICANON);
      Runtime::Keyboard keyboard(STDIN_FILENO);
      std::atomic<pid_t> ids[3] = {0, 0, 0};
      auto reading = std::async(std::launch::async, [&] {
         ids[0] = ::gettid();
         try {
            keyboard.Get_Key();
         } catch (const Runtime::End_Error&) {
            key.Key_Input_Ended = true;
         }
      });
      auto waiting_for_program = std::async(std::launch::async, [&] {
         ids[1] = ::gettid();
         wait.Program_Status = Runtime::Processes::Wait_For(*program);
      });
      auto writing = std::async(std::launch::async, [&] {
         ids[2] = ::gettid();
         Runtime::Write_All(STDERR_FILENO, Big);
      });
      for (int k = 0; k < 3; ++k) waiting[k] = Waits_In_Poll(ids[k]);
      before = Runtime::Ending::Stage();

      Runtime::Ending::Begin();
      key.Ended = reading.wait_for(10s) == std::future_status::ready;
      wait.Ended = waiting_for_program.wait_for(10s) == std::future_status::ready;
      write.Ended = writing.wait_for(10s) == std::future_status::ready;
      // Each wait that goes on is let go, so that its thread can be joined.
      if (!key.Ended) terminal.Type("k");
      if (!wait.Ended) ::kill(*program, SIGKILL);
      while (writing.wait_for(10ms) != std::future_status::ready) full.Drain();
      reading.get();
      waiting_for_program.get();
      stopped = keyboard.Stopped();
      after = Runtime::Ending::Stage();
      set_for_ending = !(Mode_Of(STDIN_FILENO).c_iflag & IXON);
      // Neither a second ending nor a late signal takes the stage back.
      Runtime::Ending::Begin();
      Runtime::Ending::Late_Signal();
      again = Runtime::Ending::Stage();

      terminal.Type("typed for the workbench\n");
      terminal.Drain();
      {
         const Runtime::Ending::Hand_Back handed_back(Way_Out_Enum::RETURNED, 5);
         held_inside = Job_Control_Held();
         handing_back = Runtime::Ending::Stage();
         handed_back_bytes = terminal.Drain();
         ::ioctl(STDIN_FILENO, FIONREAD, &unread);
         const termios handed = Mode_Of(STDIN_FILENO);
         mode_restored = handed.c_lflag & ICANON && handed.c_lflag & ECHO;
         program_end = Reaped(*program);
      }
   }
   EXPECT_EQ(Job_Control_Held(), held_before) << "job control held after the way out";
   ASSERT_TRUE(raw_taken) << "the workbench's mode not taken";
   EXPECT_TRUE(waiting[0] && waiting[1] && waiting[2]) << "a wait did not begin";
   EXPECT_EQ(before, Stage_Enum::RUNNING);
   EXPECT_TRUE(key.Ended) << "the key read goes on";
   EXPECT_TRUE(key.Key_Input_Ended) << "the key read did not end the input";
   EXPECT_TRUE(stopped);
   EXPECT_TRUE(wait.Ended) << "the wait for the program goes on";
   EXPECT_EQ(wait.Program_Status, std::optional<int>(SIGHUP)) << "the program counts as hung up";
   EXPECT_TRUE(write.Ended) << "the write goes on";
   EXPECT_EQ(after, Stage_Enum::ENDED);
   EXPECT_TRUE(set_for_ending) << "the terminal not set for the ending";
   EXPECT_EQ(again, Stage_Enum::ENDED);
   EXPECT_TRUE(held_inside) << "job control not held while the terminal is handed back";
   EXPECT_EQ(handing_back, Stage_Enum::LAST_WRITES);
   EXPECT_EQ(handed_back_bytes, "\x18\x1b[0m\x1b[5;1H\n");
   EXPECT_EQ(unread, 0) << "what was typed reaches the shell";
   EXPECT_TRUE(mode_restored) << "the mode not restored";
   ASSERT_TRUE(program_end) << "the program left was not hung up";
   EXPECT_TRUE(WIFSIGNALED(*program_end) && WTERMSIG(*program_end) == SIGHUP);
}

// The design's pauses are cut short by an ending: one under way ends when
// the ending begins, and one asked for after it does not wait. Without an
// ending a pause lasts its time.
TEST(Ending, An_Ending_Cuts_A_Pause_Short) {
   Test_Support::Ending_Opened opened;
   Runtime::Clock& clock = Runtime::Real_Clock();
   const auto started = std::chrono::steady_clock::now();
   clock.Sleep(20ms);
   EXPECT_GE(std::chrono::steady_clock::now() - started, 20ms);

   std::atomic<pid_t> id{0};
   auto pausing = std::async(std::launch::async, [&] {
      id = ::gettid();
      clock.Sleep(30s);
   });
   EXPECT_TRUE(Waits_In_Poll(id)) << "the pause does not wait for the ending";
   Runtime::Ending::Testing::End();
   EXPECT_EQ(pausing.wait_for(10s), std::future_status::ready);
   auto after = std::async(std::launch::async, [&] { clock.Sleep(30s); });
   EXPECT_EQ(after.wait_for(10s), std::future_status::ready);
}

// A signal while the user's quit runs: the ending begins in the last
// writes, so a write waiting for room gives up at their deadline, and the
// way out hands the screen back as after an ending signal. The stage stays
// there: an ending signal after it does not take it back.
TEST(Ending, A_Late_Signal_Lets_The_Last_Writes_Wait_Until_The_Deadline) {
   Silent_Terminal terminal;
   Full_Pipe full;
   Stage_Enum late = Stage_Enum::RUNNING, after_begin = Stage_Enum::RUNNING;
   std::chrono::steady_clock::time_point before, after, deadline;
   bool returned = false;
   {
      Standard_Descriptors standard(terminal.Writer(), terminal.Writer(), full.Writer());
      Test_Support::Bounded_Write writer([] { Runtime::Write_All(STDERR_FILENO, Big); });
      before = std::chrono::steady_clock::now();
      Runtime::Ending::Late_Signal();
      after = std::chrono::steady_clock::now();
      late = Runtime::Ending::Stage();
      deadline = Runtime::Ending::Last_Writes_Deadline();
      returned = writer.Returns([&] { full.Drain(); });
      Runtime::Ending::Begin();
      after_begin = Runtime::Ending::Stage();
      terminal.Drain();
      const Runtime::Ending::Hand_Back handed_back(Way_Out_Enum::RETURNED, 7);
   }
   EXPECT_EQ(late, Stage_Enum::LAST_WRITES);
   EXPECT_GE(deadline, before + Runtime::Ending::Last_Writes_Time);
   EXPECT_LE(deadline, after + Runtime::Ending::Last_Writes_Time);
   EXPECT_TRUE(returned) << "the write went on past the deadline";
   EXPECT_EQ(after_begin, Stage_Enum::LAST_WRITES);
   EXPECT_EQ(terminal.Drain(), "\x18\x1b[0m\x1b[7;1H\r\n");
}

// The ending's phase is read from one place: once the stage has left
// RUNNING, however it got there, no signal asks for the quit any more, no
// stop or continue of the job runs, and the terminal's mode is not taken;
// while it runs, all three are. Each case in a process of its own, as the
// terminal's mode is saved once a process.
TEST(Ending, The_Quit_The_Stops_And_The_Terminals_Mode_Follow_The_Stage) {
   struct Case {
      const char* Name;
      std::function<void()> Step;
      bool Running;
   } cases[] = {
       {"running", [] {}, true},
       {"ended", [] { Runtime::Ending::Testing::End(); }, false},
       {"in the last writes", [] { Runtime::Ending::Testing::Allow_Last_Writes(1s); }, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      Silent_Terminal terminal;
      const pid_t child = ::fork();
      if (child == 0) {
         int wrong = 0;
         {
            Standard_Descriptors standard(terminal.Writer(), terminal.Writer(), terminal.Writer());
            c.Step();
            bool stop_ran = false;
            const bool ran = Runtime::Ending::Unless_Ending([&] { stop_ran = true; });
            if (ran != c.Running || stop_ran != c.Running) wrong |= 1;
            Runtime::Terminal_Mode::Enter_Raw();
            const bool raw = !(Mode_Of(STDIN_FILENO).c_lflag & ICANON);
            if (raw != c.Running) wrong |= 2;
            if (Runtime::Ending::Ask_Quit(SIGTERM) != c.Running) wrong |= 4;
            Runtime::Terminal_Mode::Restore();
         }
         ::_exit(wrong);
      }
      const auto status = Reaped(child);
      ASSERT_TRUE(status && WIFEXITED(*status));
      const int wrong = WEXITSTATUS(*status);
      EXPECT_FALSE(wrong & 1) << "a stop ran, or did not";
      EXPECT_FALSE(wrong & 2) << "the terminal's mode taken, or not";
      EXPECT_FALSE(wrong & 4) << "a signal asked for the quit, or did not";
   }
}

// Where standard output goes in a test of a way out: a terminal, a pipe or
// a regular file, each with room; what reached it is read back.
enum class Output_Enum : std::uint8_t { TERMINAL, PIPE, FILE };

class Test_Output {
 public:
   explicit Test_Output(Output_Enum kind) : kind_(kind) {
      pipe_.Drain();  // room for whatever the way out writes
      file_ = ::open((dir_ / "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      EXPECT_GE(file_, 0);
   }
   ~Test_Output() { ::close(file_); }
   Test_Output(const Test_Output&) = delete;
   Test_Output& operator=(const Test_Output&) = delete;
   int Writer() const {
      if (kind_ == Output_Enum::TERMINAL) return terminal_.Writer();
      return kind_ == Output_Enum::PIPE ? pipe_.Writer() : file_;
   }
   std::string Read() {
      if (kind_ == Output_Enum::TERMINAL) return terminal_.Drain();
      return kind_ == Output_Enum::PIPE ? pipe_.Drain() : Test_Support::Read_File(dir_ / "output");
   }

 private:
   Output_Enum kind_;
   Silent_Terminal terminal_;
   Full_Pipe pipe_;
   Test_Support::Temp_Dir dir_;
   int file_ = -1;
};

// Each way out leaves the shell a clean line where it expects it, on
// standard output wherever the screen went (a terminal, a pipe, a file):
// after an ending signal, below the screen; after the quit, below the
// question. After a failed quit, below the screen, on whichever of
// standard output and standard error is the terminal; after a failure
// before the quit, nothing.
TEST(Ending, Each_Way_Out_Leaves_A_Clean_Line_Where_The_Screen_Went) {
   struct Case {
      const char* Name;
      bool Ending_Signal;  // the ending began first
      Way_Out_Enum Way;
      int Quit_Lines;
      Output_Enum Output;
      const char* On_Output;
      const char* On_Errors;
   } cases[] = {
       {"an ending", true, Way_Out_Enum::RETURNED, 0, Output_Enum::TERMINAL,
        "\x18\x1b[0m\x1b[20;1H\r\n", ""},
       {"an ending, output to a pipe", true, Way_Out_Enum::RETURNED, 0, Output_Enum::PIPE,
        "\x18\x1b[0m\x1b[20;1H\n", ""},
       {"an ending, output to a file", true, Way_Out_Enum::RETURNED, 0, Output_Enum::FILE,
        "\x18\x1b[0m\x1b[20;1H\n", ""},
       {"a quit made", false, Way_Out_Enum::RETURNED, 0, Output_Enum::TERMINAL, "\x1b[0m\r\n", ""},
       {"a quit made, output to a pipe", false, Way_Out_Enum::RETURNED, 0, Output_Enum::PIPE,
        "\x1b[0m\n", ""},
       {"a quit made, output to a file", false, Way_Out_Enum::RETURNED, 0, Output_Enum::FILE,
        "\x1b[0m\n", ""},
       {"a failed quit", false, Way_Out_Enum::FAILED, 9, Output_Enum::TERMINAL,
        "\x1b[0m\x1b[9;1H\r\n", ""},
       {"a failed quit, output to a pipe", false, Way_Out_Enum::FAILED, 9, Output_Enum::PIPE, "",
        "\x1b[0m\x1b[9;1H\r\n"},
       {"a failed quit, output to a file", false, Way_Out_Enum::FAILED, 9, Output_Enum::FILE, "",
        "\x1b[0m\x1b[9;1H\r\n"},
       {"a failure before the quit", false, Way_Out_Enum::FAILED, 0, Output_Enum::TERMINAL, "", ""},
   };
   const int no_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
   ASSERT_GE(no_input, 0);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      Test_Output output(c.Output);
      Silent_Terminal errors;
      {
         Standard_Descriptors standard(no_input, output.Writer(), errors.Writer());
         if (c.Ending_Signal) Runtime::Ending::Begin();
         const Runtime::Ending::Hand_Back handed_back(c.Way, 20, c.Quit_Lines);
      }
      EXPECT_EQ(output.Read(), c.On_Output);
      EXPECT_EQ(errors.Drain(), c.On_Errors);
   }
   ::close(no_input);
}

// Standard output to a pipe that takes nothing never holds a way out: the
// screen handed back after an ending waits for room until the last writes'
// deadline at most, and a confirmed quit waiting to end its line is let go
// by a signal that comes meanwhile, as a write of the screen is.
TEST(Ending, A_Pipe_That_Takes_Nothing_Never_Holds_The_Hand_Back) {
   struct Case {
      const char* Name;
      bool Ending_Signal;  // the ending began before the way out, or comes while it waits
   } cases[] = {{"after an ending", true}, {"a signal while the quit's line waits", false}};
   const int no_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
   ASSERT_GE(no_input, 0);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      Full_Pipe full;
      Silent_Terminal errors;
      bool waited = true, returned = false;
      {
         Standard_Descriptors standard(no_input, full.Writer(), errors.Writer());
         if (c.Ending_Signal) Runtime::Ending::Begin();
         std::atomic<pid_t> id{0};
         Test_Support::Bounded_Write way_out([&] {
            id = ::gettid();
            const Runtime::Ending::Hand_Back handed_back(Way_Out_Enum::RETURNED, 20);
         });
         if (!c.Ending_Signal) {
            waited = Waits_In(id, {SYS_poll, SYS_ppoll}, [&] { return way_out.Returned(); });
            Runtime::Ending::Late_Signal();
         }
         returned = way_out.Returns([&] { full.Drain(); });
      }
      EXPECT_TRUE(waited) << "the quit's line never waited for the pipe";
      EXPECT_TRUE(returned) << "the way out went on waiting for the pipe";
   }
   ::close(no_input);
}

// Once a way out has handed the terminal back, a signal that comes after
// it (its Begin, or its Late_Signal while the quit ran) changes nothing of
// the terminal's settings: the shell gets them as they were before the
// workbench took its mode. Each case in a process of its own, as the
// terminal's mode is saved once a process.
TEST(Ending, A_Signal_After_The_Hand_Back_Leaves_The_Terminals_Settings) {
   struct Case {
      const char* Name;
      Way_Out_Enum Way;
      int Quit_Lines;
      bool Late;  // the signal comes as a late one
   } cases[] = {
       {"after a confirmed quit", Way_Out_Enum::RETURNED, 0, true},
       {"after a failed quit", Way_Out_Enum::FAILED, 9, true},
       {"a first signal after a failed quit", Way_Out_Enum::FAILED, 9, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      Silent_Terminal terminal, errors;
      const termios before = Mode_Of(terminal.Writer());
      const pid_t child = ::fork();
      if (child == 0) {
         Standard_Descriptors standard(terminal.Writer(), terminal.Writer(), errors.Writer());
         Runtime::Terminal_Mode::Enter_Raw();
         { const Runtime::Ending::Hand_Back handed_back(c.Way, 20, c.Quit_Lines); }
         if (c.Late) {
            Runtime::Ending::Late_Signal();
         } else {
            Runtime::Ending::Begin();
         }
         ::_exit(0);
      }
      const auto status = Reaped(child);
      ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
      const termios after = Mode_Of(terminal.Writer());
      EXPECT_EQ(after.c_iflag, before.c_iflag) << "IXON " << (after.c_iflag & IXON);
      EXPECT_EQ(after.c_lflag, before.c_lflag);
   }
}

// An ending signal taken before the workbench drew its screen: the way out
// (with no screen lines) gives the terminal its mode back, flow control
// included, and writes nothing; what was typed stays for the shell. In a
// process of its own, as the terminal's mode is saved once a process.
TEST(Ending, An_Ending_Before_The_Screen_Gives_Back_The_Mode_Alone) {
   Silent_Terminal terminal;
   const termios before = Mode_Of(terminal.Writer());
   const pid_t child = ::fork();
   if (child == 0) {
      int unread = 0;
      {
         Standard_Descriptors standard(terminal.Writer(), terminal.Writer(), terminal.Writer());
         Runtime::Terminal_Mode::Enter_Raw();
         Runtime::Ending::Begin();
         terminal.Type("typed ahead\n");
         // The terminal takes typed bytes in on its own time.
         for (int look = 0; look < 1000 && unread == 0; ++look) {
            std::this_thread::sleep_for(1ms);
            ::ioctl(STDIN_FILENO, FIONREAD, &unread);
         }
         unread = 0;
         { const Runtime::Ending::Hand_Back handed_back(Way_Out_Enum::RETURNED, 0); }
         ::ioctl(STDIN_FILENO, FIONREAD, &unread);
      }
      ::_exit(unread > 0 ? 0 : 3);
   }
   const auto status = Reaped(child);
   ASSERT_TRUE(status && WIFEXITED(*status));
   EXPECT_EQ(WEXITSTATUS(*status), 0) << "what was typed was dropped";
   const termios after = Mode_Of(terminal.Writer());
   EXPECT_EQ(after.c_iflag, before.c_iflag) << "IXON " << (after.c_iflag & IXON);
   EXPECT_EQ(after.c_lflag, before.c_lflag);
   EXPECT_EQ(terminal.Drain(), "") << "written with no screen to leave";
}

// A way out waits for a step of the ending under way, so that it never
// hands the terminal back under it (the step would then turn flow control
// off on the shell's terminal): Begin is held between its stage and the
// terminal, and a way out begun meanwhile goes on only once Begin has
// finished.
TEST(Ending, The_Way_Out_Waits_For_A_Step_Under_Way) {
   Silent_Terminal terminal;
   std::mutex lock;
   std::condition_variable changed;
   bool begin_held = false, begin_let_go = false, way_out_on = false, under_the_step = false;
   std::atomic<pid_t> way_out_id{0};
   bool way_out_waited = false;
   {
      Standard_Descriptors standard(terminal.Writer(), terminal.Writer(), -1);
      const Step_Hooked hooked([&](Step_Enum step) {
         std::unique_lock guard(lock);
         if (step == Step_Enum::BEGIN_SETS_TERMINAL) {
            begin_held = true;
            changed.notify_all();
            changed.wait_for(guard, 10s, [&] { return begin_let_go; });
         } else if (step == Step_Enum::WAY_OUT_PAST_STEPS) {
            way_out_on = true;
            under_the_step = !begin_let_go;
         }
      });
      auto ending = std::async(std::launch::async, [] { Runtime::Ending::Begin(); });
      {
         std::unique_lock guard(lock);
         changed.wait_for(guard, 10s, [&] { return begin_held; });
      }
      auto way_out = std::async(std::launch::async, [&] {
         way_out_id = ::gettid();
         const Runtime::Ending::Hand_Back handed_back(Way_Out_Enum::RETURNED, 5);
      });
      // Begin is let go once the way out waits for it, or has gone on.
      way_out_waited = Waits_In(way_out_id, {SYS_futex}, [&] {
         std::lock_guard guard(lock);
         return way_out_on;
      });
      {
         std::lock_guard guard(lock);
         begin_let_go = true;
      }
      changed.notify_all();
      ending.get();
      way_out.get();
      terminal.Drain();
   }
   ASSERT_TRUE(begin_held) << "Begin never reached the terminal's step";
   EXPECT_TRUE(way_out_on);
   EXPECT_FALSE(under_the_step) << "the way out went on while Begin was under way";
   EXPECT_TRUE(way_out_waited) << "the way out was never seen waiting";
}

// Begin ends the stage before it sets the terminal: once the terminal's
// queue has been flushed, no drawing under way reaches it (the ended
// stage drops the screen's writes), so the hand-back is not written after
// a half drawing. A drawing made between the two steps shows which came
// first.
TEST(Ending, Begin_Drops_The_Drawings_Before_It_Flushes_The_Terminal) {
   Silent_Terminal terminal;
   std::string reached;
   {
      Standard_Descriptors standard(terminal.Writer(), terminal.Writer(), -1);
      terminal.Drain();
      const Step_Hooked hooked([](Step_Enum step) {
         if (step == Step_Enum::BEGIN_SETS_TERMINAL) Runtime::Write_All(STDOUT_FILENO, "drawn");
      });
      Runtime::Ending::Begin();
      reached = terminal.Drain();
   }
   EXPECT_EQ(reached, "") << "a drawing reached the terminal after its queue was flushed";
}

// A write that sees the last writes' stage sees their deadline: never one
// of an earlier ending, which is past and would drop the report at once.
// The stage is looked at the moment the deadline is set, from each stage
// the last writes come from.
TEST(Ending, The_Last_Writes_Are_Seen_Only_With_Their_Own_Deadline) {
   struct Case {
      const char* Name;
      bool Ended;  // an ending signal came first
   } cases[] = {{"a signal while the quit runs", false}, {"the way out after an ending", true}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      {
         // An earlier ending's deadline, past by now.
         const Test_Support::Ending_Opened earlier;
         Runtime::Ending::Testing::Allow_Last_Writes(0ms);
      }
      const Test_Support::Ending_Opened opened;
      if (c.Ended) Runtime::Ending::Testing::End();
      bool reached = false;
      Stage_Enum seen = Stage_Enum::RUNNING;
      std::chrono::steady_clock::time_point seen_deadline;
      const auto before = std::chrono::steady_clock::now();
      {
         const Step_Hooked hooked([&](Step_Enum step) {
            if (step != Step_Enum::LAST_WRITES_DEADLINE_SET) return;
            reached = true;
            seen = Runtime::Ending::Stage();
            seen_deadline = Runtime::Ending::Last_Writes_Deadline();
         });
         Runtime::Ending::Testing::Allow_Last_Writes(Runtime::Ending::Last_Writes_Time);
      }
      ASSERT_TRUE(reached);
      EXPECT_EQ(Runtime::Ending::Stage(), Stage_Enum::LAST_WRITES);
      if (seen == Stage_Enum::LAST_WRITES) {
         EXPECT_TRUE(seen_deadline >= before + Runtime::Ending::Last_Writes_Time)
             << "the last writes were seen with an earlier ending's deadline";
      }
   }
}

}  // namespace
