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

// The number of terminal columns a text takes: a Tab counts 4; an ESC and
// every character up to and including the next "m" count 0 (an ESC never
// followed by "m" makes the rest count 0); every other character counts 1.
int Display_Length(std::u16string_view text);

// A text as it fits in Columns display columns, counted as Display_Length
// counts them. A text that fits comes back as it is. Of a wider one, built
// in Scratch, the characters up to the first that does not fit are kept,
// and every escape sequence of the whole text, so that a colour switched on
// is switched off again; each Tab kept becomes four blanks, the room it was
// counted at (a terminal moves a Tab on to its next stop, which may lie
// further). A surrogate pair is kept or left out whole.
std::u16string_view Fitted_Text(std::u16string_view text, long columns, std::u16string& scratch);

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
   // is clipped). Constraint_Error when the position is off the terminal or
   // the text is wider than the terminal; then Metric_Error when the text
   // runs past the terminal's last column, or does not lie in the interior.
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
