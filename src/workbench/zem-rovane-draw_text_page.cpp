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
         // The line comes from a file or from a program's output: it is
         // measured, cut and shown as the fitting call shows data texts.
         const long length = line.empty() ? 0 : ANSI::Windows::Room_Needed(line);
         if (length == 0 || length >= capacity) {
            ++row;  // a blank row: nothing to show, or more than the page holds
         } else {
            ANSI::Windows::Fitted_Rows(line, row_width, [&](std::u16string_view piece) {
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
