#pragma once
// Activity timers and statistics: how long the user spends in each of the
// fourteen activity kinds, folded into seconds and shares of all recorded
// time, and kept across runs in "zem-logs.txt".

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "runtime/calendar.hpp"

namespace Zem::Logs {

enum class Log_Enum : std::uint8_t {
   NONE,
   ORGANIZER,
   COMPUTER,
   PLANNING,
   MAKEFILE,
   MANPAGE,
   PROJECT,
   HOWTO,
   HISTORY,
   TEST,
   MONEYBOX,
   ACTIVITY,
   STOCKS,
   BANK
};
inline constexpr std::size_t Log_Count = 14;

using Runtime::Calendar::Time;

// The Start of a timer that is not running: 2399-12-31 23:59:59.99.
inline constexpr Time Not_Running =
    Runtime::Calendar::Time_Of(std::chrono::sys_days{std::chrono::year{2399} / 12 / 31},
                               std::chrono::seconds{86'399} + std::chrono::milliseconds{990});

struct Timer_Record {
   Time Start = Not_Running;
   Time Stop = Runtime::Calendar::Clock::now();
};
using Timers_Array = std::array<Timer_Record, Log_Count>;

struct Statistic_Record {
   long double Seconds = 0.0L;  // the running time accumulated
   std::uint16_t Percent = 0;   // its share of all kinds, in hundredths: 0 .. 10000
};
using Statistics_Array = std::array<Statistic_Record, Log_Count>;

inline constexpr std::uint16_t Percent_Last = 10'000;

constexpr std::size_t Pos(Log_Enum kind) {
   return static_cast<std::size_t>(kind);
}

// The sum of the fourteen Seconds as last computed by Update_Statistics or
// Load_Statistics; 0.0 at start.
long double Total_Seconds();

// The same timer with Start (or Stop) set to Now, the other end kept.
Timer_Record Start_Timer(Timer_Record timer, Time now = Runtime::Calendar::Clock::now());
Timer_Record Stop_Timer(Timer_Record timer, Time now = Runtime::Calendar::Clock::now());

// Folds every stopped timer (Stop later than Start) into its kind's Seconds
// and sets its Start back to Not_Running; then, when the total is above zero,
// recomputes every Percent: Seconds / Total * 100 cut to hundredths, or 0.00
// for a kind with less than one second.
void Update_Statistics(Timers_Array& timers, Statistics_Array& statistics);

// Rewrites the file whole: two lines per kind, NONE .. BANK, the Seconds in
// scientific form with 18 significant digits and the Percent with two
// decimals. Use_Error when it cannot be written.
void Save_Statistics(const Statistics_Array& statistics, const std::string& file_name);

// Reads what Save_Statistics wrote. The kinds after the file's end keep their
// values. Name_Error when the file cannot be opened; End_Error when it ends
// after a Seconds line; Constraint_Error for a line that is no number, a
// negative Seconds or a Percent outside 0.00 .. 100.00, each naming the file
// and the line ("zem-logs.txt:3: ..."). The kinds read before a failure keep
// what was read.
void Load_Statistics(Statistics_Array& statistics, const std::string& file_name);

// The workbench's timers and statistics, shared by the console task and the
// modes that fold their own work: every operation holds one lock, so each
// start, fold or reading sees the arrays whole.
class Activity_Log {
 public:
   void Start(Log_Enum kind, Time now = Runtime::Calendar::Clock::now());
   // Stops all fourteen timers at Now and folds them; what the console does on
   // every switch, rotation and halt.
   void Stop_All_And_Fold(Time now = Runtime::Calendar::Clock::now());
   // Folds without stopping (the timers stopped before count).
   void Fold();

   Timers_Array Timers() const;
   Statistics_Array Statistics() const;

   void Save(const std::string& file_name) const;
   void Load(const std::string& file_name);

 private:
   mutable std::mutex mutex_;
   Timers_Array timers_{};
   Statistics_Array statistics_{};
};

}  // namespace Zem::Logs
