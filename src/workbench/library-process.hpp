#pragma once
// The library mode. At every wake-up it writes the line "Library" where the
// cursor stands, and when it was dormant the greeting "Greetings USER!"
// below it (USER from the environment, empty when unset). It ignores keys.

#include "workbench/greeting-mode.hpp"

namespace Brackmoor {

class Library_Process final : public Greeting_Mode {
 public:
   Library_Process(All_Mode& owner, App_Record& state);
};

}  // namespace Brackmoor
