#pragma once
// The terminal's input mode. While the workbench runs, standard input is in
// non-canonical mode without echo; the mode saved at the start is put back
// around every child program and on every way out.
//
// Job control: the workbench changes the terminal's settings only while
// its process group has the terminal (the foreground). Where it finds
// itself in the background it stops, as the system would stop it at the
// change, and takes its mode again once continued in the foreground
// (Continued, from the thread that takes the ending signals). A stop
// stops the whole job (the workbench's process group), as the system's own
// stop does, so that the shell sees the job stopped and continues it
// whole; where the system would discard it (an orphaned process group),
// the workbench goes on in its own mode.

#include <signal.h>

#include <csignal>
#include <functional>
#include <optional>

namespace Runtime::Terminal_Mode {

// Saves the current mode of standard input (once) and switches to
// non-canonical, no-echo input. Does nothing when standard input is no
// terminal or the ending has begun; in the background the whole job stops,
// and once continued the call returns only when the workbench is in the
// foreground (the signals' thread has taken its mode there, see Continued)
// or the ending has begun, so that nothing is drawn from the background.
void Enter_Raw();

// Puts back the saved mode, if one was saved and the workbench has the
// terminal. A take of the workbench's mode under way (the signals'
// thread's, after a continue) finishes first, and none sets it after this.
void Restore();

// Whether the workbench's process group has the terminal (or there is no
// terminal to have). Never stops the process.
bool In_Foreground();

// The process was continued (SIGCONT): with no ending begun, it takes its
// mode again in the foreground, and in the background it stops again, as
// any full-screen program does, unless an ending signal waits to be taken
// (it is acted on first). Called by the thread that takes the
// ending signals, after any ending signal sent before the SIGCONT. True
// when it took its mode in the foreground after a stop of its job (any of
// the stops below, or one at Enter_Raw): the screen it left is to be
// drawn again.
bool Continued();

// The workbench is ending (the ending's stage has left RUNNING, and from
// then on it takes the terminal's mode no more): a wait for the mode at
// Enter_Raw ends. Where it has the terminal, what is still queued for it
// is dropped, and output that the user stopped (Ctrl-S) flows again and
// cannot be stopped any more. Restore puts the saved mode back as ever.
// With `set_terminal` false (the terminal handed back already), only the
// first: the terminal's settings stay as they were handed back.
void Begin_Ending(bool set_terminal = true);

// Discards what was typed and not read, where the workbench has the
// terminal: keys meant for the workbench never reach the shell it hands
// the terminal back to.
void Drop_Unread_Input();

// Restores the mode and re-raises on the signals of the program's own
// faults and on the ending signals, so a killed workbench leaves a usable
// terminal. The ending signals reach these handlers only where they are
// not blocked: while the workbench runs they are, and it ends through its
// quit on them (Ending_Signals).
void Install_Signal_Restore();

// A stop signal (Ctrl-Z's SIGTSTP, or a SIGTTIN or SIGTTOU sent to it),
// seen pending by the thread that takes the ending signals and left
// pending: where the workbench has the terminal, `before_stop` runs (it
// hands the screen back) and the saved mode is put back; then the whole
// job stops on that signal, unless a continue sent since has discarded it
// (the continue wins). Once continued, the mode is taken again in the
// foreground; in the background the job stops again at once, with no
// ending signal waiting. Nothing happens but the signal's discard once the
// ending has begun, or where the system would discard the stop: the
// workbench then keeps its mode. True when the screen it handed back is
// to be drawn again.
bool Stop_For_Job_Control(int stop_signal = SIGTSTP, const std::function<void()>& before_stop = {});

// Takes a signal pending for the thread or the process without acting on
// it: what the system told of it, or nothing where none was pending.
std::optional<siginfo_t> Take_Pending_Signal(int signal_number);

// Stops the whole job as the system stops a background job that reads
// from or changes its terminal ("Stopped (tty output)"), from any thread.
// False, without a stop, once the ending has begun, where the system
// would discard it, or where the workbench has the terminal by then (a
// `fg` that comes before the stop wins).
bool Stop_In_Background(int stop_signal = SIGTTOU);

// Before the workbench draws of its own accord (a clock's tick, a redraw
// asked for by a continue or a resize): where it has its mode but another
// group has the terminal (the shell took it back after a stop, and a
// continue from elsewhere came before that), the job stops as a
// background job that changes its terminal does. Returns once the
// workbench has the terminal again, the ending has begun, or where the
// system would not stop it (an orphaned group).
void Stop_Before_Drawing();

// While it lives, the calling thread cannot be stopped by a change of the
// terminal's settings or a write to it from the background (SIGTTOU is
// blocked): the ending's calls go through or fail, never stop the process.
class Job_Control_Held {
 public:
   Job_Control_Held();
   ~Job_Control_Held();
   Job_Control_Held(const Job_Control_Held&) = delete;
   Job_Control_Held& operator=(const Job_Control_Held&) = delete;

 private:
   bool was_blocked_;
};

// For the tests that run one workbench after another in one process.
namespace Testing {
// Forgets every mode and stop seen, as before the start (the ending's own
// reset, Ending::Testing::Reset, calls it).
void Reset();
}  // namespace Testing

}  // namespace Runtime::Terminal_Mode
