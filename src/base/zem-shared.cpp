/*
 * Holds one process-wide sum, built at the first call of Total_Sum; reading and writing both act
 * on that same object.
 */
#include "base/zem-shared.hpp"

namespace Zem::Shared {

Runtime::Persistent<std::int32_t>& Total_Sum() {
   static Runtime::Persistent<std::int32_t> total_sum(
       "zem.shared.total_sum", 0, [](const std::int32_t& value) {
          return value >= Total_Sum_First && value <= Total_Sum_Last;
       });
   return total_sum;
}

void Read_Total_Sum() {
   Total_Sum().Read();
}

void Write_Total_Sum() {
   Total_Sum().Write();
}

}  // namespace Zem::Shared
