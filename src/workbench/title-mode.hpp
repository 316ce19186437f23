#pragma once
// A mode that shows only its title, at the top of its half of the screen.
// The modes whose own work is still to come derive from it, so that they
// already honour the protocol and start in the state their mode starts in.

#include <string>

#include "workbench/mode-task.hpp"

namespace Brackmoor {

class Title_Mode : public Mode_Task {
 public:
   Title_Mode(All_Mode& owner, App_Record& state, bool starts_active, std::u16string title);

 protected:
   void On_Wake_Up(int column, bool was_active) override;

 private:
   std::u16string title_;
};

}  // namespace Brackmoor
