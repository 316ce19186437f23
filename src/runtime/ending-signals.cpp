#include "runtime/ending-signals.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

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

sigset_t Ending_Set() {
   return Signal_Set({SIGINT, SIGTERM, SIGHUP});
}

// The waiting thread's own mail: a SIGTERM this process queued to it. A
// kill from anywhere comes as SI_USER, a terminal's signal as SI_KERNEL.
bool Is_Marker(const siginfo_t& info) {
   return info.si_code == SI_QUEUE && info.si_pid == ::getpid();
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
Ending_Signals::Ending_Signals(std::function<void(int)> on_ending)
    : on_ending_(std::move(on_ending)) {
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

// Sends the thread a marker and waits for its answer: every signal it took
// before it has been dealt with then. One marker at a time, because a second
// SIGTERM sent before the thread took the first would merge with it.
void Ending_Signals::Round_Trip(std::unique_lock<std::mutex>& lock) {
   answered_.wait(lock, [this] { return markers_answered_ == markers_sent_; });
   if (::pthread_sigqueue(thread_.native_handle(), SIGTERM, sigval{}) != 0) return;
   const unsigned marker = ++markers_sent_;
   answered_.wait(lock, [&] { return markers_answered_ >= marker; });
}

void Ending_Signals::Run() {
   const sigset_t set = Ending_Set();
   for (;;) {
      siginfo_t info{};
      const int signal_number = ::sigwaitinfo(&set, &info);
      if (signal_number < 0) continue;
      {
         std::lock_guard lock(mutex_);
         if (Is_Marker(info)) {
            ++markers_answered_;
            answered_.notify_all();
            if (stopping_) return;
            continue;
         }
         if (signal_number == SIGINT && foreground_ > 0) continue;
      }
      if (request_.Ask(signal_number)) on_ending_(signal_number);
   }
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
