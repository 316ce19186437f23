#include "organizer/contacts-process.hpp"

namespace Brackmoor {

Contacts_Process::Contacts_Process(All_Mode& owner, App_Record& state)
    : Title_Mode(owner, state, true, u"CONTACTS") {}

}  // namespace Brackmoor
