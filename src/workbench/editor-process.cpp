#include "workbench/editor-process.hpp"

#include "workbench/workbench-state.hpp"

namespace Brackmoor {

namespace {
constexpr char16_t Ctrl_D = 4;
}

Editor_Process::Editor_Process(All_Mode& owner, App_Record& state)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, true) {}

void Editor_Process::On_Handle_Key(char32_t key) {
   if (key != Ctrl_D) return;
   using Zem::Mode_Enum;
   State.Side_Mode = State.Current_Mode.load();
   State.Current_Mode = State.Modes[Zem::Pos(Mode_Enum::PLANNING)];
   State.Selected_Mode = Mode_Enum::PLANNING;
   // The console forwards the next key to the planning mode, which takes it
   // once it is awake.
   Release_Caller();
   State.Current_Mode.load()->Proc->Wake_Up(0);
   Go_Dormant();
}

}  // namespace Brackmoor
