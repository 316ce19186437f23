#include "workbench/greeting-mode.hpp"

#include <cstdlib>
#include <string>

#include "runtime/output.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

Greeting_Mode::Greeting_Mode(All_Mode& owner, App_Record& state, std::u16string title)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, true), title_(std::move(title)) {}

void Greeting_Mode::On_Wake_Up(int /*column*/, bool was_active) {
   const Runtime::Output_Hold hold;  // both lines where the cursor stands
   Runtime::Put_Line(title_);
   if (was_active) return;
   const char* user = std::getenv("USER");
   Runtime::Put_Line("Greetings " + std::string(user ? user : "") + "!");
}

}  // namespace Brackmoor
