#include "terminal/ansi_windows.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "runtime/column-widths.hpp"
#include "runtime/output.hpp"
#include "runtime/shown-cells.hpp"
#include "runtime/text-scan.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/console-output.hpp"

namespace Zem::ANSI::Windows {

namespace {

struct Check_Messages {
   const char* Outside_Terminal;
   const char* Too_Narrow;
   const char* Too_Low;
};

constexpr Check_Messages Frame_Messages{
    "zem-ansi-windows:155 instantiated at brackmoor:149",
    "zem-ansi-windows:158 instantiated at brackmoor:149",
    "zem-ansi-windows:161 instantiated at brackmoor:149",
};
constexpr Check_Messages Bold_Frame_Messages{
    "zem-ansi-windows:239 instantiated at brackmoor:149",
    "zem-ansi-windows:242 instantiated at brackmoor:149",
    "zem-ansi-windows:245 instantiated at brackmoor:149",
};

struct Text_Messages {
   const char* Past_Last_Column;
   const char* Outside_Interior;
};

constexpr Text_Messages Plain_Text_Messages{
    "zem-ansi-windows:330 instantiated at brackmoor:149",
    "zem-ansi-windows:333 instantiated at brackmoor:149",
};
constexpr Text_Messages Bold_Text_Messages{
    "zem-ansi-windows:351 instantiated at brackmoor:149",
    "zem-ansi-windows:354 instantiated at brackmoor:149",
};

enum Border : std::size_t { Top_Left, Top_Right, Bottom_Right, Bottom_Left, Horizontal, Vertical };

// A frame line being assembled, as UTF-8, in scratch space of this thread.
class Frame_Line {
 public:
   explicit Frame_Line(std::size_t capacity) {
      thread_local std::string scratch;
      if (scratch.size() < capacity) scratch.resize(capacity);
      start_ = scratch.data();
      end_ = start_;
   }
   void Add(std::string_view bytes) {
      std::memcpy(end_, bytes.data(), bytes.size());
      end_ += bytes.size();
   }
   void Repeat(std::string_view bytes, long count) {
      if (bytes.size() == 1) {
         std::memset(end_, bytes[0], static_cast<std::size_t>(count));
         end_ += count;
         return;
      }
      for (long i = 0; i < count; ++i) Add(bytes);
   }
   std::string_view View() const { return {start_, static_cast<std::size_t>(end_ - start_)}; }

 private:
   char* start_;
   char* end_;
};

// Ends every attribute and colour in force.
constexpr std::string_view Attributes_Off = "\x1b[0m";
constexpr std::u16string_view Reset_Sequence = u"\x1b[0m";

// Appends the encoded text, with the colour after every reset in it: a
// colour sequence whose parameters are all zero or empty (ESC "[m",
// ESC "[0m", ESC "[00m"). Returns whether the text ends with such a reset.
bool Append_Colour_After_Resets(std::string& bytes, std::string_view text,
                                std::string_view colour) {
   std::size_t from = 0;
   for (std::size_t at = text.find("\x1b["); at != std::string_view::npos;
        at = text.find("\x1b[", at + 1)) {
      std::size_t end = at + 2;
      bool reset = true;
      while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) {
         reset = reset && (text[end] == '0' || text[end] == ';');
         ++end;
      }
      if (end == text.size() || text[end] != 'm' || !reset) continue;
      bytes.append(text.substr(from, end + 1 - from));
      bytes.append(colour);
      from = end + 1;
   }
   bytes.append(text.substr(from));
   return from == text.size();
}

void Check_Colour(Color_Enum colour) {
   if (Pos(colour) >= Count<Color_Enum>) throw Runtime::Constraint_Error();
}

}  // namespace

int Display_Length(std::u16string_view text) {
   const char16_t* in = text.data();
   const char16_t* const end = in + text.size();
   Runtime::Escape_Scanner escapes(end);
   Runtime::Lazy_Column_Widths widths;
   long length = 0;
   while (in < end) {
      // Ordinary characters count 1 each, one of no width 0; a Tab counts
      // 4; an escape stretch counts 0.
      const std::size_t run = Runtime::Printable_Prefix(in, static_cast<std::size_t>(end - in));
      length += static_cast<long>(run);
      in += run;
      if (in == end) break;
      if (*in == u'\x1b') {
         in += escapes.Scan(in).Length;
         continue;
      }
      if (*in == u'\t') {
         length += 4;
      } else {
         // A surrogate pair is one character, above U+FFFF; a lone half
         // counts as one.
         if (Runtime::Is_High_Surrogate(*in) && in + 1 < end && Runtime::Is_Low_Surrogate(in[1])) {
            length += widths.Count(Runtime::Pair_Code_Point(in[0], in[1]));
            ++in;
         } else {
            length += widths.Count(*in);
         }
      }
      ++in;
   }
   return static_cast<int>(length);
}

namespace {

using Runtime::Shown_Cells::Piece;
using Runtime::Shown_Cells::Walk;

using Runtime::Shown_Cells::Base;

// How much of a row the fitting has filled, by both of its measures.
struct Filled {
   long Columns = 0;
   long Length = 0;
};

// The fitting's one walk: lays the pieces of a text (Walk) into rows of
// Room columns. Two measures must stay within the room: the display
// columns the terminal shows, and Display_Length, by which the placement
// checks. A run is cut where the row is full and goes on in the next row;
// any other piece that does not fit whole shows blanks in the columns it
// would have begun to fill, so that nothing drawn there before stays beside
// half a character, and opens the next row. A piece wider than a whole row
// shows as the blanks that fill one. A piece of no width (a combining mark,
// a zero-width character) that would start a row stands on a base of its
// own, a no-break space one column wide: the terminal would join it to the
// cell before the row, a window's frame or a neighbour's character.
//
// Rows takes what the rows show and says whether to go on:
//    bool Show(std::u16string_view text, bool own)   own: the text's own characters
//    bool Blanks(long count)
//    bool Next_Row()          the row is full and a piece is still to be shown
//    void Colour(std::u16string_view sequence, bool row_full)
// Once one of them has said no, no more piece is shown; the colour
// sequences after that still reach Colour when Rows::Colours_To_The_End.
// Returns how much of the last row was filled.
template <typename Rows>
Filled Fit(std::u16string_view text, long room, Rows& rows) {
   Filled used;
   bool showing = true;
   auto stop = [&showing] {
      showing = false;
      return Rows::Colours_To_The_End;
   };
   auto next_row = [&] {
      used = {};
      return rows.Next_Row();
   };
   auto add = [&used](long columns, long length) {
      used.Columns += columns;
      used.Length += length;
   };
   Walk(
       text,
       [&](Piece piece) {
          if (!showing) return true;  // on, for the colour sequences
          if (piece.Run) {
             for (;;) {
                const long kept = std::min({piece.Length, room - used.Columns, room - used.Length});
                if (kept > 0) {
                   if (!rows.Show(piece.Text.substr(0, static_cast<std::size_t>(kept)),
                                  piece.Own)) {
                      return stop();
                   }
                   add(kept, kept);
                   piece.Text.remove_prefix(static_cast<std::size_t>(kept));
                   piece.Length -= kept;
                }
                if (piece.Text.empty()) return true;
                if (!next_row()) return stop();
             }
          }
          char16_t on_base[3] = {Base};
          for (;;) {
             Piece shown = piece;
             if (piece.Columns == 0 && used.Columns == 0) {
                std::copy(piece.Text.begin(), piece.Text.end(), on_base + 1);
                shown = Piece{{on_base, piece.Text.size() + 1}, 1, piece.Length + 1, false, false};
             }
             const long columns_left = room - used.Columns;
             const long length_left = room - used.Length;
             if (shown.Columns <= columns_left && shown.Length <= length_left) {
                if (!rows.Show(shown.Text, shown.Own)) return stop();
                add(shown.Columns, shown.Length);
                return true;
             }
             const bool empty_row = used.Columns == 0 && used.Length == 0;
             const long blanks = std::min({shown.Columns, columns_left, length_left});
             if (blanks > 0) {
                if (!rows.Blanks(blanks)) return stop();
                add(blanks, blanks);
             }
             if (empty_row) return true;
             if (!next_row()) return stop();
          }
       },
       [&](std::u16string_view sequence) {
          rows.Colour(sequence, used.Columns == room || used.Length == room);
       });
   return used;
}

// One row that nothing fills: the room a text needs.
struct Measure {
   static constexpr bool Colours_To_The_End = false;
   bool Show(std::u16string_view, bool) { return true; }
   bool Blanks(long) { return true; }
   bool Next_Row() { return true; }
   void Colour(std::u16string_view, bool) {}
};

// Whether the text is its own characters only and fits in one row.
struct As_It_Is {
   static constexpr bool Colours_To_The_End = false;
   bool Show(std::u16string_view, bool own) { return Whole = own; }
   bool Blanks(long) { return Whole = false; }
   bool Next_Row() { return Whole = false; }
   void Colour(std::u16string_view, bool) {}
   bool Whole = true;
};

// What the rows show, laid into the row being filled.
struct Row_Text {
   bool Show(std::u16string_view shown, bool) {
      Row.append(shown);
      return true;
   }
   bool Blanks(long count) {
      Row.append(static_cast<std::size_t>(count), u' ');
      return true;
   }
   std::u16string& Row;
};

// The first row, and every colour sequence of the whole text, so that a
// colour switched on is switched off again.
struct One_Row : Row_Text {
   static constexpr bool Colours_To_The_End = true;
   bool Next_Row() { return false; }
   void Colour(std::u16string_view sequence, bool) { Row.append(sequence); }
};

// Each row handed to Put, every row after the first opened by the colour
// sequences met so far.
struct Put_Rows : Row_Text {
   static constexpr bool Colours_To_The_End = false;
   Put_Rows(std::u16string& row, const std::function<bool(std::u16string_view)>& put)
       : Row_Text{row}, Put(put) {}
   bool Next_Row() {
      Stopped = !Put(Row);
      Row = In_Force;
      Held.clear();
      return !Stopped;
   }
   void Colour(std::u16string_view sequence, bool row_full) {
      (row_full ? Held : Row).append(sequence);
      In_Force.append(sequence);
   }
   const std::function<bool(std::u16string_view)>& Put;
   std::u16string In_Force;  // every colour sequence of the text so far
   // Sequences met once the row is full: they open the next row, or close
   // the last one.
   std::u16string Held;
   bool Stopped = false;
};

}  // namespace

long Room_Needed(std::u16string_view text) {
   Measure measure;
   const Filled used = Fit(text, std::numeric_limits<long>::max(), measure);
   return std::max(used.Columns, used.Length);
}

long Columns_Shown(std::u16string_view text) {
   Measure measure;
   return Fit(text, std::numeric_limits<long>::max(), measure).Columns;
}

bool Holds_Colour(std::u16string_view text) {
   Runtime::Escape_Scanner escapes(text.data() + text.size());
   for (std::size_t at = text.find(u'\x1b'); at != std::u16string_view::npos;) {
      const Runtime::Escape_Stretch stretch = escapes.Scan(text.data() + at);
      if (stretch.Colour) return true;
      // Any other ESC shows in caret form, and what follows it is read on
      // (a colour sequence among it included), as the fitting reads it.
      at = text.find(u'\x1b', at + 1);
   }
   return false;
}

void Append_Data_Text(std::u16string& line, std::u16string_view text) {
   line += text;
   if (Holds_Colour(text)) line += Reset_Sequence;
}

std::u16string_view Fitting_End(std::u16string_view text, long columns) {
   if (columns <= 0) return {};
   if (Room_Needed(text) <= columns) return text;
   // Whole characters taken from the end while their columns fit, an ESC
   // counted as its caret form: at most what fits.
   Runtime::Lazy_Column_Widths widths;
   std::size_t first = text.size();
   long used = 0;
   while (first > 0) {
      const std::size_t units = Runtime::Last_Character_Length(text, first);
      const char16_t c = text[first - units];
      long width = 1;
      if (units == 2) {
         width = widths.Of(Runtime::Pair_Code_Point(c, text[first - 1]));
      } else if (c == u'\t') {
         width = 4;
      } else if (Runtime::Is_Control(c)) {
         width = c >= 0x80 ? 4 : 2;
      } else if (!Runtime::Is_High_Surrogate(c) && !Runtime::Is_Low_Surrogate(c)) {
         width = widths.Of(c);
      }
      if (used + width > columns) break;
      used += width;
      first -= units;
   }
   // A character of no width at the start stands on a base, and the
   // placement's measure counts such characters too: characters leave the
   // start until the fitting keeps the rest whole.
   while (first < text.size() && Room_Needed(text.substr(first)) > columns) {
      first += Runtime::Character_Length(text, first);
   }
   return text.substr(first);
}

std::u16string_view Fitted_Text(std::u16string_view text, long columns, std::u16string& scratch) {
   // No room shows nothing, not even a character of no width.
   if (columns <= 0) return {};
   const long room = columns;
   // A text that needs no change comes back as it is, with nothing copied.
   As_It_Is check;
   Fit(text, room, check);
   if (check.Whole) return text;
   scratch.clear();
   One_Row row{{scratch}};
   Fit(text, room, row);
   return scratch;
}

void Fitted_Rows(std::u16string_view text, long columns,
                 const std::function<bool(std::u16string_view)>& put) {
   std::u16string row;
   Put_Rows rows(row, put);
   Fit(text, std::max(columns, 1L), rows);
   if (rows.Stopped) return;
   rows.Row += rows.Held;
   if (!rows.Row.empty()) put(rows.Row);
}

Instance::Instance(int lines, int columns) : lines_(lines), columns_(columns) {
   if (lines < 1 || lines > 1024 || columns < 1 || columns > 1024) {
      throw Runtime::Constraint_Error();
   }
   for (std::size_t style = 0; style < Border_Characters.size(); ++style) {
      for (std::size_t k = 0; k < 6; ++k) {
         border_bytes_[style][k] = Runtime::Encode_UTF8(Border_Characters[style][k]);
      }
   }
}

long Instance::Room_At(const Metrics_Record& window, int column) const {
   return std::min(static_cast<long>(window.Width) - 1 - column,
                   static_cast<long>(columns_) - window.Column - column + 1);
}

void Instance::Draw_Window(const Metrics_Record& window) const {
   Draw(window, false);
}

void Instance::Draw_Bold_Window(const Metrics_Record& window) const {
   Draw(window, true);
}

void Instance::Draw(const Metrics_Record& window, bool bold) const {
   const Check_Messages& messages = bold ? Bold_Frame_Messages : Frame_Messages;
   // Wide arithmetic, so that no sum of two fields can overflow.
   const long line = window.Line;
   const long column = window.Column;
   const long height = window.Height;
   const long width = window.Width;
   if (column < 1 || column + width - 1 > columns_ || line < 1 || line + height - 1 > lines_) {
      throw Metric_Error(messages.Outside_Terminal);
   }
   if (width < 5) throw Metric_Error(messages.Too_Narrow);
   if (height < 2) throw Metric_Error(messages.Too_Low);
   if (window.Frame_Style >= border_bytes_.size()) throw Runtime::Constraint_Error();
   Check_Colour(window.Frame_Colour);
   Check_Colour(window.Mark_Colour);

   const auto& border = border_bytes_[window.Frame_Style];
   std::size_t widest = 0;
   for (const std::string& bytes : border) widest = std::max(widest, bytes.size());
   auto set_colour = [bold](Color_Enum colour) {
      bold ? Console::Set_Bold_Foreground(colour) : Console::Set_Foreground(colour);
   };
   Runtime::Sink& out = Runtime::Standard_Output();
   const Runtime::Output_Hold hold;  // the whole frame is one placement
   auto write_line = [&](long at, const Frame_Line& text) {
      out.Write(Terminal::Cursor_Sequence(static_cast<int>(at), window.Column).View());
      out.Write(text.View());
   };

   set_colour(window.Frame_Colour);
   {
      Frame_Line bottom(static_cast<std::size_t>(width) * widest);
      bottom.Add(border[Bottom_Left]);
      bottom.Repeat(border[Horizontal], width - 2);
      bottom.Add(border[Bottom_Right]);
      write_line(line + height - 1, bottom);
   }
   {
      Frame_Line top(static_cast<std::size_t>(width) * widest);
      top.Add(border[Top_Left]);
      top.Repeat(border[Horizontal], width - 5);
      top.Add("[X]");
      top.Add(border[Top_Right]);
      write_line(line, top);
   }
   if (height > 2) {
      Frame_Line side(static_cast<std::size_t>(width) * widest);
      side.Add(border[Vertical]);
      side.Repeat(" ", width - 2);
      side.Add(border[Vertical]);
      for (long at = line + 1; at <= line + height - 2; ++at) write_line(at, side);
   }
   set_colour(window.Mark_Colour);
   out.Write(Terminal::Cursor_Sequence(window.Line, static_cast<int>(column + width - 3)).View());
   out.Write("X");
}

void Instance::Put_Text_At(const Metrics_Record& window, int line, int column, Color_Enum colour,
                           std::u16string_view text) const {
   Place(window, line, column, colour, text, false);
}

void Instance::Put_Bold_Text_At(const Metrics_Record& window, int line, int column,
                                Color_Enum colour, std::u16string_view text) const {
   Place(window, line, column, colour, text, true);
}

void Instance::Place(const Metrics_Record& window, int line, int column, Color_Enum colour,
                     std::u16string_view text, bool bold) const {
   const Text_Messages& messages = bold ? Bold_Text_Messages : Plain_Text_Messages;
   // Encoded and measured in one pass; the bytes wait in scratch space of
   // this thread until the checks have passed.
   const Terminal::Encoded_Text encoded = Terminal::Encode_Text(text);
   const long length = encoded.Display_Length;
   const long at_line = static_cast<long>(window.Line) + line;
   const long at_column = static_cast<long>(window.Column) + column;
   if (at_line < 1 || at_line > lines_ || at_column < 1 || at_column > columns_ ||
       length > columns_) {
      throw Runtime::Constraint_Error();
   }
   if (at_column + length - 1 > columns_) throw Metric_Error(messages.Past_Last_Column);
   if (column <= 0 || column + length - 1 >= static_cast<long>(window.Width) - 1 || line <= 0 ||
       line >= static_cast<long>(window.Height) - 1) {
      throw Metric_Error(messages.Outside_Interior);
   }
   const std::string_view colour_sequence = Console::Foreground_Sequence(colour, bold);
   const Terminal::Sequence cursor =
       Terminal::Cursor_Sequence(static_cast<int>(at_line), static_cast<int>(at_column));
   // Colour, cursor and text go together, in one write.
   const Runtime::Output_Hold hold;
   if (!encoded.Escapes) {
      Runtime::Standard_Output().Write_Parts({colour_sequence, cursor.View(), encoded.Bytes});
      return;
   }
   // What the text switched on ends with it, whether or not it switches it
   // off itself (a text cut short may have lost its own reset): the reset,
   // then this placement's colour again, in the same write, so that the
   // next frame or text is drawn as if the text had carried nothing. A
   // reset inside the text (a data text's own, or the one that ends a data
   // text inside a line built of several) is followed by the colour too, so
   // that what comes after it is drawn as with plain data.
   thread_local std::string bytes;
   bytes.assign(colour_sequence);
   bytes += cursor.View();
   if (!Append_Colour_After_Resets(bytes, encoded.Bytes, colour_sequence)) {
      bytes += Attributes_Off;
      bytes += colour_sequence;
   }
   Runtime::Standard_Output().Write(bytes);
}

}  // namespace Zem::ANSI::Windows
