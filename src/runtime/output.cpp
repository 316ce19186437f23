#include "runtime/output.hpp"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/errors.hpp"
#include "runtime/wide-text.hpp"

namespace Runtime {

namespace {
using Steady = std::chrono::steady_clock;

enum class Phase : int {
   RUNNING,       // a write to a terminal waits for room as long as it takes
   ENDED,         // writes to a terminal are dropped
   HANDING_BACK,  // they wait for room until the hand-back's deadline
};
std::atomic<Phase> phase{Phase::RUNNING};
std::atomic<Steady::rep> hand_back_deadline{0};
// An eventfd, made readable for good by the ending; a wait for room polls
// it beside the terminal.
std::atomic<int> ending_wake{-1};

// One write at a time to a terminal, whole: a non-blocking write can be
// taken in parts, and another write must not fall between them. Standard
// error on the terminal of standard output shares its lock.
std::mutex terminal_locks[3];

// Standard output or standard error on a terminal.
struct Terminal_Output {
   std::atomic<int> twin{-1};  // the non-blocking description, or -1
   std::atomic<std::mutex*> lock{nullptr};
   bool gone = false;  // no room in time once the ending came (under lock)
};
Terminal_Output terminals[3];

bool Same_Terminal(int one, int other) {
   struct stat a {
   }, b{};
   return ::fstat(one, &a) == 0 && ::fstat(other, &b) == 0 && a.st_rdev == b.st_rdev;
}

Terminal_Output* Terminal_Of(int fd) {
   if (fd != STDOUT_FILENO && fd != STDERR_FILENO) return nullptr;
   return terminals[fd].twin.load() >= 0 ? &terminals[fd] : nullptr;
}

// The terminal opened again, non-blocking: through /proc, or by its name
// where /proc is not there.
int Open_Twin(int fd) {
   if (!::isatty(fd)) return -1;
   constexpr int Flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
   const std::string path = "/proc/self/fd/" + std::to_string(fd);
   const int twin = ::open(path.c_str(), Flags);
   if (twin >= 0) return twin;
   char name[PATH_MAX];
   return ::ttyname_r(fd, name, sizeof name) == 0 ? ::open(name, Flags) : -1;
}

// Waits until the terminal has room: while running, until it has or the
// ending comes; while handing back, until the deadline. False when the
// write is to be given up.
bool Room(int fd) {
   for (;;) {
      const Phase now = phase.load();
      if (now == Phase::ENDED) return false;
      pollfd waits[2] = {{fd, POLLOUT, 0}, {ending_wake.load(), POLLIN, 0}};
      nfds_t count = 2;
      int timeout = -1;
      if (now == Phase::HANDING_BACK) {
         count = 1;
         const auto left =
             Steady::duration(hand_back_deadline.load()) - Steady::now().time_since_epoch();
         if (left <= Steady::duration::zero()) return false;
         timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
      }
      const int ready = ::poll(waits, count, timeout);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      // Room, or an error or hang-up that the write will tell.
      if (waits[0].revents != 0) return true;
   }
}

// Advances past `written` bytes; false once every part is written.
bool Advance(iovec*& parts, std::size_t& count, std::size_t written) {
   while (count > 0 && written >= parts->iov_len) {
      written -= parts->iov_len;
      ++parts, --count;
   }
   if (count > 0) {
      parts->iov_base = static_cast<char*>(parts->iov_base) + written;
      parts->iov_len -= written;
   }
   return count > 0;
}

int At_Once(std::size_t count) {
   return static_cast<int>(std::min<std::size_t>(count, IOV_MAX));
}

// A file or a pipe: written as it is, whatever the ending.
void Write_Plain(int fd, iovec* parts, std::size_t count) {
   while (Advance(parts, count, 0)) {
      const ssize_t n = ::writev(fd, parts, At_Once(count));
      if (n < 0) {
         if (errno == EINTR) continue;
         return;
      }
      Advance(parts, count, static_cast<std::size_t>(n));
   }
}

void Write_Terminal(Terminal_Output& terminal, iovec* parts, std::size_t count) {
   std::lock_guard lock(*terminal.lock.load());
   const int twin = terminal.twin.load();
   while (!terminal.gone && Advance(parts, count, 0)) {
      if (phase.load() == Phase::ENDED) return;
      const ssize_t n = ::writev(twin, parts, At_Once(count));
      if (n > 0) {
         Advance(parts, count, static_cast<std::size_t>(n));
         continue;
      }
      if (n == 0) errno = EAGAIN;
      if (errno == EINTR) continue;
      if (errno == EAGAIN && Room(twin)) continue;
      // Called off by the ending: the screen's output is dropped, and the
      // hand-back starts afresh.
      const Phase now = phase.load();
      if (now == Phase::ENDED) return;
      // No room in time for the hand-back, or a terminal that is gone.
      // Before the ending, only this write is lost.
      if (now == Phase::HANDING_BACK) terminal.gone = true;
      return;
   }
}

// Writes the parts whole, dropping them on a failure (see Write_All).
void Write_Vector(int fd, iovec* parts, std::size_t count) {
   if (Terminal_Output* terminal = Terminal_Of(fd)) {
      Write_Terminal(*terminal, parts, count);
   } else {
      Write_Plain(fd, parts, count);
   }
}

iovec Part_Of(std::string_view bytes) {
   return {const_cast<char*>(bytes.data()), bytes.size()};
}
}  // namespace

void Open_Terminal_Output() {
   if (ending_wake.load() < 0) {
      const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (wake < 0) throw Use_Error();
      ending_wake = wake;
   }
   for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      if (terminals[fd].twin.load() >= 0) continue;
      const int twin = Open_Twin(fd);
      if (twin < 0) continue;
      const bool shared = fd == STDERR_FILENO && terminals[STDOUT_FILENO].twin.load() >= 0 &&
                          Same_Terminal(STDOUT_FILENO, STDERR_FILENO);
      terminals[fd].lock = &terminal_locks[shared ? STDOUT_FILENO : fd];
      terminals[fd].twin = twin;
   }
}

void End_Terminal_Output() {
   phase = Phase::ENDED;
   const int wake = ending_wake.load();
   const std::uint64_t one = 1;
   // An eventfd's counter takes one more: this write cannot fail nor wait.
   if (wake >= 0) (void)!::write(wake, &one, sizeof one);
}

bool Terminal_Output_Ended() {
   return phase.load() != Phase::RUNNING;
}

int Terminal_Output_Ending_Descriptor() {
   return ending_wake.load();
}

void Hand_Back_Terminal_Output(std::chrono::milliseconds time) {
   hand_back_deadline = (Steady::now() + time).time_since_epoch().count();
   phase = Phase::HANDING_BACK;
}

void Close_Terminal_Output() {
   for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      const int twin = terminals[fd].twin.exchange(-1);
      if (twin >= 0) ::close(twin);
      terminals[fd].gone = false;
   }
   const int wake = ending_wake.exchange(-1);
   if (wake >= 0) ::close(wake);
   phase = Phase::RUNNING;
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
