#include "accounts/bank-process.hpp"

namespace Brackmoor {

Bank_Process::Bank_Process(All_Mode& owner, App_Record& state)
    : Title_Mode(owner, state, true, u"BANK") {}

}  // namespace Brackmoor
