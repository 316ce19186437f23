#pragma once
// Text placed in a window and cut to it: every text a mode draws from a data
// file or from what the user typed goes through here, so that a text too
// wide for its window shows what fits instead of refusing the drawing.

#include <string_view>

#include "terminal/windows.hpp"

namespace Brackmoor {

// Writes Text at the relative position of the window's interior, as
// Put_Text_At (or Put_Bold_Text_At) does, cut at the interior's right edge
// and at the terminal's last column as Zem::ANSI::Windows::Fitted_Text cuts
// (a text that fits is written as it is). A position outside the interior
// writes nothing. Returns whether anything was written.
bool Put_Fitted_Text(const Zem::Windows::Window_Record& window, int line, int column,
                     Zem::ANSI::Console::Color_Enum colour, std::u16string_view text,
                     bool bold = false);

}  // namespace Brackmoor
