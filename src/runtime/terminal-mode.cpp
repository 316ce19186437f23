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
std::atomic<bool> raw_now{false};  // the workbench's own mode is in force
std::atomic<bool> output_released{false};

void Apply_Raw() {
   struct termios raw = saved_mode;
   raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
   if (output_released.load()) raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
   raw.c_cc[VMIN] = 1;
   raw.c_cc[VTIME] = 0;
   ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// Ctrl-Z: the shell that started the workbench gets its terminal mode back
// while the workbench is stopped, and the workbench takes its own again
// when it goes on (unless a program it started had the terminal then).
void Stop_And_Continue(int signal_number) {
   int saved_errno = errno;
   bool was_raw = raw_now.load();
   if (mode_saved.load()) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
   ::signal(signal_number, SIG_DFL);
   sigset_t stop;
   sigemptyset(&stop);
   sigaddset(&stop, signal_number);
   ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
   ::raise(signal_number);  // stopped here until continued
   struct sigaction again {};
   again.sa_handler = Stop_And_Continue;
   sigemptyset(&again.sa_mask);
   ::sigaction(signal_number, &again, nullptr);
   if (was_raw) Apply_Raw();
   errno = saved_errno;
}

void Restore_And_Reraise(int signal_number) {
   int saved_errno = errno;
   Restore();
   errno = saved_errno;
   ::signal(signal_number, SIG_DFL);
   ::raise(signal_number);
}
}  // namespace

void Enter_Raw() {
   if (!::isatty(STDIN_FILENO)) return;
   if (!mode_saved.load()) {
      if (::tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
      mode_saved.store(true);
   }
   Apply_Raw();
   raw_now = true;
}

void Restore() {
   raw_now = false;
   if (mode_saved.load()) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
}

// What is queued for the terminal goes first; turning flow control off
// then restarts output stopped by the user's Ctrl-S (tcflow only restarts
// what a TCOOFF stopped), so that the screen handed back reaches it. The
// workbench's own writes do not count on either to wake them.
void Release_Output() {
   output_released = true;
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
   if (::isatty(STDIN_FILENO)) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void Install_Signal_Restore() {
   for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
      struct sigaction action {};
      action.sa_handler = Restore_And_Reraise;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      ::sigaction(signal_number, &action, nullptr);
   }
   struct sigaction stop {};
   stop.sa_handler = Stop_And_Continue;
   sigemptyset(&stop.sa_mask);
   ::sigaction(SIGTSTP, &stop, nullptr);
}

}  // namespace Runtime::Terminal_Mode
