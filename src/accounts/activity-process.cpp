#include "accounts/activity-process.hpp"

namespace Brackmoor {

Activity_Process::Activity_Process(All_Mode& owner, App_Record& state)
    : Title_Mode(owner, state, false, u"ACTIVITY") {}

}  // namespace Brackmoor
