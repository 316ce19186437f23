#pragma once
// The projects manager's mode. For now it shows its title only. It starts dormant.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

class Manager_Process final : public Title_Mode {
 public:
   Manager_Process(All_Mode& owner, App_Record& state);
};

}  // namespace Brackmoor
