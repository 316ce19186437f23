#include "runtime/rendezvous.hpp"

#include <pthread.h>

#include "runtime/errors.hpp"

namespace Runtime {

namespace {
// Thrown by Accept once the owner has called Finish; it unwinds the Body
// and is caught where the task's thread ends. Not an error of the program.
struct Finishing {};
}  // namespace

Task::Task(std::string name) : name_(std::move(name)) {}

// Derived tasks finish in their own destructors; this one only makes sure
// no thread outlives the object.
Task::~Task() {
   Finish();
}

void Task::Activate() {
   std::unique_lock lock(mutex_);
   if (started_) return;
   started_ = true;
   thread_ = std::thread([this] { Run(); });
   // The platform keeps at most 15 characters of a thread name.
   ::pthread_setname_np(thread_.native_handle(), name_.substr(0, 15).c_str());
}

void Task::Join() {
   if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void Task::Finish() {
   {
      std::lock_guard lock(mutex_);
      finishing_ = true;
   }
   task_wakeup_.notify_all();
   Join();
}

bool Task::Ended() const {
   std::lock_guard lock(mutex_);
   return ended_;
}

std::size_t Task::Pending_Calls() const {
   std::lock_guard lock(mutex_);
   return mailbox_.size();
}

void Task::Run() {
   try {
      Body();
   } catch (const Finishing&) {
      // The owner went away while the task waited to accept.
   } catch (...) {
      // The exception already reached the caller of the failing entry; the
      // task simply ends, as any task whose body raised.
   }
   std::lock_guard lock(mutex_);
   ended_ = true;
   for (Call_Record* waiting : mailbox_) {
      waiting->error = std::make_exception_ptr(Tasking_Error());
      waiting->done = true;
   }
   mailbox_.clear();
   caller_wakeup_.notify_all();
}

void Task::Call(Entry entry, std::function<void()> body) {
   Call_Record call{entry, std::move(body), false, nullptr};
   std::unique_lock lock(mutex_);
   if (ended_) throw Tasking_Error();
   mailbox_.push_back(&call);
   task_wakeup_.notify_all();
   caller_wakeup_.wait(lock, [&] { return call.done; });
   if (call.error) std::rethrow_exception(call.error);
}

bool Task::Accept(const Guard& open, std::optional<std::chrono::steady_clock::duration> timeout) {
   std::unique_lock lock(mutex_);
   Call_Record* chosen = nullptr;
   auto find_open = [&] {
      for (auto it = mailbox_.begin(); it != mailbox_.end(); ++it) {
         if (open((*it)->entry)) {
            chosen = *it;
            mailbox_.erase(it);
            return true;
         }
      }
      return false;
   };
   auto ready = [&] { return find_open() || finishing_; };
   if (timeout) {
      if (!task_wakeup_.wait_for(lock, *timeout, ready)) return false;
   } else {
      task_wakeup_.wait(lock, ready);
   }
   if (!chosen) throw Finishing{};
   current_ = chosen;
   // The body may release its caller and go on; the caller's record dies
   // then, so the body runs from a copy of its own.
   std::function<void()> body = std::move(chosen->body);
   lock.unlock();
   try {
      body();
   } catch (...) {
      auto error = std::current_exception();
      lock.lock();
      if (current_) Complete(*current_, error);
      if (Survives(error)) return true;
      throw;
   }
   lock.lock();
   if (current_) Complete(*current_, nullptr);
   return true;
}

void Task::Release_Caller() {
   std::lock_guard lock(mutex_);
   if (current_) Complete(*current_, nullptr);
}

// With the lock held.
void Task::Complete(Call_Record& call, std::exception_ptr error) {
   call.error = std::move(error);
   call.done = true;
   current_ = nullptr;
   caller_wakeup_.notify_all();
}

}  // namespace Runtime
