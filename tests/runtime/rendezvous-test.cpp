/*
 * Drives Runtime::Task through small task classes. A caller hands a lambda to Call and waits; the
 * task's thread runs it inside Accept once the guard admits its entry, so the lambdas can change
 * the task's plain members without a lock. Body loops until a lambda sets the stop flag, or until
 * Finish or an exception ends it. The tests check the order of service, the release of callers,
 * and what callers get once the task is over.
 */
#include "runtime/rendezvous.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

#include "runtime/errors.hpp"

namespace {

using namespace std::chrono_literals;

// Inside the task classes the plain name Entry finds the base class's type, not this enum; the
// guards compare the two as integers.
enum Entry : Runtime::Task::Entry { OPEN_GATE, WORK, STOP };

// A task that accepts WORK only after OPEN_GATE, and ends on STOP.
class Gate_Task final : public Runtime::Task {
 public:
   Gate_Task() : Task("gate") {}
   // Finish belongs in the destructor of the final class: Body uses this class's members, which
   // are gone by the time the base's destructor runs.
   ~Gate_Task() override { Finish(); }

   void Open_Gate() {
      Call(OPEN_GATE, [this] { gate_open_ = true; });
   }
   void Work(int n) {
      Call(WORK, [this, n] { log.push_back(n); });
   }
   void Stop() {
      Call(STOP, [this] { stop_ = true; });
   }
   void Fail() {
      Call(WORK, [] { throw Runtime::Data_Error("gate:1"); });
   }

   std::vector<int> log;  // written only in the task's thread

 private:
   void Body() override {
      while (!stop_) {
         // Only WORK depends on the gate, so Stop gets through even while WORK calls are held
         // back.
         Accept([this](Entry e) { return e != WORK || gate_open_; });
      }
   }
   bool gate_open_ = false;
   bool stop_ = false;
};

// Spins with no time limit, so it suits calls that stay queued, such as WORK at a closed gate; one
// served at once could be missed between two looks.
void Wait_For_Pending(const Runtime::Task& task, std::size_t count) {
   while (task.Pending_Calls() < count) std::this_thread::yield();
}

TEST(Rendezvous, Closed_Entry_Queues_Until_Open_And_Calls_Are_Served_In_Order) {
   Gate_Task task;
   task.Activate();
   auto worker = std::async(std::launch::async, [&] { task.Work(1); });
   Wait_For_Pending(task, 1);
   EXPECT_EQ(worker.wait_for(0s), std::future_status::timeout) << "WORK ran while closed";
   task.Open_Gate();
   // Waits until 1 is logged, so that the calls below cannot get ahead of it.
   worker.get();
   task.Work(2);
   task.Work(3);
   task.Stop();
   // The log has no lock; it may be read here because the task's thread is over.
   task.Join();
   EXPECT_EQ(task.log, (std::vector<int>{1, 2, 3}));
}

TEST(Rendezvous, Exception_Reaches_Caller_And_Ends_The_Task) {
   Gate_Task task;
   task.Activate();
   // Fail calls WORK too, and would wait forever at a closed gate.
   task.Open_Gate();
   try {
      task.Fail();
      FAIL() << "no error";
   } catch (const Runtime::Data_Error& error) {
      EXPECT_EQ(error.Message(), "gate:1");
   }
   task.Join();
   EXPECT_TRUE(task.Ended());
   EXPECT_THROW(task.Work(4), Runtime::Tasking_Error);
}

// A task whose accept body lets the caller go before its work is done.
class Early_Release_Task final : public Runtime::Task {
 public:
   Early_Release_Task() : Task("early") {}
   ~Early_Release_Task() override { Finish(); }

   std::atomic<int> stage{0};
   // Its future can be taken only once, so a task of this class serves a single Request.
   std::promise<void> may_finish;

   void Request() {
      Call(WORK, [this] {
         stage = 1;
         Release_Caller();
         may_finish.get_future().wait();  // the caller is already gone
         stage = 2;
      });
   }
   void Stop() {
      Call(STOP, [this] { stop_ = true; });
   }

 private:
   void Body() override {
      while (!stop_) Accept([](Entry) { return true; });
   }
   bool stop_ = false;
};

TEST(Rendezvous, Released_Caller_Goes_On_Before_The_Rest_Of_The_Body) {
   Early_Release_Task task;
   task.Activate();
   task.Request();
   EXPECT_EQ(task.stage.load(), 1);
   task.may_finish.set_value();
   task.Stop();  // accepted only once the body has finished
   EXPECT_EQ(task.stage.load(), 2);
   task.Join();
}

// A task that waits a while for a call, counting the waits that timed out.
class Timed_Task final : public Runtime::Task {
 public:
   Timed_Task() : Task("timed") {}
   ~Timed_Task() override { Finish(); }
   std::atomic<int> timeouts{0};
   void Stop() {
      Call(STOP, [this] { stop_ = true; });
   }

 private:
   void Body() override {
      while (!stop_) {
         // A false result means the time ran out with no call served; the loop then looks at stop_
         // again and waits anew.
         if (!Accept([](Entry) { return true; }, 1ms)) ++timeouts;
      }
   }
   bool stop_ = false;
};

TEST(Rendezvous, Timed_Accept_Returns_When_No_Call_Comes) {
   Timed_Task task;
   task.Activate();
   while (task.timeouts.load() < 3) std::this_thread::yield();
   task.Stop();
   task.Join();
   EXPECT_TRUE(task.Ended());
}

TEST(Rendezvous, Calls_Waiting_When_The_Task_Ends_Fail_Cleanly) {
   Gate_Task task;
   task.Activate();
   // WORK stays closed: the task ends first.
   auto waiting = std::async(std::launch::async, [&] { task.Work(9); });
   Wait_For_Pending(task, 1);
   task.Stop();
   EXPECT_THROW(waiting.get(), Runtime::Tasking_Error);
   EXPECT_TRUE(task.log.empty());
}

// A task that notes, from its own thread, that its body has been left.
class Watched_Task final : public Runtime::Task {
 public:
   explicit Watched_Task(std::atomic<bool>& left) : Task("watched"), left_(left) {}
   ~Watched_Task() override { Finish(); }
   void Ping() {
      Call(WORK, [] {});
   }

 private:
   void Body() override {
      struct Note_Leaving {
         std::atomic<bool>& left;
         ~Note_Leaving() { left = true; }
      } note{left_};
      // Nothing in the loop leaves it, so only unwinding out of Accept can run the destructor of
      // note and set the flag.
      for (;;) Accept([](Entry) { return true; });  // no halting entry at all
   }
   // Refers to a flag outside the task, which can still be read after the task is destroyed.
   std::atomic<bool>& left_;
};

TEST(Rendezvous, A_Task_Waiting_To_Accept_Ends_When_Its_Object_Goes) {
   std::atomic<bool> left{false};
   auto task = std::make_unique<Watched_Task>(left);
   task->Activate();
   task->Ping();
   EXPECT_FALSE(left.load());
   task.reset();  // returns only once the thread has been joined
   EXPECT_TRUE(left.load());
}

TEST(Rendezvous, A_Finished_Task_Serves_The_Open_Calls_Already_Waiting_Then_Refuses_Calls) {
   Gate_Task task;
   task.Activate();
   auto closed = std::async(std::launch::async, [&] { task.Work(7); });
   Wait_For_Pending(task, 1);
   task.Finish();
   EXPECT_TRUE(task.Ended());
   EXPECT_THROW(closed.get(), Runtime::Tasking_Error);
   EXPECT_THROW(task.Open_Gate(), Runtime::Tasking_Error);
   EXPECT_TRUE(task.log.empty());
}

TEST(Rendezvous, A_Timed_Accept_Ends_When_The_Task_Finishes) {
   Timed_Task task;
   task.Activate();
   while (task.timeouts.load() < 1) std::this_thread::yield();
   // Nobody calls Stop here, so stop_ stays false and it is Finish that must end the loop.
   task.Finish();
   EXPECT_TRUE(task.Ended());
}

TEST(Rendezvous, Destroying_A_Task_Busy_In_A_Body_Waits_For_The_Body) {
   auto task = std::make_unique<Early_Release_Task>();
   task->Activate();
   task->Request();  // released while the body still runs
   // reset() clears the unique_ptr before it deletes the object, so the test needs a pointer of
   // its own. The members stay alive while the destructor waits in Finish, but raw must not be
   // used once may_finish is set.
   auto* raw = task.get();
   auto destroying = std::async(std::launch::async, [&] { task.reset(); });
   // The destructor cannot return before the body has been let finish.
   EXPECT_EQ(destroying.wait_for(50ms), std::future_status::timeout);
   EXPECT_EQ(raw->stage.load(), 1);
   raw->may_finish.set_value();
   destroying.get();
   EXPECT_EQ(task, nullptr);
}

TEST(Rendezvous, A_Task_Never_Started_Is_Destroyed_At_Once) {
   Gate_Task task;
   // With no thread to wait for, Finish returns and the task does not count as ended. The
   // destructor calls Finish again, so a second call must do no harm.
   task.Finish();
   EXPECT_FALSE(task.Ended());
}

}  // namespace
