#include "runtime/output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/ending.hpp"
#include "support/ending-opened.hpp"
#include "support/stuck-outputs.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono_literals;
using Test_Support::Big;
using Test_Support::Bounded_Write;
using Test_Support::Full_Pipe;
using Test_Support::Silent_Terminal;

// The parts of one write reach the file in order and whole, empty parts
// and parts the system takes only a piece of at a time included: a pipe
// takes at most its room, so the writes go on mid-part.
TEST(Output, Parts_Are_Written_In_Order_Across_Partial_Writes) {
   int fds[2];
   ASSERT_EQ(::pipe(fds), 0);
   const std::string big(200'000, 'b');
   const std::vector<std::string_view> parts{"", "colour", big, "", "cursor", big, "text"};
   std::string read;
   std::thread reader([&] {
      char buffer[4096];
      for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
         read.append(buffer, static_cast<std::size_t>(n));
   });
   Runtime::Write_All(fds[1], parts);
   ::close(fds[1]);
   reader.join();
   ::close(fds[0]);
   EXPECT_EQ(read, "colour" + big + "cursor" + big + "text");
}

// Standard output and standard error on descriptors of the test's, as the
// workbench has them once it has opened its ways to write them and the
// ending's wake; put back as they were, the ending forgotten, when it goes.
class Standard_Outputs {
 public:
   Standard_Outputs(int output, int errors) {
      for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
         const int to = fd == STDOUT_FILENO ? output : errors;
         if (to < 0) continue;
         saved_[fd] = ::dup(fd);
         ::dup2(to, fd);
      }
      Runtime::Open_Standard_Outputs();
   }
   ~Standard_Outputs() {
      Runtime::Close_Standard_Outputs();
      for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
         if (saved_[fd] < 0) continue;
         ::dup2(saved_[fd], fd);
         ::close(saved_[fd]);
      }
   }
   Standard_Outputs(const Standard_Outputs&) = delete;
   Standard_Outputs& operator=(const Standard_Outputs&) = delete;

 private:
   Test_Support::Ending_Opened ending_;
   int saved_[3] = {-1, -1, -1};
};

bool Non_Blocking(int fd) {
   return (::fcntl(fd, F_GETFL) & O_NONBLOCK) != 0;
}

// Whether a thread of this process other than the caller waits in poll: a
// write waiting for room inside the workbench, not inside the system.
bool A_Thread_Polls() {
   const std::string self = std::to_string(::gettid());
   std::error_code error;
   for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
      if (task.path().filename() == self) continue;
      std::ifstream wchan(task.path() / "wchan");
      std::string name;
      wchan >> name;
      if (name.find("poll") != std::string::npos) return true;
   }
   return false;
}

// A write to a terminal or a pipe that takes nothing waits for room until
// the ending calls it off, inside the workbench and not the system; from
// then on screen output is dropped, and once the last writes are allowed
// an output with room takes them again. The shell's own description stays
// blocking, before and after.
TEST(Output, A_Write_Without_Room_Waits_Until_The_Ending_Calls_It_Off) {
   for (const bool pipe : {false, true}) {
      SCOPED_TRACE(pipe ? "a pipe on standard error" : "a terminal on standard output");
      Silent_Terminal terminal;
      Full_Pipe full;
      const int fd = pipe ? STDERR_FILENO : STDOUT_FILENO;
      Standard_Outputs outputs(pipe ? -1 : terminal.Writer(), pipe ? full.Writer() : -1);
      EXPECT_FALSE(Non_Blocking(fd));
      std::string before;
      const auto drain = [&] { before += pipe ? full.Drain() : terminal.Drain(); };
      Bounded_Write writer([&] { Runtime::Write_All(fd, Big); });
      if (!pipe) terminal.Wait_Until_Full();
      for (int look = 0; look < 500 && !A_Thread_Polls(); ++look) std::this_thread::sleep_for(10ms);
      EXPECT_TRUE(A_Thread_Polls()) << "the write does not wait in poll";
      EXPECT_FALSE(writer.Returned()) << "the write did not wait for room";
      EXPECT_FALSE(Runtime::Ending::Begun());
      Runtime::Ending::Testing::End();
      EXPECT_TRUE(writer.Returns(drain)) << "the ending did not call the write off";
      EXPECT_TRUE(Runtime::Ending::Begun());
      drain();
      EXPECT_LT(before.size(), Big.size());

      Runtime::Write_All(fd, "dropped");
      EXPECT_EQ(pipe ? full.Drain() : terminal.Drain(), "");
      Runtime::Ending::Testing::Allow_Last_Writes(10s);
      Runtime::Write_All(fd, "handed back");
      EXPECT_EQ(pipe ? full.Drain() : terminal.Drain(), "handed back");
      EXPECT_FALSE(Non_Blocking(fd));
   }
}

// The last writes share one deadline: a terminal or a pipe that has no
// room before it takes nothing more, and the writes return.
TEST(Output, An_Output_Without_Room_At_The_Deadline_Is_Given_Up) {
   Silent_Terminal terminal;
   Full_Pipe full;
   Standard_Outputs outputs(terminal.Writer(), full.Writer());
   Runtime::Ending::Testing::End();
   Runtime::Ending::Testing::Allow_Last_Writes(50ms);
   std::string taken;
   Bounded_Write to_terminal([] { Runtime::Write_All(STDOUT_FILENO, Big); });
   EXPECT_TRUE(to_terminal.Returns([&] { taken += terminal.Drain(); }))
       << "the terminal's write went on past the deadline";
   taken += terminal.Drain();
   EXPECT_LT(taken.size(), Big.size());
   Runtime::Write_All(STDOUT_FILENO, "more");
   EXPECT_EQ(terminal.Drain(), "");
   Bounded_Write to_pipe([] { Runtime::Write_All(STDERR_FILENO, Big); });
   EXPECT_TRUE(to_pipe.Returns([&] { full.Drain(); }))
       << "the pipe's write went on past the deadline";
   full.Drain();
   Runtime::Write_All(STDERR_FILENO, "raised USE_ERROR : report\n");
   EXPECT_EQ(full.Drain(), "") << "a pipe given up takes nothing more";
}

// Standard error as a regular file is written whole whatever the ending,
// and a pipe with room takes the report among the last writes.
TEST(Output, A_File_Or_A_Pipe_With_Room_Takes_The_Report_After_The_Ending) {
   Test_Support::Temp_Dir dir;
   const auto report = dir / "errors.txt";
   const int file = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
   ASSERT_GE(file, 0);
   int pipe_ends[2];
   ASSERT_EQ(::pipe(pipe_ends), 0);
   ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
   for (const bool to_file : {true, false}) {
      SCOPED_TRACE(to_file ? "a file" : "a pipe");
      Standard_Outputs outputs(-1, to_file ? file : pipe_ends[1]);
      Runtime::Ending::Testing::End();
      if (to_file) Runtime::Write_All(STDERR_FILENO, "during the saves\n");
      Runtime::Ending::Testing::Allow_Last_Writes(50ms);
      Runtime::Write_All(STDERR_FILENO, "raised USE_ERROR : report\n");
      if (to_file) {
         EXPECT_EQ(Test_Support::Read_File(report),
                   "during the saves\nraised USE_ERROR : report\n");
      } else {
         char buffer[64] = {};
         EXPECT_GT(::read(pipe_ends[0], buffer, sizeof buffer - 1), 0);
         EXPECT_STREQ(buffer, "raised USE_ERROR : report\n");
      }
   }
   ::close(file);
   ::close(pipe_ends[0]);
   ::close(pipe_ends[1]);
}

// A socket cannot be opened again: its write blocks in the system, and the
// ending still calls it off, whether it came before the write blocked or
// after; among the last writes the deadline does.
TEST(Output, A_Blocking_Write_Without_A_Description_Of_Its_Own_Is_Called_Off) {
   for (const bool deadline : {false, true}) {
      SCOPED_TRACE(deadline ? "the deadline of the last writes" : "the ending");
      int ends[2];
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
      {
         Standard_Outputs outputs(ends[0], -1);
         if (deadline) {
            Runtime::Ending::Testing::End();
            Runtime::Ending::Testing::Allow_Last_Writes(100ms);
         }
         Bounded_Write writer([] { Runtime::Write_All(STDOUT_FILENO, Big); });
         if (!deadline) {
            std::this_thread::sleep_for(100ms);
            EXPECT_FALSE(writer.Returned()) << "the write did not block";
            Runtime::Ending::Testing::End();
         }
         const auto read_all = [&] {
            char buffer[65536];
            while (::recv(ends[1], buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
            }
         };
         EXPECT_TRUE(writer.Returns(read_all)) << "the blocking write was not called off";
         // The signal that called the write off is not left pending for
         // the thread's later waits.
         Runtime::Write_All(STDOUT_FILENO, "dropped");
      }
      ::close(ends[0]);
      ::close(ends[1]);
   }
}

// Non-blocking writes are taken in pieces as the reader makes room; one
// write never has another's bytes between its pieces.
TEST(Output, Writes_Of_Two_Threads_To_A_Terminal_Stay_Whole) {
   Silent_Terminal terminal;
   Standard_Outputs outputs(terminal.Writer(), terminal.Writer());
   const std::string a(100'000, 'a'), b(100'000, 'b');
   std::thread first([&] { Runtime::Write_All(STDOUT_FILENO, a); });
   std::thread second([&] { Runtime::Write_All(STDERR_FILENO, b); });
   std::string read;
   const auto give_up = std::chrono::steady_clock::now() + 20s;
   while (read.size() < a.size() + b.size() && std::chrono::steady_clock::now() < give_up) {
      read += terminal.Drain();
      std::this_thread::yield();
   }
   first.join();
   second.join();
   ASSERT_EQ(read.size(), a.size() + b.size());
   const auto a_at = read.find('a'), b_at = read.find('b');
   ASSERT_NE(a_at, std::string::npos);
   ASSERT_NE(b_at, std::string::npos);
   EXPECT_EQ(read.substr(a_at, a.size()), a);
   EXPECT_EQ(read.substr(b_at, b.size()), b);
}

// Each standard descriptor closed at the start is opened on /dev/null, so
// that what the program opens next takes a number above them and nothing
// meant for standard output or error lands in it. Checked in a child,
// whose descriptors the test may close.
TEST(Output, A_Standard_Descriptor_Closed_At_The_Start_Is_Opened_On_Dev_Null) {
   const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}};
   for (const auto& closed : cases) {
      std::string name = "closed:";
      for (int fd : closed) name += " " + std::to_string(fd);
      SCOPED_TRACE(name);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
         // Only calls safe after a fork of a threaded process: the exit
         // status tells what failed.
         for (int fd : closed) ::close(fd);
         Runtime::Open_Closed_Standard_Descriptors();
         const char* const links[] = {"/proc/self/fd/0", "/proc/self/fd/1", "/proc/self/fd/2"};
         for (int fd : closed) {
            char target[64] = {};
            const ssize_t n = ::readlink(links[fd], target, sizeof target - 1);
            if (n != 9 || std::string_view(target, 9) != "/dev/null") ::_exit(10 + fd);
         }
         const int next = ::open("/dev/null", O_RDONLY);
         ::_exit(next > STDERR_FILENO ? 0 : 20 + next);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      EXPECT_EQ(code, 0) << (code >= 20 ? "the next descriptor took standard one "
                                        : "not opened on /dev/null: standard descriptor ")
                         << (code >= 20 ? code - 20 : code - 10);
   }
}

}  // namespace
