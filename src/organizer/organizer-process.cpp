#include "organizer/organizer-process.hpp"

namespace Brackmoor {

Organizer_Process::Organizer_Process(All_Mode& owner, App_Record& state)
    : Title_Mode(owner, state, true, u"ORGANIZER") {}

}  // namespace Brackmoor
