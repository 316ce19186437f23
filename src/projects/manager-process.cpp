#include "projects/manager-process.hpp"

namespace Brackmoor {

Manager_Process::Manager_Process(All_Mode& owner, App_Record& state)
    : Title_Mode(owner, state, false, u"MANAGER") {}

}  // namespace Brackmoor
