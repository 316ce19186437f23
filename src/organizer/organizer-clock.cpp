/*
 * While dormant, the task blocks until a call arrives; once ticking, it waits at most one period
 * and draws the time if no call came. Start_Ticking, Stop_Ticking and Halt pass small lambdas
 * through Call, each setting a flag that Body reads before its next wait, so no flag changes in
 * the middle of a tick.
 */
#include "organizer/organizer-clock.hpp"

#include <string>

#include "organizer/organizer-process.hpp"
#include "runtime/calendar.hpp"
#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/terminal-mode.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/window-text.hpp"

namespace Brackmoor {

Clock_Process::Clock_Process(const Organizer_Screen& screen, Sources sources)
    : Task("organizer clock"), screen_(screen), sources_(std::move(sources)) {}

Clock_Process::~Clock_Process() {
   Finish();
}

void Clock_Process::Body() {
   auto any = [](Entry) { return true; };
   while (!halted_) {
      if (!ticking_) {
         Accept(any);
      } else if (!Accept(any, sources_.Period)) {
         Tick();
      }
   }
}

void Clock_Process::Tick() const {
   // A copy made under the geometry lock, so a wake-up that moves the window cannot change it
   // during the drawing.
   const Zem::Windows::Window_Record window = screen_.Clock_Snapshot();
   std::string time;
   try {
      time = Runtime::Calendar::Image(Runtime::Calendar::From_System(sources_.Now()));
   } catch (const Runtime::Error&) {
      return;  // a time the calendar cannot show: this tick writes nothing
   }
   Runtime::Terminal_Mode::Stop_Before_Drawing();
   const Runtime::Output_Hold hold;
   Zem::ANSI::Console::Save_Cursor_Position();
   // With 160 columns the time starts at column 160 / 4 - 10 = 30.
   Put_Fitted_Text(window, 1, window.Windows().Columns() / 4 - 10,
                   Zem::ANSI::Console::Color_Enum::WHITE, Runtime::Widen(time));
   Zem::ANSI::Console::Restore_Cursor_Position();
}

void Clock_Process::Start_Ticking() {
   Call(START_TICKING, [this] { ticking_ = true; });
}

void Clock_Process::Stop_Ticking() {
   Call(STOP_TICKING, [this] { ticking_ = false; });
}

void Clock_Process::Halt() {
   Call(HALT, [this] { halted_ = true; });
}

}  // namespace Brackmoor
