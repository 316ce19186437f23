/*
 * Shows the activity statistics as a table of names and percentages with their total. A wake-up
 * first places the window by the terminal's size, then copies the shared statistics under their
 * lock, and draws from that copy.
 */
#include "workbench/log-process.hpp"

#include <mutex>
#include <string>

#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"
#include "workbench/window-text.hpp"
#include "workbench/workbench-state.hpp"

namespace Zem::Rovane {

namespace {
// Entry n names Statistics[n], so the order must match. Too few names would still compile and
// leave empty ones at the end.
const std::array<std::u16string, Logs::Log_Count> Log_Names{
    u"NONE",  u"ORGANIZER", u"COMPUTER", u"PLANNING", u"MAKEFILE", u"MANPAGE", u"PROJECT",
    u"HOWTO", u"HISTORY",   u"TEST",     u"MONEYBOX", u"ACTIVITY", u"STOCKS",  u"BANK"};

std::u16string Percent_Image(long hundredths) {
   return Runtime::Widen(Runtime::Image_Hundredths(hundredths));
}
}  // namespace

void Draw_Log_View(const Logs::Statistics_Array& Statistics, const Windows::Window_Record& Window) {
   using ANSI::Console::Color_Enum;
   using Brackmoor::Put_Fitted_Text;
   Window.Draw_Bold_And_Reset();
   long total = 0;
   for (std::size_t n = 0; n < Logs::Log_Count; ++n) {
      const int line = static_cast<int>(n) + 3;
      Put_Fitted_Text(Window, line, 2, Color_Enum::YELLOW, Log_Names[n]);
      Put_Fitted_Text(Window, line, 15, Color_Enum::WHITE,
                      u" : " + Percent_Image(Statistics[n].Percent));
      // Summed in hundredths and formatted once, so no rounding enters the total.
      total += Statistics[n].Percent;
   }
   Put_Fitted_Text(Window, 17, 2, Color_Enum::WHITE, std::u16string(22, u'-'));
   Put_Fitted_Text(Window, 18, 2, Color_Enum::WHITE, u"Total ");
   Put_Fitted_Text(Window, 18, 15, Color_Enum::GREEN, Percent_Image(total));
}

}  // namespace Zem::Rovane

namespace Brackmoor {

Log_Process::Log_Process(All_Mode& owner, App_Record& state)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, true), window_(state.Windows) {}

void Log_Process::On_Wake_Up(int column, bool /*was_active*/) {
   using Zem::ANSI::Console::Color_Enum;
   // Kept outside the try: the Constraint_Error of a bad column must reach the caller, not pass
   // for a small terminal.
   const int first = Screen_Column(column);
   try {
      window_.Initialize(1, first, State.Lines, State.Columns / 2, Color_Enum::BLUE,
                         Color_Enum::WHITE);
   } catch (const Runtime::Constraint_Error&) {
      return;  // a terminal too small for any window (under 2 lines or 10 columns)
   }
   Zem::Logs::Statistics_Array statistics;
   {
      // Held for the copy alone, so that terminal output does not keep other users of the
      // statistics waiting.
      std::lock_guard lock(State.Logs_Lock);
      statistics = State.Logs;
   }
   Zem::Rovane::Draw_Log_View(statistics, window_);
}

}  // namespace Brackmoor
