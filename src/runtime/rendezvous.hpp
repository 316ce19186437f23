#pragma once
// Tasks and rendezvous: the one concurrency primitive of the program.
//
// A task is a thread with a mailbox of entry calls. A caller hands the task
// an entry number and a body, then blocks until the task has accepted the
// call and run the body in its own thread (or released the caller early).
// The task accepts only the calls whose entry is open, in the order they
// arrived; a call on a closed entry waits in the mailbox until it opens.
// An exception from a body reaches the caller and ends the task. Calling a
// task that has ended raises Tasking_Error.
//
// Derived classes implement Body() — typically a loop of Accept() — and
// their owner calls Activate() once the object is fully built. A task ends
// when its Body returns (after a halting entry, say); its owner then calls
// Join(). Finish() is called before the derived members go (in the
// derived destructor, or by the owning pointer, as the mode tasks do): a
// task that is still waiting to accept when its owner goes away ends there,
// so an error that unwinds past a running task reaches its handler instead
// of waiting for ever on the thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Runtime {

class Task {
 public:
   using Entry = int;
   using Guard = std::function<bool(Entry)>;

   explicit Task(std::string name);
   virtual ~Task();
   Task(const Task&) = delete;
   Task& operator=(const Task&) = delete;

   // Starts the thread and returns once it runs.
   void Activate();
   // Waits until the thread has ended. Safe to call more than once.
   void Join();
   // Ends the task at its next Accept, or at once if it waits in one: the
   // calls on open entries already waiting are still served, then Accept
   // leaves the Body and the task ends. A body in progress is waited for.
   // Then joins. Safe to call more than once, and on a task never started.
   void Finish();
   bool Ended() const;
   // Calls waiting in the mailbox, not yet accepted.
   std::size_t Pending_Calls() const;
   const std::string& Name() const { return name_; }

   // Calls an entry from another thread: the body runs in the task's thread.
   void Call(Entry entry, std::function<void()> body);

 protected:
   // The task's own work; it returns when the task ends.
   virtual void Body() = 0;

   // In the task's thread: waits for the first call on an open entry and runs
   // its body. With a timeout, returns false when none came in time. An
   // exception from the body is handed to the caller and raised here too.
   // Once the owner has called Finish, it ends the Body instead of waiting.
   bool Accept(const Guard& open,
               std::optional<std::chrono::steady_clock::duration> timeout = std::nullopt);

   // Whether the task goes on after a body raised this error (it reaches the
   // caller either way). By default every error ends the task.
   virtual bool Survives(const std::exception_ptr& /*error*/) const { return false; }

   // In the task's thread, inside a body: lets the caller go on now; the
   // rest of the body runs after the rendezvous and must no longer touch
   // what it captured by reference from the caller.
   void Release_Caller();

 private:
   struct Call_Record {
      Entry entry;
      std::function<void()> body;
      bool done = false;
      std::exception_ptr error;
   };

   void Run();
   void Complete(Call_Record& call, std::exception_ptr error);

   std::string name_;
   mutable std::mutex mutex_;
   std::condition_variable task_wakeup_;
   std::condition_variable caller_wakeup_;
   std::deque<Call_Record*> mailbox_;
   Call_Record* current_ = nullptr;
   bool started_ = false;
   bool ended_ = false;
   bool finishing_ = false;
   std::thread thread_;
};

}  // namespace Runtime
