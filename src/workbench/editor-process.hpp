#pragma once
// The editor mode. It draws nothing and keeps nothing; Ctrl-D hands the
// keyboard over to the planning mode, which it makes current and wakes by
// itself (no clearing, no timer change), and then it goes dormant.

#include "workbench/mode-task.hpp"

namespace Brackmoor {

class Editor_Process final : public Mode_Task {
 public:
   Editor_Process(All_Mode& owner, App_Record& state);

 private:
   void On_Handle_Key(char32_t key) override;
   void On_Wake_Up(int /*column*/, bool /*was_active*/) override {}
};

}  // namespace Brackmoor
