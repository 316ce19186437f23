#pragma once
// The contacts mode. For now it shows its title only.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

class Contacts_Process final : public Title_Mode {
 public:
   Contacts_Process(All_Mode& owner, App_Record& state);
};

}  // namespace Brackmoor
