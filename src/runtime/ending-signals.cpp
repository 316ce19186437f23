#include "runtime/ending-signals.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "runtime/terminal-mode.hpp"

namespace Runtime {

namespace {
std::mutex watcher_lock;            // guards `watcher`
Ending_Signals* watcher = nullptr;  // the one that lives, if any

sigset_t Signal_Set(std::initializer_list<int> numbers) {
   sigset_t set;
   sigemptyset(&set);
   for (int signal_number : numbers) sigaddset(&set, signal_number);
   return set;
}

// The waiting thread's own mail. A real-time signal: it is queued, never
// merged with another one pending, as a second SIGTERM would be.
int Marker_Signal() {
   return SIGRTMIN + 1;
}

sigset_t Ending_Set() {
   sigset_t set = Signal_Set({SIGINT, SIGTERM, SIGHUP, SIGCONT, SIGTSTP});
   sigaddset(&set, Marker_Signal());
   return set;
}

bool Is_Marker(int signal_number, const siginfo_t& info) {
   return signal_number == Marker_Signal() && info.si_code == SI_QUEUE && info.si_pid == ::getpid();
}

// Takes, without acting on it, every interrupt still pending for the process.
void Drop_Pending_Interrupts() {
   const sigset_t interrupt = Signal_Set({SIGINT});
   const timespec no_wait{};
   while (::sigtimedwait(&interrupt, nullptr, &no_wait) == SIGINT) {
   }
}
}  // namespace

void Block_Ending_Signals() {
   const sigset_t set = Ending_Set();
   ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int Exit_Status(int ending_signal, bool failed) {
   if (ending_signal != 0) return 128 + ending_signal;
   return failed ? EXIT_FAILURE : EXIT_SUCCESS;
}

bool Quit_Request::Ask(int signal_number) {
   std::lock_guard lock(mutex_);
   if (quitting_ || signal_ != 0) return false;
   signal_ = signal_number;
   return true;
}

int Quit_Request::Begin_Quit() {
   std::lock_guard lock(mutex_);
   quitting_ = true;
   return signal_;
}

// A thread takes its signal mask from the thread that makes it: the signals
// are blocked here before the waiting thread starts.
Ending_Signals::Ending_Signals(std::function<void(int)> on_ending, std::function<void(int)> on_late)
    : on_ending_(std::move(on_ending)), on_late_(std::move(on_late)) {
   Block_Ending_Signals();
   thread_ = std::thread([this] { Run(); });
   ::pthread_setname_np(thread_.native_handle(), "signals");
   std::lock_guard lock(watcher_lock);
   watcher = this;
}

// The thread leaves its wait only for a signal: told to stop, it is sent a
// marker, answers it and ends.
Ending_Signals::~Ending_Signals() {
   {
      std::lock_guard lock(watcher_lock);
      if (watcher == this) watcher = nullptr;
   }
   std::unique_lock lock(mutex_);
   stopping_ = true;
   Round_Trip(lock);
   lock.unlock();
   thread_.join();
}

// Sends the thread a marker and waits for its answer: every signal sent to
// the process before it has been dealt with then. One marker at a time.
void Ending_Signals::Round_Trip(std::unique_lock<std::mutex>& lock) {
   answered_.wait(lock, [this] { return markers_answered_ == markers_sent_; });
   if (::pthread_sigqueue(thread_.native_handle(), Marker_Signal(), sigval{}) != 0) return;
   const unsigned marker = ++markers_sent_;
   answered_.wait(lock, [&] { return markers_answered_ >= marker; });
}

// A marker, sent to this thread alone, is taken before what is pending for
// the whole process: that is taken first, without waiting, and only then
// the marker answered.
void Ending_Signals::Run() {
   const sigset_t set = Ending_Set();
   sigset_t others = set;
   sigdelset(&others, Marker_Signal());
   for (;;) {
      siginfo_t info{};
      const int signal_number = ::sigwaitinfo(&set, &info);
      if (signal_number < 0) continue;
      if (!Is_Marker(signal_number, info)) {
         Take(signal_number);
         continue;
      }
      const timespec no_wait{};
      for (int pending; (pending = ::sigtimedwait(&others, &info, &no_wait)) > 0;) Take(pending);
      std::lock_guard lock(mutex_);
      ++markers_answered_;
      answered_.notify_all();
      if (stopping_) return;
   }
}

void Ending_Signals::Take(int signal_number) {
   if (signal_number == Marker_Signal()) return;  // queued by another process
   {
      std::lock_guard lock(mutex_);
      if (signal_number == SIGINT && foreground_ > 0) return;
   }
   if (signal_number == SIGCONT) {
      Terminal_Mode::Continued();
   } else if (signal_number == SIGTSTP) {
      Terminal_Mode::Stop_For_Job_Control();
   } else if (request_.Ask(signal_number)) {
      on_ending_(signal_number);
   } else if (on_late_) {
      on_late_(signal_number);
   }
}

void Ending_Signals::Wait_Until_Taken() {
   std::unique_lock lock(mutex_);
   Round_Trip(lock);
}

void Ending_Signals::Enter_Foreground() {
   std::lock_guard registry(watcher_lock);
   if (!watcher) return;
   std::lock_guard lock(watcher->mutex_);
   ++watcher->foreground_;
}

// The program has ended. An interrupt still pending was sent while it ran;
// one the thread took already is dealt with before the marker comes back,
// while the program still counts.
void Ending_Signals::Leave_Foreground() {
   std::lock_guard registry(watcher_lock);
   if (!watcher) return;
   std::unique_lock lock(watcher->mutex_);
   Drop_Pending_Interrupts();
   watcher->Round_Trip(lock);
   if (watcher->foreground_ > 0) --watcher->foreground_;
}

}  // namespace Runtime
