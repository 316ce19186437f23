#include "runtime/terminal-mode.hpp"

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/processes.hpp"
#include "runtime/signal-table.hpp"

namespace Runtime::Terminal_Mode {

namespace {
struct termios saved_mode;
std::atomic<bool> mode_saved{false};
std::atomic<bool> raw_wanted{false};  // the workbench's own mode is to be in force
std::atomic<bool> ending{false};
// The job has stopped since the workbench last took its mode in the
// foreground: what the shell wrote meanwhile covers its screen.
std::atomic<bool> stopped_since_taken{false};
// Told when the signals' thread has dealt with a continue, and when the
// ending begins: a thread that stopped the job from the background waits
// for either before it goes on (Enter_Raw).
std::mutex settled_lock;
std::condition_variable settled;

void Tell_Settled() {
   std::lock_guard lock(settled_lock);
   settled.notify_all();
}

void Apply_Raw() {
   struct termios raw = saved_mode;
   raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
   if (ending.load()) raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
   raw.c_cc[VMIN] = 1;
   raw.c_cc[VTIME] = 0;
   ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// Whether the system would discard a stop of the workbench's process
// group: no member of it has a parent in another group of the same
// session (the group is orphaned), as when the workbench leads its own
// session. The members are found in /proc; without it, the workbench's
// own parent decides.
bool Group_Orphaned() {
   const pid_t group = ::getpgrp();
   const pid_t session = ::getsid(0);
   const auto parent_outside = [&](pid_t parent) {
      return parent > 0 && ::getpgid(parent) != group && ::getsid(parent) == session;
   };
   DIR* processes = ::opendir("/proc");
   if (!processes) return !parent_outside(::getppid());
   bool orphaned = true;
   while (const dirent* entry = ::readdir(processes)) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      if (pid <= 0 || *end != '\0') continue;
      std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(line.substr(close + 1));
      char state = 0;
      long parent = 0, member_group = 0;
      if (!(fields >> state >> parent >> member_group) || member_group != group) continue;
      if (parent_outside(static_cast<pid_t>(parent))) {
         orphaned = false;
         break;
      }
   }
   ::closedir(processes);
   return orphaned;
}

// Whether an ending signal waits to be taken by the signals' thread: it
// comes before a stop again in the background.
bool Ending_Signal_Pending() {
   sigset_t pending;
   sigemptyset(&pending);
   if (::sigpending(&pending) != 0) return false;
   for (int signal_number : Signal_Table::Taken_Signals()) {
      if (sigismember(&pending, signal_number) == 1 &&
          Signal_Table::Outcome(signal_number, Signal_Table::Phase_Enum::RUNNING) ==
              Signal_Table::Outcome_Enum::QUIT) {
         return true;
      }
   }
   return false;
}

// Whether a SIGCONT is pending for this thread or the process: the
// continue that ends a stop, which the signals' thread takes later.
bool Continue_Pending() {
   sigset_t pending;
   sigemptyset(&pending);
   return ::sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// Stops the whole process group with the stop signal at its default
// action, as the system's own stop does: every process of the job stops,
// so that the shell sees the job stopped and continues it whole. The
// signal is unblocked in the calling thread alone, so it is taken here,
// before the kill returns. True when the process stopped (and has been
// continued since); false when the system discarded the stop.
bool Stop_Job(int stop_signal) {
   if (Group_Orphaned()) return false;
   struct sigaction default_action {};
   default_action.sa_handler = SIG_DFL;
   sigemptyset(&default_action.sa_mask);
   ::sigaction(stop_signal, &default_action, nullptr);
   sigset_t stop, before;
   sigemptyset(&stop);
   sigaddset(&stop, stop_signal);
   Processes::Starts_Held no_start;
   // An ending begun while a start finished is not stopped.
   if (ending.load()) return false;
   ::pthread_sigmask(SIG_UNBLOCK, &stop, &before);
   ::kill(0, stop_signal);  // stopped here until continued
   ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
   const bool stopped = Continue_Pending();
   if (stopped) stopped_since_taken = true;
   return stopped;
}

enum class Taken_Enum { NOT_WANTED, IN_BACKGROUND, TAKEN };

// Takes the workbench's mode where it has the terminal.
Taken_Enum Take_Mode() {
   if (ending.load() || !mode_saved.load() || !raw_wanted.load()) return Taken_Enum::NOT_WANTED;
   Job_Control_Held held;
   if (!In_Foreground()) return Taken_Enum::IN_BACKGROUND;
   Apply_Raw();
   return Taken_Enum::TAKEN;
}

void Restore_And_Reraise(int signal_number) {
   int saved_errno = errno;
   Restore();
   errno = saved_errno;
   ::signal(signal_number, SIG_DFL);
   ::raise(signal_number);
}
}  // namespace

Job_Control_Held::Job_Control_Held() {
   sigset_t output_stop, before;
   sigemptyset(&output_stop);
   sigaddset(&output_stop, SIGTTOU);
   ::pthread_sigmask(SIG_BLOCK, &output_stop, &before);
   was_blocked_ = sigismember(&before, SIGTTOU) == 1;
}

Job_Control_Held::~Job_Control_Held() {
   if (was_blocked_) return;
   sigset_t output_stop;
   sigemptyset(&output_stop);
   sigaddset(&output_stop, SIGTTOU);
   ::pthread_sigmask(SIG_UNBLOCK, &output_stop, nullptr);
}

bool In_Foreground() {
   if (!::isatty(STDIN_FILENO)) return true;
   const pid_t group = ::tcgetpgrp(STDIN_FILENO);
   // A terminal that is not the process's controlling one has no
   // foreground of its own to keep.
   return group < 0 || group == ::getpgrp();
}

void Enter_Raw() {
   if (!::isatty(STDIN_FILENO) || ending.load()) return;
   if (!mode_saved.load()) {
      if (::tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
      mode_saved.store(true);
   }
   raw_wanted = true;
   switch (Take_Mode()) {
      case Taken_Enum::IN_BACKGROUND:
         // Continued, it draws nothing until the signals' thread has taken
         // the mode in the foreground (a `bg` stops it again there) or the
         // ending has begun.
         if (Stop_In_Background()) {
            std::unique_lock lock(settled_lock);
            settled.wait(lock, [] { return ending.load() || In_Foreground(); });
         }
         break;
      case Taken_Enum::TAKEN:
         // Whoever takes the mode here draws what follows; a stop before
         // it (a program's) left no screen of the workbench's to draw.
         stopped_since_taken = false;
         break;
      case Taken_Enum::NOT_WANTED:
         break;
   }
}

bool Continued() {
   bool redraw = false;
   switch (Take_Mode()) {
      case Taken_Enum::IN_BACKGROUND:
         if (!Ending_Signal_Pending()) Stop_In_Background();
         break;
      case Taken_Enum::TAKEN:
         redraw = stopped_since_taken.exchange(false);
         break;
      case Taken_Enum::NOT_WANTED:
         break;
   }
   Tell_Settled();
   return redraw;
}

bool Stop_In_Background(int stop_signal) {
   if (ending.load()) return false;
   return Stop_Job(stop_signal);
}

void Restore() {
   raw_wanted = false;
   if (!mode_saved.load()) return;
   Job_Control_Held held;
   if (In_Foreground()) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
}

// What is queued for the terminal goes first; turning flow control off
// then restarts output stopped by the user's Ctrl-S (tcflow only restarts
// what a TCOOFF stopped), so that the screen handed back reaches it. The
// workbench's own writes do not count on either to wake them.
void Begin_Ending() {
   ending = true;
   Tell_Settled();
   Job_Control_Held held;
   if (!In_Foreground()) return;
   for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      if (::isatty(fd)) ::tcflush(fd, TCOFLUSH);
   }
   struct termios mode {};
   if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &mode) == 0) {
      mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
      ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
   }
}

void Drop_Unread_Input() {
   if (!::isatty(STDIN_FILENO)) return;
   Job_Control_Held held;
   if (In_Foreground()) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void Install_Signal_Restore() {
   std::vector<int> numbers = Signal_Table::Signals_With(Signal_Table::Outcome_Enum::FAULT);
   for (int signal_number : Signal_Table::Signals_With(Signal_Table::Outcome_Enum::QUIT)) {
      numbers.push_back(signal_number);
   }
   for (int signal_number : numbers) {
      struct sigaction action {};
      action.sa_handler = Restore_And_Reraise;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      ::sigaction(signal_number, &action, nullptr);
   }
}

// The shell that started the workbench gets its terminal mode back while
// the job is stopped; the SIGCONT that continues it is taken by the same
// thread, which takes the mode again (Continued). Where the system would
// discard the stop, the workbench keeps its mode and goes on.
void Stop_For_Job_Control(int stop_signal, const std::function<void()>& before_stop) {
   if (ending.load() || Group_Orphaned()) return;
   const bool handing_back = mode_saved.load() && raw_wanted.load() && In_Foreground();
   if (handing_back) {
      if (before_stop) before_stop();
      Job_Control_Held held;
      ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
   }
   // Discarded after all (the group was orphaned meanwhile): the mode is
   // taken again at once.
   bool stopped = Stop_Job(stop_signal);
   if (!stopped && handing_back) (void)Take_Mode();
   // Continued in the background (`bg`): stopped again at once, before
   // any of its threads can draw, unless an ending signal is to be taken.
   while (stopped && !ending.load() && raw_wanted.load() && !Ending_Signal_Pending()) {
      {
         Job_Control_Held held;
         if (In_Foreground()) break;
      }
      stopped = Stop_Job(SIGTTOU);
   }
}

}  // namespace Runtime::Terminal_Mode
