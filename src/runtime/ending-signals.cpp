#include "runtime/ending-signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "runtime/ending.hpp"
#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/signal-table.hpp"
#include "runtime/step-hook.hpp"
#include "runtime/terminal-mode.hpp"

namespace Runtime {

namespace {
using Signal_Table::Outcome;
using Signal_Table::Outcome_Enum;
using Signal_Table::Phase_Enum;

std::mutex watcher_lock;            // guards `watcher`
Ending_Signals* watcher = nullptr;  // the one that lives, if any

sigset_t Taken_Set() {
   sigset_t set;
   sigemptyset(&set);
   for (int signal_number : Signal_Table::Taken_Signals()) sigaddset(&set, signal_number);
   return set;
}

bool Is_Stop(int signal_number) {
   return Outcome(signal_number, Phase_Enum::RUNNING) == Outcome_Enum::STOP;
}

// The stops are watched, not read: a stop stays pending until the
// workbench takes it at its default action, so that a continue sent
// meanwhile discards it (Terminal_Mode::Stop_For_Job_Control).
sigset_t Stops_Set() {
   sigset_t set;
   sigemptyset(&set);
   for (int signal_number : Signal_Table::Taken_Signals()) {
      if (Is_Stop(signal_number)) sigaddset(&set, signal_number);
   }
   return set;
}

// Every signal taken but the stops: read as they come.
sigset_t Read_Set() {
   sigset_t set = Taken_Set();
   for (int signal_number : Signal_Table::Taken_Signals()) {
      if (Is_Stop(signal_number)) sigdelset(&set, signal_number);
   }
   return set;
}

// The first stop pending for the process, or 0.
int Pending_Stop() {
   sigset_t pending;
   sigemptyset(&pending);
   if (::sigpending(&pending) != 0) return 0;
   for (int signal_number : Signal_Table::Taken_Signals()) {
      if (Is_Stop(signal_number) && sigismember(&pending, signal_number) == 1) return signal_number;
   }
   return 0;
}

// The signals that are a foreground program's own.
sigset_t Programs_Set() {
   sigset_t set;
   sigemptyset(&set);
   for (int signal_number : Signal_Table::Taken_Signals()) {
      if (Outcome(signal_number, Phase_Enum::FOREGROUND_PROGRAM) == Outcome_Enum::PROGRAMS) {
         sigaddset(&set, signal_number);
      }
   }
   return set;
}

// Takes, without acting on them, every interrupt and quit still pending
// for the process.
void Drop_Pending_Programs_Signals() {
   const sigset_t programs = Programs_Set();
   const timespec no_wait{};
   while (::sigtimedwait(&programs, nullptr, &no_wait) > 0) {
   }
}

// A descriptor of the thread's own never takes a standard one's number.
int Above_Standard(int fd) {
   if (fd < 0 || fd > STDERR_FILENO) return fd;
   const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
   ::close(fd);
   return moved;
}
}  // namespace

void Block_Ending_Signals() {
   const sigset_t set = Taken_Set();
   ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int Exit_Status(int ending_signal, bool failed) {
   if (ending_signal != 0) return 128 + ending_signal;
   return failed ? EXIT_FAILURE : EXIT_SUCCESS;
}

Ending_Signals::Ending_Signals(std::function<void(int)> on_ending, std::function<void(int)> on_late)
    : Ending_Signals(Signal_Actions{std::move(on_ending), std::move(on_late), {}, {}}) {}

// A thread takes its signal mask from the thread that makes it: the signals
// are blocked here before the waiting thread starts. Its waits need no
// resource that can run out once it has started: the signals come through
// the signalfd, a wait through the eventfd's counter.
Ending_Signals::Ending_Signals(Signal_Actions actions) : actions_(std::move(actions)) {
   Block_Ending_Signals();
   const sigset_t set = Read_Set();
   const sigset_t stop_set = Stops_Set();
   signals_ = Above_Standard(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
   stops_ = Above_Standard(::signalfd(-1, &stop_set, SFD_CLOEXEC | SFD_NONBLOCK));
   wake_ = Above_Standard(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
   if (signals_ < 0 || stops_ < 0 || wake_ < 0) {
      for (int fd : {signals_, stops_, wake_}) {
         if (fd >= 0) ::close(fd);
      }
      throw Use_Error();
   }
   thread_ = std::thread([this] { Run(); });
   ::pthread_setname_np(thread_.native_handle(), "signals");
   std::lock_guard lock(watcher_lock);
   watcher = this;
}

// The thread leaves its wait only for a signal or a wake: told to stop, it
// is woken, answers and ends.
Ending_Signals::~Ending_Signals() {
   {
      std::lock_guard lock(watcher_lock);
      if (watcher == this) watcher = nullptr;
   }
   {
      std::unique_lock lock(mutex_);
      stopping_ = true;
      Round_Trip(lock);
   }
   thread_.join();
   ::close(signals_);
   ::close(stops_);
   ::close(wake_);
}

// Wakes the thread and waits for its answer: every signal sent to the
// process before it has been dealt with then. An eventfd's counter takes
// one more: the write cannot fail nor wait.
void Ending_Signals::Round_Trip(std::unique_lock<std::mutex>& lock) {
   const unsigned ticket = ++wakes_sent_;
   const std::uint64_t one = 1;
   (void)!::write(wake_, &one, sizeof one);
   answered_.wait(lock, [&] { return wakes_answered_ >= ticket; });
}

// A wake is answered only after every signal pending when it was seen has
// been taken. The ending signals and the continue come before a stop.
void Ending_Signals::Run() {
   for (;;) {
      pollfd waits[3] = {{signals_, POLLIN, 0}, {stops_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(waits, 3, -1) < 0) continue;
      unsigned asked = 0;
      bool stop = false;
      const bool woken = waits[2].revents != 0;
      if (woken) {
         std::uint64_t count = 0;
         (void)!::read(wake_, &count, sizeof count);
         std::lock_guard lock(mutex_);
         asked = wakes_sent_;
         stop = stopping_;
      }
      for (;;) {
         signalfd_siginfo info{};
         if (::read(signals_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) break;
         Take(static_cast<int>(info.ssi_signo));
      }
      if (const int stop_signal = Pending_Stop()) Take_Stop(stop_signal);
      if (!woken) continue;
      std::lock_guard lock(mutex_);
      if (asked > wakes_answered_) wakes_answered_ = asked;
      answered_.notify_all();
      if (stop) return;
   }
}

namespace {
// How long a stop waits for a placement under way to end before it goes on
// without holding the screen's output.
constexpr std::chrono::milliseconds Placement_Wait{500};

// The screen's output lock, once a placement under way (the clock's tick)
// has ended; not held where it does not end within Placement_Wait (a
// terminal that takes nothing). A placement is short: the lock is tried
// again each millisecond.
std::unique_lock<Output_Detail::Output_Lock> Hold_Output() {
   std::unique_lock hold(Output_Detail::Lock, std::try_to_lock);
   const auto deadline = std::chrono::steady_clock::now() + Placement_Wait;
   while (!hold && std::chrono::steady_clock::now() < deadline) {
      Step_Hook::Reached(Step_Hook::Step_Enum::STOP_WAITS_FOR_PLACEMENT);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      (void)hold.try_lock();
   }
   return hold;
}
}  // namespace

// The screen's output is held from the hand-back until the job is
// continued, so that no drawing falls after the hand-back. A placement
// under way (the clock's tick) is waited for; where it does not end (a
// terminal that takes nothing), the stop goes on without the hand-back
// rather than wait longer.
void Ending_Signals::Take_Stop(int signal_number) {
   const bool taken = Ending::Unless_Ending([&] {
      bool redraw = false;
      {
         std::unique_lock hold = Hold_Output();
         redraw = Terminal_Mode::Stop_For_Job_Control(
             signal_number, hold ? actions_.On_Stop : std::function<void()>{});
      }
      if (redraw && actions_.On_Continued) actions_.On_Continued();
   });
   if (taken) return;
   // While the quit runs a stop does nothing to the workbench, as the
   // table's quitting phase says. The terminal's stop went to the whole
   // job; the workbench ends instead, and its job runs on with it.
   const auto info = Terminal_Mode::Take_Pending_Signal(signal_number);
   if (info && info->si_code == SI_KERNEL) ::kill(0, SIGCONT);
}

void Ending_Signals::Take(int signal_number) {
   switch (Outcome(signal_number, Phase_Enum::RUNNING)) {
      case Outcome_Enum::QUIT: {
         {
            std::lock_guard lock(mutex_);
            if (foreground_ > 0 &&
                Outcome(signal_number, Phase_Enum::FOREGROUND_PROGRAM) == Outcome_Enum::PROGRAMS) {
               return;
            }
         }
         if (Ending::Ask_Quit(signal_number)) {
            if (actions_.On_Ending) actions_.On_Ending(signal_number);
            return;
         }
         // The quit was asked for or runs: the signal does what the table
         // says for the quit's phase.
         if (Outcome(signal_number, Phase_Enum::QUITTING) == Outcome_Enum::LATE &&
             actions_.On_Late) {
            actions_.On_Late(signal_number);
         }
         return;
      }
      default:
         // The signal that ends a stop, as the table's stopped phase has
         // it. Back in the foreground after a stop, the screen is drawn
         // again; asked for before the quit can begin, which then finds it
         // asked. Continued while the quit runs, the workbench takes no
         // mode: the table's quitting phase has the continue do nothing.
         if (Outcome(signal_number, Phase_Enum::STOPPED) == Outcome_Enum::RESUME) {
            Ending::Unless_Ending([this] {
               bool redraw = false;
               {
                  // A stop again in the background holds the screen's output
                  // as the stop above does.
                  std::unique_lock hold = Hold_Output();
                  redraw = Terminal_Mode::Continued();
               }
               if (redraw && actions_.On_Continued) actions_.On_Continued();
            });
         }
         return;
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
// one the thread took already is dealt with before the wake is answered,
// while the program still counts.
void Ending_Signals::Leave_Foreground() {
   std::lock_guard registry(watcher_lock);
   if (!watcher) return;
   std::unique_lock lock(watcher->mutex_);
   Drop_Pending_Programs_Signals();
   watcher->Round_Trip(lock);
   if (watcher->foreground_ > 0) --watcher->foreground_;
}

}  // namespace Runtime
