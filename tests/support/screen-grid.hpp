#pragma once
// A small terminal that interprets what the program writes, so that tests
// can assert on what a person would see: characters with their colours at
// each line and column. It understands text (UTF-8, with the right-margin
// wrap and scrolling of an xterm), line feed (as carriage return and line
// feed, like a terminal with output post-processing), carriage return,
// backspace, tab, bell, and the sequences ESC "[" ... "H" (and "f"), "J",
// "K", "m", "A" to "D", "s", "u", ESC "7" and ESC "8". Other sequences are
// consumed and ignored; `Unknown_Sequences` counts them. An ESC inside a
// sequence drops the unfinished sequence and starts a new one, as a
// terminal does. "m" keeps every rendition a text may switch on: colours
// (eight, bright, 256 and direct), bold, faint, italic, underline, blink,
// reverse, conceal and crossed out, and any other code as Other until a
// reset. A wide character takes two cells, the second holding Wide_Tail;
// a combining mark or other character of no width takes none and joins
// the cell before the cursor, as a terminal joins it, whatever that cell
// holds (a frame character too): the cell's Marks. Widths are those the
// program itself counts with (the C library's Unicode data), a character
// beyond U+FFFF one cell's character too.
//
// While it lives it stands in for standard output, unless told otherwise.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"

namespace Test_Support {

class Screen_Grid final : public Runtime::Sink {
 public:
   static constexpr int Default_Colour = -1;
   // The second cell of a wide character; Text and Row leave it out.
   static constexpr char32_t Wide_Tail = 0;

   // A colour set by 38;2 or 48;2: Direct_Colour plus its red, green and
   // blue, eight bits each.
   static constexpr int Direct_Colour = 0x1000000;

   struct Cell {
      char32_t Char = U' ';
      // 0..7 as set by 30..37 (40..47), 8..15 by 90..97 (100..107), 0..255
      // by 38;5 (48;5), Direct_Colour and more by 38;2 (48;2).
      int Foreground = Default_Colour;
      int Background = Default_Colour;
      bool Bold = false;
      bool Faint = false;
      bool Italic = false;
      bool Underline = false;
      bool Blink = false;
      bool Reversed = false;
      bool Concealed = false;
      bool Crossed_Out = false;
      bool Other = false;  // a rendition code the grid does not tell apart
      // Characters of no width joined to this one; Text and Row leave them out.
      std::u16string Marks;
      bool operator==(const Cell&) const = default;
      // The same rendition: every field but the character and its marks.
      bool Same_Rendition(const Cell& other) const;
   };

   enum class Output { Stand_In, Apart };

   Screen_Grid(int lines, int columns, Output output = Output::Stand_In);
   ~Screen_Grid() override;
   Screen_Grid(const Screen_Grid&) = delete;
   Screen_Grid& operator=(const Screen_Grid&) = delete;

   void Write(std::string_view bytes) override;  // the same as Feed
   void Feed(std::string_view bytes);

   int Lines() const { return lines_; }
   int Columns() const { return columns_; }
   // Lines and columns count from 1, as on the terminal.
   const Cell& At(int line, int column) const;
   // The characters of a line as UTF-8, trailing blanks kept.
   std::string Row(int line) const;
   // Characters from a column on, for `count` columns.
   std::string Text(int line, int column, int count) const;
   // Every row, trailing blanks dropped: convenient for whole-screen goldens.
   std::vector<std::string> Trimmed_Rows() const;
   int Cursor_Line() const { return line_; }
   int Cursor_Column() const { return column_; }
   int Bells() const { return bells_; }
   int Unknown_Sequences() const { return unknown_; }

 private:
   void Put_Character(char32_t c);
   Cell& Cell_At(int line, int column);
   // Blanks what is left of a wide character when one of its cells is
   // written over, as a terminal does.
   void Break_Wide(int line, int column);
   void Control(char c);
   void Execute_Sequence(char final);
   void Select_Graphic_Rendition();
   void Erase(int line, int first, int last);
   void Line_Feed();
   int Parameter(std::size_t index, int absent) const;

   int lines_;
   int columns_;
   std::vector<Cell> cells_;
   int line_ = 1;
   int column_ = 1;
   bool wrap_pending_ = false;
   int saved_line_ = 1;
   int saved_column_ = 1;
   Cell pen_;  // attributes of the next character written
   int bells_ = 0;
   int unknown_ = 0;

   enum class State { Text, Escape, Sequence } state_ = State::Text;
   std::string parameters_;  // between ESC "[" and the final character
   Runtime::UTF8_Decoder decoder_;

   bool stand_in_;
   Runtime::Sink* previous_ = nullptr;
};

// A cell as test failures show it: its character and what is switched on.
void PrintTo(const Screen_Grid::Cell& cell, std::ostream* out);

}  // namespace Test_Support
