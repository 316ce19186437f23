#pragma once
// The signals that end or stop the workbench, as the signal table says
// (runtime/signal-table.hpp): the interrupt (Ctrl-C), the quit (Ctrl-\),
// the hang-up (a closed terminal), the termination (kill) and the others
// that end it through its quit; the stops (Ctrl-Z, SIGTTIN, SIGTTOU) and
// the continue. They are blocked in every thread and taken by one thread
// of their own, which reads them from a signalfd; no signal handler runs
// for them, so the quit's saves run as ordinary code and no later signal
// cuts them short.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Runtime {

// Blocks the signals the table has the signals' thread take in the calling
// thread. Called by the main procedure before it starts any other thread:
// every thread inherits the mask, so only the waiting thread below ever
// takes these signals. A program started meanwhile gets every signal
// unblocked and at its default action (see Processes::Start).
void Block_Ending_Signals();

// The exit status of the workbench: 128 + the signal number when a signal
// asked for the quit, otherwise 1 when the quit failed and 0 when it did not.
int Exit_Status(int ending_signal, bool failed);

// What the main procedure does at the signals' thread's call.
struct Signal_Actions {
   std::function<void(int)> On_Ending;  // the signal that asks for the quit
   std::function<void(int)> On_Late;    // one after it, or after the user's quit began
   std::function<void()> On_Stop;  // before the job stops, where the workbench has the terminal
   // Continued in the foreground after a stop, its mode taken again: the
   // screen is to be drawn again. Must not wait.
   std::function<void()> On_Continued;
};

// The thread that takes the signals (blocked beforehand with
// Block_Ending_Signals), each as the table says. An ending signal: the one
// that asks for the quit (Ending::Ask_Quit) goes to On_Ending, on this
// thread, and one after it to On_Late (the quit may be waiting on its
// output); the interrupt and the quit while a program runs in the
// foreground are the program's, and dropped. A stop, left pending, goes to
// Terminal_Mode::Stop_For_Job_Control unless the ending has begun (it is
// then discarded); a SIGCONT to Terminal_Mode::Continued; either then to
// On_Continued where the mode was taken back after a stop. The ending
// signals and the continue are read in the order the system gives them,
// before a stop pending with them; every signal sent before a wait
// (Wait_Until_Taken) is dealt with before that wait is answered. It is
// joined when the object goes. One lives at a time.
class Ending_Signals {
 public:
   explicit Ending_Signals(Signal_Actions actions);
   explicit Ending_Signals(std::function<void(int)> on_ending,
                           std::function<void(int)> on_late = {});
   ~Ending_Signals();
   Ending_Signals(const Ending_Signals&) = delete;
   Ending_Signals& operator=(const Ending_Signals&) = delete;

   // Returns once every signal sent to the process before the call has been
   // dealt with.
   void Wait_Until_Taken();

   // A program runs in the foreground from Enter to Leave: the interrupt
   // and the quit (its Ctrl-C and Ctrl-\) are the program's. One sent
   // meanwhile is dropped, whether the thread took it before Leave or it
   // was still pending then. They nest, and do nothing while no
   // Ending_Signals lives; the runtime's Processes::Interrupts_Ignored
   // calls them.
   static void Enter_Foreground();
   static void Leave_Foreground();

 private:
   void Run();
   void Take(int signal_number);
   void Take_Stop(int signal_number);
   void Round_Trip(std::unique_lock<std::mutex>& lock);

   Signal_Actions actions_;
   int signals_ = -1;  // the signalfd of the signals read: all taken but the stops
   int stops_ = -1;    // the signalfd of the stops, watched but never read
   int wake_ = -1;     // an eventfd: a wait for the signals taken so far
   std::mutex mutex_;
   std::condition_variable answered_;
   unsigned wakes_sent_ = 0;
   unsigned wakes_answered_ = 0;
   int foreground_ = 0;
   bool stopping_ = false;
   std::thread thread_;
};

}  // namespace Runtime
