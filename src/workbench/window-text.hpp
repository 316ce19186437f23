#pragma once
// Text placed in a window and cut to it: the menu and the log view write
// texts that a small terminal cannot hold whole, and show what fits instead
// of refusing the whole drawing.

#include <string_view>

#include "terminal/windows.hpp"

namespace Brackmoor {

// The longest start of Text whose display width is at most Columns (a Tab
// counts 4, an escape sequence up to its "m" counts 0).
std::u16string_view Display_Prefix(std::u16string_view text, int columns);

// Writes Text at the relative position of the window's interior, as
// Put_Text_At (or Put_Bold_Text_At) does, cut at the interior's right edge
// and at the terminal's last column. A position outside the interior writes
// nothing. Returns whether anything was written.
bool Put_Fitted_Text(const Zem::Windows::Window_Record& window, int line, int column,
                     Zem::ANSI::Console::Color_Enum colour, std::u16string_view text,
                     bool bold = false);

}  // namespace Brackmoor
