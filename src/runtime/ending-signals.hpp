#pragma once
// The signals that end the workbench through its quit: the interrupt
// (Ctrl-C), the hang-up (a closed terminal) and the termination (kill).
// They are blocked in every thread and taken by one thread of their own,
// which waits for them with sigwaitinfo; no signal handler runs for them, so
// the quit's saves run as ordinary code and no later signal cuts them short.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Runtime {

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread, with SIGCONT
// (which still continues the process, and is then taken as a signal),
// SIGTSTP (Ctrl-Z, which stops the process once taken) and the waiting
// thread's own marker. Called by the main procedure before it
// starts any other thread: every thread inherits the mask, so only the
// waiting thread below ever takes these signals. A program started
// meanwhile gets them unblocked (see Processes::Start).
void Block_Ending_Signals();

// The exit status of the workbench: 128 + the signal number when a signal
// asked for the quit, otherwise 1 when the quit failed and 0 when it did not.
int Exit_Status(int ending_signal, bool failed);

// Who asked for the quit: the first ending signal, unless the quit has begun
// before it. A signal that comes after the first one, or once the quit has
// begun, is ignored. Safe from any thread.
class Quit_Request {
 public:
   // True when this signal asks for the quit (the first, before the quit);
   // false when it is ignored.
   bool Ask(int signal_number);
   // The quit begins: every signal from now on is ignored. Returns the
   // signal that asked for it, or 0 when none did (the user quit).
   int Begin_Quit();

 private:
   std::mutex mutex_;
   int signal_ = 0;
   bool quitting_ = false;
};

// The thread that waits for the ending signals (blocked beforehand with
// Block_Ending_Signals). For the signal that asks for the quit it calls
// `on_ending` with its number, on its own thread; for a signal after it, or
// after the user's quit began, `on_late` (the quit may be waiting on its
// output). The interrupt while a program runs in the foreground it takes
// and drops. A SIGTSTP it hands to Terminal_Mode::Stop_For_Job_Control, a
// SIGCONT to Terminal_Mode::Continued, after every ending signal sent
// before it. It is joined when the object goes. One
// lives at a time.
class Ending_Signals {
 public:
   explicit Ending_Signals(std::function<void(int)> on_ending,
                           std::function<void(int)> on_late = {});
   ~Ending_Signals();
   Ending_Signals(const Ending_Signals&) = delete;
   Ending_Signals& operator=(const Ending_Signals&) = delete;

   int Begin_Quit() { return request_.Begin_Quit(); }

   // Returns once every signal sent to the process before the call has been
   // dealt with.
   void Wait_Until_Taken();

   // A program runs in the foreground from Enter to Leave: the interrupt
   // (its Ctrl-C) is the program's. One sent meanwhile is dropped, whether
   // the thread took it before Leave or it was still pending then. They
   // nest, and do nothing while no Ending_Signals lives; the runtime's
   // Processes::Interrupts_Ignored calls them.
   static void Enter_Foreground();
   static void Leave_Foreground();

 private:
   void Run();
   void Take(int signal_number);
   void Round_Trip(std::unique_lock<std::mutex>& lock);

   Quit_Request request_;
   std::function<void(int)> on_ending_;
   std::function<void(int)> on_late_;
   std::mutex mutex_;
   std::condition_variable answered_;
   unsigned markers_sent_ = 0;
   unsigned markers_answered_ = 0;
   int foreground_ = 0;
   bool stopping_ = false;
   std::thread thread_;
};

}  // namespace Runtime
