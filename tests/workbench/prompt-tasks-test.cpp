#include "workbench/prompt-tasks.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "base/zem-shared.hpp"
#include "runtime/wide-text.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono;
using Brackmoor::Deamon;
using Brackmoor::Prompt_Text;
using Brackmoor::Screen;
using Brackmoor::Shell_Line;
using Zem::Terminal_Enum;

system_clock::time_point At(int h, int m, int s) {
   return sys_days{2024y / May / 1} + hours(h) + minutes(m) + seconds(s);
}

// A completed name in the line is its bytes, one unit each: it shows as
// its UTF-8 characters, and a colour it switches on ends with it, before
// the closing quote and the keys typed after it.
TEST(Shown_Line, A_Completed_Name_Shows_Its_Characters_And_Ends_Its_Colour) {
   using Brackmoor::Name_Span;
   using Brackmoor::Shown_Line;
   const std::u16string name_bytes = Runtime::Widen("Z\xe4\xb8\xad\xc3\xa9");  // "Z中é"
   struct Case {
      const char* What;
      std::u16string Line;
      std::vector<Name_Span> Names;
      std::u16string Shown;
   } cases[] = {
       {"UTF-8 decoded", u"ls " + name_bytes, {{3, 9}}, u"ls Z\u4e2d\u00e9"},
       {"typed text as it is", u"ls " + name_bytes, {}, u"ls " + name_bytes},
       {"a colour ends before the quote",
        u"ls 'Zc\x1b[7mab c' xyz",
        {{4, 14}},
        u"ls 'Zc\x1b[7mab c\x1b[0m' xyz"},
       {"two names, a title request in caret form",
        u"cp a\x1b]0;t\a b",
        {{3, 10}, {11, 12}},
        u"cp a^[]0;t^G b"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      EXPECT_EQ(Shown_Line(c.Line, c.Names), c.Shown);
   }
}

TEST(Shown_Line, Backspace_Takes_A_Name_S_Last_Character_Whole) {
   using Brackmoor::Last_Name_Character;
   EXPECT_EQ(Last_Name_Character(Runtime::Widen("Z\xe4\xb8\xad")), 3u);
   EXPECT_EQ(Last_Name_Character(Runtime::Widen("Z\xf0\x9f\x98\x80")), 4u);
   EXPECT_EQ(Last_Name_Character(Runtime::Widen("Z\xc3\xa9")), 2u);
   EXPECT_EQ(Last_Name_Character(u"ab"), 1u);
   EXPECT_EQ(Last_Name_Character(Runtime::Widen("Z\xb8\xad")), 1u);  // no whole character
   EXPECT_EQ(Last_Name_Character(u""), 0u);
}

TEST(Prompt_Text, Lays_Out_Kind_Usage_Utc_Time_And_Sum) {
   struct Case {
      Terminal_Enum term;
      const char* usage;
      system_clock::time_point now;
      std::optional<Runtime::Hundredths> total;
      const char* prompt;
   } cases[] = {
       // No sum could be read: blanks, never a sum of 0.00 made up for it.
       {Terminal_Enum::XTERM, "  3.2%", At(14, 5, 9), std::nullopt,
        "XTERM:  3.2%: 14:05:09:     $ "},
       {Terminal_Enum::XTERM, "  3.2%", At(14, 5, 9), 1250, "XTERM:  3.2%: 14:05:09: 12.50$ "},
       {Terminal_Enum::LINUX, "      ", At(0, 0, 0), 0, "LINUX:      : 00:00:00: 0.00$ "},
       {Terminal_Enum::LINUX, "100.0%", At(23, 59, 59), -300, "LINUX:100.0%: 23:59:59:-3.00$ "},
       {Terminal_Enum::XTERM, "12.5 %", At(9, 1, 2) + milliseconds(999), -99'999'999,
        "XTERM:12.5 %: 09:01:02:-999999.99$ "},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.prompt);
      EXPECT_EQ(Prompt_Text(c.term, c.usage, c.now, c.total), c.prompt);
   }
}

// ------------------------------------------------------------------ Screen

class Screen_Test : public ::testing::Test {
 protected:
   Screen_Test() {
      Zem::Shared::Total_Sum().Assign(1250);
      screen.Activate();
   }
   ~Screen_Test() override { screen.Halt(); }

   std::string Prompt(const char* usage, Runtime::Hundredths total) {
      return Prompt_Text(Terminal_Enum::XTERM, usage, At(14, 5, 9), total);
   }

   Test_Support::Temp_Dir dir{true};
   Test_Support::Recording_Sink sink;
   Shell_Line shared;
   Terminal_Enum term = Terminal_Enum::XTERM;
   std::vector<std::optional<std::string>> usages{"  3.2%", std::nullopt, " 12.5%"};
   std::size_t measures = 0;
   Screen screen{shared,
                 term,
                 {[this]() -> std::optional<std::string> {
                     return measures < usages.size() ? usages[measures++] : std::nullopt;
                  },
                  [] { return At(14, 5, 9); }}};
};

TEST_F(Screen_Test, Draws_Prompt_And_Line_Over_Itself_Wiping_What_The_Last_Draw_Left) {
   shared.Line = u"ls \u0416";
   shared.Erase_Length = 5;
   screen.Draw_Prompt();
   std::string first = Prompt("  3.2%", 1250);
   ASSERT_EQ(sink.Writes().size(), 1u);  // one write per redraw
   EXPECT_EQ(sink.Writes()[0],
             "\r" + first + std::string(0 + 5 + 6, ' ') + "\r" + first + "ls \xd0\x96");
   EXPECT_EQ(shared.Erase_Length, 0u);
   EXPECT_EQ(shared.Last_Total_Length, 6u);  // " 12.50"

   // The sum shrank: the blanks cover the longer sum drawn before. No
   // measure this time: the last usage stays.
   sink.Clear();
   Zem::Shared::Total_Sum().Assign(100);
   screen.Draw_Prompt();
   std::string second = Prompt("  3.2%", 100);
   EXPECT_EQ(sink.Text(),
             "\r" + second + std::string(6 + 0 + 6, ' ') + "\r" + second + "ls \xd0\x96");
   EXPECT_EQ(shared.Last_Total_Length, 5u);  // " 1.00"

   sink.Clear();
   screen.Draw_Prompt();
   EXPECT_EQ(sink.Text().substr(0, 13), "\rXTERM: 12.5%");
}

TEST_F(Screen_Test, Shows_The_Sum_Another_Run_Wrote_And_Keeps_The_Last_Good_One) {
   // The file as another run of the program leaves it: -3.00.
   Test_Support::Write_File(dir / "zem.shared.total_sum", std::string("\xd4\xfe\xff\xff", 4));
   screen.Draw_Prompt();
   EXPECT_NE(sink.Text().find(":-3.00$ "), std::string::npos);

   // A file cut short, then one out of range: the prompt goes on with -3.00.
   for (std::string bad : {std::string("\x01\x02", 2), std::string("\x00\xe1\xf5\x05", 4)}) {
      Test_Support::Write_File(dir / "zem.shared.total_sum", bad);
      sink.Clear();
      screen.Draw_Prompt();
      EXPECT_NE(sink.Text().find(":-3.00$ "), std::string::npos);
   }
   EXPECT_FALSE(screen.Ended());
}

// ------------------------------------------------------------------ Deamon

// Counts the redraws the Deamon asks for; a test may hold the next one.
class Draws {
 public:
   void Draw() {
      std::unique_lock lock(mutex_);
      ++begun_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !held_; });
      ++count_;
      changed_.notify_all();
   }
   int Count() {
      std::lock_guard lock(mutex_);
      return count_;
   }
   // Waits until `Count` redraws have ended; false after a generous while.
   bool Wait_For(int count) {
      std::unique_lock lock(mutex_);
      return changed_.wait_for(lock, seconds(30), [&] { return count_ >= count; });
   }
   bool Wait_Begun(int count) {
      std::unique_lock lock(mutex_);
      return changed_.wait_for(lock, seconds(30), [&] { return begun_ >= count; });
   }
   void Hold(bool held) {
      std::lock_guard lock(mutex_);
      held_ = held;
      changed_.notify_all();
   }

 private:
   std::mutex mutex_;
   std::condition_variable changed_;
   int begun_ = 0;
   int count_ = 0;
   bool held_ = false;
};

struct Deamon_Test : ::testing::Test {
   explicit Deamon_Test(Deamon::Duration period = hours(1))
       : deamon([this] { draws.Draw(); }, period) {
      deamon.Activate();
   }
   ~Deamon_Test() override {
      draws.Hold(false);
      if (!deamon.Ended()) deamon.Halt();
   }
   Draws draws;
   Deamon deamon;
};

TEST_F(Deamon_Test, Draws_At_Once_On_Start_And_Not_Again_On_A_Restart) {
   deamon.Stop_Ticking();  // dormant already: nothing happens
   EXPECT_EQ(draws.Count(), 0);

   // Stop is taken only between redraws, so it returns after the first.
   deamon.Start_Ticking();
   deamon.Stop_Ticking();
   EXPECT_EQ(draws.Count(), 1);

   deamon.Start_Ticking();
   deamon.Start_Ticking();  // ticking already: a new period, no redraw
   deamon.Start_Ticking();
   deamon.Stop_Ticking();
   EXPECT_EQ(draws.Count(), 2);
}

TEST_F(Deamon_Test, Stop_During_A_Redraw_Is_Taken_After_It) {
   draws.Hold(true);
   deamon.Start_Ticking();
   ASSERT_TRUE(draws.Wait_Begun(1));
   std::thread stopper([this] { deamon.Stop_Ticking(); });
   while (deamon.Pending_Calls() == 0) std::this_thread::yield();
   EXPECT_EQ(draws.Count(), 0);
   draws.Hold(false);
   stopper.join();
   EXPECT_EQ(draws.Count(), 1);
}

struct Short_Period_Deamon_Test : Deamon_Test {
   Short_Period_Deamon_Test() : Deamon_Test(milliseconds(1)) {}
};

TEST_F(Short_Period_Deamon_Test, Draws_Again_Each_Period_Until_Stopped) {
   deamon.Start_Ticking();
   ASSERT_TRUE(draws.Wait_For(3));
   deamon.Stop_Ticking();
   int stopped_at = draws.Count();
   // Halt is taken in the dormant state; no redraw came in between.
   deamon.Halt();
   deamon.Join();
   EXPECT_EQ(draws.Count(), stopped_at);
}

}  // namespace
