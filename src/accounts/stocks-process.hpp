#pragma once
// The stocks mode. For now it shows its title only.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

class Stocks_Process final : public Title_Mode {
 public:
   Stocks_Process(All_Mode& owner, App_Record& state);
};

}  // namespace Brackmoor
