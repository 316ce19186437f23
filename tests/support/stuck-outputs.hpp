#pragma once
// Outputs that take nothing, for the tests of the waits the ending calls
// off: a pipe and a terminal nobody reads, and a write whose return is
// waited for with a bound of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace Test_Support {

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
   // Bytes typed on the terminal, for a reader of the other side.
   void Type(std::string_view bytes) {
      EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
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
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

inline const std::string Big(1 << 20, 'x');

// A write in a thread of its own, whose return the test waits for with a
// bound of its own: a write never called off fails the test with a
// message instead of hanging it. Past the bound, `make_room` (a read of
// the output) is called until the write returns, so that the thread can
// still be joined.
class Bounded_Write {
 public:
   explicit Bounded_Write(std::function<void()> write)
       : thread_([this, write = std::move(write)] {
            write();
            std::lock_guard lock(mutex_);
            returned_ = true;
            changed_.notify_all();
         }) {}
   ~Bounded_Write() {
      if (thread_.joinable()) thread_.join();
   }
   Bounded_Write(const Bounded_Write&) = delete;
   Bounded_Write& operator=(const Bounded_Write&) = delete;

   bool Returned() {
      std::lock_guard lock(mutex_);
      return returned_;
   }
   // True when the write returned within the bound.
   bool Returns(const std::function<void()>& make_room) {
      std::unique_lock lock(mutex_);
      const bool in_time =
          changed_.wait_for(lock, std::chrono::seconds(10), [this] { return returned_; });
      while (!returned_) {
         lock.unlock();
         make_room();
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
         lock.lock();
      }
      lock.unlock();
      thread_.join();
      return in_time;
   }

 private:
   std::mutex mutex_;
   std::condition_variable changed_;
   bool returned_ = false;
   std::thread thread_;
};

}  // namespace Test_Support
