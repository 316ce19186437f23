#pragma once
// The CPU-usage program's measure, kept apart from its input and output so
// that it can be tested: the times read from a /proc/stat text, the busy
// share between two readings, the figure printed, and the reading kept for
// the next run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Companion {

// Clock ticks since boot of one "cpu" line: busy (user, nice, system, irq,
// softirq, steal) and the total with idle and iowait added. Guest time is
// already counted in user time and is not added again.
struct Cpu_Times {
   std::uint64_t Busy = 0;
   std::uint64_t Total = 0;
   bool operator==(const Cpu_Times&) const = default;
};

// The machine's line "cpu" of a /proc/stat text and the number of "cpuN"
// lines, one per processor.
struct Cpu_Sample {
   Cpu_Times All;
   int Cpus = 0;
};

// The times of one line "cpu ..." or "cpuN ...": at least the four fields
// user, nice, system and idle, at most the first eight counted. Nothing
// when the line is not such a line or a field is not a number.
std::optional<Cpu_Times> Read_Cpu_Line(std::string_view line);

// The sample of a whole /proc/stat text; nothing without a valid "cpu" line.
std::optional<Cpu_Sample> Read_Proc_Stat(std::string_view text);

// The busy share from one reading to a later one, in tenths of a percent
// (0 .. 1000); nothing when no tick passed or a counter went back (a
// reading from before a reboot).
std::optional<int> Usage_Tenths(const Cpu_Times& before, const Cpu_Times& after);

// The figure as the workbench's prompt shows it: at most five characters,
// one decimal, no percent sign ("0.0", "3.2", "12.5", "100.0").
std::string Usage_Text(int tenths);

// What one run leaves for the next: its reading and the figure it printed.
struct Measure {
   Cpu_Times Times;
   int Tenths = 0;
   bool operator==(const Measure&) const = default;
};

// The kept measure as a line of text, and back; nothing for a text that is
// not such a line.
std::string Measure_Text(const Measure& measure);
std::optional<Measure> Read_Measure(std::string_view text);

// The shortest and the longest span since the last run over which a figure
// is taken, as fractions of a second of every processor.
inline constexpr int Shortest_Span_Divisor = 4;  // a quarter of a second
inline constexpr int Longest_Span_Seconds = 10;

// What this run prints and keeps, from the last run's measure and a sample
// taken now (`Ticks_Per_Second` being the clock tick of /proc/stat):
// - the usage since the last run, with the sample now, when between a
//   quarter of a second and ten seconds of every processor have passed;
// - the last figure and the last reading again when less has passed, so
//   that runs close together are measured over a longer span;
// - nothing when there is no usable last run (none, from before a reboot, or
//   too long ago): the caller then measures over a short interval itself.
std::optional<Measure> Since_Last_Run(const std::optional<Measure>& last, const Cpu_Sample& now,
                                      long ticks_per_second);

}  // namespace Companion
