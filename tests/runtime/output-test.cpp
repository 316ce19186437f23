#include "runtime/output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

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

}  // namespace
