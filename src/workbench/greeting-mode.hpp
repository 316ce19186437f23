#pragma once
// A mode that owns no window: at every wake-up it writes its title as a line
// where the cursor stands, and, when it was dormant, the greeting
// "Greetings USER!" below it (Greeting_Line). It ignores keys. The library
// and bank modes are such modes.

#include <string>

#include "workbench/mode-task.hpp"

namespace Brackmoor {

// "Greetings USER!", the shell's greeting too: USER from the environment
// (empty when unset) read as UTF-8 and shown as data texts are, so that
// nothing in it can reprogram the terminal.
std::u16string Greeting_Line();

class Greeting_Mode : public Mode_Task {
 protected:
   // Starts active, as the console's start expects of these modes.
   Greeting_Mode(All_Mode& owner, App_Record& state, std::u16string title);

 private:
   void On_Wake_Up(int column, bool was_active) override;

   std::u16string title_;
};

}  // namespace Brackmoor
