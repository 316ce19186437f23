// Feeds arbitrary bytes to the statistics loader as "zem-logs.txt": it must
// either read them or raise one of the program's own errors, leave every
// kind with a Seconds that is a number not below zero and a share within
// 0.00 .. 100.00, and what it read must save to a file that loads back to
// the same file.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/zem-logs.hpp"
#include "fuzz-files.hpp"
#include "runtime/errors.hpp"

namespace {
using Zem::Logs::Statistics_Array;

void Check_Bounds(const Statistics_Array& statistics) {
   for (const auto& statistic : statistics) {
      if (std::isnan(statistic.Seconds) || statistic.Seconds < 0.0L) __builtin_trap();
      if (statistic.Percent > Zem::Logs::Percent_Last) __builtin_trap();
   }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   Fuzz::In_Private_Directory here;
   Fuzz::Put_File("zem-logs.txt", data, size);
   Statistics_Array statistics{};
   try {
      Zem::Logs::Load_Statistics(statistics, "zem-logs.txt");
   } catch (const Runtime::Error&) {
      Check_Bounds(statistics);
      return 0;
   }
   Check_Bounds(statistics);

   // Eighteen significant digits carry a decimal text through a long double
   // and back unchanged, so the second save repeats the first byte for byte.
   Zem::Logs::Save_Statistics(statistics, "first.txt");
   Statistics_Array reloaded{};
   Zem::Logs::Load_Statistics(reloaded, "first.txt");
   Zem::Logs::Save_Statistics(reloaded, "second.txt");
   if (Fuzz::Get_File("first.txt") != Fuzz::Get_File("second.txt")) __builtin_trap();
   for (std::size_t k = 0; k < statistics.size(); ++k) {
      if (reloaded[k].Percent != statistics[k].Percent) __builtin_trap();
   }
   return 0;
}
