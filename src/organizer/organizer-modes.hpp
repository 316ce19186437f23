#pragma once
// The organizer's three modes. For now each shows its title only.

#include "workbench/title-mode.hpp"

namespace Brackmoor {

struct Organizer_Process final : Title_Mode {
   Organizer_Process(All_Mode& owner, App_Record& state)
       : Title_Mode(owner, state, true, u"ORGANIZER") {}
};

struct Planning_Process final : Title_Mode {
   Planning_Process(All_Mode& owner, App_Record& state)
       : Title_Mode(owner, state, true, u"PLANNING") {}
};

struct Contacts_Process final : Title_Mode {
   Contacts_Process(All_Mode& owner, App_Record& state)
       : Title_Mode(owner, state, true, u"CONTACTS") {}
};

}  // namespace Brackmoor
