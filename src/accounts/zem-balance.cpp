/*
 * Defines the stored accounts variables and a reader for each; a reader refreshes its own variable
 * alone, so a user of two makes two calls.
 */
#include "accounts/zem-balance.hpp"

namespace Zem::Balance {

namespace {
// Zero passes, being the value before any number is given.
bool Natural(const std::int32_t& value) {
   return value >= 0;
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

}  // namespace Zem::Balance
