#pragma once
// The activity mode. For now it shows its title only. It starts dormant.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

class Activity_Process final : public Title_Mode {
 public:
   Activity_Process(All_Mode& owner, App_Record& state);
};

}  // namespace Brackmoor
