/*
 * Draws the mode's title on a wake-up that finds the mode inactive; when it was already active,
 * the title is not drawn again.
 */
#include "workbench/title-mode.hpp"

#include "workbench/workbench-state.hpp"

namespace Brackmoor {

Title_Mode::Title_Mode(All_Mode& owner, App_Record& state, bool starts_active, std::u16string title)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, starts_active), title_(std::move(title)) {}

void Title_Mode::On_Wake_Up(int column, bool was_active) {
   const int first = Screen_Column(column);
   if (was_active) return;
   Draw_Title(first, title_);
}

}  // namespace Brackmoor
