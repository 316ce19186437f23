#include "workbench/zem-rovane-draw_text_page.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "runtime/errors.hpp"

namespace Zem::Rovane {

namespace {

std::u16string_view Without_Trailing_Blanks(std::u16string_view line) {
   std::size_t end = line.size();
   while (end > 0 && line[end - 1] == u' ') --end;
   return line.substr(0, end);
}

// Cuts a line into pieces of Row_Width display columns each (the last one
// shorter) and hands them to Put in order until it returns false. Every
// piece after the first starts with the escape sequences met so far, so a
// colour goes on over the rows of its text.
template <typename Put_Piece>
void Cut(std::u16string_view line, long row_width, Put_Piece put) {
   std::u16string piece;
   std::u16string in_force;  // every escape sequence of the line so far
   // Sequences met once the piece is full: they open the next piece, or
   // close the last one.
   std::u16string held;
   long width = 0;
   bool in_escape = false;
   auto add_visible = [&](char16_t c) {
      if (width == row_width) {
         if (!put(piece)) return false;
         piece = in_force;
         held.clear();
         width = 0;
      }
      piece += c;
      ++width;
      return true;
   };
   for (char16_t c : line) {
      if (in_escape || c == u'\x1b') {
         (width == row_width ? held : piece) += c;
         in_force += c;
         in_escape = c == u'\x1b' || (in_escape && c != u'm');
      } else if (c == u'\t') {
         for (int k = 0; k < 4; ++k) {
            if (!add_visible(u' ')) return;
         }
      } else if (!add_visible(c)) {
         return;
      }
   }
   piece += held;
   if (!piece.empty()) put(piece);
}

}  // namespace

Text_Page_Record Draw_Text_Page(const Strings::Wide_String_Set& Text,
                                const Windows::Window_Record& Window, int Offset) {
   const long page_rows = static_cast<long>(Window.Metrics.Height) - 2;
   if (page_rows < 1 || Offset < 0 || Offset > Strings::Position_Last) {
      throw Runtime::Constraint_Error();
   }
   const long row_width = static_cast<long>(Window.Metrics.Width) - 3;
   const long capacity = page_rows * row_width;
   const long last = std::min<long>(Offset + page_rows, Text.Last());

   long row = 0;
   try {
      for (long number = static_cast<long>(Offset) + 1; number <= last; ++number) {
         const std::u16string* item = Text.Item(static_cast<int>(number));
         std::u16string_view line = Without_Trailing_Blanks(item ? *item : std::u16string_view());
         const long length = line.empty() ? 0 : ANSI::Windows::Display_Length(line);
         if (length == 0 || length >= capacity) {
            ++row;  // a blank row: nothing to show, or more than the page holds
         } else if (length <= row_width) {
            Window.Put_Text_At(static_cast<int>(row + 1), 1, ANSI::Console::Color_Enum::WHITE,
                               line);
            ++row;
         } else {
            Cut(line, row_width, [&](std::u16string_view piece) {
               Window.Put_Text_At(static_cast<int>(row + 1), 1, ANSI::Console::Color_Enum::WHITE,
                                  piece);
               ++row;
               return row < page_rows;
            });
         }
         if (row >= page_rows) break;
      }
   } catch (const std::exception&) {
      return {false, 0};
   }
   return {true, static_cast<int>(row)};
}

}  // namespace Zem::Rovane
