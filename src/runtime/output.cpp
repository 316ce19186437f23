#include "runtime/output.hpp"

#include <linux/futex.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "runtime/wide-text.hpp"

namespace Runtime {

namespace {
// The bound in milliseconds, or -1 while writes are not bounded.
std::atomic<int> write_bound{-1};
// Set by the first bounded write that failed: later writes are dropped.
std::atomic<bool> output_gone{false};

// Under the bound: whether `fd` has room before the bound runs out.
bool Room_In_Time(int fd, int bound) {
   pollfd wait{fd, POLLOUT, 0};
   for (;;) {
      int ready = ::poll(&wait, 1, bound);
      if (ready < 0 && errno == EINTR) continue;
      return ready > 0 && (wait.revents & POLLOUT) != 0;
   }
}
}  // namespace

void Bound_Writes(std::optional<std::chrono::milliseconds> bound) {
   output_gone = false;
   write_bound = bound ? static_cast<int>(bound->count()) : -1;
}

void Write_All(int fd, std::string_view bytes) {
   const int bound = write_bound.load();
   if (bound >= 0 && output_gone.load()) return;
   while (!bytes.empty()) {
      if (bound >= 0 && !Room_In_Time(fd, bound)) {
         output_gone = true;
         return;
      }
      ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0) {
         if (errno == EINTR) continue;
         // A closed terminal: nothing sensible is left to do with output.
         if (bound >= 0) output_gone = true;
         return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
   }
}

void Fd_Sink::Write(std::string_view bytes) {
   Write_All(fd_, bytes);
}

namespace {
Fd_Sink standard_output_sink(STDOUT_FILENO);
}  // namespace

namespace Output_Detail {
std::atomic<Sink*> Current{&standard_output_sink};
std::atomic<bool> Locking{true};
Output_Lock Lock;
constinit thread_local unsigned Holds = 0;
}  // namespace Output_Detail

namespace {
int* Futex_Word(std::atomic<int>& word) {
   static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
   return reinterpret_cast<int*>(&word);
}
}  // namespace

void Output_Detail::Output_Lock::Wait() {
   waiters_.fetch_add(1);
   while (state_.exchange(1, std::memory_order_acquire) != 0) {
      const timespec longest{0, 1'000'000};
      syscall(SYS_futex, Futex_Word(state_), FUTEX_WAIT_PRIVATE, 1, &longest, nullptr, 0);
   }
   waiters_.fetch_sub(1, std::memory_order_relaxed);
}

void Output_Detail::Output_Lock::Wake() {
   syscall(SYS_futex, Futex_Word(state_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool Set_Output_Locking(bool on) {
   return Output_Detail::Locking.exchange(on);
}

Sink* Set_Standard_Output(Sink* sink) {
   return Output_Detail::Current.exchange(sink ? sink : &standard_output_sink);
}

void Put(std::string_view bytes) {
   Standard_Output().Write(bytes);
}

void Put_Line(std::string_view bytes) {
   std::string line(bytes);
   line += '\n';
   Standard_Output().Write(line);
}

void Put(std::u16string_view text) {
   Standard_Output().Write(Encode_UTF8(text));
}

void Put_Line(std::u16string_view text) {
   std::string line = Encode_UTF8(text);
   line += '\n';
   Standard_Output().Write(line);
}

}  // namespace Runtime
