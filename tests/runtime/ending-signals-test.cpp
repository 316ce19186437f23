#include "runtime/ending-signals.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/ending.hpp"
#include "support/ending-opened.hpp"

namespace {

using Runtime::Exit_Status;

// The first signal asks for the quit and fixes the exit status; any signal
// after it, or after the quit began, changes nothing.
TEST(Ending_Signals, The_First_Signal_Before_The_Quit_Asks_For_It_And_Sets_The_Status) {
   constexpr int Quit = 0;  // stands for the quit beginning in a script
   struct Case {
      const char* Name;
      std::vector<int> Events;
      std::vector<bool> Asked;  // what Ask answered to each signal, in order
      int Status;               // of a quit that does not fail
   } cases[] = {
       {"an interrupt", {SIGINT, Quit}, {true}, 130},
       {"a termination", {SIGTERM, Quit}, {true}, 143},
       {"a hang-up", {SIGHUP, Quit}, {true}, 129},
       {"a second interrupt is ignored", {SIGINT, SIGINT, Quit}, {true, false}, 130},
       {"another signal keeps the first one's status", {SIGHUP, SIGTERM, Quit}, {true, false}, 129},
       {"a signal while the quit runs is ignored", {SIGINT, Quit, SIGTERM}, {true, false}, 130},
       {"a signal after the user's quit began is ignored",
        {Quit, SIGINT, SIGHUP},
        {false, false},
        0},
       {"the user's quit alone", {Quit}, {}, 0},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      Test_Support::Ending_Opened ending_forgotten;
      std::vector<bool> asked;
      int ending = -1;
      for (int event : c.Events) {
         if (event == Quit) {
            ending = Runtime::Ending::Begin_Quit();
         } else {
            asked.push_back(Runtime::Ending::Ask_Quit(event));
         }
      }
      EXPECT_EQ(asked, c.Asked);
      EXPECT_EQ(Exit_Status(ending, false), c.Status);
      // A save that failed is reported, and the status stays the signal's.
      EXPECT_EQ(Exit_Status(ending, true), c.Status == 0 ? 1 : c.Status);
      EXPECT_EQ(Runtime::Ending::Begin_Quit(), ending) << "the quit's signal does not change";
   }
}

// The real signals, sent to this process with the ending signals blocked in
// this thread, the only one besides the waiting thread.
class Ending_Signals_Thread : public ::testing::Test {
 protected:
   Ending_Signals_Thread() { ::pthread_sigmask(SIG_SETMASK, nullptr, &saved_mask_); }
   ~Ending_Signals_Thread() override {
      // The next test starts with no quit asked for.
      Runtime::Ending::Testing::Reset();
      // Nothing sent here may stay pending once the mask is put back.
      sigset_t ending;
      sigemptyset(&ending);
      for (int n : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&ending, n);
      const timespec now{};
      while (::sigtimedwait(&ending, nullptr, &now) > 0) {
      }
      ::pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
   }

   // No signal noted, and no quit asked for: as a workbench starts.
   void Start_Again() {
      noted_.clear();
      Runtime::Ending::Testing::Reset();
   }

   void Note(int signal_number) {
      std::lock_guard lock(mutex_);
      noted_.push_back(signal_number);
      changed_.notify_all();
   }
   // A bound of their own: a signal never handed on fails with a message.
   void Wait_For_Notes(std::size_t count) {
      std::unique_lock lock(mutex_);
      if (!changed_.wait_for(lock, std::chrono::seconds(10),
                             [&] { return noted_.size() >= count; })) {
         ADD_FAILURE() << "only " << noted_.size() << " of " << count << " signals handed on";
      }
   }
   std::vector<int> Notes() {
      std::lock_guard lock(mutex_);
      return noted_;
   }
   // Until the waiting thread has taken the signal from the process.
   static void Wait_Taken(int signal_number) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      for (;;) {
         sigset_t pending;
         ::sigpending(&pending);
         if (!sigismember(&pending, signal_number)) return;
         if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "signal " << signal_number << " never taken";
            return;
         }
         std::this_thread::yield();
      }
   }

   // Until the signal is no longer pending, or 10 s at most.
   static void Wait_Gone(int signal_number) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
         sigset_t pending;
         ::sigpending(&pending);
         if (!sigismember(&pending, signal_number)) return;
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
   }

   sigset_t saved_mask_{};
   std::mutex mutex_;
   std::condition_variable changed_;
   std::vector<int> noted_;
};

TEST_F(Ending_Signals_Thread, Hands_On_The_First_Signal_And_Takes_The_Later_Ones_Without_Acting) {
   for (int first : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(first);
      Start_Again();
      Runtime::Block_Ending_Signals();
      {
         Runtime::Ending_Signals signals([this](int n) { Note(n); });
         ::kill(::getpid(), first);
         Wait_For_Notes(1);
         // A second one before the quit, and a third while it runs.
         ::kill(::getpid(), SIGINT);
         Wait_Taken(SIGINT);
         EXPECT_EQ(Runtime::Ending::Begin_Quit(), first);
         ::kill(::getpid(), SIGHUP);
         Wait_Taken(SIGHUP);
      }
      EXPECT_EQ(Notes(), std::vector<int>{first});
   }
}

// Once the quit was asked for, and while it runs, a signal of each row that
// quits the workbench goes to the late action (the quit goes on, its report
// waits no longer than an ending's), as the signal table has it for the
// quit's phase.
TEST_F(Ending_Signals_Thread, Each_Signal_After_The_First_Goes_To_The_Late_Action) {
   for (int later : {SIGQUIT, SIGHUP, SIGUSR1}) {
      SCOPED_TRACE(later);
      Start_Again();
      Runtime::Block_Ending_Signals();
      {
         Runtime::Signal_Actions actions;
         actions.On_Ending = [this](int n) { Note(n); };
         actions.On_Late = [this](int n) { Note(-n); };
         Runtime::Ending_Signals signals(std::move(actions));
         ::kill(::getpid(), SIGTERM);
         Wait_For_Notes(1);
         ::kill(::getpid(), later);
         Wait_For_Notes(2);
         EXPECT_EQ(Runtime::Ending::Begin_Quit(), SIGTERM);
         ::kill(::getpid(), later);
         Wait_For_Notes(3);
      }
      EXPECT_EQ(Notes(), (std::vector<int>{SIGTERM, -later, -later}));
   }
}

// Ctrl-C while a program runs in the foreground is the program's, whether
// the thread took it at once or it was still pending when the program
// ended; a termination then is the workbench's, and so is any signal after.
TEST_F(Ending_Signals_Thread, Drops_The_Interrupt_While_A_Program_Runs_In_The_Foreground) {
   struct Case {
      const char* Name;
      int Sent;  // while the program runs
      bool Taken_Before_The_End;
      int Then;  // sent once the program has ended
   } cases[] = {
       {"taken while the program runs", SIGINT, true, SIGHUP},
       {"taken or not when the program ends", SIGINT, false, SIGHUP},
       {"an interrupt after the program", SIGINT, true, SIGINT},
       {"Ctrl-\\ taken while the program runs", SIGQUIT, true, SIGHUP},
       {"Ctrl-\\ taken or not when the program ends", SIGQUIT, false, SIGTERM},
       {"Ctrl-\\ after the program", SIGQUIT, true, SIGQUIT},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      Start_Again();
      Runtime::Block_Ending_Signals();
      {
         Runtime::Ending_Signals signals([this](int n) { Note(n); });
         Runtime::Ending_Signals::Enter_Foreground();
         ::kill(::getpid(), c.Sent);
         if (c.Taken_Before_The_End) Wait_Taken(c.Sent);
         Runtime::Ending_Signals::Leave_Foreground();
         ::kill(::getpid(), c.Then);
         Wait_For_Notes(1);
         EXPECT_EQ(Runtime::Ending::Begin_Quit(), c.Then);
      }
      EXPECT_EQ(Notes(), std::vector<int>{c.Then});
   }

   // Not the interrupt: a termination while the program runs asks for the
   // quit at once.
   Start_Again();
   {
      Runtime::Ending_Signals signals([this](int n) { Note(n); });
      Runtime::Ending_Signals::Enter_Foreground();
      ::kill(::getpid(), SIGTERM);
      Wait_For_Notes(1);
      Runtime::Ending_Signals::Leave_Foreground();
   }
   EXPECT_EQ(Notes(), std::vector<int>{SIGTERM});
}

// An interrupt still pending when the program ends is the program's, and
// is dropped there: it never reaches the workbench's hands once the
// foreground is left. The thread is kept busy with the termination's
// ending meanwhile, so the interrupt is sure to be pending at the leave.
TEST_F(Ending_Signals_Thread, An_Interrupt_Pending_When_The_Program_Ends_Is_Dropped) {
   Runtime::Block_Ending_Signals();
   std::mutex lock;
   std::condition_variable changed;
   bool in_ending = false, released = false;
   std::vector<int> late;
   const auto release = [&] {
      std::lock_guard hold(lock);
      released = true;
      changed.notify_all();
   };
   {
      Runtime::Ending_Signals signals(
          [&](int) {
             std::unique_lock hold(lock);
             in_ending = true;
             changed.notify_all();
             changed.wait(hold, [&] { return released; });
          },
          [&](int n) {
             std::lock_guard hold(lock);
             late.push_back(n);
          });
      ::kill(::getpid(), SIGTERM);
      {
         std::unique_lock hold(lock);
         ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(10), [&] { return in_ending; }))
             << "the termination never reached the ending";
      }
      Runtime::Ending_Signals::Enter_Foreground();
      ::kill(::getpid(), SIGINT);
      // The leave waits for the thread, which goes on once the interrupt
      // has left the process's pending signals, or once the leave returned
      // without waiting.
      std::thread releaser([&] {
         Wait_Gone(SIGINT);
         release();
      });
      Runtime::Ending_Signals::Leave_Foreground();
      release();
      releaser.join();
      signals.Wait_Until_Taken();
   }
   EXPECT_EQ(late, std::vector<int>{}) << "the program's interrupt reached the workbench";
}

// Every signal sent before Wait_Until_Taken has been dealt with when it
// returns, a termination still pending included: the first asks for the
// quit, and one after the quit began reaches the late hand.
TEST_F(Ending_Signals_Thread, Signals_Sent_Before_The_Wait_Are_Dealt_With_When_It_Returns) {
   Runtime::Block_Ending_Signals();
   std::vector<int> late;
   {
      Runtime::Ending_Signals signals([this](int n) { Note(n); },
                                      [&late](int n) { late.push_back(n); });
      for (int round = 0; round < 50; ++round) {
         ::kill(::getpid(), SIGTERM);
         signals.Wait_Until_Taken();
      }
      EXPECT_EQ(Notes(), std::vector<int>{SIGTERM});
      EXPECT_EQ(Runtime::Ending::Begin_Quit(), SIGTERM);
      ::kill(::getpid(), SIGHUP);
      signals.Wait_Until_Taken();
      std::vector<int> expected(49, SIGTERM);
      expected.push_back(SIGHUP);
      EXPECT_EQ(late, expected);
   }
}

// With no signal at all, the thread still ends when its owner goes.
TEST_F(Ending_Signals_Thread, Ends_With_Its_Owner_When_No_Signal_Came) {
   Runtime::Block_Ending_Signals();
   {
      Runtime::Ending_Signals signals([this](int n) { Note(n); });
      EXPECT_EQ(Runtime::Ending::Begin_Quit(), 0);
   }
   EXPECT_TRUE(Notes().empty());
}

}  // namespace
