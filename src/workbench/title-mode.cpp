#include "workbench/title-mode.hpp"

#include "runtime/errors.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

Title_Mode::Title_Mode(All_Mode& owner, App_Record& state, bool starts_active, std::u16string title)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, starts_active), title_(std::move(title)) {}

Title_Mode::~Title_Mode() {
   Finish();
}

void Title_Mode::On_Wake_Up(int column, bool was_active) {
   if (column < 0 || column > 339) throw Runtime::Constraint_Error();
   if (was_active) return;
   Zem::ANSI::Console::Put(1, column + 1, title_);
}

}  // namespace Brackmoor
