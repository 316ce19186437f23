#pragma once
// One page of a wide-string set laid into a window: the organizer and the
// projects manager show their texts with it, page by page.

#include "base/zem-strings.hpp"
#include "terminal/windows.hpp"

namespace Zem::Rovane {

struct Text_Page_Record {
   bool Done = false;  // the page was laid out; false when the drawing was abandoned
   int Rows = 0;       // window rows the page used, blank rows included; 0 when not Done
};

// Writes the lines of Text after the first Offset ones, from the first row
// inside Window's frame downwards, each row with Put_Text_At at column 1 in
// WHITE. It examines at most as many lines as the window has rows (Height
// - 2). Trailing blanks of a line are dropped; the rest is measured and
// shown as data texts are (Zem::ANSI::Windows::Fitted_Rows): in display
// columns, only colour sequences reaching the terminal, other control
// characters in caret form, a Tab as four blanks. An empty line, one that
// is only colour sequences, and one at least as wide as the whole page
// take one blank row and are not written. A line wider than a row (Width -
// 3 display columns) goes on over the following rows, cut every row width
// of display columns: a colour sequence or a wide character is never split,
// and every row after the first starts again with the colour sequences met
// before it (a colour goes on over the rows of its text). The page
// ends when its rows are used up, even in the middle of a line. Nothing else
// is drawn: neither the frame nor the rows left blank.
// Constraint_Error, before anything is drawn, for a window lower than 3 or
// an Offset outside 0 .. Strings::Position_Last. Any failure while writing
// (a row the window refuses) ends the drawing where it is, the rows written
// staying on the screen, and gives Done = false and Rows = 0.
Text_Page_Record Draw_Text_Page(const Strings::Wide_String_Set& Text,
                                const Windows::Window_Record& Window, int Offset);

}  // namespace Zem::Rovane
