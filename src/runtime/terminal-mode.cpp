#include "runtime/terminal-mode.hpp"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace Runtime::Terminal_Mode {

namespace {
struct termios saved_mode;
std::atomic<bool> mode_saved{false};
std::atomic<bool> raw_wanted{false};  // the workbench's own mode is to be in force
std::atomic<bool> ending{false};

void Apply_Raw() {
   struct termios raw = saved_mode;
   raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
   if (ending.load()) raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
   raw.c_cc[VMIN] = 1;
   raw.c_cc[VTIME] = 0;
   ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// Stops the process as the system stops a background process that changes
// the terminal's settings ("Stopped (tty output)"), from any thread.
void Stop_In_Background() {
   sigset_t output_stop;
   sigemptyset(&output_stop);
   sigaddset(&output_stop, SIGTTOU);
   sigset_t before;
   ::pthread_sigmask(SIG_UNBLOCK, &output_stop, &before);
   ::raise(SIGTTOU);
   ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Takes the workbench's mode where it has the terminal; true when it did
// not, in the background.
bool Take_Mode() {
   if (ending.load() || !mode_saved.load() || !raw_wanted.load()) return false;
   Job_Control_Held held;
   if (!In_Foreground()) return true;
   Apply_Raw();
   return false;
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
   if (Take_Mode()) Stop_In_Background();
}

void Continued() {
   if (Take_Mode()) Stop_In_Background();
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
   for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
      struct sigaction action {};
      action.sa_handler = Restore_And_Reraise;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      ::sigaction(signal_number, &action, nullptr);
   }
}

// The shell that started the workbench gets its terminal mode back while
// the workbench is stopped; the SIGCONT that continues it is taken by the
// same thread, which takes the mode again (Continued).
void Stop_For_Job_Control() {
   if (mode_saved.load() && raw_wanted.load()) {
      Job_Control_Held held;
      if (In_Foreground()) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
   }
   struct sigaction default_action {};
   default_action.sa_handler = SIG_DFL;
   sigemptyset(&default_action.sa_mask);
   ::sigaction(SIGTSTP, &default_action, nullptr);
   sigset_t stop, before;
   sigemptyset(&stop);
   sigaddset(&stop, SIGTSTP);
   ::pthread_sigmask(SIG_UNBLOCK, &stop, &before);
   ::raise(SIGTSTP);  // stopped here until continued
   ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace Runtime::Terminal_Mode
