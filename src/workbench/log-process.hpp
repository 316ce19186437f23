#pragma once
// The log mode: how the user's time is shared among the fourteen activity
// kinds, one line per kind with its percentage and their total, in a bold
// window of the whole height and half the width. It draws at every wake-up
// and ignores every key.

#include "base/zem-logs.hpp"
#include "terminal/windows.hpp"
#include "workbench/mode-task.hpp"

namespace Zem::Rovane {

// Draws the window with its bold frame, then the reset; per kind NONE ..
// BANK on line n + 3 its name at column 2 in YELLOW and " : " with its
// percentage at column 15 in WHITE; 22 minus signs on line 17; "Total " on
// line 18 and the sum of the percentages at column 15 in GREEN. A percentage
// reads as a blank and the value with two decimals (" 12.50"). What the
// window cannot hold is cut off; the window itself must fit the terminal.
void Draw_Log_View(const Logs::Statistics_Array& Statistics, const Windows::Window_Record& Window);

}  // namespace Zem::Rovane

namespace Brackmoor {

class Log_Process final : public Mode_Task {
 public:
   Log_Process(All_Mode& owner, App_Record& state);

 private:
   // Places the window at the column (0 .. 339, else Constraint_Error) and
   // draws the view from the statistics, whether the mode was dormant or not.
   // A terminal too small to hold any window shows nothing.
   void On_Wake_Up(int column, bool was_active) override;

   Zem::Windows::Window_Record window_;
};

}  // namespace Brackmoor
