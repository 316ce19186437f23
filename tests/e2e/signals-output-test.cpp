// The workbench ended by a signal while its terminal or its output takes
// nothing (a stopped terminal, a full pipe, a closed descriptor), and the
// ways out of its screen that hand the shell a line of its own.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "support/e2e-fixture.hpp"
#include "support/job-shell.hpp"
#include "support/project-fixture.hpp"
#include "support/quit-saves-fixture.hpp"
#include "support/screen-grid.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Read_File;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Fixture = Workbench_Fixture;

// ------------------------------------------------ a terminal that takes nothing

using namespace std::chrono_literals;

// How long the workbench may take to end on a signal while its output
// takes nothing: the ending calls its writes off at once, and its last
// writes wait half a second at most.
constexpr auto Ending_Bound = 2s;

std::string Proc_Text(const fs::path& path) {
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// Whether a program the process started (the console's "clear"), or the
// process itself, waits in the terminal driver or a pipe for room to write.
bool Waits_In_Terminal_Driver(pid_t pid) {
   std::error_code error;
   for (const auto& task :
        fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      const std::string wchan = Proc_Text(task.path() / "wchan");
      if (wchan == "wait_woken" || wchan == "pipe_write") return true;
      std::istringstream children(Proc_Text(task.path() / "children"));
      for (pid_t child; children >> child;) {
         if (Waits_In_Terminal_Driver(child)) return true;
      }
   }
   return false;
}

// Whether output of the workbench waits for the terminal: a task that
// draws waits for room in poll, or a program it started waits in the
// driver. Only the main thread polls for keys, and the console for the
// programs it waits for; the other tasks poll only for room.
bool Waits_On_Terminal(pid_t pid) {
   if (Waits_In_Terminal_Driver(pid)) return true;
   std::error_code error;
   for (const auto& task :
        fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      if (task.path().filename() == std::to_string(pid)) continue;
      std::string name = Proc_Text(task.path() / "comm");
      if (!name.empty() && name.back() == '\n') name.pop_back();
      if (name == "console") continue;
      if (Proc_Text(task.path() / "wchan").find("poll") != std::string::npos) return true;
   }
   return false;
}

class Stopped_Output : public ::testing::TestWithParam<int> {};

// Ctrl-S stops the terminal's output; the mode keys then draw until a write
// (or the "clear" of a way back to the shell) waits for room that never
// comes. The signal still ends the workbench at once, through its quit.
TEST_P(Stopped_Output, The_Signal_Ends_The_Workbench_With_Its_Saves) {
   const int signal_number = GetParam();
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   const Test_Support::Quit_Saves_Fixture saves(dir);
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   const auto pid = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   ASSERT_FALSE(fs::exists(dir / "zem-logs.txt"));

   session.Send_Keys({"C-s"});
   bool blocked = false;
   for (int round = 0; round < 50 && !blocked; ++round) {
      session.Send_Keys({"F1", "F4", "F9"});
      for (int look = 0; look < 20 && !blocked; ++look) {
         blocked = Waits_On_Terminal(*pid);
         if (!blocked) std::this_thread::sleep_for(10ms);
      }
   }
   ASSERT_TRUE(blocked) << "no write waits on the stopped terminal";

   ASSERT_EQ(::kill(*pid, signal_number), 0);
   EXPECT_EQ(session.Wait_For_Exit(Ending_Bound), std::optional<int>(128 + signal_number));
   EXPECT_EQ(session.Mode_After(), session.Mode_Before());
   saves.Expect_Saved();
}

INSTANTIATE_TEST_SUITE_P(Signals_E2E, Stopped_Output, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                            return std::string(sigabbrev_np(info.param));
                         });

// ------------------------------------------------ the workbench on a pty of the test's

// How the test's side of the terminal reads what the workbench writes.
enum class Reader_Enum : std::uint8_t {
   STOPS,   // reads until the shell has greeted, then nothing
   SLOW,    // 100 bytes every 100 ms: 1 KB/s
   CTRL_S,  // reads all, but the user has stopped the output with Ctrl-S
   ALL,     // reads all
};

// Where the workbench's standard error goes.
enum class Errors_Enum : std::uint8_t {
   TERMINAL,        // the terminal, as standard output
   FILE,            // Errors_File
   FULL_PIPE,       // a pipe filled up, that nobody reads
   PIPE_NO_READER,  // a pipe whose reading end is closed
   CLOSED,          // no standard error at all (2>&-)
};

// A pipe, with its writing end non-blocking while it is filled to the brim.
struct Pipe {
   int Ends[2] = {-1, -1};
   explicit Pipe(bool full) {
      EXPECT_EQ(::pipe2(Ends, O_CLOEXEC), 0);
      if (!full) return;
      ::fcntl(Ends[1], F_SETFL, O_NONBLOCK);
      const std::string block(4096, 'f');
      while (::write(Ends[1], block.data(), block.size()) > 0) {
      }
      ::fcntl(Ends[1], F_SETFL, 0);
   }
   ~Pipe() {
      for (int end : Ends) {
         if (end >= 0) ::close(end);
      }
   }
   Pipe(const Pipe&) = delete;
   Pipe& operator=(const Pipe&) = delete;
   void Close(int end) {
      ::close(Ends[end]);
      Ends[end] = -1;
   }
};

// The workbench on a pseudo-terminal whose reading the test controls.
class Pty_Workbench {
 public:
   struct Options {
      Reader_Enum Reader = Reader_Enum::STOPS;
      bool Flow_Control = true;  // IXON, as a new terminal has it
      Errors_Enum Errors = Errors_Enum::TERMINAL;
      fs::path Errors_File;         // standard error into this file, for FILE
      bool Output_To_Pipe = false;  // standard output into a pipe the reader reads
      // Run under this user and group, from this copy of the binary: a
      // terminal it cannot open again.
      std::optional<uid_t> User;
      fs::path Binary = BRACKMOOR_BINARY;
   };

   Pty_Workbench(const Workbench_Fixture& fixture, const Options& options)
       : reader_(options.Reader),
         errors_(options.Errors == Errors_Enum::FULL_PIPE),
         output_(false) {
      const auto environment = fixture.Environment();
      winsize size{};
      size.ws_row = Test_Support::Screen_Geometry::Default_Lines;
      size.ws_col = Test_Support::Screen_Geometry::Default_Columns;
      pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
      if (pid_ == 0) {
         if (::chdir(fixture.Directory().c_str()) != 0) ::_exit(127);
         for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
         if (!options.Flow_Control) {
            termios mode{};
            ::tcgetattr(STDIN_FILENO, &mode);
            mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
         }
         switch (options.Errors) {
            case Errors_Enum::TERMINAL:
               break;
            case Errors_Enum::FILE: {
               const int errors =
                   ::open(options.Errors_File.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
               if (errors < 0 || ::dup2(errors, STDERR_FILENO) < 0) ::_exit(127);
               break;
            }
            case Errors_Enum::FULL_PIPE:
            case Errors_Enum::PIPE_NO_READER:
               if (::dup2(errors_.Ends[1], STDERR_FILENO) < 0) ::_exit(127);
               break;
            case Errors_Enum::CLOSED:
               ::close(STDERR_FILENO);
               break;
         }
         if (options.Output_To_Pipe && ::dup2(output_.Ends[1], STDOUT_FILENO) < 0) ::_exit(127);
         if (options.User) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(*options.User) != 0 ||
                ::setuid(*options.User) != 0) {
               ::_exit(126);
            }
         }
         ::execl(options.Binary.c_str(), options.Binary.c_str(), static_cast<char*>(nullptr));
         ::_exit(127);
      }
      if (options.Errors == Errors_Enum::PIPE_NO_READER) errors_.Close(0);
      errors_.Close(1);
      output_.Close(1);
      source_ = options.Output_To_Pipe ? output_.Ends[0] : terminal_;
      if (options.Output_To_Pipe) terminal_reading_ = std::thread([this] { Read_Terminal(); });
      reading_ = std::thread([this] { Read(); });
   }

   ~Pty_Workbench() {
      if (pid_ > 0 && !ended_) {
         ::kill(pid_, SIGKILL);
         ::waitpid(pid_, nullptr, 0);
      }
      stop_ = true;
      if (reading_.joinable()) reading_.join();
      if (terminal_reading_.joinable()) terminal_reading_.join();
      if (terminal_ >= 0) ::close(terminal_);
   }

   pid_t Pid() const { return pid_; }
   bool Started() const { return pid_ > 0; }
   int Terminal() const { return terminal_; }

   // Waits for the end, at most `bound`: the exit status, or nothing when
   // the workbench was still running then.
   std::optional<int> Wait_For_End(std::chrono::milliseconds bound) {
      const auto deadline = std::chrono::steady_clock::now() + bound;
      int status = 0;
      while (::waitpid(pid_, &status, WNOHANG) == 0) {
         if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
         std::this_thread::sleep_for(10ms);
      }
      ended_ = true;
      if (!WIFEXITED(status)) return -1;
      return WEXITSTATUS(status);
   }

   // Waits until the shell's prompt has been read.
   bool Wait_For_Shell() {
      for (int look = 0; look < 1000; ++look) {
         if (greeted_) return true;
         std::this_thread::sleep_for(20ms);
      }
      return false;
   }

   void Send(const std::string& keys) {
      ASSERT_EQ(::write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
   }

   // What the terminal (or the output's pipe) holds for the test's side
   // and has not been read.
   int Queued() const {
      int queued = 0;
      ::ioctl(source_, FIONREAD, &queued);
      return queued;
   }

   // Sends the signal and waits for the end, at most `bound`: the exit
   // status, or nothing when the workbench was still running then.
   std::optional<int> End_With(int signal_number, std::chrono::milliseconds bound) {
      if (::kill(pid_, signal_number) != 0) return std::nullopt;
      const auto deadline = std::chrono::steady_clock::now() + bound;
      int status = 0;
      while (::waitpid(pid_, &status, WNOHANG) == 0) {
         if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
         std::this_thread::sleep_for(10ms);
      }
      ended_ = true;
      if (!WIFEXITED(status)) return -1;
      return WEXITSTATUS(status);
   }

 private:
   void Read() {
      std::string seen;
      char buffer[4096];
      pollfd wait{source_, POLLIN, 0};
      while (!stop_) {
         if (greeted_ && reader_ == Reader_Enum::STOPS) {
            std::this_thread::sleep_for(10ms);
            continue;
         }
         if (::poll(&wait, 1, 10) <= 0) continue;
         const std::size_t part = greeted_ && reader_ == Reader_Enum::SLOW ? 100 : sizeof buffer;
         const ssize_t n = ::read(source_, buffer, part);
         if (n <= 0) break;
         if (!greeted_) {
            seen.append(buffer, static_cast<std::size_t>(n));
            if (seen.find("XTERM:") != std::string::npos) greeted_ = true;
         } else if (reader_ == Reader_Enum::SLOW) {
            std::this_thread::sleep_for(100ms);
         }
      }
   }

   // With standard output in a pipe, what the terminal still gets
   // (standard error) is read as it comes.
   void Read_Terminal() {
      char buffer[4096];
      pollfd wait{terminal_, POLLIN, 0};
      while (!stop_) {
         if (::poll(&wait, 1, 10) <= 0) continue;
         if (::read(terminal_, buffer, sizeof buffer) <= 0) break;
      }
   }

   Reader_Enum reader_;
   Pipe errors_;
   Pipe output_;
   int source_ = -1;
   std::thread terminal_reading_;
   int terminal_ = -1;
   pid_t pid_ = -1;
   bool ended_ = false;
   std::atomic<bool> greeted_{false};
   std::atomic<bool> stop_{false};
   std::thread reading_;
};

// F1, F4 and F9 as an xterm sends them: each switch clears and draws a screen.
const std::string Mode_Keys = "\x1bOP\x1bOS\x1b[20~";

// Mode keys until the terminal takes no more: a write of the workbench, or
// the console's "clear", then has output waiting. Its queue then stops
// growing at its fullest, or the "clear" waits in the system.
bool Fill_Terminal(Pty_Workbench& workbench, int capacity = 4000) {
   for (int round = 0; round < 100; ++round) {
      workbench.Send(Mode_Keys);
      int before = -1;
      for (int quiet = 0; quiet < 5;) {
         std::this_thread::sleep_for(20ms);
         const int now = workbench.Queued();
         quiet = now == before ? quiet + 1 : 0;
         before = now;
      }
      if (Waits_On_Terminal(workbench.Pid()) || before >= capacity) {
         workbench.Send(Mode_Keys);
         return true;
      }
   }
   return false;
}

struct Terminal_Case {
   const char* Name;
   Reader_Enum Reader;
   bool Flow_Control;
};

void PrintTo(const Terminal_Case& row, std::ostream* out) {
   *out << row.Name;
}

class Unread_Terminal : public ::testing::TestWithParam<Terminal_Case> {};

// Whatever the terminal does with the output, SIGTERM makes the quit's
// saves and ends the workbench within the bound.
TEST_P(Unread_Terminal, Sigterm_Ends_The_Workbench_With_Its_Saves) {
   const Terminal_Case& row = GetParam();
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   const Test_Support::Quit_Saves_Fixture saves(dir);
   Pty_Workbench::Options options;
   options.Reader = row.Reader;
   options.Flow_Control = row.Flow_Control;
   Pty_Workbench workbench(fixture, options);
   ASSERT_TRUE(workbench.Started());
   ASSERT_TRUE(workbench.Wait_For_Shell()) << "no prompt";
   ASSERT_FALSE(fs::exists(dir / "zem-logs.txt"));
   switch (row.Reader) {
      case Reader_Enum::STOPS:
      case Reader_Enum::SLOW:
      case Reader_Enum::ALL:
         ASSERT_TRUE(Fill_Terminal(workbench)) << "the terminal never filled";
         break;
      case Reader_Enum::CTRL_S: {
         workbench.Send("\x13");
         bool blocked = false;
         for (int round = 0; round < 50 && !blocked; ++round) {
            workbench.Send(Mode_Keys);
            for (int look = 0; look < 20 && !blocked; ++look) {
               blocked = Waits_On_Terminal(workbench.Pid());
               if (!blocked) std::this_thread::sleep_for(10ms);
            }
         }
         ASSERT_TRUE(blocked) << "nothing waits on the stopped terminal";
         workbench.Send(Mode_Keys);
         break;
      }
   }
   EXPECT_EQ(workbench.End_With(SIGTERM, Ending_Bound), std::optional<int>(128 + SIGTERM));
   saves.Expect_Saved();
}

INSTANTIATE_TEST_SUITE_P(
    Signals_E2E, Unread_Terminal,
    ::testing::Values(Terminal_Case{"Reader_Stops", Reader_Enum::STOPS, true},
                      Terminal_Case{"Reader_Stops_Without_Flow_Control", Reader_Enum::STOPS, false},
                      Terminal_Case{"Reader_Of_1KB_A_Second", Reader_Enum::SLOW, true},
                      Terminal_Case{"Output_Stopped_With_Ctrl_S", Reader_Enum::CTRL_S, true}),
    [](const ::testing::TestParamInfo<Terminal_Case>& info) {
       return std::string(info.param.Name);
    });

struct Output_Case {
   const char* Name;
   Errors_Enum Errors;
   bool Output_To_Pipe;
   bool Other_User;
   bool Flow_Control;
   bool Failed_Save;  // "Projects.lst" a directory: the quit has a report to write
};

void PrintTo(const Output_Case& row, std::ostream* out) {
   *out << row.Name;
}

// How many of the process's descriptors are open on its terminal.
int Descriptors_On_Terminal(pid_t pid) {
   const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
   const fs::path terminal = fs::read_symlink(fds / "0");
   int count = 0;
   for (const auto& entry : fs::directory_iterator(fds)) {
      std::error_code error;
      if (fs::read_symlink(entry.path(), error) == terminal) ++count;
   }
   return count;
}

class Unwritable_Output : public ::testing::TestWithParam<Output_Case> {};

// Whatever standard output and standard error are, and whether or not the
// workbench can open its terminal again, SIGTERM makes the quit's saves and
// ends it within the bound, with the signal's status: a pipe that is full,
// has no reader or stops being read never holds it, nor a missing
// standard error.
TEST_P(Unwritable_Output, Sigterm_Ends_The_Workbench_With_Its_Saves) {
   const Output_Case& row = GetParam();
   constexpr uid_t Nobody = 65534;
   if (row.Other_User && ::geteuid() != 0) {
      GTEST_SKIP() << "running the workbench as another user needs the tests to run as root";
   }
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   using Save = Test_Support::Quit_Saves_Fixture::Save_Enum;
   const Test_Support::Quit_Saves_Fixture saves(
       dir, row.Failed_Save ? std::set<Save>{Save::PROJECTS} : std::set<Save>{});
   if (row.Failed_Save) fs::create_directory(dir / "Projects.lst");
   Test_Support::Temp_Dir copy;
   Pty_Workbench::Options options;
   options.Reader = row.Failed_Save ? Reader_Enum::ALL : Reader_Enum::STOPS;
   options.Flow_Control = row.Flow_Control;
   options.Errors = row.Errors;
   options.Output_To_Pipe = row.Output_To_Pipe;
   if (row.Other_User) {
      options.User = Nobody;
      options.Binary = copy / "brackmoor";
      fs::copy_file(BRACKMOOR_BINARY, options.Binary);
      for (const fs::path& place : {dir, fixture.Home(), fixture.Reports(), copy.Path()}) {
         Test_Support::Give_To(place, Nobody);
      }
   }
   Pty_Workbench workbench(fixture, options);
   ASSERT_TRUE(workbench.Started());
   ASSERT_TRUE(workbench.Wait_For_Shell()) << "no prompt";
   ASSERT_FALSE(fs::exists(dir / "zem-logs.txt"));
   if (row.Other_User) {
      EXPECT_EQ(Descriptors_On_Terminal(workbench.Pid()), 3)
          << "the workbench opened its terminal again";
   }
   if (!row.Failed_Save) {
      // A pipe holds 64 KB before a write waits.
      const int capacity = row.Output_To_Pipe ? 65536 : 4000;
      ASSERT_TRUE(Fill_Terminal(workbench, capacity)) << "the output never filled";
   }
   EXPECT_EQ(workbench.End_With(SIGTERM, Ending_Bound), std::optional<int>(128 + SIGTERM));
   EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt"));
   if (!row.Failed_Save) {
      EXPECT_TRUE(fs::is_regular_file(dir / "Projects.lst"));
   }
   saves.Expect_Saved();
}

INSTANTIATE_TEST_SUITE_P(
    Signals_E2E, Unwritable_Output,
    ::testing::Values(
        Output_Case{"Errors_To_A_Full_Pipe", Errors_Enum::FULL_PIPE, false, false, true, true},
        Output_Case{"Errors_To_A_Pipe_Without_Reader", Errors_Enum::PIPE_NO_READER, false, false,
                    true, true},
        Output_Case{"Errors_Closed", Errors_Enum::CLOSED, false, false, true, true},
        Output_Case{"Output_To_A_Pipe_That_Stops", Errors_Enum::TERMINAL, true, false, true, false},
        Output_Case{"Other_User_Terminal_Stops", Errors_Enum::TERMINAL, false, true, true, false},
        Output_Case{"Other_User_Terminal_Stops_Without_Flow_Control", Errors_Enum::TERMINAL, false,
                    true, false, false}),
    [](const ::testing::TestParamInfo<Output_Case>& info) { return std::string(info.param.Name); });

// Standard error to a file, the terminal reading nothing: the report of a
// failed save still reaches the file, and the status stays the signal's.
TEST(Signals_E2E, A_Failed_Save_Is_Reported_To_A_File_Though_The_Terminal_Reads_Nothing) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   fs::create_directory(dir / "Projects.lst");
   const fs::path errors = fixture.Home() / "errors.txt";
   Pty_Workbench::Options options;
   options.Errors = Errors_Enum::FILE;
   options.Errors_File = errors;
   Pty_Workbench workbench(fixture, options);
   ASSERT_TRUE(workbench.Started());
   ASSERT_TRUE(workbench.Wait_For_Shell()) << "no prompt";
   ASSERT_TRUE(Fill_Terminal(workbench)) << "the terminal never filled";
   EXPECT_EQ(workbench.End_With(SIGTERM, Ending_Bound), std::optional<int>(128 + SIGTERM));
   EXPECT_EQ(Read_File(errors), "raised USE_ERROR : Projects.lst: Is a directory\n");
   EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt"));
}

// A confirmed quit hands the shell a clean line too: its last bytes reset
// the colours and end the line of the question, so the shell's next
// output starts at column 1 of a line of its own in its own colours.
TEST(Signals_E2E, A_Confirmed_Quit_Leaves_The_Colours_Reset_On_A_Line_Of_Its_Own) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Quit(session);
   EXPECT_TRUE(session.Wait_For_Raw([](const std::string& raw) {
      return raw.ends_with("Realy quit ?\x1b[0m\r\n");
   })) << session.Raw_Output().substr(session.Raw_Output().size() - 40);
}

int Count(const std::string& text, const std::string& part) {
   int count = 0;
   for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
   return count;
}

// Where the text is on the screen, the last of its places: its row and
// its first column (1 = the top, the left); {0, 0} when it is nowhere.
std::pair<int, int> Last_Place_Of(const Test_Support::Screen_Grid& grid, const std::string& text) {
   const int width = static_cast<int>(text.size());
   for (int row = grid.Lines(); row >= 1; --row) {
      for (int column = 1; column + width - 1 <= grid.Columns(); ++column) {
         if (grid.Text(row, column, width) == text) return {row, column};
      }
   }
   return {0, 0};
}

// Standard output through a pipeline (`brackmoor | cat`) from an
// interactive shell: the screen reaches the terminal through the pipe, and
// so do the bytes that hand it back, after a confirmed quit and after
// SIGTERM alike, before the shell prompts again. The prompt then starts a
// row of its own, in the terminal's own colours. One shell, a workbench
// per round.
TEST(Signals_E2E, Through_A_Pipeline_The_Shells_Prompt_Gets_A_Row_Of_Its_Own) {
   const Fixture::Geometry geometry;
   struct Round {
      std::string Name;
      bool Sigterm;  // ended by SIGTERM, or by a confirmed quit
      std::string Status;
      std::string Handed_Back;  // as the terminal gets it, its line end included
   } rounds[] = {
       {"a confirmed quit", false, "0\n", "Realy quit ?\x1b[0m\r\n"},
       {"a SIGTERM", true, "143\n",
        "\x18\x1b[0m\x1b[" + std::to_string(geometry.Lines) + ";1H\r\n"},
   };
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Test_Support::Job_Shell shell(fixture);
   auto& session = shell.Session();
   const std::string prompt = "job$ ";
   ASSERT_TRUE(session.Wait_For_Raw_Text(prompt)) << session.Screen();
   int round_number = 0;
   for (const Round& round : rounds) {
      SCOPED_TRACE(round.Name);
      const fs::path work = dir / ("r" + std::to_string(++round_number));
      fs::create_directory(work);
      const fs::path status = work / "status";
      const std::string before = session.Raw_Output();
      const int greeted = Count(before, "Greetings tester!");
      const int asked = Count(before, "Realy quit ?");
      const int prompted = Count(before, prompt);
      shell.Run("clear; cd " + Test_Support::Shell_Quote(work.string()) + " && " +
                shell.Workbench() + " | cat; echo ${PIPESTATUS[0]} > " +
                Test_Support::Shell_Quote(status.string()));
      ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
         return Count(raw, "Greetings tester!") > greeted;
      })) << session.Screen();
      const auto pid = session.Wait_For_Process("brackmoor");
      ASSERT_TRUE(pid) << "no workbench process";
      if (round.Sigterm) {
         ASSERT_EQ(::kill(*pid, SIGTERM), 0);
      } else {
         session.Send_Keys({"Escape", "Escape"});
         ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
            return Count(raw, "Realy quit ?") > asked;
         })) << session.Screen();
         session.Send_Keys({"Escape", "Escape"});
      }
      ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid)) << session.Screen();
      EXPECT_EQ(shell.Wait_For_Line_In(status), round.Status) << session.Screen();
      ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
         return Count(raw, prompt) > prompted;
      })) << session.Screen();
      const std::string raw = session.Raw_Output();
      const auto handed_back = raw.find(round.Handed_Back, before.size());
      EXPECT_NE(handed_back, std::string::npos) << "the screen was not handed back";
      EXPECT_LT(handed_back, raw.rfind(prompt)) << "handed back after the shell's prompt";

      const auto screen = Test_Support::Wait_For_Settled(
          session, [&](const std::string& s) { return Fixture::Has(s, "job$"); });
      ASSERT_TRUE(screen) << session.Screen();
      Test_Support::Screen_Grid grid(geometry.Lines + 1, geometry.Columns,
                                     Test_Support::Screen_Grid::Output::Apart);
      grid.Feed(session.Screen_With_Attributes());
      const auto [row, column] = Last_Place_Of(grid, "job$");
      ASSERT_GT(row, 0) << "no prompt\n" << *screen;
      EXPECT_EQ(grid.Trimmed_Rows()[static_cast<std::size_t>(row - 1)], "job$")
          << "the prompt shares a row with the workbench's screen";
      for (int k = 0; k < 4; ++k) {
         EXPECT_TRUE(grid.At(row, column + k).Same_Rendition(Test_Support::Screen_Grid::Cell{}))
             << "the prompt drawn in the workbench's colours: "
             << ::testing::PrintToString(grid.At(row, column + k));
      }
   }
}

// Keys typed while the output is stopped are not read by the workbench,
// which waits to draw them; after a SIGTERM the shell that started it does
// not get them: it runs only what is typed once it has the terminal, and
// writes below the workbench's screen.
TEST(Signals_E2E, Keys_Left_Unread_At_The_Ending_Never_Reach_The_Parent_Shell) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   const Test_Support::Quit_Saves_Fixture saves(dir);
   auto options = fixture.Session();
   options.Arguments.insert(options.Arguments.begin(),
                            {"/bin/sh", "-c", "\"$0\" \"$@\"; echo \"ended $?\"; exec /bin/sh -i"});
   Tmux_Session session(options);
   Fixture::Wait_For_Shell(session);
   const auto pid = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";

   session.Send_Keys({"C-s"});
   session.Type("echo typed; touch LEAK");
   session.Send_Keys({"Enter"});
   ASSERT_EQ(::kill(*pid, SIGTERM), 0);
   ASSERT_TRUE(session.Wait_For_Text("ended 143")) << session.Screen();
   // The screen handed back: a sequence cut short by the flush cancelled,
   // the colours reset, the shell's output on a line of its own below.
   EXPECT_NE(session.Raw_Output().find("\x18\x1b[0m\x1b[67;1H\r\n"), std::string::npos);
   const auto lines = Fixture::Lines(session.Screen());
   EXPECT_NE(std::find(lines.begin(), lines.end(), "ended 143"), lines.end()) << session.Screen();
   session.Type("touch DONE");
   session.Send_Keys({"Enter"});
   for (int look = 0; look < 1000 && !fs::exists(dir / "DONE"); ++look) {
      std::this_thread::sleep_for(20ms);
   }
   ASSERT_TRUE(fs::exists(dir / "DONE")) << session.Screen();
   EXPECT_FALSE(fs::exists(dir / "LEAK")) << session.Screen();
   saves.Expect_Saved();
   session.Type("exit");
   session.Send_Keys({"Enter"});
}

}  // namespace

namespace {

// Started as the leader of its own session (as forkpty and a new terminal
// window start it), the workbench's process group is orphaned and the
// system would not stop it: Ctrl-Z leaves it running in its own mode, and
// the keys typed next are taken at once, without a line's end.
TEST(Signals_E2E, Ctrl_Z_In_An_Orphaned_Group_Keeps_The_Workbench_In_Its_Mode) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Pty_Workbench::Options options;
   options.Reader = Reader_Enum::ALL;
   Pty_Workbench workbench(fixture, options);
   ASSERT_TRUE(workbench.Started());
   ASSERT_TRUE(workbench.Wait_For_Shell()) << "no prompt";
   ASSERT_EQ(::getsid(workbench.Pid()), workbench.Pid()) << "not its session's leader";

   workbench.Send("\x1a");
   // The Escapes reach it without a line's end: the first pair asks, the
   // second quits. In the shell's mode they would wait for an Enter.
   workbench.Send("\x1b\x1b");
   workbench.Send("\x1b\x1b");
   EXPECT_EQ(workbench.Wait_For_End(20s), std::optional<int>(0));
   EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt"));
}

// Every way out of the screen hands the shell a line of its own in its own
// colours: a confirmed quit that fails with standard error in a file.
TEST(Signals_E2E, A_Failed_Quit_With_Errors_In_A_File_Leaves_The_Colours_Reset) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   fs::create_directory(dir / "Projects.lst");
   auto options = fixture.Session();
   options.Arguments.insert(options.Arguments.begin(),
                            {"/bin/sh", "-c", "\"$0\" \"$@\" 2>errors.txt; echo after; sleep 30"});
   Tmux_Session session(options);
   Fixture::Wait_For_Shell(session);
   session.Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(session.Wait_For_Text("Realy quit ?")) << session.Screen();
   session.Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(session.Wait_For_Raw_Text("after")) << session.Screen();
   const std::string raw = session.Raw_Output();
   const auto question = raw.rfind("Realy quit ?");
   const auto after = raw.rfind("after");
   ASSERT_LT(question, after);
   EXPECT_NE(raw.substr(question, after - question).find("\x1b[0m"), std::string::npos)
       << "the colours were not reset";
   const auto lines = Fixture::Lines(session.Screen());
   EXPECT_NE(std::find(lines.begin(), lines.end(), "after"), lines.end()) << session.Screen();
   EXPECT_EQ(Read_File(dir / "errors.txt"), "raised USE_ERROR : Projects.lst: Is a directory\n");
}

}  // namespace
