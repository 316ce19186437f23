/*
 * Checks the way from the text of /proc/stat to a processor usage figure. A cpu line becomes busy
 * and total ticks, two such readings give a share in tenths of a percent, and that share is
 * written as text. A reading is also kept with its figure as one line of text, so that a later run
 * can measure against it, or repeat the figure when too little time has passed.
 */
#include "companion/cpu-times.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Companion::Cpu_Sample;
using Companion::Cpu_Times;
using Companion::Measure;

TEST(Cpu_Times, Reads_The_Busy_And_Total_Ticks_Of_A_Cpu_Line) {
   struct Case {
      const char* Line;
      std::optional<Cpu_Times> Times;
   };
   // The first case adds 100 + 2 + 30 + 1 + 4 + 6 to 143 busy ticks; idle 500 and iowait 7 make it
   // 650 in total. The line with 18446744073709551615 is refused because that is the largest
   // 64-bit number, so the 1 after it would overflow the sum.
   const Case cases[] = {
       // user nice system idle iowait irq softirq steal guest guest_nice:
       // guest time is in user time already, idle and iowait are not busy.
       {"cpu  100 2 30 500 7 1 4 6 50 5", Cpu_Times{.Busy = 143, .Total = 650}},
       {"cpu3 10 0 5 85 0 0 0 0 0 0", Cpu_Times{.Busy = 15, .Total = 100}},
       // An old kernel's four fields.
       {"cpu 1 2 3 4", Cpu_Times{.Busy = 6, .Total = 10}},
       {"cpu\t1\t2\t3\t4\t5", Cpu_Times{.Busy = 6, .Total = 15}},
       {"cpu 1 2 3", std::nullopt},
       {"cpu 1 2 x 4", std::nullopt},
       {"cpu 1 2 -3 4", std::nullopt},
       {"cpu 18446744073709551615 1 0 0", std::nullopt},
       {"cpux 1 2 3 4", std::nullopt},
       {"intr 1 2 3 4", std::nullopt},
       {"", std::nullopt},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Line);
      EXPECT_EQ(Companion::Read_Cpu_Line(c.Line), c.Times);
   }
}

TEST(Cpu_Times, A_Proc_Stat_Text_Gives_The_Machine_Line_And_The_Processor_Count) {
   const std::string text =
       "cpu  200 0 100 700 0 0 0 0 0 0\n"
       "cpu0 100 0 50 350 0 0 0 0 0 0\n"
       "cpu1 100 0 50 350 0 0 0 0 0 0\n"
       "intr 12345 0 0\n"
       "ctxt 999\n"
       "procs_running 2\n";
   auto sample = Companion::Read_Proc_Stat(text);
   ASSERT_TRUE(sample.has_value());
   EXPECT_EQ(sample->All, (Cpu_Times{.Busy = 300, .Total = 1000}));
   EXPECT_EQ(sample->Cpus, 2);

   // Without the machine line there is no sample, even though the processor's own line can be
   // read.
   EXPECT_FALSE(Companion::Read_Proc_Stat("cpu0 1 2 3 4\nintr 1\n").has_value());
   // A machine line that cannot be read spoils the whole text; the good cpu0 line does not stand
   // in for it.
   EXPECT_FALSE(Companion::Read_Proc_Stat("cpu 1 2 oops 4\ncpu0 1 2 3 4\n").has_value());
   EXPECT_FALSE(Companion::Read_Proc_Stat("").has_value());
}

TEST(Cpu_Times, The_Usage_Is_The_Busy_Share_Of_The_Ticks_Between_Two_Readings) {
   const Cpu_Times before{.Busy = 300, .Total = 1000};
   // 32 busy ticks of 100 since the first reading are 32.0 %, held as the integer 320.
   EXPECT_EQ(Companion::Usage_Tenths(before, {.Busy = 332, .Total = 1100}), 320);
   EXPECT_EQ(Companion::Usage_Tenths(before, {.Busy = 300, .Total = 1100}), 0);
   EXPECT_EQ(Companion::Usage_Tenths(before, {.Busy = 400, .Total = 1100}), 1000);
   // 1 of 3 ticks: 33.33 % rounds to 33.3, 2 of 3 to 66.7.
   EXPECT_EQ(Companion::Usage_Tenths(before, {.Busy = 301, .Total = 1003}), 333);
   EXPECT_EQ(Companion::Usage_Tenths(before, {.Busy = 302, .Total = 1003}), 667);
   // No tick, or counters that went back: no figure.
   EXPECT_EQ(Companion::Usage_Tenths(before, before), std::nullopt);
   EXPECT_EQ(Companion::Usage_Tenths(before, {.Busy = 10, .Total = 50}), std::nullopt);
   // Here the total grew and only the busy count went back by one, so a grown total alone is not
   // enough for a figure.
   EXPECT_EQ(Companion::Usage_Tenths(before, {.Busy = 299, .Total = 1100}), std::nullopt);
}

TEST(Cpu_Times, The_Figure_Has_One_Decimal_And_At_Most_Five_Characters) {
   struct Case {
      int Tenths;
      const char* Text;
   };
   const Case cases[] = {{0, "0.0"}, {7, "0.7"}, {32, "3.2"}, {125, "12.5"}, {1000, "100.0"}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Tenths);
      EXPECT_EQ(Companion::Usage_Text(c.Tenths), c.Text);
   }
}

TEST(Cpu_Times, The_Kept_Measure_Reads_Back_And_Anything_Else_Is_No_Measure) {
   const Measure measure{.Times = {.Busy = 123456789, .Total = 987654321}, .Tenths = 125};
   EXPECT_EQ(Companion::Read_Measure(Companion::Measure_Text(measure)), measure);
   // Besides a wrong count of numbers, these break the rules of a measure: 5 busy ticks of 2, 1001
   // tenths where 1000 is the top, a letter for a number, and a second line.
   for (const char* text : {"", "1 2", "1 2 3 4", "5 2 3", "1 2 1001", "1 x 3", "1 2 3\n4 5 6\n"}) {
      SCOPED_TRACE(text);
      EXPECT_EQ(Companion::Read_Measure(text), std::nullopt);
   }
}

TEST(Cpu_Times, A_Run_Measures_Since_The_Last_One_Only_Over_A_Usable_Span) {
   // Two processors at 100 ticks a second: a second is 200 ticks.
   const Measure last{.Times = {.Busy = 1000, .Total = 10000}, .Tenths = 250};
   auto now = [](std::uint64_t busy, std::uint64_t total) {
      return Cpu_Sample{.All = {.Busy = busy, .Total = total}, .Cpus = 2};
   };
   struct Case {
      const char* What;
      std::optional<Measure> Last;
      Cpu_Sample Now;
      std::optional<Measure> Result;
   };
   // The growth of the total since 10000 decides: 50 ticks (0.25 s) are enough, while 49 give back
   // the last measure unchanged; 2000 ticks (10 s) still count and 2001 do not. Over ten seconds,
   // 100 busy ticks of 2000 make 5.0 %, so 50 tenths.
   const Case cases[] = {
       {"no last run", std::nullopt, now(1100, 10200), std::nullopt},
       {"one second later", last, now(1100, 10200), Measure{{1100, 10200}, 500}},
       {"a quarter of a second later", last, now(1010, 10050), Measure{{1010, 10050}, 200}},
       {"too soon: the last figure and reading again", last, now(1001, 10049), last},
       {"ten seconds later", last, now(1100, 12000), Measure{{1100, 12000}, 50}},
       {"longer ago", last, now(1100, 12001), std::nullopt},
       {"a reading from before a reboot", last, now(500, 5000), std::nullopt},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      EXPECT_EQ(Companion::Since_Last_Run(c.Last, c.Now, 100), c.Result);
   }
}

}  // namespace
