#include "runtime/terminal-mode.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace Runtime::Terminal_Mode {

namespace {
struct termios saved_mode;
std::atomic<bool> mode_saved{false};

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
   struct termios raw = saved_mode;
   raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
   raw.c_cc[VMIN] = 1;
   raw.c_cc[VTIME] = 0;
   ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void Restore() {
   if (mode_saved.load()) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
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

}  // namespace Runtime::Terminal_Mode
