#include "terminal/ansi_windows.hpp"

#include <algorithm>
#include <cstring>

#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/console-output.hpp"
#include "terminal/text-scan.hpp"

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

void Check_Colour(Color_Enum colour) {
   if (Pos(colour) >= Count<Color_Enum>) throw Runtime::Constraint_Error();
}

}  // namespace

int Display_Length(std::u16string_view text) {
   const char16_t* in = text.data();
   const char16_t* end = in + text.size();
   long length = 0;
   while (in < end) {
      // Ordinary characters count 1 each; a Tab counts 4; an ESC starts a
      // stretch that counts 0 up to and including the next "m".
      std::size_t run = Terminal::Plain_Prefix(in, static_cast<std::size_t>(end - in));
      length += static_cast<long>(run);
      in += run;
      if (in == end) break;
      if (*in++ == u'\t') {
         length += 4;
         continue;
      }
      while (in < end && *in != u'm') ++in;
      if (in < end) ++in;
   }
   return static_cast<int>(length);
}

std::u16string_view Fitted_Text(std::u16string_view text, long columns, std::u16string& scratch) {
   if (Display_Length(text) <= columns) return text;
   scratch.clear();
   long width = 0;
   bool full = false;  // a character did not fit: no later one is shown
   std::size_t i = 0;
   while (i < text.size()) {
      const char16_t c = text[i];
      if (c == u'\x1b') {
         const std::size_t m = text.find(u'm', i);
         const std::size_t end = m == std::u16string_view::npos ? text.size() : m + 1;
         scratch.append(text.substr(i, end - i));
         i = end;
         continue;
      }
      const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
                        text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      const std::size_t count = pair ? 2 : 1;
      const long step = c == u'\t' ? 4 : static_cast<long>(count);
      full = full || width + step > columns;
      if (!full) {
         if (c == u'\t') {
            scratch.append(4, u' ');
         } else {
            scratch.append(text.substr(i, count));
         }
         width += step;
      }
      i += count;
   }
   return scratch;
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
   Runtime::Standard_Output().Write_Parts({colour_sequence, cursor.View(), encoded.Bytes});
}

}  // namespace Zem::ANSI::Windows
