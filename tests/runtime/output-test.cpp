#include "runtime/output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// Standard output and standard error on a terminal nobody reads, as the
// workbench has them; put back as they were when it goes.
class Silent_Terminal {
 public:
   explicit Silent_Terminal(bool with_errors) {
      EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
      ::fcntl(master_, F_SETFL, O_NONBLOCK);
      saved_[1] = ::dup(STDOUT_FILENO);
      ::dup2(slave_, STDOUT_FILENO);
      if (with_errors) {
         saved_[2] = ::dup(STDERR_FILENO);
         ::dup2(slave_, STDERR_FILENO);
      }
      Runtime::Open_Terminal_Output();
   }
   ~Silent_Terminal() {
      Runtime::Close_Terminal_Output();
      for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
         if (saved_[fd] < 0) continue;
         ::dup2(saved_[fd], fd);
         ::close(saved_[fd]);
      }
      ::close(slave_);
      ::close(master_);
   }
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
   int saved_[3] = {-1, -1, -1};
};

const std::string Big(1 << 20, 'x');

// A write to a terminal that takes nothing waits for room until the ending
// calls it off, inside the workbench and not the system; from then on
// screen output is dropped, and after the hand-back a terminal with room
// takes the last writes again. The shell's own description stays blocking.
TEST(Output, A_Write_To_A_Terminal_Without_Room_Waits_Until_The_Ending_Calls_It_Off) {
   Silent_Terminal terminal(false);
   EXPECT_EQ(::fcntl(STDOUT_FILENO, F_GETFL) & O_NONBLOCK, 0);
   std::atomic<bool> returned{false};
   std::thread writer([&] {
      Runtime::Write_All(STDOUT_FILENO, Big);
      returned = true;
   });
   terminal.Wait_Until_Full();
   EXPECT_FALSE(returned) << "the write did not wait for room";
   EXPECT_FALSE(Runtime::Terminal_Output_Ended());
   Runtime::End_Terminal_Output();
   writer.join();
   EXPECT_TRUE(Runtime::Terminal_Output_Ended());
   EXPECT_LT(terminal.Drain().size(), Big.size());

   Runtime::Write_All(STDOUT_FILENO, "dropped");
   EXPECT_EQ(terminal.Drain(), "");
   Runtime::Hand_Back_Terminal_Output(10s);
   Runtime::Write_All(STDOUT_FILENO, "handed back");
   EXPECT_EQ(terminal.Drain(), "handed back");
}

// In the hand-back, a terminal that has no room before the deadline takes
// nothing more; standard error to a pipe is another descriptor, and as a
// pipe it is never given up.
TEST(Output, A_Terminal_Without_Room_At_The_Deadline_Is_Given_Up_But_A_Pipe_Is_Not) {
   Silent_Terminal terminal(false);
   int errors[2];
   ASSERT_EQ(::pipe(errors), 0);
   const int saved_errors = ::dup(STDERR_FILENO);
   ::dup2(errors[1], STDERR_FILENO);
   Runtime::End_Terminal_Output();
   Runtime::Hand_Back_Terminal_Output(50ms);
   Runtime::Write_All(STDOUT_FILENO, Big);
   EXPECT_LT(terminal.Drain().size(), Big.size());
   Runtime::Write_All(STDOUT_FILENO, "more");
   EXPECT_EQ(terminal.Drain(), "");
   Runtime::Write_All(STDERR_FILENO, "raised USE_ERROR : report\n");
   ::dup2(saved_errors, STDERR_FILENO);
   ::close(saved_errors);
   ::close(errors[1]);
   char buffer[64] = {};
   EXPECT_GT(::read(errors[0], buffer, sizeof buffer - 1), 0);
   EXPECT_STREQ(buffer, "raised USE_ERROR : report\n");
   ::close(errors[0]);
}

// Non-blocking writes are taken in pieces as the reader makes room; one
// write never has another's bytes between its pieces.
TEST(Output, Writes_Of_Two_Threads_To_A_Terminal_Stay_Whole) {
   Silent_Terminal terminal(true);
   const std::string a(100'000, 'a'), b(100'000, 'b');
   std::thread first([&] { Runtime::Write_All(STDOUT_FILENO, a); });
   std::thread second([&] { Runtime::Write_All(STDERR_FILENO, b); });
   std::string read;
   while (read.size() < a.size() + b.size()) {
      read += terminal.Drain();
      std::this_thread::yield();
   }
   first.join();
   second.join();
   const auto a_at = read.find('a'), b_at = read.find('b');
   ASSERT_NE(a_at, std::string::npos);
   ASSERT_NE(b_at, std::string::npos);
   EXPECT_EQ(read.substr(a_at, a.size()), a);
   EXPECT_EQ(read.substr(b_at, b.size()), b);
}

}  // namespace
