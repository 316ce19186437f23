#pragma once
// The planning mode. For now it shows its title only.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

class Planning_Process final : public Title_Mode {
 public:
   Planning_Process(All_Mode& owner, App_Record& state);
};

}  // namespace Brackmoor
