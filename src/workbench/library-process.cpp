#include "workbench/library-process.hpp"

#include <cstdlib>
#include <string>

#include "runtime/output.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

Library_Process::Library_Process(All_Mode& owner, App_Record& state)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, true) {}

void Library_Process::On_Wake_Up(int /*column*/, bool was_active) {
   Runtime::Put_Line(u"Library");
   if (was_active) return;
   const char* user = std::getenv("USER");
   Runtime::Put_Line("Greetings " + std::string(user ? user : "") + "!");
}

}  // namespace Brackmoor
