/*
 * Formats integers and periods as text, splits the span between two times into calendar parts, and
 * expands the words of a line into matching paths. Date_Difference works from years down to the
 * time of day, borrowing from the larger unit when a smaller one falls short. Expand_Line trims
 * its input, has Expand_Words run Wildcard_Search on each word, then trims the joined result.
 */
#include "kest/kest-tools.hpp"

#include "runtime/errors.hpp"

namespace Kest::Tools {

std::string Image(std::int32_t n) {
   return std::to_string(n);
}

std::string Period_Image(std::int32_t years, std::int32_t months, std::int32_t days) {
   return Image(years) + "y, " + Image(months) + "m, " + Image(days) + "d, ";
}

namespace {
bool Is_Leap(int year) {
   return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days of a common year's months, January first.
constexpr int Month_Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The length of the month before Month (1 .. 12) of Year.
int Days_Before(int month, int year) {
   // December's length; the table index below would be -1 for January.
   if (month == 1) return 31;
   if (month == 3) return Is_Leap(year) ? 29 : 28;
   return Month_Days[month - 2];
}
}  // namespace

Date_Difference_Record Date_Difference(Runtime::Calendar::Time start,
                                       Runtime::Calendar::Time stop) {
   using namespace std::chrono;
   if (start > stop) throw Runtime::Constraint_Error();
   year_month_day first{Runtime::Calendar::Day_Of(start)};
   year_month_day last{Runtime::Calendar::Day_Of(stop)};
   int y1 = static_cast<int>(first.year()), y2 = static_cast<int>(last.year());
   int m1 = static_cast<int>(static_cast<unsigned>(first.month()));
   int m2 = static_cast<int>(static_cast<unsigned>(last.month()));
   int d1 = static_cast<int>(static_cast<unsigned>(first.day()));
   int d2 = static_cast<int>(static_cast<unsigned>(last.day()));
   nanoseconds s1 = Runtime::Calendar::Since_Midnight(start);
   nanoseconds s2 = Runtime::Calendar::Since_Midnight(stop);

   Date_Difference_Record result;
   result.Years = y2 - y1;
   // An anniversary not yet reached takes a year off and adds 12 months. With equal months the 12
   // drops to 11 in the day step below: 20 May 2023 to 10 May 2024 gives 0 years, 11 months, 20
   // days.
   if (m1 < m2 || (m1 == m2 && d1 <= d2)) {
      result.Months = m2 - m1;
   } else {
      result.Years -= 1;
      result.Months = m2 + 12 - m1;
   }
   if (d1 < d2) {
      result.Days = d2 - d1;
   } else if (d1 > d2) {
      result.Months -= 1;
      // 20 Jan to 10 Mar 2023 gives 28 - 20 + 10 = 18 days after 1 month.
      result.Days = Days_Before(m2, y2) - d1 + d2;
      if (result.Days < 0) throw Runtime::Constraint_Error();
   }
   nanoseconds time = s2 - s1;
   // 22:00 to 01:00 gives 24 - 22 + 1 = 3 hours and one day less.
   if (s2 < s1) {
      time = nanoseconds(hours(24)) - s1 + s2;
      if (result.Days == 0) throw Runtime::Constraint_Error();
      result.Days -= 1;
   }
   hh_mm_ss<nanoseconds> split(time);
   result.Hours = static_cast<std::int32_t>(split.hours().count());
   result.Minutes = static_cast<std::int32_t>(split.minutes().count());
   result.Seconds = static_cast<std::int32_t>(split.seconds().count());
   result.Sub_Seconds = split.subseconds();
   return result;
}

std::string Wildcard_Search(std::string_view path_pattern, std::string_view name) {
   return Zem::Tools::Expand_Word(path_pattern, name, {.Shorthands = false, .Ignore_Case = true});
}

std::string Expand_Words(std::string_view line, std::string_view acc) {
   std::string expansion(acc);
   for (;;) {
      if (line.empty()) throw Runtime::Constraint_Error();
      // Searching from index 1 keeps a leading blank in the word, so no word is empty: "a  b"
      // splits into "a" and " b".
      auto blank = line.size() >= 2 ? line.find(' ', 1) : std::string_view::npos;
      std::string_view word = line.substr(0, blank);
      expansion += ' ';
      expansion += Wildcard_Search(Zem::Tools::Expand_Environment(word), word);
      if (blank == std::string_view::npos) return expansion;
      line.remove_prefix(blank + 1);
   }
}

std::string Expand_Line(std::string_view line) {
   auto first = line.find_first_not_of(' ');
   if (first == std::string_view::npos) throw Runtime::Constraint_Error();
   // Without this trim a trailing blank would leave Expand_Words an empty rest, which it rejects.
   auto last = line.find_last_not_of(' ');
   std::string expansion = Expand_Words(line.substr(first, last + 1 - first), "");
   if (expansion.empty()) return expansion;
   first = expansion.find_first_not_of(' ');
   if (first == std::string::npos) throw Runtime::Constraint_Error();
   last = expansion.find_last_not_of(' ');
   return expansion.substr(first, last + 1 - first);
}

}  // namespace Kest::Tools
