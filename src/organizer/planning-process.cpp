#include "organizer/planning-process.hpp"

namespace Brackmoor {

Planning_Process::Planning_Process(All_Mode& owner, App_Record& state)
    : Title_Mode(owner, state, true, u"PLANNING") {}

}  // namespace Brackmoor
