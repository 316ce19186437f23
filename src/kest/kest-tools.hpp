#pragma once
// Small tools of the Kest library: integer images without a leading blank,
// the calendar difference of two times, quote and "./" stripping, and the
// wildcard search and expansion of words into the paths they match.
// Texts are 8-bit, one byte per character. Nothing keeps state between calls.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/zem-tools.hpp"
#include "runtime/calendar.hpp"

namespace Kest::Tools {

// "-7", "0", "42".
std::string Image(std::int32_t n);

// "2y, 3m, 5d, ": each figure followed by its letter, a comma and a blank.
std::string Period_Image(std::int32_t years, std::int32_t months, std::int32_t days);

struct Date_Difference_Record {
   std::int32_t Years = 0;
   std::int32_t Months = 0;  // 0 .. 11
   std::int32_t Days = 0;
   std::int32_t Hours = 0;    // 0 .. 23
   std::int32_t Minutes = 0;  // 0 .. 59
   std::int32_t Seconds = 0;  // 0 .. 59
   std::chrono::nanoseconds Sub_Seconds{0};

   bool operator==(const Date_Difference_Record&) const = default;
};

// The calendar difference from Start to Stop: whole years, months beyond
// them, days beyond those, then the time of day. Constraint_Error when Start
// is later than Stop, and when the day count comes out negative: a Start day
// beyond the length of the month before Stop's month (31 Jan to 1 Mar), or a
// time-of-day borrow from a day count of 0 (5 Jan 10:00 to 5 Feb 09:00).
Date_Difference_Record Date_Difference(Runtime::Calendar::Time start, Runtime::Calendar::Time stop);

// The library's tools share the shell's.
using Zem::Tools::Remove_Dot_Slash;
using Zem::Tools::Remove_Quotes;

// The paths that the walk of Path_Pattern reaches and that end with a match
// of Name, regardless of letter case, without a leading "./", separated by
// one blank; a path with a blank is quoted from its first component with a
// blank to its end. Every component of the pattern is a pattern, "." and
// ".." matching only themselves; directories are read in their own order.
// When none is found, Name with its environment variables expanded; an
// empty expansion reads no directory. An error of the walk ends it with the
// paths found so far.
std::string Wildcard_Search(std::string_view path_pattern, std::string_view name);

// Acc followed, for each word of Line, by a blank and the word's search
// (its environment expansion as the pattern, the word as typed as the name).
// Words are split at a blank found after a word's first character, so a
// second blank in a row starts the next word. Constraint_Error for an empty
// Line, and so for a Line whose last word would be empty.
std::string Expand_Words(std::string_view line, std::string_view acc);

// The expansion of all words of Line, trimmed of blanks at both ends.
// Constraint_Error for a line without a non-blank character, and for an
// expansion made of blanks only (every word expanding to nothing).
std::string Expand_Line(std::string_view line);

}  // namespace Kest::Tools
