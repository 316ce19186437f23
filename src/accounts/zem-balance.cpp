#include "accounts/zem-balance.hpp"

namespace Zem::Balance {

Runtime::Persistent<Balance_Record> Balance("zem.balance.balance", Balance_Record{});
Runtime::Persistent<bool> Initialized("zem.balance.initialized", false);

void Read_Balance() {
   Balance.Read();
}
void Read_Initialized() {
   Initialized.Read();
}

}  // namespace Zem::Balance
