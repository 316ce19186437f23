/*
 * Places the money box windows on its half of the terminal and draws them from a view of the
 * mode's variables. The picture is cut into elements, and each public drawing method is an ordered
 * list of them, picked so that a small change redraws little. Windows must be placed before
 * anything is drawn, because placing also records the terminal width that the title and the
 * table's rule are computed from. A window the terminal cannot hold is left without metrics, and
 * the others are still drawn.
 */
#include "accounts/moneybox-screen.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "accounts/zem-balance.hpp"
#include "runtime/errors.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/real-text.hpp"
#include "runtime/wide-text.hpp"
#include "workbench/window-text.hpp"

namespace {

using Zem::ANSI::Console::Color_Enum;
using Zem::Windows::Window_Record;

void Put(const Window_Record& window, int line, int column, std::u16string_view text,
         Color_Enum colour = Color_Enum::WHITE) {
   Brackmoor::Put_Fitted_Text(window, line, column, colour, text);
}

// A window that does not lie whole on the terminal is not drawn.
void Draw_Frame(const Window_Record& window) {
   try {
      window.Draw();
   } catch (const Zem::ANSI::Windows::Metric_Error&) {
   }
}

// Initialize, or a window that nothing is drawn into when the terminal
// cannot hold it.
void Place(Window_Record& window, int line, int column, int height, int width, Color_Enum frame,
           Color_Enum mark) {
   try {
      window.Initialize(line, column, height, width, frame, mark);
   } catch (const Runtime::Constraint_Error&) {
      window.Metrics = {};
   }
}

std::u16string Amount(std::int64_t hundredths) {
   return Runtime::Widen(Runtime::Image_Hundredths(hundredths));
}

}  // namespace

namespace Zem::Rovane {

namespace {
struct Deal_Column {
   int Offset;
   int Width;
};
// Each column begins where the one before ends, 2 + 8 = 10, 10 + 18 = 28 and so on up to 112, so
// changing one width shifts every later offset.
constexpr std::array<Deal_Column, 8> Deal_Column_Places{
    {{2, 8}, {10, 18}, {28, 12}, {40, 14}, {54, 16}, {70, 10}, {80, 16}, {96, 16}}};
constexpr int Deal_Line = 21;
constexpr int Row_Last = 82;
// The name column is 18 wide, less two for its frame.
constexpr std::size_t Shown_Name_Length = 16;
}  // namespace

void Place_Deal_Columns(Deal_Columns_Array& Deal_Columns, int H, int C) {
   // Checked before the loop, so a bad height changes no column. Place_Windows passes Lines - 30,
   // which accepts terminals of 33 to 114 lines; outside that it catches the error and blanks all
   // the columns.
   if (H < 3 || H > 84) throw Runtime::Constraint_Error();
   for (std::size_t k = 0; k < Deal_Columns.size(); ++k) {
      Place(Deal_Columns[k], Deal_Line, C + Deal_Column_Places[k].Offset, H - 2,
            Deal_Column_Places[k].Width, Color_Enum::CYAN, Color_Enum::RED);
   }
}

void Draw_Deal_Line(const Deal_Columns_Array& Deal_Columns, int Row,
                    const Accountant::Line_Record& Line) {
   if (Row > Row_Last) throw Runtime::Constraint_Error();
   // The order is that of the columns, one text for each. The tax rate is held in hundredths like
   // the amounts, so 2000 stands for 20 percent.
   const std::u16string texts[8] = {Runtime::Widen(Runtime::Integer_Image(Line.N)),
                                    std::u16string(Runtime::Field_Name_Prefix(
                                        {Line.Name.data(), Line.Name.size()}, Shown_Name_Length)),
                                    Amount(Line.Unit_HT),
                                    Runtime::Widen(Runtime::Scientific_Image(Line.Quantity, 6)),
                                    Amount(Line.Total_HT),
                                    Amount(Line.TVA_Rate),
                                    Amount(Line.Total_TVA),
                                    Amount(Line.Total_TTC)};
   for (std::size_t k = 0; k < Deal_Columns.size(); ++k) Put(Deal_Columns[k], Row, 1, texts[k]);
}

void Draw_Deal_Lines(const Accountant::Abstracted_Voice& Voice,
                     const Deal_Columns_Array& Deal_Columns, int First, int Count) {
   if (Voice.Last() == 0) return;
   const int upper = std::min(First + Count, Voice.Last());
   for (int i = std::max(First, 0) + 1; i <= upper; ++i) {
      Draw_Deal_Line(Deal_Columns, i - First, Voice.Lines[static_cast<std::size_t>(i - 1)]);
   }
}

}  // namespace Zem::Rovane

namespace Brackmoor {

namespace {

// Every label is 12 characters, so a field at column 13 follows it directly; a longer one would be
// written over. The last three serve the totals window as well.
constexpr std::u16string_view Labels[7] = {u"Name      : ", u"Price HT  : ", u"Quantity  : ",
                                           u"TVA rate  : ", u"Total HT  : ", u"Total TVA : ",
                                           u"Total TTC : "};
constexpr std::u16string_view Table_Header =
    u"N     , Name            , Unit HT    , Quantity    , Total HT     , TVA %  , Total TVA     "
    u"  , Total Price TTC";
constexpr std::u16string_view Line_Prompt = u"Line num : ";

std::u16string Balance_Line() {
   Zem::Balance::Balance_Record balance;
   try {
      // Read anew at each drawing of this line, so a booking's effect on the stored balance shows
      // at the next redraw.
      Zem::Balance::Read_Balance();
   } catch (const std::exception&) {
      // A balance file that cannot be read shows the balance last read.
   }
   balance = Zem::Balance::Balance.Value();
   return u" Capital : " + Amount(balance.Capital) + u", Material :" + Amount(balance.Material) +
          u", TVA In :" + Amount(balance.TVA_In) + u", TVA Out :" + Amount(balance.TVA_Out);
}

}  // namespace

Moneybox_Screen::Moneybox_Screen(const Zem::Windows::Instance& windows,
                                 Zem::Rovane::Deal_Columns_Array& columns)
    : in_form_window_(windows),
      out_form_window_(windows),
      table_window_(windows),
      totals_window_(windows),
      balance_line_window_(windows),
      line_window_(windows),
      deal_columns_(columns) {}

void Moneybox_Screen::Place_Windows(int C, int Lines, int Columns) {
   columns_ = Columns;
   const int first = C + 1;
   const int width = Columns / 2;
   // The windows are stacked without gaps. On 50 lines the form takes 1 to 17, the table 18 to 39,
   // the totals 40 to 44, the balance 45 to 47 and the line number 48 to 50. Both forms share one
   // place, as only that of the direction shown is drawn.
   Place(in_form_window_, 1, first, 17, width, Color_Enum::RED, Color_Enum::WHITE);
   Place(out_form_window_, 1, first, 17, width, Color_Enum::GREEN, Color_Enum::WHITE);
   Place(table_window_, 18, first, Lines - 28, width, Color_Enum::BLUE, Color_Enum::WHITE);
   Place(totals_window_, Lines - 10, first, 5, width, Color_Enum::WHITE, Color_Enum::BLUE);
   Place(balance_line_window_, Lines - 5, first, 3, width, Color_Enum::YELLOW, Color_Enum::BLUE);
   Place(line_window_, Lines - 2, first, 3, width, Color_Enum::WHITE, Color_Enum::RED);
   try {
      Zem::Rovane::Place_Deal_Columns(deal_columns_, Lines - 30, C);
   } catch (const Runtime::Constraint_Error&) {
      for (Window_Record& column : deal_columns_) column.Metrics = {};
   }
}

const Window_Record& Moneybox_Screen::Form_Window(const Moneybox_View& view) const {
   return view.Deal == Zem::Deal_Enum::DEAL_IN ? in_form_window_ : out_form_window_;
}

void Moneybox_Screen::Draw(const Moneybox_View& view, Element element) const {
   const Window_Record& form_window = Form_Window(view);
   switch (element) {
      case E1:
         Draw_Frame(form_window);
         break;
      case E2:
         // Starts ten columns left of the middle of a window half the terminal wide: column 40
         // when the terminal has 200.
         Put(form_window, 1, columns_ / 4 - 10,
             view.Deal == Zem::Deal_Enum::DEAL_IN ? u"Moneybox DealIn" : u"Moneybox DealOut");
         break;
      case E3:
         for (int k = 0; k < 7; ++k) Put(form_window, 3 + 2 * k, 1, Labels[k]);
         break;
      case E4:
         Draw_Frame(totals_window_);
         Put(totals_window_, 1, 1, std::u16string(Labels[4]) + Amount(view.Voice.Total_HT));
         Put(totals_window_, 2, 1, std::u16string(Labels[5]) + Amount(view.Voice.Total_TVA));
         Put(totals_window_, 3, 1, std::u16string(Labels[6]) + Amount(view.Voice.Total_TTC));
         break;
      case E5:
         Draw_Frame(table_window_);
         break;
      case E6:
         Draw_Frame(balance_line_window_);
         Put(balance_line_window_, 1, 1, Balance_Line());
         break;
      case E7:
         Draw_Frame(line_window_);
         break;
      case E8:
         Put(table_window_, 1, 1, Table_Header);
         // As long as the window is wide without its frame. The max keeps a tiny width from going
         // negative and turning into a huge size_t.
         Put(table_window_, 2, 1,
             std::u16string(static_cast<std::size_t>(std::max(0, columns_ / 2 - 2)), u'-'),
             Color_Enum::BLUE);
         break;
      case E9:
         for (const Window_Record& column : deal_columns_) Draw_Frame(column);
         break;
      case E10:
         // Fields 0 and 8 have no place on the form and are left out.
         for (int k = 1; k <= 7; ++k) {
            const Zem::Forms::Form_Field_Record& field =
                view.Form.Fields[static_cast<std::size_t>(k)];
            Put(form_window, field.Line, field.Column, field.Typed());
         }
         break;
      case E11:
         Zem::Rovane::Draw_Deal_Lines(view.Voice, deal_columns_, view.First_Line, view.Page);
         break;
      case E12: {
         // Comes after E10 wherever both are drawn, so the selected field is the last form text
         // written.
         const Zem::Forms::Form_Field_Record& field = view.Form.Fields.at(view.Form.Selected);
         Put(form_window, field.Line, field.Column, field.Typed());
         break;
      }
      case E13:
         if (!view.Line_Entry) break;
         Draw_Frame(line_window_);
         Put(line_window_, 1, 1, Line_Prompt);
         break;
   }
}

void Moneybox_Screen::Draw(const Moneybox_View& view,
                           std::initializer_list<Element> elements) const {
   // Drawn strictly in the order listed: a frame has to come before the texts that lie inside it.
   for (Element element : elements) Draw(view, element);
}

void Moneybox_Screen::Draw_Screen(const Moneybox_View& View) const {
   Draw(View, {E1, E2, E3, E4, E5, E6, E7, E8, E9, E11, E12});
}

void Moneybox_Screen::Redraw_Screen(const Moneybox_View& View) const {
   // E13 stands here in place of E7, so the line window is drawn only while a number is being
   // asked for.
   Draw(View, {E1, E2, E3, E4, E5, E6, E8, E9, E10, E11, E12, E13});
}

void Moneybox_Screen::Redraw_Entry_Screen(const Moneybox_View& View) const {
   // Draws the bare line window through E7, since after a removal the entry is already closed and
   // E13 would draw nothing.
   Draw(View, {E1, E2, E3, E4, E5, E6, E7, E8, E9, E10, E11, E12});
}

void Moneybox_Screen::Redraw_Table(const Moneybox_View& View) const {
   // Paging changes only the lines shown, so the balance element is left out and its file is not
   // read.
   Draw(View, {E9, E10, E11, E12, E13});
}

void Moneybox_Screen::Echo_Fields(const Moneybox_View& View) const {
   // Enough for a typed character: no frame is drawn again and no file read.
   Draw(View, {E10, E12});
}

void Moneybox_Screen::Echo_Line_Number(const Moneybox_View& View) const {
   Draw_Frame(line_window_);
   // Prompt and digits go out as one text, so the digits always follow the prompt directly.
   Put(line_window_, 1, 1, std::u16string(Line_Prompt) + std::u16string(View.Line_Num));
}

}  // namespace Brackmoor
