/*
 * Checks how stopped timers are folded into seconds and shares per kind, and how those statistics
 * are written to and read back from a text file. The tests fill a Timers_Array through Ran_For,
 * hand it to Update_Statistics with a Statistics_Array, and look at that array and at
 * Total_Seconds. Total_Seconds takes no argument, so its value is shared between tests: it is read
 * after a test's own fold or load and must hold that call's sum alone. The last two tests use
 * Activity_Log, which keeps timers and statistics together and is called from several threads.
 */
#include "base/zem-logs.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono;
using namespace Zem::Logs;
using Runtime::Calendar::Value;

// A fixed start instant makes the spans exact, so results can be compared without a tolerance.
const Time T0 = Value("2024-05-01 08:00:00");

// A timer that ran from T0 for the given span and was stopped.
Timer_Record Ran_For(nanoseconds span) {
   return Stop_Timer(Start_Timer(Timer_Record{}, T0), T0 + span);
}

// The text of a 28-line file whose every kind has the given pair of lines.
std::string File_Text(int kinds, const char* seconds, const char* percent) {
   // Two lines go in per kind, so 14 kinds make the full 28 lines and a smaller count makes a file
   // that ends early: 5 kinds give 10 lines.
   std::string text;
   for (int k = 0; k < kinds; ++k) text += std::string(seconds) + "\n" + percent + "\n";
   return text;
}

// Percent holds hundredths of a percent, cut and not rounded. Of 3 s in total, 1 s is 33.33...%
// and gives 3333, and 2 s is 66.66...% and gives 6666, where rounding would give 6667. Shares may
// therefore add up to less than 10000.
TEST(Zem_Logs, Fold_Adds_Stopped_Time_And_Cuts_Shares_To_Hundredths) {
   Timers_Array timers{};
   Statistics_Array statistics{};
   timers[Pos(Log_Enum::ORGANIZER)] = Ran_For(seconds{1});
   timers[Pos(Log_Enum::COMPUTER)] = Ran_For(seconds{2});
   Update_Statistics(timers, statistics);
   EXPECT_EQ(statistics[Pos(Log_Enum::ORGANIZER)].Percent, 3333);
   EXPECT_EQ(statistics[Pos(Log_Enum::COMPUTER)].Percent, 6666);
   EXPECT_EQ(statistics[Pos(Log_Enum::NONE)].Percent, 0);
   EXPECT_EQ(Total_Seconds(), 3.0L);
   // The fold resets Start, which marks the timer as counted, and leaves Stop alone. The second
   // fold below relies on this: with Start still at T0 the same seconds would be added again.
   EXPECT_EQ(timers[Pos(Log_Enum::ORGANIZER)].Start, Not_Running);
   EXPECT_EQ(timers[Pos(Log_Enum::ORGANIZER)].Stop, T0 + seconds{1});

   // Folding again without a new start adds nothing.
   Update_Statistics(timers, statistics);
   EXPECT_EQ(statistics[Pos(Log_Enum::COMPUTER)].Seconds, 2.0L);
   EXPECT_EQ(Total_Seconds(), 3.0L);
}

// Cutting makes a tiny error visible: 7/125 is exactly 5.60 %, but a quotient rounded in binary
// before it is scaled can end just under 560 and be cut to 559.
TEST(Zem_Logs, Share_Is_Cut_From_The_Exact_Quotient) {
   Timers_Array timers{};
   Statistics_Array statistics{};
   timers[Pos(Log_Enum::TEST)] = Ran_For(seconds{7});
   timers[Pos(Log_Enum::BANK)] = Ran_For(seconds{118});
   Update_Statistics(timers, statistics);
   EXPECT_EQ(statistics[Pos(Log_Enum::TEST)].Percent, 560);  // 7 of 125 s, not 5.59
   EXPECT_EQ(statistics[Pos(Log_Enum::BANK)].Percent, 9440);
}

TEST(Zem_Logs, Less_Than_A_Second_Counts_But_Shows_No_Share) {
   Timers_Array timers{};
   Statistics_Array statistics{};
   timers[Pos(Log_Enum::HOWTO)] = Ran_For(milliseconds{400});
   Update_Statistics(timers, statistics);
   EXPECT_EQ(statistics[Pos(Log_Enum::HOWTO)].Seconds, 0.4L);
   EXPECT_EQ(statistics[Pos(Log_Enum::HOWTO)].Percent, 0);
   EXPECT_EQ(Total_Seconds(), 0.4L);
}

// With a total of zero there is no quotient to form, so the old share of 1234 must survive.
TEST(Zem_Logs, Nothing_Recorded_Leaves_The_Shares_As_They_Were) {
   Timers_Array timers{};  // none running: Start lies after Stop
   Statistics_Array statistics{};
   statistics[Pos(Log_Enum::STOCKS)].Percent = 1234;
   Update_Statistics(timers, statistics);
   EXPECT_EQ(Total_Seconds(), 0.0L);
   EXPECT_EQ(statistics[Pos(Log_Enum::STOCKS)].Percent, 1234);
   EXPECT_EQ(timers[Pos(Log_Enum::STOCKS)].Start, Not_Running);
}

TEST(Zem_Logs, Saved_File_Has_28_Lines_In_Its_Exact_Form) {
   Test_Support::Temp_Dir dir;
   Statistics_Array statistics{};
   statistics[Pos(Log_Enum::NONE)] = {3600.5L, 1234};
   statistics[Pos(Log_Enum::BANK)] = {2.0L, 10000};
   std::string name = (dir / "zem-logs.txt").string();
   Save_Statistics(statistics, name);
   // A kind takes two lines, its seconds in scientific form and its share with two decimals, with
   // a blank before each number. NONE comes first and BANK last, with 12 zero kinds between them.
   // The share 1234 is written as 12.34.
   std::string expected = " 3.60050000000000000E+03\n 12.34\n" +
                          File_Text(12, " 0.00000000000000000E+00", " 0.00") +
                          " 2.00000000000000000E+00\n 100.00\n";
   EXPECT_EQ(Test_Support::Read_File(name), expected);
}

TEST(Zem_Logs, Saved_File_Reads_Back_Equal) {
   Test_Support::Temp_Dir dir;
   std::string name = (dir / "zem-logs.txt").string();
   Statistics_Array saved{};
   // The entry 1.0e4000 is far beyond the range of a 64-bit double, so the test fails if a value
   // passes through double on its way to the file or back.
   const long double seconds[] = {0.4L, 3600.5L, 1.25L,  86'400.0L, 1.0e10L, 123456.789L, 7.0L,
                                  0.0L, 1.0e-9L, 59.99L, 1.0L,      2.5L,    1.0e4000L,   33.0L};
   for (std::size_t k = 0; k < Log_Count; ++k) {
      // The largest share is 13 * 700 = 9100, which stays below the upper limit of 10000 that
      // loading accepts.
      saved[k] = {seconds[k], static_cast<std::uint16_t>(k * 700)};
   }
   Save_Statistics(saved, name);
   std::string first_text = Test_Support::Read_File(name);

   Statistics_Array loaded{};
   Load_Statistics(loaded, name);
   for (std::size_t k = 0; k < Log_Count; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(loaded[k].Seconds, saved[k].Seconds);
      EXPECT_EQ(loaded[k].Percent, saved[k].Percent);
   }
   long double sum = 0.0L;
   for (long double s : seconds) sum += s;
   EXPECT_EQ(Total_Seconds(), sum);

   Save_Statistics(loaded, name);
   EXPECT_EQ(Test_Support::Read_File(name), first_text);
}

TEST(Zem_Logs, Short_File_Loads_What_It_Holds) {
   Test_Support::Temp_Dir dir;
   std::string name = (dir / "zem-logs.txt").string();
   Statistics_Array statistics{};
   for (auto& s : statistics) s = {99.0L, 4200};

   // Ten lines: NONE .. MAKEFILE load, the others keep their values.
   Test_Support::Write_File(name, File_Text(5, " 2.00000000000000000E+00", " 1.50"));
   Load_Statistics(statistics, name);
   EXPECT_EQ(statistics[Pos(Log_Enum::MAKEFILE)].Seconds, 2.0L);
   EXPECT_EQ(statistics[Pos(Log_Enum::MAKEFILE)].Percent, 150);
   EXPECT_EQ(statistics[Pos(Log_Enum::MANPAGE)].Seconds, 99.0L);
   EXPECT_EQ(statistics[Pos(Log_Enum::MANPAGE)].Percent, 4200);
   // Five loaded kinds of 2.0 s make 10.0; the 99.0 s kept by the other kinds are not counted.
   EXPECT_EQ(Total_Seconds(), 10.0L);

   // Twenty-seven lines: thirteen kinds load, the last Percent is missing.
   Test_Support::Write_File(name, File_Text(13, "1.0E+00", "0.00") + " 5.0E+00\n");
   // The thirteen complete pairs are already stored when the error comes, so a caller that catches
   // End_Error holds a partly loaded array. The total is 13 * 1.0, without the 5.0 that has no
   // share.
   EXPECT_THROW(Load_Statistics(statistics, name), Runtime::End_Error);
   EXPECT_EQ(statistics[Pos(Log_Enum::STOCKS)].Seconds, 1.0L);
   EXPECT_EQ(Total_Seconds(), 13.0L);
}

TEST(Zem_Logs, Bad_Lines_Are_Range_Errors) {
   Test_Support::Temp_Dir dir;
   std::string name = (dir / "zem-logs.txt").string();
   struct Case {
      const char* seconds;
      const char* percent;
   } cases[] = {
       {" 1.0E+00", "-1.00"},   {" 1.0E+00", " 100.01"}, {" 1.0E+00", "ten"},
       {"one", " 1.00"},        {"-1.0E+00", " 1.00"},  // time spent is never negative
       {" 1.0E+00 x", " 1.00"}, {"", " 1.00"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.seconds) + " / " + c.percent);
      Test_Support::Write_File(name, File_Text(14, c.seconds, c.percent));
      Statistics_Array statistics{};
      EXPECT_THROW(Load_Statistics(statistics, name), Runtime::Constraint_Error);
   }
   Statistics_Array statistics{};
   EXPECT_THROW(Load_Statistics(statistics, (dir / "missing.txt").string()), Runtime::Name_Error);
}

TEST(Zem_Logs, Save_Into_A_Missing_Directory_Is_Use_Error) {
   Test_Support::Temp_Dir dir;
   EXPECT_THROW(Save_Statistics(Statistics_Array{}, (dir / "no" / "zem-logs.txt").string()),
                Runtime::Use_Error);
}

TEST(Zem_Logs, Activity_Log_Folds_Every_Start_Once_Under_Concurrent_Use) {
   // Each thread starts its own kind and folds all of them; another thread's
   // fold may take its timer first. Every start is folded exactly once, so
   // each kind ends with one second per start, unless an update was lost.
   constexpr int Rounds = 300;
   Activity_Log log;
   std::vector<std::thread> threads;
   for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&log, t] {
         auto kind = static_cast<Log_Enum>(t + 1);
         for (int i = 0; i < Rounds; ++i) {
            // The two fixed instants give a span of one second whichever thread does the fold, so
            // the final sums do not depend on how the threads interleave.
            log.Start(kind, T0);
            log.Stop_All_And_Fold(T0 + seconds{1});
            (void)log.Statistics();
         }
      });
   }
   for (auto& thread : threads) thread.join();
   Statistics_Array statistics = log.Statistics();
   for (int t = 0; t < 4; ++t) {
      SCOPED_TRACE(t);
      EXPECT_EQ(statistics[static_cast<std::size_t>(t + 1)].Seconds, Rounds);
      // Each of the four kinds has 300 of 1200 s, a quarter.
      EXPECT_EQ(statistics[static_cast<std::size_t>(t + 1)].Percent, 2500);
   }
   for (const auto& timer : log.Timers()) EXPECT_EQ(timer.Start, Not_Running);
}

TEST(Zem_Logs, Activity_Log_Saves_And_Loads_Its_Statistics) {
   Test_Support::Temp_Dir dir;
   std::string name = (dir / "zem-logs.txt").string();
   Activity_Log first;
   first.Start(Log_Enum::PLANNING, T0);
   first.Stop_All_And_Fold(T0 + seconds{90});
   first.Save(name);
   Activity_Log second;
   second.Load(name);
   EXPECT_EQ(second.Statistics()[Pos(Log_Enum::PLANNING)].Seconds, 90.0L);
   EXPECT_EQ(second.Statistics()[Pos(Log_Enum::PLANNING)].Percent, 10000);
}

}  // namespace
