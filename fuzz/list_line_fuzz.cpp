// Feeds arbitrary bytes to the projects list's line reader. The first byte
// picks the precision (an even byte such as "0": the active list's; an odd
// one such as "1": the archives'), the rest is the line. A line must either
// give a directory, days and a rest that the list's own line form writes
// back to the same time, or raise one of the program's own errors.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "projects/zem-project.hpp"
#include "projects/zem-projects_manager.hpp"
#include "runtime/errors.hpp"

namespace {

using Zem::Projects_Manager::List_Line_Record;
using Zem::Projects_Manager::Precision_Enum;

long double Seconds(const List_Line_Record& line) {
   return static_cast<long double>(line.Days) * 86'400.0L +
          static_cast<long double>(line.Elapsed.count()) * 1.0e-9L;
}

void Check(std::string_view text, Precision_Enum precision) {
   List_Line_Record line;
   try {
      line = Zem::Projects_Manager::Read_List_Line(text, precision);
   } catch (const Runtime::Error&) {
      return;
   }
   using namespace std::chrono_literals;
   if (line.Days < 0) __builtin_trap();
   // The rest is at most half a day, but for what rounding leaves over.
   if (line.Elapsed > 43'200s + 1ms || line.Elapsed < -43'200s - 1ms) __builtin_trap();
   if (text.substr(0, line.Directory.size()) != line.Directory) __builtin_trap();
   if (!line.Directory.empty() && line.Directory.back() == ' ') __builtin_trap();
   if (line.Directory.empty()) return;  // a record without a directory writes its own

   // Written back as the list writes it, the line reads as the same time.
   Zem::Project::Project_Record project;
   project.Name = "n";
   project.Directory = line.Directory;
   project.Days = line.Days;
   project.Elapsed = line.Elapsed;
   std::string written;
   Zem::Project::Put_Line(project, written);
   if (written.empty() || written.back() != '\n') __builtin_trap();
   written.pop_back();
   const long double before = Seconds(line);
   List_Line_Record again;
   try {
      again = Zem::Projects_Manager::Read_List_Line(written, precision);
   } catch (const Runtime::Error&) {
      // Only seconds within a nanosecond or a rounding of the image of an
      // end of the range may land on it: a half day below zero, or half a
      // day past the last day.
      const bool at_low_end = before <= -43'200.0L + 1.0e-9L;
      const bool at_high_end = before >= 2'147'483'647.5L * 86'400.0L - 1.0e-3L;
      if (!at_low_end && !at_high_end) __builtin_trap();
      return;
   }
   if (again.Directory != line.Directory) __builtin_trap();
   const long double relative = precision == Precision_Enum::DOUBLE ? 5.0e-16L : 5.0e-18L;
   if (std::fabs(Seconds(again) - before) > 2.0e-9L + std::fabs(before) * relative) {
      __builtin_trap();
   }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   if (size == 0) return 0;
   const auto precision = data[0] % 2 == 0 ? Precision_Enum::EXTENDED : Precision_Enum::DOUBLE;
   Check(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), precision);
   return 0;
}
