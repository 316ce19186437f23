/*
 * Supplies only the title; waking and drawing are inherited from Greeting_Mode.
 */
#include "workbench/library-process.hpp"

namespace Brackmoor {

Library_Process::Library_Process(All_Mode& owner, App_Record& state)
    : Greeting_Mode(owner, state, u"Library") {}

}  // namespace Brackmoor
