#include "runtime/ending.hpp"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/processes.hpp"
#include "runtime/step-hook.hpp"

namespace Runtime::Ending {

namespace {
using Steady = std::chrono::steady_clock;

// Who asked for the quit (0: no signal) and whether it has begun: guarded
// by request_lock, which a stop or a continue of the job holds throughout
// (Unless_Ending), so that the quit never begins under one.
std::mutex request_lock;
int quit_signal = 0;
bool quit_begun = false;

std::atomic<Stage_Enum> stage{Stage_Enum::RUNNING};
std::atomic<Steady::rep> last_writes_deadline{0};
std::atomic<int> wake{-1};

// Held by Begin and Late_Signal from their first step to their last; a
// way out takes it once, to wait for one under way.
std::mutex steps_lock;
// A way out has begun to hand the terminal back (guarded by steps_lock):
// no later step of the ending touches the terminal's settings.
bool handing_back = false;

// Makes the wake readable for good: every wait that polls it looks at the
// stage again. An eventfd's counter takes one more: this write cannot fail
// nor wait.
void Wake_Waits() {
   const int fd = wake.load();
   const std::uint64_t one = 1;
   if (fd >= 0) (void)!::write(fd, &one, sizeof one);
}

// RUNNING to ENDED; false where the ending had begun already.
bool End_Stage() {
   Stage_Enum running = Stage_Enum::RUNNING;
   if (!stage.compare_exchange_strong(running, Stage_Enum::ENDED)) return false;
   Wake_Waits();
   Call_Off_Blocking_Writes(Steady::now());
   return true;
}

// The deadline is set before the stage, so that a write which sees
// LAST_WRITES sees its deadline.
void Allow_Last_Writes(std::chrono::milliseconds time) {
   const auto deadline = Steady::now() + time;
   last_writes_deadline = deadline.time_since_epoch().count();
   Step_Hook::Reached(Step_Hook::Step_Enum::LAST_WRITES_DEADLINE_SET);
   if (stage.exchange(Stage_Enum::LAST_WRITES) == Stage_Enum::RUNNING) Wake_Waits();
   Call_Off_Blocking_Writes(deadline);
}

// After an ending signal the screen is handed back to the shell as it
// expects it, where the screen went: standard output, be it the terminal,
// a pipe on the way to it (`brackmoor | tee log`) or a file. Written as
// the screen is, among the last writes: a pipe or a terminal that takes
// nothing holds it until their deadline at most. A workbench in the
// background leaves the terminal to the shell that has it. Ended before
// it drew its screen (no lines), it has no screen to leave, and what was
// typed meanwhile was never read as its keys: only the terminal's mode
// goes back.
void Hand_Back_Screen(int lines) {
   Allow_Last_Writes(Last_Writes_Time);
   if (!Terminal_Mode::In_Foreground()) return;
   if (lines > 0) {
      Write_All(STDOUT_FILENO, Below_Screen(lines, true));
      Terminal_Mode::Drop_Unread_Input();
   }
   Terminal_Mode::Restore();
}

// A confirmed quit leaves the shell a clean line below the question, on
// standard output with the screen, whatever it is. It waits for room as
// the screen's writes do; a signal meanwhile lets it wait no longer than
// the last writes' deadline. What was typed is left as it is.
void Leave_Quit() {
   Write_All(STDOUT_FILENO, "\x1b[0m\n");
   Terminal_Mode::Restore();
}

// A failure of the quit is reported below the workbench's screen: the
// cursor is left wherever the last drawing put it, often inside a window.
// The screen is left there, with its colours reset, whether or not the
// report goes to it.
void Leave_Screen(int lines) {
   Terminal_Mode::Restore();
   const int screen = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDERR_FILENO;
   if (::isatty(screen)) Write_All(screen, Below_Screen(lines, false));
}
}  // namespace

std::string Below_Screen(int lines, bool cancel) {
   return std::string(cancel ? "\x18" : "") + "\x1b[0m\x1b[" + std::to_string(lines) + ";1H\n";
}

void Open() {
   if (wake.load() >= 0) return;
   int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
   // Never the number of a standard descriptor that was closed.
   if (fd >= 0 && fd <= STDERR_FILENO) {
      const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      ::close(fd);
      fd = moved;
   }
   if (fd < 0) throw Use_Error();
   wake = fd;
}

namespace {
// A signal asked for the quit, the quit began, or the ending did; with
// request_lock held.
bool Quit_Asked() {
   return quit_begun || quit_signal != 0 || Begun();
}
}  // namespace

bool Ask_Quit(int signal_number) {
   std::lock_guard lock(request_lock);
   if (Quit_Asked()) return false;
   quit_signal = signal_number;
   return true;
}

int Begin_Quit() {
   std::lock_guard lock(request_lock);
   quit_begun = true;
   return quit_signal;
}

bool Unless_Ending(const std::function<void()>& stop) {
   std::lock_guard lock(request_lock);
   if (Quit_Asked()) return false;
   stop();
   return true;
}

Stage_Enum Stage() {
   return stage.load();
}

bool Begun() {
   return stage.load() != Stage_Enum::RUNNING;
}

int Wake() {
   return wake.load();
}

Steady::time_point Last_Writes_Deadline() {
   return Steady::time_point(Steady::duration(last_writes_deadline.load()));
}

// The outputs stop before the terminal's queue is flushed, so that nothing
// drawn after the flush reaches it.
void Begin() {
   std::lock_guard lock(steps_lock);
   Terminal_Mode::Job_Control_Held held;
   if (!End_Stage()) return;
   const bool set_terminal = !handing_back;
   Step_Hook::Reached(Step_Hook::Step_Enum::BEGIN_SETS_TERMINAL);
   Terminal_Mode::Begin_Ending(set_terminal);
}

void Late_Signal() {
   std::lock_guard lock(steps_lock);
   if (Begun()) return;
   Terminal_Mode::Job_Control_Held held;
   Allow_Last_Writes(Last_Writes_Time);
   Terminal_Mode::Begin_Ending(!handing_back);
}

Hand_Back::Hand_Back(Way_Out_Enum way, int screen_lines, int quit_lines) {
   Processes::Hang_Up_Programs_Left();
   // A step under way finishes first; a later one (a signal while the
   // last writes wait) goes on beside this, to call them off.
   {
      std::lock_guard wait_for_steps(steps_lock);
      handing_back = true;
   }
   Step_Hook::Reached(Step_Hook::Step_Enum::WAY_OUT_PAST_STEPS);
   if (Begun()) {
      Hand_Back_Screen(screen_lines);
   } else if (way == Way_Out_Enum::RETURNED) {
      Leave_Quit();
   } else if (quit_lines > 0) {
      Leave_Screen(quit_lines);
   }
}

namespace Testing {
void End() {
   End_Stage();
}

void Allow_Last_Writes(std::chrono::milliseconds time) {
   Ending::Allow_Last_Writes(time);
}

void Reset() {
   const int fd = wake.exchange(-1);
   if (fd >= 0) ::close(fd);
   stage = Stage_Enum::RUNNING;
   {
      std::lock_guard lock(steps_lock);
      handing_back = false;
   }
   {
      std::lock_guard lock(request_lock);
      quit_signal = 0;
      quit_begun = false;
   }
   Terminal_Mode::Testing::Reset();
}
}  // namespace Testing

}  // namespace Runtime::Ending
