#pragma once
// The bank mode. It holds no data and no window: at every wake-up it writes
// the line "Bank" where the cursor stands, and when it was dormant the
// greeting "Greetings USER!" below it (USER from the environment, empty when
// unset). Keys, arrows and page keys change nothing.

#include "workbench/greeting-mode.hpp"

namespace Brackmoor {

class Bank_Process final : public Greeting_Mode {
 public:
   Bank_Process(All_Mode& owner, App_Record& state);
};

}  // namespace Brackmoor
