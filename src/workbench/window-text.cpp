#include "workbench/window-text.hpp"

#include <algorithm>

namespace Brackmoor {

std::u16string_view Display_Prefix(std::u16string_view text, int columns) {
   long width = 0;
   bool in_escape = false;
   for (std::size_t i = 0; i < text.size(); ++i) {
      char16_t c = text[i];
      if (in_escape) {
         if (c == u'm') in_escape = false;
         continue;
      }
      if (c == u'\x1b') {
         in_escape = true;
         continue;
      }
      long step = c == u'\t' ? 4 : 1;
      if (width + step > columns) return text.substr(0, i);
      width += step;
   }
   return text;
}

bool Put_Fitted_Text(const Zem::Windows::Window_Record& window, int line, int column,
                     Zem::ANSI::Console::Color_Enum colour, std::u16string_view text, bool bold) {
   const auto& metrics = window.Metrics;
   const auto& windows = window.Windows();
   if (line < 1 || line > metrics.Height - 2 || line > windows.Max_Line()) return false;
   if (static_cast<long>(metrics.Line) + line > windows.Lines()) return false;
   if (column < 1 || column > windows.Max_Column()) return false;
   // The last column a text may reach: the interior's, and the terminal's.
   long room = std::min<long>(static_cast<long>(metrics.Width) - 1 - column,
                              static_cast<long>(windows.Columns()) - metrics.Column - column + 1);
   if (room <= 0) return false;
   std::u16string_view fitted = Display_Prefix(text, static_cast<int>(std::min<long>(room, 1024)));
   if (bold) {
      window.Put_Bold_Text_At(line, column, colour, fitted);
   } else {
      window.Put_Text_At(line, column, colour, fitted);
   }
   return true;
}

}  // namespace Brackmoor
