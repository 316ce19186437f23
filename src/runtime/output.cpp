#include "runtime/output.hpp"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "runtime/wide-text.hpp"

namespace Runtime {

namespace {
// The bound in milliseconds, or -1 while writes are not bounded.
std::atomic<int> write_bound{-1};
// Set by the first bounded write that failed: later writes are dropped.
std::atomic<bool> output_gone{false};
// While writes are bounded: a non-blocking description of the terminal
// behind standard output and standard error, or -1. A description of its
// own, so that the shell that started the workbench, which shares the
// first one, never finds its terminal non-blocking.
std::atomic<int> twins[3] = {-1, -1, -1};

// Under the bound: whether `fd` has room before the bound runs out.
bool Room_In_Time(int fd, int bound) {
   pollfd wait{fd, POLLOUT, 0};
   for (;;) {
      int ready = ::poll(&wait, 1, bound);
      if (ready < 0 && errno == EINTR) continue;
      return ready > 0 && (wait.revents & POLLOUT) != 0;
   }
}

int Open_Twin(int fd) {
   if (!::isatty(fd)) return -1;
   const std::string path = "/proc/self/fd/" + std::to_string(fd);
   return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// Writes the parts whole, dropping them on a failure (see Write_All).
void Write_Vector(int fd, iovec* parts, std::size_t count) {
   const int bound = write_bound.load();
   if (bound >= 0 && output_gone.load()) return;
   int target = fd;
   if (bound >= 0 && fd >= 0 && fd < 3) {
      const int twin = twins[fd].load();
      if (twin >= 0) target = twin;
   }
   // A blocking description is asked for room first; a non-blocking twin
   // is written at once and waited on only when it has none.
   const bool ask_first = bound >= 0 && target == fd;
   while (count > 0) {
      if (parts->iov_len == 0) {
         ++parts, --count;
         continue;
      }
      if (ask_first && !Room_In_Time(fd, bound)) {
         output_gone = true;
         return;
      }
      const int at_once = static_cast<int>(std::min<std::size_t>(count, IOV_MAX));
      const ssize_t n = ::writev(target, parts, at_once);
      if (n < 0) {
         if (errno == EINTR) continue;
         if (errno == EAGAIN && target != fd && Room_In_Time(target, bound)) continue;
         // A closed terminal: nothing sensible is left to do with output.
         if (bound >= 0) output_gone = true;
         return;
      }
      auto written = static_cast<std::size_t>(n);
      while (count > 0 && written >= parts->iov_len) {
         written -= parts->iov_len;
         ++parts, --count;
      }
      if (count > 0) {
         parts->iov_base = static_cast<char*>(parts->iov_base) + written;
         parts->iov_len -= written;
      }
   }
}

iovec Part_Of(std::string_view bytes) {
   return {const_cast<char*>(bytes.data()), bytes.size()};
}
}  // namespace

void Bound_Writes(std::optional<std::chrono::milliseconds> bound) {
   if (bound) {
      for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
         if (twins[fd].load() < 0) twins[fd] = Open_Twin(fd);
      }
   }
   output_gone = false;
   write_bound = bound ? static_cast<int>(bound->count()) : -1;
   if (!bound) {
      for (auto& twin : twins) {
         const int fd = twin.exchange(-1);
         if (fd >= 0) ::close(fd);
      }
   }
}

void Write_All(int fd, std::string_view bytes) {
   iovec part = Part_Of(bytes);
   Write_Vector(fd, &part, 1);
}

void Write_All(int fd, std::span<const std::string_view> parts) {
   constexpr std::size_t Few = 8;
   std::array<iovec, Few> few;
   std::vector<iovec> many;
   iovec* vector = few.data();
   if (parts.size() > Few) {
      many.resize(parts.size());
      vector = many.data();
   }
   for (std::size_t k = 0; k < parts.size(); ++k) vector[k] = Part_Of(parts[k]);
   Write_Vector(fd, vector, parts.size());
}

void Sink::Write_Parts(std::initializer_list<std::string_view> parts) {
   thread_local std::string joined;
   joined.clear();
   for (std::string_view part : parts) joined += part;
   Write(joined);
}

void Fd_Sink::Write(std::string_view bytes) {
   Write_All(fd_, bytes);
}

void Fd_Sink::Write_Parts(std::initializer_list<std::string_view> parts) {
   Write_All(fd_, std::span<const std::string_view>(parts.begin(), parts.size()));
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
