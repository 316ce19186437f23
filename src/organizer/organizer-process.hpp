#pragma once
// The organizer mode. For now it shows its title only.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

class Organizer_Process final : public Title_Mode {
 public:
   Organizer_Process(All_Mode& owner, App_Record& state);
};

}  // namespace Brackmoor
