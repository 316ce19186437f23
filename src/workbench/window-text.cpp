/*
 * Tests a position against the window and the terminal, then writes the text cut to the room left
 * there.
 */
#include "workbench/window-text.hpp"

#include <string>

namespace Brackmoor {

bool Put_Fitted_Text(const Zem::Windows::Window_Record& window, int line, int column,
                     Zem::ANSI::Console::Color_Enum colour, std::u16string_view text, bool bold) {
   const auto& metrics = window.Metrics;
   const auto& windows = window.Windows();
   if (line < 1 || line > metrics.Height - 2 || line > windows.Max_Line()) return false;
   if (static_cast<long>(metrics.Line) + line > windows.Lines()) return false;
   if (column < 1 || column > windows.Max_Column()) return false;
   const long room = windows.ANSI_Windows().Room_At(metrics, column);
   if (room <= 0) return false;
   // The fitted view may point into this buffer, so it must outlive the write below.
   thread_local std::u16string scratch;
   std::u16string_view fitted = Zem::ANSI::Windows::Fitted_Text(text, room, scratch);
   if (bold) {
      window.Put_Bold_Text_At(line, column, colour, fitted);
   } else {
      window.Put_Text_At(line, column, colour, fitted);
   }
   return true;
}

}  // namespace Brackmoor
