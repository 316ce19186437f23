#include "runtime/terminal-mode.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/ending.hpp"
#include "runtime/files.hpp"
#include "runtime/processes.hpp"
#include "runtime/signal-table.hpp"
#include "runtime/step-hook.hpp"

namespace Runtime::Terminal_Mode {

namespace {
struct termios saved_mode;
std::atomic<bool> mode_saved{false};
std::atomic<bool> raw_wanted{false};  // the workbench's own mode is to be in force
// Held by a take of the workbench's mode from its look at raw_wanted to
// the mode set, and by a restore: no take that looked before a restore
// sets the workbench's mode after it.
std::mutex mode_lock;
// The job has stopped since the workbench last took its mode in the
// foreground: what the shell wrote meanwhile covers its screen.
std::atomic<bool> stopped_since_taken{false};
// The continue that ended a stop was dealt with by the stop itself
// (Stop_For_Job_Control), before the signals' thread reads it.
std::atomic<bool> continue_dealt_with{false};
// Told when the signals' thread has dealt with a continue, and when the
// ending begins: a thread that stopped the job from the background waits
// for either before it goes on (Enter_Raw).
std::mutex settled_lock;
std::condition_variable settled;

// Saves the terminal's mode once, whichever of the start and the ending
// comes first.
std::mutex save_lock;

bool Save_Mode() {
   std::lock_guard lock(save_lock);
   if (mode_saved.load()) return true;
   if (::tcgetattr(STDIN_FILENO, &saved_mode) != 0) return false;
   mode_saved.store(true);
   return true;
}

void Tell_Settled() {
   std::lock_guard lock(settled_lock);
   settled.notify_all();
}

bool Is_Pending(int signal_number) {
   sigset_t pending;
   sigemptyset(&pending);
   return ::sigpending(&pending) == 0 && sigismember(&pending, signal_number) == 1;
}

// SIGTTOU's action, and a thread's letting it through: held by a set of
// the terminal (Set_In_Foreground) and by a stop the workbench takes.
std::mutex output_stop_lock;

void Do_Nothing(int) {}

// Makes `set` (a tcsetattr or tcflush of the terminal) only where the
// workbench's group has the terminal when the call is made. The system
// checks that itself where SIGTTOU is neither blocked nor ignored in the
// calling thread: for the call it is let through here alone, with an
// action that does nothing, so that from the background the call fails
// (the SIGTTOU the system then sends the group is taken here) instead of
// setting a terminal that the shell took after the workbench looked. In a
// job of several processes the terminal's stop reaches the others first,
// and the shell takes the terminal as soon as they have stopped, while the
// workbench may still hand it back. A SIGTTOU sent to the workbench and not
// taken yet is left to the signals' thread: the call is made unchecked.
bool Set_In_Foreground(const std::function<int()>& set) {
   std::lock_guard lock(output_stop_lock);
   Job_Control_Held held;
   if (Is_Pending(SIGTTOU)) return set() == 0;
   struct sigaction nothing {};
   struct sigaction before {};
   nothing.sa_handler = Do_Nothing;
   sigemptyset(&nothing.sa_mask);
   ::sigaction(SIGTTOU, &nothing, &before);
   sigset_t output_stop, mask;
   sigemptyset(&output_stop);
   sigaddset(&output_stop, SIGTTOU);
   ::pthread_sigmask(SIG_UNBLOCK, &output_stop, &mask);
   const bool made = set() == 0;
   ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
   ::sigaction(SIGTTOU, &before, nullptr);
   return made;
}

bool Set_Mode(const struct termios& mode) {
   return Set_In_Foreground([&] { return ::tcsetattr(STDIN_FILENO, TCSANOW, &mode); });
}

bool Apply_Raw() {
   struct termios raw = saved_mode;
   raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
   if (Ending::Begun()) raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
   raw.c_cc[VMIN] = 1;
   raw.c_cc[VTIME] = 0;
   return Set_Mode(raw);
}

// The fields of /proc/PID/stat that job control needs.
struct Process_Record {
   char State = 0;
   pid_t Parent = 0;
   pid_t Group = 0;
   pid_t Session = 0;
};

// What a read of a process's file under /proc found.
enum class Proc_Read_Enum { GONE, UNREAD, READ };

// Reads the start of the process's file under /proc (`file`: "stat",
// "status") with one read into `buffer`, ended by a NUL: GONE where it
// cannot be opened (the process has ended), UNREAD where the read fails
// or gives nothing. One read of a small buffer, which holds the fields a
// stop needs: a stop reads these for a handful of processes (the
// workbench's ancestors in its group, and its children).
Proc_Read_Enum Read_Proc_File(pid_t pid, const char* file, char* buffer, std::size_t size) {
   char name[48];
   std::snprintf(name, sizeof name, "/proc/%ld/%s", static_cast<long>(pid), file);
   const int fd = Files::Open_File(name, O_RDONLY | O_CLOEXEC);
   if (fd < 0) return Proc_Read_Enum::GONE;
   ssize_t got = 0;
   do {
      got = ::read(fd, buffer, size - 1);
   } while (got < 0 && errno == EINTR);
   (void)Files::Close_File(fd);
   if (got <= 0) return Proc_Read_Enum::UNREAD;
   buffer[got] = '\0';
   return Proc_Read_Enum::READ;
}

std::optional<Process_Record> Read_Process(pid_t pid) {
   char buffer[512];
   if (Read_Proc_File(pid, "stat", buffer, sizeof buffer) != Proc_Read_Enum::READ) {
      return std::nullopt;
   }
   // The command's name is in parentheses and may hold any byte: the
   // fields follow the last ')'.
   const char* close = std::strrchr(buffer, ')');
   if (!close) return std::nullopt;
   Process_Record record;
   long parent = 0, group = 0, session = 0;
   if (std::sscanf(close + 1, " %c %ld %ld %ld", &record.State, &parent, &group, &session) != 4) {
      return std::nullopt;
   }
   record.Parent = static_cast<pid_t>(parent);
   record.Group = static_cast<pid_t>(group);
   record.Session = static_cast<pid_t>(session);
   return record;
}

// The workbench's job, as far as its own stop needs it: its ancestors in
// its process group (the script or the pipeline's leader that the shell
// waits for) and its children there, and whether the group is orphaned,
// the system's rule for discarding a stop: no member has a parent in
// another group of the same session. Only the workbench's own line is
// read, never the machine's processes: the members are the workbench's
// ancestors and what it started, whose parents are all in the group but
// the topmost ancestor's. A stop reads it once, at its start, and goes by
// it to the end.
struct Job_Record {
   pid_t Group = 0;               // the workbench's own
   std::vector<pid_t> Ancestors;  // in the group, nearest first
   bool Orphaned = true;
};

Job_Record Read_Job() {
   Job_Record job;
   const pid_t group = ::getpgrp();
   job.Group = group;
   const pid_t session = ::getsid(0);
   pid_t parent = ::getppid();
   // A chain of parents ends at the first process outside the group; the
   // bound only guards against a chain read while it changes. The system
   // tells a process's group and its session a call each, for less than
   // its /proc record costs: the record is read only where the chain goes
   // on, for the parent of an ancestor in the group.
   for (int depth = 0; parent > 0 && depth < 64; ++depth) {
      const pid_t parent_group = ::getpgid(parent);
      if (parent_group != group) {
         // Gone since, it holds nothing in the session.
         job.Orphaned = parent_group < 0 || ::getsid(parent) != session;
         return job;
      }
      const auto record = Read_Process(parent);
      if (!record) {
         // Without /proc (or gone since), no parent outside the group can
         // be found.
         job.Orphaned = true;
         return job;
      }
      // Moved to another group since the call above.
      if (record->Group != group) {
         job.Orphaned = record->Session != session;
         return job;
      }
      job.Ancestors.push_back(parent);
      parent = record->Parent;
   }
   return job;
}

// Whether the stop signal has reached the process: it is stopped, or the
// signal waits in it to be taken (a process the terminal's stop reached
// may not have had its turn to stop yet). The system shows the state and
// the signals waiting in one status file; the state is read before the
// signals, so a stop taken between the two reads shows in neither, and
// the file is read again.
bool Stop_Reached(pid_t pid, int stop_signal) {
   for (int read = 0; read < 2; ++read) {
      char buffer[4096];
      switch (Read_Proc_File(pid, "status", buffer, sizeof buffer)) {
         case Proc_Read_Enum::GONE:
            return true;  // nothing left to stop
         case Proc_Read_Enum::UNREAD:
            return false;
         case Proc_Read_Enum::READ:
            break;
      }
      const char* state = std::strstr(buffer, "\nState:\t");
      if (state && (state[8] == 'T' || state[8] == 't')) return true;
      const unsigned long long bit = 1ULL << (stop_signal - 1);
      for (const char* field : {"\nSigPnd:\t", "\nShdPnd:\t"}) {
         const char* at = std::strstr(buffer, field);
         if (at && (std::strtoull(at + std::strlen(field), nullptr, 16) & bit) != 0) return true;
      }
   }
   return false;
}

// The processes of the job that a stop sent to the workbench alone has not
// reached: its ancestors in the group (the job's record found them there)
// and what it started there (its children, theirs and so on). After the
// terminal's own stop (sent to the whole group) there are none.
std::vector<pid_t> Not_Reached(const Job_Record& job, int stop_signal) {
   std::vector<pid_t> others;
   for (pid_t ancestor : job.Ancestors) {
      if (!Stop_Reached(ancestor, stop_signal)) others.push_back(ancestor);
   }
   for (pid_t descendant : Processes::Descendants()) {
      const auto record = Read_Process(descendant);
      if (record && record->Group == job.Group && !Stop_Reached(descendant, stop_signal)) {
         others.push_back(descendant);
      }
   }
   return others;
}

// Whether a signal that ends the workbench in the background waits to be
// taken by the signals' thread: it comes before a stop again there.
bool Ending_Signal_Pending() {
   sigset_t pending;
   sigemptyset(&pending);
   if (::sigpending(&pending) != 0) return false;
   for (int signal_number : Signal_Table::Taken_Signals()) {
      if (sigismember(&pending, signal_number) == 1 &&
          Signal_Table::Outcome(signal_number, Signal_Table::Phase_Enum::BACKGROUND) ==
              Signal_Table::Outcome_Enum::QUIT_QUIETLY) {
         return true;
      }
   }
   return false;
}

void Default_Action(int stop_signal) {
   struct sigaction default_action {};
   default_action.sa_handler = SIG_DFL;
   sigemptyset(&default_action.sa_mask);
   ::sigaction(stop_signal, &default_action, nullptr);
}

// Lets a stop signal pending for the process act, at its default action, in
// the calling thread alone (every thread has it blocked): the process stops
// here, before this returns, unless a continue sent since has discarded it,
// or the system discards it (an orphaned group). The system decides both
// at once, so no continue can come between the look and the stop.
// Called with output_stop_lock held.
void Take_Stop_Here(int stop_signal) {
   Default_Action(stop_signal);
   sigset_t stop, before;
   sigemptyset(&stop);
   sigaddset(&stop, stop_signal);
   ::pthread_sigmask(SIG_UNBLOCK, &stop, &before);
   ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// One stop at a time: the signals' thread, a start-up in the background
// and the keyboard's read from the background may each stop the job.
std::mutex stop_lock;

// Stops the whole job on a stop signal that is pending for the workbench
// and not taken yet. The workbench takes it itself (Take_Stop_Here), so
// that a continue sent after it wins: it discards the signal, and the job
// is never stopped after it was continued. A signal sent to the workbench
// alone has not reached the rest of the job: those processes get it first,
// and are continued with the workbench (or at once, where a continue came
// first), so that none is left stopped. `job` is as the stop read it.
void Stop_Job(int stop_signal, const Job_Record& job) {
   Processes::Starts_Held no_start;
   const std::vector<pid_t> others = Not_Reached(job, stop_signal);
   // An ending begun while a start finished is not stopped, nor is a job
   // continued meanwhile.
   if (Ending::Begun() || !Is_Pending(stop_signal)) {
      (void)Take_Pending_Signal(stop_signal);
      return;
   }
   for (pid_t other : others) ::kill(other, stop_signal);
   Step_Hook::Reached(Step_Hook::Step_Enum::JOB_STOP_SENT);
   {
      std::lock_guard lock(output_stop_lock);
      Take_Stop_Here(stop_signal);
   }
   for (pid_t other : others) ::kill(other, SIGCONT);
}

// Stops the whole job from the background, as the system stops a
// background job that reads from or sets its terminal. True when it
// stopped (and has been continued since). A `fg` that gives the job the
// terminal between the look and the stop wins: the workbench's own stop is
// taken back, and the job continued again where the fg's continue came
// before the stop and was discarded by it.
bool Stop_From_Background(int stop_signal) {
   Processes::Starts_Held no_start;
   if (Ending::Begun() || Read_Job().Orphaned) return false;
   {
      Job_Control_Held held;
      if (In_Foreground()) return false;
   }
   // No set of the terminal lets the signal through meanwhile.
   std::lock_guard lock(output_stop_lock);
   Default_Action(stop_signal);
   ::kill(0, stop_signal);  // blocked in every thread: pending for the workbench
   bool foreground = false;
   {
      Job_Control_Held held;
      foreground = In_Foreground();
   }
   if (foreground || Ending::Begun()) {
      if (Take_Pending_Signal(stop_signal)) ::kill(0, SIGCONT);
      return false;
   }
   Take_Stop_Here(stop_signal);
   stopped_since_taken = true;
   return true;
}

enum class Taken_Enum { NOT_WANTED, IN_BACKGROUND, TAKEN };

// Takes the workbench's mode where it has the terminal.
Taken_Enum Take_Mode() {
   std::lock_guard lock(mode_lock);
   if (Ending::Begun() || !mode_saved.load() || !raw_wanted.load()) return Taken_Enum::NOT_WANTED;
   Job_Control_Held held;
   if (!In_Foreground()) return Taken_Enum::IN_BACKGROUND;
   Step_Hook::Reached(Step_Hook::Step_Enum::MODE_TAKE_LOOKED);
   // The shell may have taken the terminal since the look.
   if (!Apply_Raw() && !In_Foreground()) return Taken_Enum::IN_BACKGROUND;
   return Taken_Enum::TAKEN;
}

// The program ends at once: the thread it interrupted may hold a lock.
void Restore_And_Reraise(int signal_number) {
   int saved_errno = errno;
   raw_wanted = false;
   Job_Control_Held held;
   if (mode_saved.load() && In_Foreground()) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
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
   // No terminal, or one that is not the process's controlling one, has no
   // foreground of its own to keep: the system refuses the question for
   // both (ENOTTY), so no isatty(3) is asked first.
   const pid_t group = ::tcgetpgrp(STDIN_FILENO);
   return group < 0 || group == ::getpgrp();
}

void Enter_Raw() {
   if (!::isatty(STDIN_FILENO) || Ending::Begun()) return;
   if (!Save_Mode()) return;
   raw_wanted = true;
   for (;;) {
      switch (Take_Mode()) {
         case Taken_Enum::IN_BACKGROUND:
            // Continued, it draws nothing until the signals' thread has
            // taken the mode in the foreground (a `bg` stops it again
            // there) or the ending has begun. Not stopped, it looks again:
            // a `fg` may have come first.
            if (Stop_In_Background()) {
               std::unique_lock lock(settled_lock);
               settled.wait(lock, [] { return Ending::Begun() || In_Foreground(); });
            } else if (!Ending::Begun() && In_Foreground()) {
               continue;
            }
            return;
         case Taken_Enum::TAKEN:
            // Whoever takes the mode here draws what follows; a stop before
            // it (a program's) left no screen of the workbench's to draw.
            stopped_since_taken = false;
            return;
         case Taken_Enum::NOT_WANTED:
            return;
      }
   }
}

namespace {
// After a stop of the job, or a continue: the mode taken where the
// workbench has the terminal, the job stopped again where it is in the
// background (unless an ending signal waits to be taken: it comes first).
// Called with stop_lock held.
bool Resume() {
   Taken_Enum taken = Take_Mode();
   while (taken == Taken_Enum::IN_BACKGROUND && !Ending_Signal_Pending() &&
          Stop_From_Background(SIGTTOU)) {
      taken = Take_Mode();
   }
   // Not stopped again: a `fg` came first, or the stop was discarded.
   if (taken == Taken_Enum::IN_BACKGROUND) taken = Take_Mode();
   Tell_Settled();
   return taken == Taken_Enum::TAKEN && stopped_since_taken.exchange(false);
}
}  // namespace

// A continue means that the job was stopped, if only its other processes
// were (the terminal's stop reaches them at once, and a `fg` may come
// before the workbench has taken its own): the shell may have written on
// the screen meanwhile, so it is drawn again.
bool Continued() {
   std::lock_guard serial(stop_lock);
   if (!continue_dealt_with.exchange(false)) stopped_since_taken = true;
   return Resume();
}

bool Stop_In_Background(int stop_signal) {
   std::lock_guard serial(stop_lock);
   return Stop_From_Background(stop_signal);
}

void Stop_Before_Drawing() {
   if (!raw_wanted.load() || !mode_saved.load()) return;
   while (!Ending::Begun() && !In_Foreground() && Stop_In_Background(SIGTTOU)) {
   }
}

std::optional<siginfo_t> Take_Pending_Signal(int signal_number) {
   sigset_t one;
   sigemptyset(&one);
   sigaddset(&one, signal_number);
   siginfo_t info{};
   const timespec no_wait{};
   if (::sigtimedwait(&one, &info, &no_wait) == signal_number) return info;
   return std::nullopt;
}

void Restore() {
   std::lock_guard lock(mode_lock);
   raw_wanted = false;
   if (!mode_saved.load()) return;
   Job_Control_Held held;
   if (In_Foreground()) (void)Set_Mode(saved_mode);
}

// What is queued for the terminal goes first; turning flow control off
// then restarts output stopped by the user's Ctrl-S (tcflow only restarts
// what a TCOOFF stopped), so that the screen handed back reaches it. The
// workbench's own writes do not count on either to wake them.
void Begin_Ending(bool set_terminal) {
   Tell_Settled();
   if (!set_terminal) return;
   Job_Control_Held held;
   if (!In_Foreground()) return;
   // Flow control is turned off below: the mode it had is saved first (an
   // ending before the workbench took its mode), so that the way out puts
   // it back.
   if (::isatty(STDIN_FILENO)) (void)Save_Mode();
   for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      if (::isatty(fd)) (void)Set_In_Foreground([fd] { return ::tcflush(fd, TCOFLUSH); });
   }
   struct termios mode {};
   if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &mode) == 0) {
      mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
      (void)Set_Mode(mode);
   }
}

void Drop_Unread_Input() {
   if (!::isatty(STDIN_FILENO)) return;
   Job_Control_Held held;
   if (In_Foreground()) (void)Set_In_Foreground([] { return ::tcflush(STDIN_FILENO, TCIFLUSH); });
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
// the job is stopped; once continued, the workbench takes its mode again,
// or stops again in the background. Where the system would discard the
// stop, the workbench keeps its mode and goes on.
bool Stop_For_Job_Control(int stop_signal, const std::function<void()>& before_stop) {
   std::lock_guard serial(stop_lock);
   if (Ending::Begun()) {
      (void)Take_Pending_Signal(stop_signal);
      return false;
   }
   const Job_Record job = Read_Job();
   if (job.Orphaned) {
      (void)Take_Pending_Signal(stop_signal);
      return false;
   }
   // Whether stopped or continued first, the screen is drawn again: the
   // job's other processes stopped, and the shell may have written on it
   // (it may have the terminal by now, and the hand-back is its own then).
   stopped_since_taken = true;
   if (mode_saved.load() && raw_wanted.load() && In_Foreground()) {
      if (before_stop) before_stop();
      (void)Set_Mode(saved_mode);
   }
   Stop_Job(stop_signal, job);
   const bool redraw = Resume();
   continue_dealt_with = Is_Pending(SIGCONT);
   return redraw;
}

namespace Testing {
void Reset() {
   std::scoped_lock lock(mode_lock, save_lock);
   mode_saved = false;
   raw_wanted = false;
   stopped_since_taken = false;
   continue_dealt_with = false;
}
}  // namespace Testing

}  // namespace Runtime::Terminal_Mode
