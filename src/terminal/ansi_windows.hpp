#pragma once
// Framed windows drawn with plain characters: the window geometry, the frame
// with its blank interior and its "[X]" mark (normal and bold), text placed
// in a colour inside a window, and the display width of a text.
//
// The window layer is made once the terminal size is known:
//    const Zem::ANSI::Windows::Instance ANSI_Windows(lines, columns);
//    ANSI_Windows.Draw_Window(metrics);
// An instance never changes after it is built; any thread may draw through
// it at any time. Each frame line is assembled in scratch space of the
// drawing thread, so two threads drawing at once never spoil each other's
// lines; a whole frame, and a placed text with its colour and cursor move,
// are written under the output lock (Runtime::Output_Hold), so they never
// mix on the screen either.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/errors.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace Zem::ANSI::Windows {

using Console::Color_Enum;

// A window occupies lines Line .. Line + Height - 1 and columns
// Column .. Column + Width - 1, both frame lines and columns included. Its
// interior is relative lines 1 .. Height - 2 and relative columns
// 1 .. Width - 2, counted from the top frame line and the left frame column.
struct Metrics_Record {
   int Line = 0;
   int Column = 0;
   int Height = 0;
   int Width = 0;
   std::uint8_t Frame_Style = 0;  // row of Border_Characters
   Color_Enum Frame_Colour = Color_Enum::BLACK;
   Color_Enum Mark_Colour = Color_Enum::BLACK;
   bool operator==(const Metrics_Record&) const = default;
};

// Top-left, top-right, bottom-right and bottom-left corners, horizontal and
// vertical line, for frame styles 0 and 1.
inline constexpr std::array<std::array<char16_t, 6>, 2> Border_Characters{{
    {u'+', u'+', u'+', u'+', u'-', u'|'},
    {u'+', u'+', u'+', u'+', u'-', u'|'},
}};

// A window or a text that does not fit. The message names the check that
// failed ("zem-ansi-windows:155 instantiated at brackmoor:149").
struct Metric_Error : Runtime::Error {
   explicit Metric_Error(std::string message)
       : Runtime::Error("ANSI_WINDOWS.METRIC_ERROR", std::move(message)) {}
};

// The number of terminal columns a text takes, by the placement's rule: a
// Tab counts 4; an ESC and every character up to and including the next
// "m" count 0 (an ESC never followed by "m" makes the rest count 0); a
// character of no width (a combining mark, a zero-width character), which
// the terminal draws in the cell before it, counts 0; every other
// character counts 1, a character above U+FFFF (a surrogate pair) as
// itself. The placement's checks measure by it; it counts a wide character
// 1, so a text from a data file or from typing is fitted first
// (Fitted_Text).
int Display_Length(std::u16string_view text);

// A text from a data file or from typing as it may reach the terminal,
// fitting in Columns display columns. Only colour sequences (ESC "[",
// digits and ";", then "m") go through, taking no room. Every other
// control character shows as `cat -v` shows it, in columns like any text:
// "^[" for an ESC that starts no colour sequence, "^G" for the bell, "^?"
// for DEL, "M-^[" for a C1 character; a Tab shows as four blanks, the room
// it is counted at (a terminal would move it on to its next stop). So
// nothing in the text can move the cursor, retitle or reprogram the
// terminal, or reach past its room.
//
// Columns are counted as the terminal shows them: a wide or full-width
// character takes 2, a combining mark or zero-width character none, a
// character above U+FFFF (a surrogate pair) its own width; a lone
// surrogate shows as U+FFFD. A character of no width that the text starts
// with (after its colour sequences) stands on a no-break space, one column,
// so that the terminal never joins it to the cell left of the text. No room
// (Columns 0 or less) gives the empty text, whatever the text holds. A text
// that needs no change and fits comes back as it is. Of a wider one, built
// in Scratch, the characters up to the first that does not fit whole are
// kept, and every colour sequence of the whole text, so that a colour
// switched on is switched off again; the columns left that a wide
// character or a caret form cannot fill whole are blanks.
//
// The result also fits by Display_Length, so its placement never fails
// for its width: a text of many combining marks is cut where its
// characters, each counted 1 there, fill the room.
std::u16string_view Fitted_Text(std::u16string_view text, long columns, std::u16string& scratch);

// A text from a data file or from typing cut into rows of Columns display
// columns, each shown as Fitted_Text shows a text (a row's last columns
// that a wide character or caret form cannot fill whole are blanks, and it
// starts the next row; a character of no width that starts a row stands on
// a no-break space), handed to Put in order until Put returns false.
// A printable ASCII text is cut every Columns characters. Every row after
// the first starts with the colour sequences met so far, so that a colour
// goes on over the rows of its text; sequences met once a row is full
// open the next row, or close the last one.
void Fitted_Rows(std::u16string_view text, long columns,
                 const std::function<bool(std::u16string_view)>& put);

// The display columns the text takes as Fitted_Text shows it with room
// enough (the measure of a text written where no placement checks it).
long Columns_Shown(std::u16string_view text);

// Whether the text holds a colour sequence, which Fitted_Text lets through.
bool Holds_Colour(std::u16string_view text);

// Appends a data text to a line built of several texts, followed by the
// reset ESC "[0m" when it holds a colour sequence. Once the line is placed
// (the placement follows every reset with its own colour), what comes after
// the data text is drawn as it is after plain data: a date after a name, a
// prompt's "# " and the keys typed after it.
void Append_Data_Text(std::u16string& line, std::u16string_view text);

// The end of a text that a line showing its end keeps in Columns display
// columns: the most whole characters from its end whose Fitted_Text is all
// of them (Room_Needed at most Columns). Empty when there is no room.
std::u16string_view Fitting_End(std::u16string_view text, long columns);

// The least room in which Fitted_Text keeps the whole text: the columns it
// shows it in, or its length as Display_Length counts the shown
// characters, whichever is more.
long Room_Needed(std::u16string_view text);

class Instance {
 public:
   // The terminal size, each in 1..1024 (the reach of a cursor sequence);
   // Constraint_Error otherwise.
   Instance(int lines, int columns);

   int Lines() const { return lines_; }
   int Columns() const { return columns_; }

   static int Display_Length(std::u16string_view text) { return Windows::Display_Length(text); }

   // The display columns a text placed at the relative column of the
   // window's interior may take before it reaches the right frame or passes
   // the terminal's last column; 0 or less when there is no room.
   long Room_At(const Metrics_Record& window, int column) const;

   // Frame colour, bottom line, top line with its mark, side lines top to
   // bottom, then the mark's X again in the mark colour; one cursor
   // sequence and one text per line. Metric_Error, before anything is
   // written, when the window leaves the terminal, is narrower than 5 or
   // lower than 2 (checked in that order). No reset is written at the end.
   void Draw_Window(const Metrics_Record& window) const;
   // The same in the bold colours of Set_Bold_Foreground.
   void Draw_Bold_Window(const Metrics_Record& window) const;

   // Writes the text in the colour at the relative position of the
   // window's interior, unchanged (its escape sequences take effect, nothing
   // is clipped). A text that holds an escape sequence is followed by the
   // reset ESC "[0m" and the colour again, in the same write, so that what
   // it switched on ends with it; every reset inside it (a colour sequence
   // of zero or empty parameters only) is followed by the colour too. Constraint_Error when the
   // position is off the terminal or the text is wider than the terminal; then Metric_Error when
   // the text runs past the terminal's last column, or does not lie in the interior.
   void Put_Text_At(const Metrics_Record& window, int line, int column, Color_Enum colour,
                    std::u16string_view text) const;
   // Column 1.
   void Put_Text_At(const Metrics_Record& window, int line, Color_Enum colour,
                    std::u16string_view text) const {
      Put_Text_At(window, line, 1, colour, text);
   }
   // The same placement in the bold colour of Set_Bold_Foreground.
   void Put_Bold_Text_At(const Metrics_Record& window, int line, int column, Color_Enum colour,
                         std::u16string_view text) const;

 private:
   void Draw(const Metrics_Record& window, bool bold) const;
   void Place(const Metrics_Record& window, int line, int column, Color_Enum colour,
              std::u16string_view text, bool bold) const;

   int lines_;
   int columns_;
   // Border_Characters as UTF-8, by frame style and position.
   std::array<std::array<std::string, 6>, 2> border_bytes_;
};

}  // namespace Zem::ANSI::Windows
