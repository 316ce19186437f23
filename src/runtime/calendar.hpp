#pragma once
// Calendar time for the whole program. The years in use run from 1901 to
// 2399, and the "not running" mark of the activity timers sits at the very end
// of 2399: too far for nanoseconds counted from 1970 in 64 bits. Counting
// them from 2150-01-01, the middle of the span, reaches 1857..2442 instead.
// Dates are read and written at time-zone offset 0 (UTC).

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Runtime::Calendar {

inline constexpr int First_Year = 1901;
inline constexpr int Last_Year = 2399;

// The first day that time is counted from.
inline constexpr std::chrono::sys_days Epoch_Day{std::chrono::year{2150} / 1 / 1};

struct Clock {
   using duration = std::chrono::nanoseconds;
   using rep = duration::rep;
   using period = duration::period;
   using time_point = std::chrono::time_point<Clock, duration>;
   static constexpr bool is_steady = false;

   // The current time, read from the system's real-time clock.
   static time_point now() noexcept;
};

using Time = Clock::time_point;

// The time of a day plus a span since its midnight, without checks; for
// constants and for callers that know their values are in range.
constexpr Time Time_Of(std::chrono::sys_days day,
                       std::chrono::nanoseconds since_midnight = std::chrono::nanoseconds{0}) {
   return Time{std::chrono::duration_cast<std::chrono::nanoseconds>(day - Epoch_Day) +
               since_midnight};
}

// As above, checked: the day must lie in First_Year .. Last_Year and the span
// in 0 .. 86400 s (86400 s itself, as the end of the day, is allowed).
// Constraint_Error otherwise.
Time Checked_Time_Of(std::chrono::year_month_day date, std::chrono::nanoseconds since_midnight);

// A system clock reading in calendar time (the system clock's range lies
// inside ours).
Time From_System(std::chrono::system_clock::time_point when);

std::chrono::sys_days Day_Of(Time when);
std::chrono::nanoseconds Since_Midnight(Time when);

// Seconds from `from` to `to` (negative when `to` comes first): the whole
// nanoseconds between them divided by 10**9. Exact for any two times, where subtracting them
// directly would overflow 64 bits beyond some 292 years.
long double Seconds_Between(Time from, Time to);

// "YYYY-MM-DD HH:MM:SS", or with Include_Fraction followed by "." and two
// digits of hundredths (cut, not rounded).
std::string Image(Time when, bool include_fraction = false);
// The same, appended to Out.
void Append_Image(std::string& out, Time when, bool include_fraction = false);
// The same, written from Out on, which has room for Max_Image_Length bytes;
// returns the end of what it wrote.
inline constexpr std::size_t Max_Image_Length = 22;
char* Put_Image(char* out, Time when, bool include_fraction = false);

// Reads exactly "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD HH:MM:SS.hh": no blanks
// around, a year First_Year .. Last_Year, a day that exists in its month,
// hours 0..23, minutes and seconds 0..59.
std::optional<Time> Try_Value(std::string_view text);
// As above, raising Constraint_Error for any other text.
Time Value(std::string_view text);

}  // namespace Runtime::Calendar
