/*
 * Turns a stream of terminal output into a grid of cells that tests can read back. Feed runs each
 * byte through a small state machine: text goes by way of the UTF-8 decoder to Put_Character,
 * control bytes go to Control, and a finished escape sequence goes to Execute_Sequence. These
 * share the cursor, the pending wrap and the pen, whose colours and attributes are copied into the
 * cells written next. State, parameters and decoder outlive a call, so a character or sequence may
 * be split between two writes. Positions count from 1, while the cells lie row after row in one
 * vector.
 */
#include "support/screen-grid.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "runtime/column-widths.hpp"

namespace Test_Support {

namespace {
// A cell's character as wide text: a pair beyond U+FFFF.
void Append_Character(std::u16string& text, char32_t c) {
   // The high surrogate must come first: U+1F600 becomes 0xD83D, then 0xDE00.
   if (c > 0xFFFF) {
      text += Runtime::High_Surrogate_Of(c);
      text += Runtime::Low_Surrogate_Of(c);
   } else {
      text += static_cast<char16_t>(c);
   }
}
}  // namespace

Screen_Grid::Screen_Grid(int lines, int columns, Output output)
    : lines_(lines),
      columns_(columns),
      cells_(static_cast<std::size_t>(lines * columns)),
      stand_in_(output == Output::Stand_In) {
   if (lines < 1 || columns < 1) throw std::invalid_argument("empty screen");
   // The sink replaced here is put back by the destructor, so grids that stand in at the same time
   // must end in the reverse order of their making.
   if (stand_in_) previous_ = Runtime::Set_Standard_Output(this);
}

Screen_Grid::~Screen_Grid() {
   if (stand_in_) Runtime::Set_Standard_Output(previous_);
}

const Screen_Grid::Cell& Screen_Grid::At(int line, int column) const {
   if (line < 1 || line > lines_ || column < 1 || column > columns_) {
      throw std::out_of_range("no such cell");
   }
   return cells_[static_cast<std::size_t>((line - 1) * columns_ + (column - 1))];
}

std::string Screen_Grid::Text(int line, int column, int count) const {
   std::u16string text;
   // A count that reaches past the right margin is cut there, but a line or first column outside
   // the grid makes At throw.
   for (int c = column; c < column + count && c <= columns_; ++c) {
      if (At(line, c).Char != Wide_Tail) Append_Character(text, At(line, c).Char);
   }
   return Runtime::Encode_UTF8(text);
}

std::string Screen_Grid::Row(int line) const {
   return Text(line, 1, columns_);
}

std::vector<std::string> Screen_Grid::Trimmed_Rows() const {
   std::vector<std::string> rows;
   for (int line = 1; line <= lines_; ++line) {
      std::string row = Row(line);
      // For a row of blanks only, the search gives npos, and npos + 1 wraps to 0, so the whole row
      // is erased.
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
   }
   return rows;
}

void Screen_Grid::Write(std::string_view bytes) {
   Feed(bytes);
}

void Screen_Grid::Feed(std::string_view bytes) {
   for (char byte : bytes) {
      switch (state_) {
         case State::Text: {
            // An ASCII byte also goes to the decoder while a sequence is open; otherwise a
            // truncated character would stay open and swallow bytes that come later.
            if (decoder_.In_Sequence() || static_cast<unsigned char>(byte) >= 0x80) {
               char32_t c;
               if (decoder_.Feed(static_cast<unsigned char>(byte), c)) Put_Character(c);
               if (decoder_.Has_Pending()) {
                  // The byte broke a sequence: it starts afresh, and may be ESC.
                  decoder_ = {};
                  // The state is still Text and the decoder is new, so the byte is judged as if
                  // nothing had preceded it: an ESC here starts an escape sequence.
                  Feed({&byte, 1});
               }
               break;
            }
            if (byte == '\x1b') {
               state_ = State::Escape;
            } else if (static_cast<unsigned char>(byte) < 0x20 || byte == '\x7f') {
               Control(byte);
            } else {
               Put_Character(static_cast<char16_t>(byte));
            }
            break;
         }
         case State::Escape:
            if (byte == '\x1b') {
               ++unknown_;  // the first ESC starts nothing; the second starts afresh
            } else if (byte == '[') {
               state_ = State::Sequence;
               parameters_.clear();
            } else {
               state_ = State::Text;
               if (byte == '7') {
                  // Only the position is saved, in the same two fields that ESC "[" "s" uses, so
                  // either form can restore what the other saved. The pen is not part of it.
                  saved_line_ = line_, saved_column_ = column_;
               } else if (byte == '8') {
                  line_ = saved_line_, column_ = saved_column_, wrap_pending_ = false;
               } else {
                  ++unknown_;
               }
            }
            break;
         case State::Sequence:
            if (byte == '\x1b') {
               // Bytes from 0x40 to 0x7e end a sequence. Digits, ";", "=" and "?" lie below that
               // range and are collected as parameters.
               state_ = State::Escape;  // a terminal drops the unfinished sequence
            } else if (byte >= 0x40 && byte <= 0x7e) {
               state_ = State::Text;
               Execute_Sequence(byte);
            } else {
               parameters_.push_back(byte);
            }
            break;
      }
   }
}

Screen_Grid::Cell& Screen_Grid::Cell_At(int line, int column) {
   return cells_[static_cast<std::size_t>((line - 1) * columns_ + (column - 1))];
}

// Call this before overwriting the cell, while its old character still tells whether it was half
// of a pair. With a wide character in columns 5 and 6, writing to 6 blanks 5, and writing to 5
// blanks 6. The given cell itself is left to the caller, and the blanked half keeps its colours.
void Screen_Grid::Break_Wide(int line, int column) {
   if (Cell_At(line, column).Char == Wide_Tail && column > 1) Cell_At(line, column - 1).Char = u' ';
   if (column < columns_ && Cell_At(line, column + 1).Char == Wide_Tail) {
      Cell_At(line, column + 1).Char = u' ';
   }
}

void Screen_Grid::Put_Character(char32_t c) {
   const int width = c < 0x80 ? 1 : Runtime::Column_Widths().Of(c);
   if (width == 0) {
      // It joins the character before the cursor: the cell just written,
      // or the one the cursor stands on while a wrap is pending. Nothing
      // stands before the first column.
      int column = wrap_pending_ ? column_ : column_ - 1;
      if (column < 1) return;
      // On the second half of a wide character the mark goes one cell further left, to the half
      // that holds the character.
      if (Cell_At(line_, column).Char == Wide_Tail && column > 1) --column;
      Append_Character(Cell_At(line_, column).Marks, c);
      return;
   }
   // A wide character that does not fit before the right margin goes to
   // the next line whole.
   if (wrap_pending_ || (width == 2 && column_ == columns_)) {
      wrap_pending_ = false;
      column_ = 1;
      Line_Feed();
   }
   for (int k = 0; k < width; ++k) Break_Wide(line_, column_ + k);
   // The pen's own Marks stay empty, so a new character never inherits marks from the one it
   // replaces.
   Cell cell = pen_;
   cell.Char = c;
   Cell_At(line_, column_) = cell;
   if (width == 2) {
      cell.Char = Wide_Tail;
      Cell_At(line_, column_ + 1) = cell;
   }
   // The test looks at the last column just filled. With 80 columns, a wide character at 79 fills
   // 79 and 80 and leaves the cursor on 80 with a wrap pending; a narrow one at 79 moves it to 80
   // with none.
   if (column_ + width - 1 == columns_) {
      column_ = columns_;
      wrap_pending_ = true;
   } else {
      column_ += width;
   }
}

// Moves down without touching the column, which the callers set to 1 themselves. On the last line
// the cursor stays and the contents move up instead: the top row is lost, and the new bottom row
// has default colours whatever the pen holds.
void Screen_Grid::Line_Feed() {
   if (line_ < lines_) {
      ++line_;
      return;
   }
   std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
   std::fill(cells_.end() - columns_, cells_.end(), Cell{});
}

void Screen_Grid::Control(char c) {
   switch (c) {
      case '\n':
         column_ = 1;
         wrap_pending_ = false;
         Line_Feed();
         break;
      case '\r':
         column_ = 1;
         wrap_pending_ = false;
         break;
      case '\b':
         if (column_ > 1) --column_;
         wrap_pending_ = false;
         break;
      case '\t':
         // Tab stops are 1, 9, 17 and so on: column 1 goes to 9, and column 9 to 17. With 80
         // columns, column 75 would give 81 and is held at 80. The cells passed over keep their
         // contents.
         column_ = std::min(columns_, ((column_ - 1) / 8 + 1) * 8 + 1);
         break;
      case '\a':
         ++bells_;
         break;
      default:
         break;
   }
}

// Gives the numeric field at an index counted from 0, or `absent` when the field is missing, empty
// or not a plain number. For "5;;7", index 1 is absent and index 2 is 7.
int Screen_Grid::Parameter(std::size_t index, int absent) const {
   std::size_t start = 0;
   for (std::size_t i = 0; i < index; ++i) {
      start = parameters_.find(';', start);
      if (start == std::string::npos) return absent;
      ++start;
   }
   std::size_t end = parameters_.find(';', start);
   // Without a further ";" `end` is npos, and substr cuts the oversized length to the end of the
   // string.
   std::string_view field = std::string_view(parameters_).substr(start, end - start);
   if (field.empty()) return absent;
   int value = 0;
   for (char digit : field) {
      if (digit < '0' || digit > '9') return absent;
      // The cap keeps a long run of digits from overflowing: the largest step is 100000 * 10 + 9,
      // which fits an int.
      value = std::min(value * 10 + (digit - '0'), 100000);
   }
   return value;
}

// Resets the columns from `first` to `last`, both included, to default blanks, not to the pen's
// background. Only the two ends can cut a wide character in half, so only they need Break_Wide.
void Screen_Grid::Erase(int line, int first, int last) {
   if (first > last) return;
   Break_Wide(line, first);
   Break_Wide(line, last);
   for (int c = first; c <= last; ++c) {
      cells_[static_cast<std::size_t>((line - 1) * columns_ + (c - 1))] = Cell{};
   }
}

void Screen_Grid::Execute_Sequence(char final) {
   // Private or mode sequences ("=7h", "?25l") change nothing the grid shows.
   if (!parameters_.empty() && (parameters_[0] == '=' || parameters_[0] == '?')) return;
   auto clamp_line = [&](int l) { return std::clamp(l, 1, lines_); };
   auto clamp_column = [&](int c) { return std::clamp(c, 1, columns_); };
   switch (final) {
      case 'H':
      case 'f':
         line_ = clamp_line(Parameter(0, 1));
         column_ = clamp_column(Parameter(1, 1));
         wrap_pending_ = false;
         break;
      case 'A':
         // A count of 0 moves by one, as a missing count does, and the move stops at the edge of
         // the screen.
         line_ = clamp_line(line_ - std::max(1, Parameter(0, 1)));
         break;
      case 'B':
         line_ = clamp_line(line_ + std::max(1, Parameter(0, 1)));
         break;
      case 'C':
         column_ = clamp_column(column_ + std::max(1, Parameter(0, 1)));
         break;
      case 'D':
         column_ = clamp_column(column_ - std::max(1, Parameter(0, 1)));
         break;
      case 'J': {
         int mode = Parameter(0, 0);
         // Erasing leaves the cursor where it is. Mode 0 clears from the cursor to the end, mode 1
         // from the start through the cursor, and any other mode the whole screen.
         if (mode == 0) {
            Erase(line_, column_, columns_);
            for (int l = line_ + 1; l <= lines_; ++l) Erase(l, 1, columns_);
         } else if (mode == 1) {
            for (int l = 1; l < line_; ++l) Erase(l, 1, columns_);
            Erase(line_, 1, column_);
         } else {
            for (int l = 1; l <= lines_; ++l) Erase(l, 1, columns_);
         }
         break;
      }
      case 'K': {
         int mode = Parameter(0, 0);
         if (mode == 0) Erase(line_, column_, columns_);
         if (mode == 1) Erase(line_, 1, column_);
         if (mode == 2) Erase(line_, 1, columns_);
         break;
      }
      case 'm':
         Select_Graphic_Rendition();
         break;
      case 's':
         saved_line_ = line_, saved_column_ = column_;
         break;
      case 'u':
         line_ = saved_line_, column_ = saved_column_, wrap_pending_ = false;
         break;
      default:
         ++unknown_;
         break;
   }
}

void Screen_Grid::Select_Graphic_Rendition() {
   // An empty parameter string still counts as one field, which reads as 0, so a bare "m" resets
   // the pen.
   const std::size_t count = std::count(parameters_.begin(), parameters_.end(), ';') + 1;
   // The colour that 38, 48 or 58 at `i` sets, its arguments taken: 5 and
   // an index, or 2 and red, green and blue.
   auto extended_colour = [&](std::size_t& i) {
      // Advancing the caller's index skips the arguments: in "38;5;196;1" the index moves from 0
      // to 2, and the loop goes on with 1, bold.
      const int kind = Parameter(++i, -1);
      if (kind == 5) return std::clamp(Parameter(++i, 0), 0, 255);
      if (kind == 2) {
         // The base keeps direct colours apart from indexes 0 to 255. For 255, 128, 0 the sum is
         // 0x1000000 + 0xFF0000 + 0x8000 = 0x1FF8000.
         int colour = Direct_Colour;
         for (int k = 0; k < 3; ++k)
            colour += std::clamp(Parameter(++i, 0), 0, 255) << (16 - 8 * k);
         return colour;
      }
      return Default_Colour;
   };
   // The codes that switch an attribute on, and the code that switches it off.
   struct Switch {
      int On;
      int Off;
      bool Cell::*Attribute;
   };
   static constexpr Switch Switches[] = {
       {1, 22, &Cell::Bold},        {2, 22, &Cell::Faint},      {3, 23, &Cell::Italic},
       {4, 24, &Cell::Underline},   {21, 24, &Cell::Underline}, {5, 25, &Cell::Blink},
       {6, 25, &Cell::Blink},       {7, 27, &Cell::Reversed},   {8, 28, &Cell::Concealed},
       {9, 29, &Cell::Crossed_Out},
   };
   for (std::size_t i = 0; i < count; ++i) {
      const int code = Parameter(i, 0);
      bool known = false;
      // The search does not stop at the first match, because 22 must switch off both Bold and
      // Faint.
      for (const Switch& s : Switches) {
         if (code == s.On || code == s.Off) {
            pen_.*s.Attribute = code == s.On;
            known = true;
         }
      }
      if (known) continue;
      if (code == 0) {
         pen_ = Cell{};
      } else if (code >= 30 && code <= 37) {
         pen_.Foreground = code - 30;
      } else if (code >= 90 && code <= 97) {
         pen_.Foreground = code - 90 + 8;
      } else if (code == 38) {
         pen_.Foreground = extended_colour(i);
      } else if (code == 39) {
         pen_.Foreground = Default_Colour;
      } else if (code >= 40 && code <= 47) {
         pen_.Background = code - 40;
      } else if (code >= 100 && code <= 107) {
         pen_.Background = code - 100 + 8;
      } else if (code == 48) {
         pen_.Background = extended_colour(i);
      } else if (code == 49) {
         pen_.Background = Default_Colour;
      } else {
         // Called only to move past the arguments; otherwise the 5 and 1 of "58;5;1" would switch
         // on blink and bold.
         if (code == 58) extended_colour(i);  // the underline's colour
         pen_.Other = true;
      }
   }
}

// Evens out the character and marks in a copy and leaves the rest to the defaulted comparison, so
// a field added to Cell is compared without a change here.
bool Screen_Grid::Cell::Same_Rendition(const Cell& other) const {
   Cell mine = *this;
   mine.Char = other.Char;
   mine.Marks = other.Marks;
   return mine == other;
}

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Screen_Grid.
void PrintTo(const Screen_Grid::Cell& cell, std::ostream* out) {
   *out << '"' << Runtime::Encode_UTF8(std::u16string(1, cell.Char) + cell.Marks) << '"'
        << " foreground " << cell.Foreground << " background " << cell.Background;
   const std::pair<bool, const char*> attributes[] = {
       {cell.Bold, "bold"},           {cell.Faint, "faint"},         {cell.Italic, "italic"},
       {cell.Underline, "underline"}, {cell.Blink, "blink"},         {cell.Reversed, "reversed"},
       {cell.Concealed, "concealed"}, {cell.Crossed_Out, "crossed"}, {cell.Other, "other"},
   };
   for (const auto& [on, name] : attributes) {
      if (on) *out << ' ' << name;
   }
}

}  // namespace Test_Support
