#include "accounts/stocks-process.hpp"

namespace Brackmoor {

Stocks_Process::Stocks_Process(All_Mode& owner, App_Record& state)
    : Title_Mode(owner, state, true, u"STOCKS") {}

}  // namespace Brackmoor
