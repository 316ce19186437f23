#include "accounts/zem-balance.hpp"

#include <limits>

#include "runtime/errors.hpp"

namespace Zem::Balance {

namespace {
bool Natural(const std::int32_t& value) {
   return value >= 0;
}

// Reads the counter, takes the next number, reads it again and stores that
// number in it.
std::int32_t Advance(Runtime::Persistent<std::int32_t>& counter) {
   auto next = [&counter] {
      counter.Read();
      std::int32_t value = counter.Value();
      if (value == std::numeric_limits<std::int32_t>::max()) throw Runtime::Constraint_Error();
      return value + 1;
   };
   std::int32_t number = next();
   counter.Assign(next());
   return number;
}
}  // namespace

Runtime::Persistent<Balance_Record> Balance("zem.balance.balance", Balance_Record{});
Runtime::Persistent<std::int32_t> Invoice_Num("zem.balance.invoice_num", 0, Natural);
Runtime::Persistent<std::int32_t> Outvoice_Num("zem.balance.outvoice_num", 0, Natural);
Runtime::Persistent<bool> Initialized("zem.balance.initialized", false);

void Read_Balance() {
   Balance.Read();
}
void Read_Invoice_Num() {
   Invoice_Num.Read();
}
void Read_Outvoice_Num() {
   Outvoice_Num.Read();
}
void Read_Initialized() {
   Initialized.Read();
}

void Write_Balance() {
   Balance.Write();
}
void Write_Invoice_Num() {
   Invoice_Num.Write();
}
void Write_Outvoice_Num() {
   Outvoice_Num.Write();
}

std::int32_t Next_Invoice_Num() {
   return Advance(Invoice_Num);
}
std::int32_t Next_Outvoice_Num() {
   return Advance(Outvoice_Num);
}

}  // namespace Zem::Balance
