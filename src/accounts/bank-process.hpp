#pragma once
// The bank mode. For now it shows its title only.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

class Bank_Process final : public Title_Mode {
 public:
   Bank_Process(All_Mode& owner, App_Record& state);
};

}  // namespace Brackmoor
