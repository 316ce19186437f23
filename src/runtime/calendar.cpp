#include "runtime/calendar.hpp"

#include "runtime/errors.hpp"

namespace Runtime::Calendar {

using namespace std::chrono;

namespace {
constexpr nanoseconds One_Day = duration_cast<nanoseconds>(days{1});

// Two decimal digits, zero-padded.
void Put_2(std::string& out, long value) {
   out += static_cast<char>('0' + value / 10 % 10);
   out += static_cast<char>('0' + value % 10);
}

// The number written by the digits text[first .. first + count - 1]; -1 when
// any of them is no digit.
int Digits(std::string_view text, std::size_t first, std::size_t count) {
   int value = 0;
   for (std::size_t i = first; i < first + count; ++i) {
      char c = text[i];
      if (c < '0' || c > '9') return -1;
      value = value * 10 + (c - '0');
   }
   return value;
}
}  // namespace

Clock::time_point Clock::now() noexcept {
   return From_System(system_clock::now());
}

Time From_System(system_clock::time_point when) {
   // The system clock counts from 1970; its epoch day is a whole number of
   // days before ours, so the shift is exact.
   auto since_1970 = duration_cast<nanoseconds>(when.time_since_epoch());
   return Time{since_1970 - duration_cast<nanoseconds>(Epoch_Day - sys_days{})};
}

Time Checked_Time_Of(year_month_day date, nanoseconds since_midnight) {
   if (!date.ok() || date.year() < year{First_Year} || date.year() > year{Last_Year} ||
       since_midnight < nanoseconds{0} || since_midnight > One_Day) {
      throw Constraint_Error();
   }
   return Time_Of(sys_days{date}, since_midnight);
}

sys_days Day_Of(Time when) {
   return Epoch_Day + floor<days>(when.time_since_epoch());
}

nanoseconds Since_Midnight(Time when) {
   auto since_epoch = when.time_since_epoch();
   return since_epoch - duration_cast<nanoseconds>(floor<days>(since_epoch));
}

long double Seconds_Between(Time from, Time to) {
   // Each count is exact in long double (64 bits of mantissa at least), and
   // so is their difference, which needs at most 64 bits of magnitude. One
   // division then rounds once: 400 ms gives the long double nearest 0.4.
   long double whole = static_cast<long double>(to.time_since_epoch().count()) -
                       static_cast<long double>(from.time_since_epoch().count());
   return whole / 1.0e9L;
}

std::string Image(Time when, bool include_fraction) {
   std::string out;
   Append_Image(out, when, include_fraction);
   return out;
}

void Append_Image(std::string& out, Time when, bool include_fraction) {
   year_month_day date{Day_Of(when)};
   hh_mm_ss<nanoseconds> clock{Since_Midnight(when)};
   int y = static_cast<int>(date.year());
   Put_2(out, y / 100);
   Put_2(out, y % 100);
   out += '-';
   Put_2(out, static_cast<unsigned>(date.month()));
   out += '-';
   Put_2(out, static_cast<unsigned>(date.day()));
   out += ' ';
   Put_2(out, clock.hours().count());
   out += ':';
   Put_2(out, clock.minutes().count());
   out += ':';
   Put_2(out, static_cast<long>(clock.seconds().count()));
   if (include_fraction) {
      out += '.';
      Put_2(out, static_cast<long>(clock.subseconds().count() / 10'000'000));
   }
}

std::optional<Time> Try_Value(std::string_view text) {
   if (text.size() != 19 && text.size() != 22) return std::nullopt;
   if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
      return std::nullopt;
   }
   int y = Digits(text, 0, 4);
   int mo = Digits(text, 5, 2);
   int d = Digits(text, 8, 2);
   int h = Digits(text, 11, 2);
   int mi = Digits(text, 14, 2);
   int s = Digits(text, 17, 2);
   int hundredths = 0;
   if (text.size() == 22) {
      if (text[19] != '.') return std::nullopt;
      hundredths = Digits(text, 20, 2);
   }
   if (y < First_Year || y > Last_Year || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
       s < 0 || s > 59 || hundredths < 0) {
      return std::nullopt;
   }
   year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
   if (!date.ok()) return std::nullopt;
   nanoseconds since_midnight = hours{h} + minutes{mi} + seconds{s} + milliseconds{10} * hundredths;
   return Time_Of(sys_days{date}, since_midnight);
}

Time Value(std::string_view text) {
   auto value = Try_Value(text);
   if (!value) throw Constraint_Error();
   return *value;
}

}  // namespace Runtime::Calendar
