/*
 * Turns /proc/stat text into busy and total tick counts, and two such readings into a usage figure
 * in tenths of a percent. Read_Proc_Stat splits the text into lines and leaves the fields to
 * Read_Cpu_Line; Since_Last_Run decides whether the kept measure is recent enough before it calls
 * Usage_Tenths. Measure_Text and Read_Measure carry the measure from one run to the next as three
 * numbers. Failures come back as an empty optional, and no state is held between calls.
 */
#include "companion/cpu-times.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

namespace Companion {

namespace {

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line) {
   std::vector<std::string_view> words;
   std::size_t at = 0;
   while (at < line.size()) {
      at = line.find_first_not_of(" \t", at);
      if (at == std::string_view::npos) break;
      std::size_t end = line.find_first_of(" \t", at);
      if (end == std::string_view::npos) end = line.size();
      words.push_back(line.substr(at, end - at));
      at = end;
   }
   return words;
}

std::optional<std::uint64_t> Number(std::string_view word) {
   std::uint64_t value = 0;
   auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
   // The whole word must be digits: "12x" stops early and is refused, as is a value beyond 64
   // bits.
   if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
   return value;
}

bool Is_Processor_Name(std::string_view name) {
   if (name.substr(0, 3) != "cpu") return false;
   name.remove_prefix(3);
   // Nothing left after "cpu" also passes, so the machine's own line is accepted along with
   // "cpu0".
   return name.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<Cpu_Times> Read_Cpu_Line(std::string_view line) {
   const auto words = Words(line);
   if (words.size() < 5 || !Is_Processor_Name(words[0])) return std::nullopt;
   // user nice system idle iowait irq softirq steal: idle and iowait are the
   // waiting ones.
   constexpr std::size_t Counted = 8, Idle = 4, Iowait = 5;
   Cpu_Times times;
   for (std::size_t field = 1; field < words.size(); ++field) {
      auto value = Number(words[field]);
      if (!value) return std::nullopt;
      // Later fields are not added, but they have already had to read as numbers.
      if (field > Counted) continue;
      // An unsigned sum that wraps comes out smaller than before. Busy needs no such test, since
      // it never exceeds Total.
      if (times.Total + *value < times.Total) return std::nullopt;
      times.Total += *value;
      if (field != Idle && field != Iowait) times.Busy += *value;
   }
   return times;
}

std::optional<Cpu_Sample> Read_Proc_Stat(std::string_view text) {
   std::optional<Cpu_Sample> sample;
   int cpus = 0;
   while (!text.empty()) {
      std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      auto words = Words(line);
      if (words.empty()) continue;
      if (words[0] == "cpu") {
         auto times = Read_Cpu_Line(line);
         if (!times) return std::nullopt;
         sample = Cpu_Sample{.All = *times, .Cpus = 0};
      } else if (Is_Processor_Name(words[0])) {
         ++cpus;
      }
   }
   // Set after the loop, so the count does not depend on where the "cpu" line stands.
   if (sample) sample->Cpus = cpus;
   return sample;
}

std::optional<int> Usage_Tenths(const Cpu_Times& before, const Cpu_Times& after) {
   // A strictly larger total also keeps the division below from dividing by zero.
   if (after.Total <= before.Total || after.Busy < before.Busy) return std::nullopt;
   const std::uint64_t total = after.Total - before.Total;
   const std::uint64_t busy = after.Busy - before.Busy;
   if (busy > total) return std::nullopt;
   // Rounded to the nearest tenth.
   return static_cast<int>((busy * 2000 + total) / (2 * total));
}

std::string Usage_Text(int tenths) {
   if (tenths < 0) tenths = 0;
   if (tenths > 1000) tenths = 1000;
   return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string Measure_Text(const Measure& measure) {
   return std::to_string(measure.Times.Busy) + " " + std::to_string(measure.Times.Total) + " " +
          std::to_string(measure.Tenths) + "\n";
}

std::optional<Measure> Read_Measure(std::string_view text) {
   // One final line end is dropped; any other makes the text invalid below.
   if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
   const auto words = Words(text);
   if (words.size() != 3 || text.find('\n') != std::string_view::npos) return std::nullopt;
   auto busy = Number(words[0]);
   auto total = Number(words[1]);
   auto tenths = Number(words[2]);
   if (!busy || !total || !tenths || *busy > *total || *tenths > 1000) return std::nullopt;
   return Measure{.Times = {.Busy = *busy, .Total = *total}, .Tenths = static_cast<int>(*tenths)};
}

std::optional<Measure> Since_Last_Run(const std::optional<Measure>& last, const Cpu_Sample& now,
                                      long ticks_per_second) {
   if (!last) return std::nullopt;
   // Must come before the unsigned subtraction of the totals, which would wrap to a huge span.
   if (now.All.Total < last->Times.Total || now.All.Busy < last->Times.Busy) return std::nullopt;
   // Ticks that all processors together count in one second: 4 processors at 100 ticks give 400,
   // so spans from 100 to 4000 ticks are measured.
   const std::uint64_t second = static_cast<std::uint64_t>(std::max(now.Cpus, 1)) *
                                static_cast<std::uint64_t>(ticks_per_second);
   const std::uint64_t span = now.All.Total - last->Times.Total;
   if (span > second * Longest_Span_Seconds) return std::nullopt;
   if (span < second / Shortest_Span_Divisor) return last;
   auto tenths = Usage_Tenths(last->Times, now.All);
   if (!tenths) return last;
   return Measure{.Times = now.All, .Tenths = *tenths};
}

}  // namespace Companion
