#pragma once
// The running sum: one amount kept across runs in "zem.shared.total_sum" as
// four little-endian bytes of hundredths.

#include <cstdint>

#include "runtime/hundredths.hpp"
#include "runtime/persistent.hpp"

namespace Zem::Shared {

inline constexpr Runtime::Hundredths Total_Sum_First = -99'999'999;
inline constexpr Runtime::Hundredths Total_Sum_Last = 99'999'999;

// Read before each use, written after each assignment.
Runtime::Persistent<std::int32_t>& Total_Sum();

// Reads the file when it exists; End_Error when it is short, Constraint_Error
// when it holds a count out of range (the value in memory then stays).
void Read_Total_Sum();
// Writes the value in memory, creating or replacing the file.
void Write_Total_Sum();

}  // namespace Zem::Shared
