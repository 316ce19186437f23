#include "workbench/greeting-mode.hpp"

#include <cstdlib>
#include <string>

#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

Greeting_Mode::Greeting_Mode(All_Mode& owner, App_Record& state, std::u16string title)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, true), title_(std::move(title)) {}

void Greeting_Mode::On_Wake_Up(int /*column*/, bool was_active) {
   const Runtime::Output_Hold hold;  // both lines where the cursor stands
   Runtime::Put_Line(title_);
   if (was_active) return;
   Runtime::Put_Line(Greeting_Line());
}

std::u16string Greeting_Line() {
   // USER is the environment's, as UTF-8: shown as data texts are.
   const char* user = std::getenv("USER");
   return u"Greetings " +
          Runtime::Shown_Outside(Runtime::Shown_On_Enum::SCREEN,
                                 Runtime::Decode_UTF8(user ? user : "")) +
          u"!";
}

}  // namespace Brackmoor
