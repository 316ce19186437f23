// The output lock: placements written from two threads at once reach the
// terminal whole, each placement's writes side by side.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/output.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/windows.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace {

using Zem::ANSI::Console::Color_Enum;

// Keeps every write with the thread that made it.
class Thread_Sink final : public Runtime::Sink {
 public:
   struct Write_Record {
      std::thread::id By;
      std::string Bytes;
   };
   Thread_Sink() { previous_ = Runtime::Set_Standard_Output(this); }
   ~Thread_Sink() override { Runtime::Set_Standard_Output(previous_); }
   void Write(std::string_view bytes) override {
      std::lock_guard lock(mutex_);
      writes_.push_back({std::this_thread::get_id(), std::string(bytes)});
   }
   std::vector<Write_Record> Writes() {
      std::lock_guard lock(mutex_);
      return writes_;
   }

 private:
   std::mutex mutex_;
   std::vector<Write_Record> writes_;
   Runtime::Sink* previous_;
};

// How many writes one placement makes, counted on a sink of its own.
std::size_t Writes_Of(const std::function<void()>& placement) {
   Thread_Sink sink;
   placement();
   return sink.Writes().size();
}

struct Output_Lock : ::testing::Test {
   Zem::ANSI::Windows::Instance ansi_windows{67, 240};
   Zem::Windows::Instance windows{ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR};
};

// The placements each thread repeats, in turn: a clock's save, time and
// restore under one hold, with its placed text inside it (so the hold is
// taken again by the thread that has it); and a bold frame with its reset,
// a placed text and a bell.
TEST_F(Output_Lock, Keeps_Each_Placement_Of_Two_Threads_Together) {
   Zem::Windows::Window_Record clock(windows);
   clock.Initialize(2, 2, 3, 118, Color_Enum::WHITE, Color_Enum::CYAN);
   Zem::Windows::Window_Record box(windows);
   box.Initialize(5, 2, 12, 40, Color_Enum::BLUE, Color_Enum::WHITE);

   const std::vector<std::function<void()>> ticking{[&] {
      const Runtime::Output_Hold hold;
      Zem::ANSI::Console::Save_Cursor_Position();
      clock.Put_Text_At(1, 50, Color_Enum::WHITE, u"2024-03-01 09:15:00");
      Zem::ANSI::Console::Restore_Cursor_Position();
   }};
   const std::vector<std::function<void()>> drawing{
       [&] { box.Draw_Bold_And_Reset(); },
       [&] { box.Put_Text_At(3, 4, Color_Enum::GREEN, u"colour=blue"); },
       [] { Zem::ANSI::Console::Bell(); },
   };
   // Where, in each thread's own writes, a placement may end.
   auto ends_of = [](const std::vector<std::function<void()>>& placements, int rounds) {
      std::vector<std::size_t> ends{0};
      for (int r = 0; r < rounds; ++r) {
         for (const auto& p : placements) ends.push_back(ends.back() + Writes_Of(p));
      }
      return ends;
   };
   constexpr int Rounds = 400;
   const std::vector<std::size_t> ticking_ends = ends_of(ticking, Rounds * 3);
   const std::vector<std::size_t> drawing_ends = ends_of(drawing, Rounds);
   ASSERT_GT(ticking_ends[1], 1u);
   ASSERT_GT(drawing_ends[1], 1u);

   Thread_Sink sink;
   std::atomic<bool> go{false};
   auto run = [&go](const std::vector<std::function<void()>>& placements, int rounds) {
      return std::thread([&go, &placements, rounds] {
         while (!go.load()) std::this_thread::yield();
         for (int r = 0; r < rounds; ++r) {
            for (const auto& p : placements) p();
         }
      });
   };
   std::thread ticker = run(ticking, Rounds * 3);
   std::thread drawer = run(drawing, Rounds);
   const std::thread::id ticker_id = ticker.get_id();
   go = true;
   ticker.join();
   drawer.join();

   // Every switch from one thread's writes to the other's falls on the end
   // of a placement of the thread that wrote last.
   const auto writes = sink.Writes();
   ASSERT_EQ(writes.size(), ticking_ends.back() + drawing_ends.back());
   std::size_t ticked = 0;
   std::size_t drawn = 0;
   int switches = 0;
   for (std::size_t i = 0; i < writes.size(); ++i) {
      const bool by_ticker = writes[i].By == ticker_id;
      if (i > 0 && by_ticker != (writes[i - 1].By == ticker_id)) {
         ++switches;
         const auto& ends = by_ticker ? drawing_ends : ticking_ends;
         const std::size_t done = by_ticker ? drawn : ticked;
         ASSERT_TRUE(std::binary_search(ends.begin(), ends.end(), done))
             << "write " << i << " breaks into a placement of the other thread";
      }
      (by_ticker ? ticked : drawn) += 1;
   }
   // The threads did meet, or the test proved nothing.
   EXPECT_GT(switches, 0);
}

TEST_F(Output_Lock, Is_Taken_Again_By_The_Thread_That_Holds_It_And_Changes_No_Byte) {
   Zem::Windows::Window_Record box(windows);
   box.Initialize(5, 2, 4, 10, Color_Enum::BLUE, Color_Enum::WHITE);
   auto draw = [&] {
      box.Draw_Bold();
      Runtime::Put(Zem::Esc_Normal);
      box.Put_Text_At(1, 2, Color_Enum::RED, u"ab");
      Zem::ANSI::Console::Bell();
   };
   std::string unheld;
   {
      Thread_Sink sink;
      draw();
      for (const auto& w : sink.Writes()) unheld += w.Bytes;
   }
   std::string held;
   {
      Thread_Sink sink;
      const Runtime::Output_Hold outer;
      const Runtime::Output_Hold inner;
      box.Draw_Bold_And_Reset();
      box.Put_Text_At(1, 2, Color_Enum::RED, u"ab");
      Zem::ANSI::Console::Bell();
      for (const auto& w : sink.Writes()) held += w.Bytes;
   }
   EXPECT_EQ(held, unheld);
   EXPECT_NE(held.find("\x1b[0m\x1b[31m\x1b[6;4Hab\x07"), std::string::npos);
}

// A line of /proc/self/task/TID/status, from its label on.
std::string Task_Status_Line(pid_t task, const std::string& label) {
   std::ifstream status("/proc/self/task/" + std::to_string(task) + "/status");
   for (std::string line; std::getline(status, line);) {
      if (line.starts_with(label)) return line.substr(label.size());
   }
   return {};
}

// A placement that finds the lock held sleeps, without waking, until the
// holder gives it back; then it is woken and goes on, its write after the
// holder's. A waiter that polls wakes many times during the hold; one whose
// wake-up is lost never writes, and the test does not end.
TEST_F(Output_Lock, A_Waiting_Placement_Sleeps_Through_The_Hold_And_Is_Woken_After_It) {
   Thread_Sink sink;
   std::atomic<pid_t> waiter_task{0};
   std::thread waiter;
   {
      const Runtime::Output_Hold hold;
      waiter = std::thread([&waiter_task] {
         waiter_task = ::gettid();
         const Runtime::Output_Hold second;
         Runtime::Put("second");
      });
      while (waiter_task.load() == 0) std::this_thread::yield();
      // Asleep on the lock.
      while (Task_Status_Line(waiter_task, "State:\t").substr(0, 1) != "S") {
         std::this_thread::yield();
      }
      const std::string switches_before =
          Task_Status_Line(waiter_task, "voluntary_ctxt_switches:\t");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const std::string switches_after =
          Task_Status_Line(waiter_task, "voluntary_ctxt_switches:\t");
      ASSERT_FALSE(switches_before.empty());
      EXPECT_EQ(switches_after, switches_before) << "the waiter woke while the lock was held";
      Runtime::Put("first");
   }
   waiter.join();
   const auto writes = sink.Writes();
   ASSERT_EQ(writes.size(), 2u);
   EXPECT_EQ(writes[0].Bytes, "first");
   EXPECT_EQ(writes[1].Bytes, "second");
}

}  // namespace
