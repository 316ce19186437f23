#pragma once
// The money box mode. For now it shows its title only. It starts dormant.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

class Moneybox_Process final : public Title_Mode {
 public:
   Moneybox_Process(All_Mode& owner, App_Record& state);
};

}  // namespace Brackmoor
