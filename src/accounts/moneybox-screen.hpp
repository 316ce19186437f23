#pragma once
// The money box's screen: its six windows, the eight columns of its deal
// table, and the drawing procedures the mode runs after each request.
//
// With C the column the mode is woken at, Lines and Columns the terminal's
// size, and W = Columns / 2:
//    the form window (red for a deal in, green for a deal out)  line 1, height 17
//    the table window (header and rule)                         line 18, height Lines - 28
//    the totals window                                          line Lines - 10, height 5
//    the balance line window                                    line Lines - 5, height 3
//    the line-number window                                     line Lines - 2, height 3
// all from column C + 1 and W wide; the eight deal columns from line 21,
// Lines - 32 high, side by side from column C + 2 to C + 111, each row of
// them one line of the voice. On a terminal too small for this layout, a
// window that does not fit is not drawn and a text is cut at its window's
// edge; nothing is refused.

#include <array>
#include <string_view>

#include "accounts/moneybox-form.hpp"
#include "accounts/zem-accountant.hpp"
#include "base/zem.hpp"
#include "terminal/windows.hpp"

namespace Zem::Rovane {

using Deal_Columns_Array = std::array<Windows::Window_Record, 8>;

// Places the eight deal columns: line 21, height H - 2, cyan frames with a
// red mark, at columns C + 2, C + 10, C + 28, C + 40, C + 54, C + 70, C + 80
// and C + 96, widths 8, 18, 12, 14, 16, 10, 16 and 16. Constraint_Error for
// an H outside 3 .. 84.
void Place_Deal_Columns(Deal_Columns_Array& Deal_Columns, int H, int C);

// One row of the deal table, in WHITE at column 1 of each column window:
// the line's number (" 3"), the first 16 characters of its name, its unit
// price (" 12.50"), its quantity (" 3.00000E+00"), its total before tax, its
// rate (" 20.00"), its tax and its total after tax. A Row above 82 is
// Constraint_Error.
void Draw_Deal_Line(const Deal_Columns_Array& Deal_Columns, int Row,
                    const Accountant::Line_Record& Line);

// Lines First + 1 .. First + Count of the voice (as far as it has lines) on
// rows 1, 2, ...; nothing for an empty voice or a First at or past its end.
void Draw_Deal_Lines(const Accountant::Abstracted_Voice& Voice,
                     const Deal_Columns_Array& Deal_Columns, int First, int Count);

}  // namespace Zem::Rovane

namespace Brackmoor {

// What the screen shows of the mode's variables.
struct Moneybox_View {
   Zem::Deal_Enum Deal;
   const Zem::Accountant::Abstracted_Voice& Voice;  // the voice of that direction
   const Zem::Rovane::Moneybox_Form& Form;
   bool Line_Entry;
   std::u16string_view Line_Num;  // the digits typed after Ctrl-R
   int First_Line;
   int Page;
};

class Moneybox_Screen {
 public:
   // The deal columns are the workbench's own, which the screen places.
   Moneybox_Screen(const Zem::Windows::Instance& windows, Zem::Rovane::Deal_Columns_Array& columns);

   // The six windows and the deal columns for a mode woken at column C, on
   // a terminal of this size.
   void Place_Windows(int C, int Lines, int Columns);

   // The elements each procedure draws, in order (see the .cpp):
   void Draw_Screen(const Moneybox_View& View) const;          // E1-E9, E11, E12
   void Redraw_Screen(const Moneybox_View& View) const;        // E1-E6, E8-E13
   void Redraw_Entry_Screen(const Moneybox_View& View) const;  // E1-E12
   void Redraw_Table(const Moneybox_View& View) const;         // E9-E13
   void Echo_Fields(const Moneybox_View& View) const;          // E10, E12
   // The line-number window with "Line num : " and the digits typed.
   void Echo_Line_Number(const Moneybox_View& View) const;
   // The form's window of the deal shown, where its fields are drawn.
   const Zem::Windows::Window_Record& Form_Window(const Moneybox_View& view) const;

 private:
   enum Element { E1, E2, E3, E4, E5, E6, E7, E8, E9, E10, E11, E12, E13 };
   void Draw(const Moneybox_View& view, std::initializer_list<Element> elements) const;
   void Draw(const Moneybox_View& view, Element element) const;

   int columns_ = 0;
   Zem::Windows::Window_Record in_form_window_;
   Zem::Windows::Window_Record out_form_window_;
   Zem::Windows::Window_Record table_window_;
   Zem::Windows::Window_Record totals_window_;
   Zem::Windows::Window_Record balance_line_window_;
   Zem::Windows::Window_Record line_window_;
   Zem::Rovane::Deal_Columns_Array& deal_columns_;
};

}  // namespace Brackmoor
