#include "runtime/calendar.hpp"

#include "runtime/errors.hpp"

namespace Runtime::Calendar {

using namespace std::chrono;

namespace {
constexpr nanoseconds One_Day = duration_cast<nanoseconds>(days{1});

// Two decimal digits, zero-padded, of a value below 100.
char* Put_2(char* out, unsigned value) {
   *out++ = static_cast<char>('0' + value / 10);
   *out++ = static_cast<char>('0' + value % 10);
   return out;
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
   char image[Max_Image_Length];
   out.append(image, Put_Image(image, when, include_fraction));
}

char* Put_Image(char* out, Time when, bool include_fraction) {
   // The day and the time of day from one division of the count, the hours,
   // minutes and seconds in 32 bits: the organizer file writes a date or
   // three for each of its items.
   constexpr std::int64_t Day = One_Day.count();
   std::int64_t count = when.time_since_epoch().count();
   std::int64_t day = count / Day;
   std::int64_t in_day = count % Day;
   if (in_day < 0) {
      in_day += Day;
      --day;
   }
   year_month_day date{Epoch_Day + days{day}};
   auto second = static_cast<unsigned>(in_day / 1'000'000'000);
   auto y = static_cast<unsigned>(static_cast<int>(date.year()));
   out = Put_2(out, y / 100);
   out = Put_2(out, y % 100);
   *out++ = '-';
   out = Put_2(out, static_cast<unsigned>(date.month()));
   *out++ = '-';
   out = Put_2(out, static_cast<unsigned>(date.day()));
   *out++ = ' ';
   out = Put_2(out, second / 3600);
   *out++ = ':';
   out = Put_2(out, second / 60 % 60);
   *out++ = ':';
   out = Put_2(out, second % 60);
   if (include_fraction) {
      *out++ = '.';
      out = Put_2(out, static_cast<unsigned>(in_day % 1'000'000'000 / 10'000'000));
   }
   return out;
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
