#include "runtime/output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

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

// Once bounded, a write that finds no room gives up instead of waiting, and
// the output counts as gone: later writes are dropped even with room.
TEST(Output, A_Bounded_Write_That_Finds_No_Room_Gives_Up_And_Later_Ones_Are_Dropped) {
   Full_Pipe pipe;
   Runtime::Bound_Writes(10ms);
   Runtime::Write_All(pipe.Writer(), "lost");
   EXPECT_EQ(pipe.Drain().find("lost"), std::string::npos);
   Runtime::Write_All(pipe.Writer(), "dropped");
   EXPECT_EQ(pipe.Drain(), "");
   Runtime::Bound_Writes(std::nullopt);
   Runtime::Write_All(pipe.Writer(), "written");
   EXPECT_EQ(pipe.Drain(), "written");
}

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

// Standard output on a terminal that reads nothing: once bounded, a write
// larger than the room left neither waits inside the system nor blocks the
// ones after it.
TEST(Output, A_Bounded_Write_To_A_Terminal_That_Reads_Nothing_Gives_Up) {
   int master = -1;
   int slave = -1;
   ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
   const int saved = ::dup(STDOUT_FILENO);
   ASSERT_GE(::dup2(slave, STDOUT_FILENO), 0);
   Runtime::Bound_Writes(10ms);
   const std::string big(1 << 20, 'x');
   Runtime::Write_All(STDOUT_FILENO, big);
   Runtime::Write_All(STDOUT_FILENO, big);
   Runtime::Bound_Writes(std::nullopt);
   ::dup2(saved, STDOUT_FILENO);
   ::close(saved);
   ::close(slave);
   // Some of it is waiting in the terminal: the writes were made, then dropped.
   char first = 0;
   ::fcntl(master, F_SETFL, O_NONBLOCK);
   EXPECT_EQ(::read(master, &first, 1), 1);
   EXPECT_EQ(first, 'x');
   ::close(master);
}

}  // namespace
