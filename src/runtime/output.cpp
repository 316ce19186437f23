#include "runtime/output.hpp"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "runtime/ending.hpp"
#include "runtime/files.hpp"
#include "runtime/wide-text.hpp"

namespace Runtime {

namespace {
using Steady = std::chrono::steady_clock;
using Ending::Stage_Enum;

// How standard output or standard error is written.
enum class Way : int {
   AS_IT_IS,         // a regular file, or before Open_Standard_Outputs
   OWN_DESCRIPTION,  // non-blocking, waiting for room in poll
   INTERRUPTED,      // blocking, interrupted by the ending's signal
};

struct Standard_Output_Way {
   std::atomic<Way> way{Way::AS_IT_IS};
   std::atomic<int> own{-1};  // the description of its own, or -1
   std::atomic<std::mutex*> lock{nullptr};
   bool gone = false;  // no room in time once the ending came (under lock)
};
// One write at a time to each output, whole: a write can be taken in
// parts, and another write must not fall between them. Standard error on
// the same terminal or pipe as standard output shares its lock.
std::mutex output_locks[3];
Standard_Output_Way outputs[3];

Standard_Output_Way* Way_Of(int fd) {
   if (fd != STDOUT_FILENO && fd != STDERR_FILENO) return nullptr;
   return outputs[fd].way.load() == Way::AS_IT_IS ? nullptr : &outputs[fd];
}

// A descriptor the workbench makes never takes 0, 1 or 2 from a standard
// one that was closed.
int Above_Standard(int fd) {
   if (fd < 0 || fd > STDERR_FILENO) return fd;
   const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
   ::close(fd);
   return moved;
}

// The same terminal, pipe or socket opened again, non-blocking: through
// /proc, or, for a terminal, by its name where /proc is not there. -1
// where the system refuses (a socket; a terminal of another user).
int Open_Own_Description(int fd) {
   constexpr int Flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
   const std::string path = "/proc/self/fd/" + std::to_string(fd);
   int own = Files::Open_File(path, Flags);
   if (own < 0 && errno == ENOENT && ::isatty(fd)) {
      char name[PATH_MAX];
      if (::ttyname_r(fd, name, sizeof name) == 0) own = Files::Open_File(name, Flags);
   }
   return Above_Standard(own);
}

// ---------------------------------------------- blocking writes called off

// The signal that interrupts a blocking write. It is blocked in every
// thread but for the write itself, and its handler does nothing: a write
// interrupted returns what it wrote, or EINTR.
int Call_Off_Signal() {
   return SIGRTMIN + 2;
}

void Call_Off_Handler(int) {}

sigset_t Call_Off_Set() {
   sigset_t set;
   sigemptyset(&set);
   sigaddset(&set, Call_Off_Signal());
   return set;
}

// A thread's timer, which sends it the call-off signal: at the moment the
// ending calls its write off, and again every few milliseconds, so that a
// signal that came just before the write began is followed by one that
// finds it waiting.
struct Blocking_Writer {
   timer_t timer{};
   bool has_timer = false;
   Blocking_Writer() = default;
   Blocking_Writer(const Blocking_Writer&) = delete;
   Blocking_Writer& operator=(const Blocking_Writer&) = delete;
   ~Blocking_Writer() {
      if (has_timer) ::timer_delete(timer);
   }
   bool Ready() {
      if (has_timer) return true;
      sigevent event{};
      event.sigev_notify = SIGEV_THREAD_ID;
      event.sigev_signo = Call_Off_Signal();
      event._sigev_un._tid = ::gettid();
      has_timer = ::timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
      return has_timer;
   }
   void Arm(Steady::time_point when) {
      constexpr auto Again = std::chrono::milliseconds(5);
      const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::max(when, Steady::time_point(std::chrono::nanoseconds(1))).time_since_epoch());
      itimerspec due{};
      due.it_value.tv_sec = static_cast<time_t>(since.count() / 1'000'000'000);
      due.it_value.tv_nsec = static_cast<long>(since.count() % 1'000'000'000);
      due.it_interval.tv_nsec = std::chrono::nanoseconds(Again).count();
      ::timer_settime(timer, TIMER_ABSTIME, &due, nullptr);
   }
   void Disarm() {
      const itimerspec stop{};
      ::timer_settime(timer, 0, &stop, nullptr);
   }
};
thread_local Blocking_Writer this_writer;
std::mutex writers_lock;
std::vector<Blocking_Writer*> writers;  // inside a blocking write (under the lock)

// While it lives, this thread's blocking write can be called off.
class Blocking_Write {
 public:
   Blocking_Write() : writer_(this_writer) {
      {
         std::lock_guard lock(writers_lock);
         writers.push_back(&writer_);
      }
      const sigset_t set = Call_Off_Set();
      ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
      // Called off later than the ending: this write is one of the last.
      if (Ending::Stage() == Stage_Enum::LAST_WRITES) writer_.Arm(Ending::Last_Writes_Deadline());
   }
   ~Blocking_Write() {
      const sigset_t set = Call_Off_Set();
      ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
      {
         std::lock_guard lock(writers_lock);
         writers.erase(std::find(writers.begin(), writers.end(), &writer_));
         writer_.Disarm();
      }
      // A signal sent after the write ended must not interrupt a later
      // wait of this thread.
      const timespec no_wait{};
      while (::sigtimedwait(&set, nullptr, &no_wait) > 0) {
      }
   }
   Blocking_Write(const Blocking_Write&) = delete;
   Blocking_Write& operator=(const Blocking_Write&) = delete;

 private:
   Blocking_Writer& writer_;
};

// ---------------------------------------------- writing

// Waits until the output has room: while running, until it has or the
// ending comes; for the last writes, until the deadline. False when the
// write is to be given up.
bool Wait_For_Room(int fd) {
   for (;;) {
      const Stage_Enum now = Ending::Stage();
      if (now == Stage_Enum::ENDED) return false;
      pollfd waits[2] = {{fd, POLLOUT, 0}, {Ending::Wake(), POLLIN, 0}};
      nfds_t count = 2;
      int timeout = -1;
      if (now == Stage_Enum::LAST_WRITES) {
         count = 1;
         const auto left = Ending::Last_Writes_Deadline() - Steady::now();
         if (left <= Steady::duration::zero()) return false;
         timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
      }
      const int ready = ::poll(waits, count, timeout);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return false;
      // Room, or an error or hang-up that the write will tell.
      if (ready > 0 && waits[0].revents != 0) return true;
      // The ending's wake, or the deadline: the loop tells which.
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

int Parts_Per_Call(std::size_t count) {
   return static_cast<int>(std::min<std::size_t>(count, IOV_MAX));
}

// A regular file, or a descriptor the program made itself: written as it
// is, whatever the ending.
// A failure drops the rest, a write that takes nothing included.
void Write_As_It_Is(int fd, iovec* parts, std::size_t count) {
   static_cast<void>(Files::Write_Parts_Fully(fd, parts, count));
}

// A write that failed. Before the ending only this write is lost; among
// the last writes, the output takes nothing more.
void Give_Up(Standard_Output_Way& output, Stage_Enum now) {
   if (now == Stage_Enum::LAST_WRITES) output.gone = true;
}

void Write_Own_Description(Standard_Output_Way& output, iovec* parts, std::size_t count) {
   const int own = output.own.load();
   while (Advance(parts, count, 0)) {
      if (Ending::Stage() == Stage_Enum::ENDED) return;
      const ssize_t n = ::writev(own, parts, Parts_Per_Call(count));
      if (n > 0) {
         Advance(parts, count, static_cast<std::size_t>(n));
         continue;
      }
      if (n == 0) errno = EAGAIN;
      if (errno == EINTR) continue;
      if (errno == EAGAIN && Wait_For_Room(own)) continue;
      // Called off by the ending: the screen's output is dropped.
      const Stage_Enum now = Ending::Stage();
      if (now != Stage_Enum::ENDED) Give_Up(output, now);
      return;
   }
}

void Write_Interrupted(Standard_Output_Way& output, int fd, iovec* parts, std::size_t count) {
   if (!this_writer.Ready()) {
      // No timer to be had: written as it is, as the last resort.
      if (Ending::Stage() == Stage_Enum::RUNNING) Write_As_It_Is(fd, parts, count);
      return;
   }
   Blocking_Write blocking;
   while (Advance(parts, count, 0)) {
      if (Ending::Stage() == Stage_Enum::ENDED) return;
      const ssize_t n = ::writev(fd, parts, Parts_Per_Call(count));
      if (n > 0) {
         Advance(parts, count, static_cast<std::size_t>(n));
         continue;
      }
      const Stage_Enum now = Ending::Stage();
      // Interrupted: by the ending (the loop ends), by the deadline of the
      // last writes, or by something else (the write goes on).
      if (n < 0 && errno == EINTR &&
          (now != Stage_Enum::LAST_WRITES || Steady::now() < Ending::Last_Writes_Deadline())) {
         continue;
      }
      if (now != Stage_Enum::ENDED) Give_Up(output, now);
      return;
   }
}

// Writes the parts whole, dropping them on a failure (see Write_All).
void Write_Vector(int fd, iovec* parts, std::size_t count) {
   Standard_Output_Way* output = Way_Of(fd);
   if (!output) {
      Write_As_It_Is(fd, parts, count);
      return;
   }
   std::lock_guard lock(*output->lock.load());
   if (output->gone) return;
   if (output->way.load() == Way::OWN_DESCRIPTION) {
      Write_Own_Description(*output, parts, count);
   } else {
      Write_Interrupted(*output, fd, parts, count);
   }
}

iovec Part_Of(std::string_view bytes) {
   return {const_cast<char*>(bytes.data()), bytes.size()};
}
}  // namespace

void Open_Closed_Standard_Descriptors() {
   for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      if (::fcntl(fd, F_GETFD) >= 0) continue;
      // The lowest number free is this one: the ones below it are open.
      const int null = Files::Open_File("/dev/null", O_RDWR);
      if (null >= 0 && null != fd) {
         ::dup2(null, fd);
         ::close(null);
      }
   }
}

void Open_Standard_Outputs() {
   struct sigaction action {};
   action.sa_handler = Call_Off_Handler;
   sigemptyset(&action.sa_mask);
   action.sa_flags = 0;  // no restart: the write is to return
   ::sigaction(Call_Off_Signal(), &action, nullptr);
   // Blocked in this thread, and so in every thread it starts.
   const sigset_t set = Call_Off_Set();
   ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
   struct stat first {};
   bool first_known = false;
   for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      Standard_Output_Way& output = outputs[fd];
      if (output.way.load() != Way::AS_IT_IS) continue;
      struct stat status {};
      if (::fstat(fd, &status) != 0 || S_ISREG(status.st_mode)) continue;
      const bool shared = fd == STDERR_FILENO && first_known && Files::Same_File(first, status);
      output.lock = &output_locks[shared ? STDOUT_FILENO : fd];
      const int own = Open_Own_Description(fd);
      output.own = own;
      output.way = own >= 0 ? Way::OWN_DESCRIPTION : Way::INTERRUPTED;
      if (fd == STDOUT_FILENO) {
         first = status;
         first_known = true;
      }
   }
}

void Call_Off_Blocking_Writes(std::chrono::steady_clock::time_point when) {
   std::lock_guard lock(writers_lock);
   for (Blocking_Writer* writer : writers) writer->Arm(when);
}

void Close_Standard_Outputs() {
   for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      outputs[fd].way = Way::AS_IT_IS;
      const int own = outputs[fd].own.exchange(-1);
      if (own >= 0) ::close(own);
      outputs[fd].gone = false;
   }
}

void Write_If_Room(int fd, std::string_view bytes) {
   Standard_Output_Way* output = Way_Of(fd);
   if (!output) {
      Write_All(fd, bytes);
      return;
   }
   std::unique_lock lock(*output->lock.load(), std::try_to_lock);
   if (!lock || output->gone || output->way.load() != Way::OWN_DESCRIPTION) return;
   (void)!::write(output->own.load(), bytes.data(), bytes.size());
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
