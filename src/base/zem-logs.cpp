/*
 * Measures time per kind as timer spans and folds them into accumulated seconds and shares. Start
 * sets a timer's beginning, Stop_All_And_Fold sets every end, and Update_Statistics adds the
 * finished spans and resets those timers. The sum of seconds is kept outside Activity_Log, one for
 * the whole process, so every log and every direct call of the free functions sets the same value.
 */
#include "base/zem-logs.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/real-text.hpp"

namespace Zem::Logs {

namespace {
// Separate from the lock of Activity_Log, which may already be held when this one is taken.
// Nothing here takes another lock while holding this one, and that order must stay so to avoid a
// deadlock.
std::mutex total_mutex;
long double total_seconds = 0.0L;

void Set_Total_Seconds(long double value) {
   std::lock_guard lock(total_mutex);
   total_seconds = value;
}

// Seconds / Total * 100 in hundredths, cut toward zero. Scaling before the
// one division keeps a share that is a whole number of hundredths exact:
// 7 s of 125 s is 5.60, where 7 / 125 * 100 lies just below 5.6 in binary and
// would be cut to 5.59.
std::uint16_t Share(long double seconds, long double total) {
   long double hundredths = std::trunc(seconds * 10'000.0L / total);
   // Tested before the clamp, which would let a NaN through to the integer cast. The clamp in turn
   // keeps the cast within range.
   if (std::isnan(hundredths)) return 0;  // only totals beyond any real use overflow
   return static_cast<std::uint16_t>(
       std::clamp(hundredths, 0.0L, static_cast<long double>(Percent_Last)));
}
}  // namespace

long double Total_Seconds() {
   std::lock_guard lock(total_mutex);
   return total_seconds;
}

Timer_Record Start_Timer(Timer_Record timer, Time now) {
   timer.Start = now;
   return timer;
}

Timer_Record Stop_Timer(Timer_Record timer, Time now) {
   timer.Stop = now;
   return timer;
}

void Update_Statistics(Timers_Array& timers, Statistics_Array& statistics) {
   for (std::size_t k = 0; k < Log_Count; ++k) {
      Timer_Record& timer = timers[k];
      // An idle timer has its Start in the far future, so stopping it adds nothing. A timer
      // started after its last Stop also fails the test and keeps running through a Fold.
      if (timer.Stop > timer.Start) {
         statistics[k].Seconds += Runtime::Calendar::Seconds_Between(timer.Start, timer.Stop);
         // Without this reset the next fold would add the same span again.
         timer.Start = Not_Running;
      }
   }
   long double total = 0.0L;
   for (const auto& statistic : statistics) total += statistic.Seconds;
   Set_Total_Seconds(total);
   // With nothing recorded there is no divisor, and the old shares stay.
   if (!(total > 0.0L)) return;
   for (auto& statistic : statistics) {
      // 1 s of 3 s gives 3333, that is 33.33; 0.5 s gives 0 even when it is the whole total.
      statistic.Percent = statistic.Seconds >= 1.0L ? Share(statistic.Seconds, total) : 0;
   }
}

void Save_Statistics(const Statistics_Array& statistics, const std::string& file_name) {
   std::string content;
   for (const auto& statistic : statistics) {
      content += Runtime::Scientific_Image(statistic.Seconds, 18);
      content += '\n';
      content += Runtime::Image_Hundredths(statistic.Percent);
      content += '\n';
   }
   Runtime::Files::Write_Whole(file_name, content);
}

void Load_Statistics(Statistics_Array& statistics, const std::string& file_name) {
   // Cleared before the file is opened, so a failed open leaves the total at 0.0.
   Set_Total_Seconds(0.0L);
   // Every line counts here, an empty last one too.
   Runtime::Byte_Line_Reader lines = Runtime::Open_Byte_Lines(file_name);
   long double total = 0.0L;
   Runtime::In_Data_File(file_name, [&] {
      try {
         for (auto& statistic : statistics) {
            if (lines.No_Line_Left()) break;
            long double seconds = Runtime::Real_Value(lines.Get_Line());
            // Time spent is never negative; such a value would push the
            // shares of the other kinds past 100.00 at the next fold.
            if (seconds < 0.0L) throw Runtime::Constraint_Error();
            // Stored before its share is read: if the file ends here, the new seconds stay beside
            // the old share and are not in the total.
            statistic.Seconds = seconds;
            if (lines.No_Line_Left()) throw Runtime::End_Error();
            statistic.Percent = static_cast<std::uint16_t>(
                Runtime::Check_Range(Runtime::Parse_Hundredths(lines.Get_Line()), 0, Percent_Last));
            total += statistic.Seconds;
            // Published after each pair, so a later failure leaves the total of the pairs read in
            // full.
            Set_Total_Seconds(total);
         }
      } catch (Runtime::Error& error) {
         error.Set_Line(static_cast<long>(lines.Line_Number()));
         // Rethrows the same object, now carrying the line number.
         throw;
      }
   });
}

void Activity_Log::Start(Log_Enum kind, Time now) {
   std::lock_guard lock(mutex_);
   timers_[Pos(kind)] = Start_Timer(timers_[Pos(kind)], now);
}

void Activity_Log::Stop_All_And_Fold(Time now) {
   std::lock_guard lock(mutex_);
   for (auto& timer : timers_) timer = Stop_Timer(timer, now);
   Update_Statistics(timers_, statistics_);
}

void Activity_Log::Fold() {
   std::lock_guard lock(mutex_);
   Update_Statistics(timers_, statistics_);
}

Timers_Array Activity_Log::Timers() const {
   std::lock_guard lock(mutex_);
   return timers_;
}

Statistics_Array Activity_Log::Statistics() const {
   std::lock_guard lock(mutex_);
   return statistics_;
}

void Activity_Log::Save(const std::string& file_name) const {
   // Statistics() copies under the lock and releases it, so timers can start while the file is
   // written.
   Save_Statistics(Statistics(), file_name);
}

void Activity_Log::Load(const std::string& file_name) {
   std::lock_guard lock(mutex_);
   Load_Statistics(statistics_, file_name);
}

}  // namespace Zem::Logs
