#pragma once
// The money box, activity, stocks and bank modes. For now each shows its
// title only; the money box and the activity listing start dormant.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

struct Moneybox_Process final : Title_Mode {
   Moneybox_Process(All_Mode& owner, App_Record& state)
       : Title_Mode(owner, state, false, u"MONEYBOX") {}
};

struct Activity_Process final : Title_Mode {
   Activity_Process(All_Mode& owner, App_Record& state)
       : Title_Mode(owner, state, false, u"ACTIVITY") {}
};

struct Stocks_Process final : Title_Mode {
   Stocks_Process(All_Mode& owner, App_Record& state) : Title_Mode(owner, state, true, u"STOCKS") {}
};

struct Bank_Process final : Title_Mode {
   Bank_Process(All_Mode& owner, App_Record& state) : Title_Mode(owner, state, true, u"BANK") {}
};

}  // namespace Brackmoor
