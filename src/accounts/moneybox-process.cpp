#include "accounts/moneybox-process.hpp"

namespace Brackmoor {

Moneybox_Process::Moneybox_Process(All_Mode& owner, App_Record& state)
    : Title_Mode(owner, state, false, u"MONEYBOX") {}

}  // namespace Brackmoor
