// Feeds arbitrary bytes to the running-sum reader as "zem.shared.total_sum":
// it must either take a value within the sum's range or raise one of the
// program's own errors with the value in memory left as it was, and a value
// it took must be written back as the file's first four bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/zem-shared.hpp"
#include "fuzz-files.hpp"
#include "runtime/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   Fuzz::In_Private_Directory here;
   auto& total = Zem::Shared::Total_Sum();
   // A known value in memory first, so a failed read can be seen to keep it.
   constexpr std::int32_t before = 12'345;
   total.Assign(before);
   Fuzz::Put_File(total.File_Name().c_str(), data, size);
   try {
      Zem::Shared::Read_Total_Sum();
   } catch (const Runtime::Error&) {
      if (total.Value() != before) __builtin_trap();
      return 0;
   }
   std::int32_t value = total.Value();
   if (value < Zem::Shared::Total_Sum_First || value > Zem::Shared::Total_Sum_Last)
      __builtin_trap();
   if (size < 4) __builtin_trap();  // a short file is never taken
   Zem::Shared::Write_Total_Sum();
   std::string written = Fuzz::Get_File(total.File_Name().c_str());
   if (written != std::string(reinterpret_cast<const char*>(data), 4)) __builtin_trap();
   return 0;
}
