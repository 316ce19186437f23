#include "runtime/output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono_literals;

// A pipe nobody reads, filled up: a blocking write to it waits for ever.
class Full_Pipe {
 public:
   Full_Pipe() {
      EXPECT_EQ(::pipe(fds_), 0);
      ::fcntl(fds_[1], F_SETFL, O_NONBLOCK);
      const std::string block(4096, 'f');
      while (::write(fds_[1], block.data(), block.size()) > 0) {
      }
      EXPECT_EQ(errno, EAGAIN);
      ::fcntl(fds_[1], F_SETFL, 0);
      ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
   }
   ~Full_Pipe() {
      ::close(fds_[0]);
      ::close(fds_[1]);
   }
   int Writer() const { return fds_[1]; }
   // Everything the pipe holds now, read out.
   std::string Drain() {
      std::string all;
      char buffer[4096];
      for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;)
         all.append(buffer, static_cast<std::size_t>(n));
      return all;
   }

 private:
   int fds_[2] = {-1, -1};
};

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
// workbench has them once it has opened its ways to write them; put back
// as they were when it goes.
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
   int saved_[3] = {-1, -1, -1};
};

// A terminal nobody reads.
class Silent_Terminal {
 public:
   Silent_Terminal() {
      EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
      ::fcntl(master_, F_SETFL, O_NONBLOCK);
   }
   ~Silent_Terminal() {
      ::close(slave_);
      ::close(master_);
   }
   Silent_Terminal(const Silent_Terminal&) = delete;
   Silent_Terminal& operator=(const Silent_Terminal&) = delete;
   int Writer() const { return slave_; }
   // Everything the terminal holds for its reader now, read out.
   std::string Drain() {
      std::string all;
      char buffer[4096];
      for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;)
         all.append(buffer, static_cast<std::size_t>(n));
      return all;
   }
   // Waits until the terminal's queue stops growing: a writer then waits
   // for room.
   void Wait_Until_Full() {
      int before = -1;
      for (int quiet = 0; quiet < 5;) {
         std::this_thread::sleep_for(10ms);
         int now = 0;
         ::ioctl(master_, FIONREAD, &now);
         quiet = now > 0 && now == before ? quiet + 1 : 0;
         before = now;
      }
   }

 private:
   int master_ = -1;
   int slave_ = -1;
};

const std::string Big(1 << 20, 'x');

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
      std::atomic<bool> returned{false};
      std::thread writer([&] {
         Runtime::Write_All(fd, Big);
         returned = true;
      });
      if (!pipe) terminal.Wait_Until_Full();
      for (int look = 0; look < 500 && !A_Thread_Polls(); ++look) std::this_thread::sleep_for(10ms);
      EXPECT_TRUE(A_Thread_Polls()) << "the write does not wait in poll";
      EXPECT_FALSE(returned) << "the write did not wait for room";
      EXPECT_FALSE(Runtime::Standard_Outputs_Ended());
      Runtime::End_Standard_Outputs();
      writer.join();
      EXPECT_TRUE(Runtime::Standard_Outputs_Ended());
      const std::string before = pipe ? full.Drain() : terminal.Drain();
      EXPECT_LT(before.size(), Big.size());

      Runtime::Write_All(fd, "dropped");
      EXPECT_EQ(pipe ? full.Drain() : terminal.Drain(), "");
      Runtime::Allow_Last_Writes(10s);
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
   Runtime::End_Standard_Outputs();
   Runtime::Allow_Last_Writes(50ms);
   Runtime::Write_All(STDOUT_FILENO, Big);
   EXPECT_LT(terminal.Drain().size(), Big.size());
   Runtime::Write_All(STDOUT_FILENO, "more");
   EXPECT_EQ(terminal.Drain(), "");
   Runtime::Write_All(STDERR_FILENO, Big);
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
      Runtime::End_Standard_Outputs();
      if (to_file) Runtime::Write_All(STDERR_FILENO, "during the saves\n");
      Runtime::Allow_Last_Writes(50ms);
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
         std::atomic<bool> returned{false};
         if (deadline) {
            Runtime::End_Standard_Outputs();
            Runtime::Allow_Last_Writes(100ms);
         }
         std::thread writer([&] {
            Runtime::Write_All(STDOUT_FILENO, Big);
            returned = true;
         });
         if (!deadline) {
            std::this_thread::sleep_for(100ms);
            EXPECT_FALSE(returned) << "the write did not block";
            Runtime::End_Standard_Outputs();
         }
         writer.join();
         EXPECT_TRUE(returned);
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

}  // namespace
