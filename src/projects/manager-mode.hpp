#pragma once
// The projects manager's mode. For now it shows its title only; it starts
// dormant.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

struct Manager_Process final : Title_Mode {
   Manager_Process(All_Mode& owner, App_Record& state)
       : Title_Mode(owner, state, false, u"MANAGER") {}
};

}  // namespace Brackmoor
