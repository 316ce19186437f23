/*
 * Turns the keys of the stocks mode into edits of a form, of a line number or of the tables in
 * memory, and draws the result. While line_entry_ is set, keys go to Line_Key, otherwise to
 * Form_Key; both work on the table that Shown gives. Place_Windows has to run before any drawing,
 * since it places the windows and sets fits_, which the handlers check before they draw.
 * first_line_ is the scroll offset that the page keys move and the row drawing starts from.
 */
#include "accounts/stocks-process.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "accounts/column-values.hpp"
#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/real-text.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/typed-key.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/window-text.hpp"
#include "workbench/workbench-state.hpp"

namespace Zem::Rovane {

void Draw_Stock_Lines(const Stocks_Manager::Stock_Table_Record& Table, const Stock_Columns& Columns,
                      int From, int Count) {
   using ANSI::Console::Color_Enum;
   // From counts from zero and last is exclusive. With From 31, Count 31 and a table of 40,
   // records 31 to 39 go to rows 1 to 9; a From at the table's end draws nothing. Rows without a
   // record are not blanked here, so the caller draws the column windows first.
   const int last = std::min(From + Count, Table.Last);
   // A number too wide for its column fills it with "*"; the name, which
   // another program may have written, is cut to its column.
   auto put = [&Columns](std::size_t column, int row, const std::u16string& text) {
      // The frame takes one column on each side, hence the width less 2.
      const auto& window = Columns[column];
      window.Put_Text_At(row, 1, Color_Enum::WHITE, Column_Value(text, window.Requested.Width - 2));
   };
   int row = 1;
   for (int i = std::max(From, 0); i < last; ++i, ++row) {
      const Stock::Stock_Record& item = Table.Items[static_cast<std::size_t>(i)];
      put(0, row, Runtime::Widen(Runtime::Integer_Image(item.N)));
      Brackmoor::Put_Fitted_Text(
          Columns[1], row, 1, Color_Enum::WHITE,
          Runtime::Field_Name_Prefix({item.Name.data(), item.Name.size()}, 24));
      put(2, row, Runtime::Widen(Runtime::Scientific_Image(item.Quantity, 6)));
      put(3, row, Runtime::Widen(Runtime::Image_Hundredths(item.Unit_HT)));
      put(4, row, Runtime::Widen(Runtime::Image_Hundredths(item.TVA_Rate)));
   }
}

}  // namespace Zem::Rovane

namespace Brackmoor {

namespace {

using Zem::ANSI::Console::Color_Enum;
namespace Forms = Zem::Forms;
namespace Stocks = Zem::Stocks_Manager;

// A Ctrl key sends its letter's place in the alphabet, 5 for E and 18 for R; the others are the
// ASCII codes of their keys.
constexpr char16_t Tab = 9;
constexpr char16_t Line_Feed = 10;
constexpr char16_t Ctrl_E = 5;
constexpr char16_t Ctrl_R = 18;
constexpr char16_t Delete = 127;

// The typed number is checked against Line_Number_Last before it is cast to int, because ten
// digits can exceed an int.
constexpr int Field_Limit = 32;
constexpr std::size_t Line_Num_Limit = 10;
constexpr int Line_Number_Last = 2048;

// The labels are 12 characters long and start at column 1, so both fields start at column 13. The
// places belong to fields 1 (name) and 2 (quantity).
const Forms::Form_Layout<2> Stock_Layout{std::nullopt, Forms::Field_Place{2, 13},
                                         Forms::Field_Place{4, 13}};

}  // namespace

// The key source is kept by reference and must outlive the mode. Placing the windows at column 0
// gives fits_ and the windows a value before the first wake-up moves them.
Stocks_Process::Stocks_Process(All_Mode& owner, Accounts_State& state, Runtime::Key_Source* keys)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, true),
      State(state),
      keys_(keys ? *keys : Runtime::Standard_Keyboard()),
      list_window_(state.Windows),
      software_window_(state.Windows),
      hardware_window_(state.Windows),
      line_window_(state.Windows) {
   Place_Windows(0);
   Reset_Form();
}

void Stocks_Process::Refresh() {
   Own_Call(REFRESH, [this] {
      if (fits_) Draw_Screen(Title::WAKE_UP, false);
   });
}

// On a terminal that is too small, fits_ goes false and the windows keep their former places. The
// smallest one accepted, 160 by 20, gives a half of 80, which holds the last stock column's end at
// 69 + 10 = 79, and stock columns 3 high, which is one row inside the frame. The two form windows
// share a place, as one table is shown at a time.
void Stocks_Process::Place_Windows(int column) {
   const int c = Screen_Column(column);
   const int lines = State.Lines;
   const int half = State.Columns / 2;
   fits_ = lines >= 20 && State.Columns >= 160;
   if (!fits_) return;
   list_window_.Initialize(11, c, lines - 13, half, Color_Enum::BLUE, Color_Enum::WHITE);
   software_window_.Initialize(2, c, 10, half, Color_Enum::CYAN, Color_Enum::WHITE);
   hardware_window_.Initialize(2, c, 10, half, Color_Enum::YELLOW, Color_Enum::WHITE);
   line_window_.Initialize(lines - 2, c, 3, half, Color_Enum::WHITE, Color_Enum::RED);
   // The name column is 26 wide for 24 characters and its frame. An offset or width changed here
   // must still agree with the heading text in Draw_Screen and with the half-width limit.
   constexpr std::array<int, 5> offsets{1, 9, 37, 53, 69};
   constexpr std::array<int, 5> widths{8, 26, 16, 16, 10};
   for (std::size_t k = 0; k < offsets.size(); ++k) {
      State.Stocks_Windows[k].Initialize(14, c + offsets[k], lines - 17, widths[k],
                                         Color_Enum::CYAN, Color_Enum::RED);
   }
}

// The pointer leads to the shared table itself, so booking and removing through it change what the
// rest of the program sees. NONE gives null, which callers must test before use.
Stocks::Stock_Table_Record* Stocks_Process::Shown() const {
   switch (shown_table_) {
      case Table_Enum::HARDWARE:
         return &Stocks::Hardware_Stocks;
      case Table_Enum::SOFTWARE:
         return &Stocks::Software_Stocks;
      case Table_Enum::NONE:
         break;
   }
   return nullptr;
}

// NONE falls to the software window, so typing has a window to work with even when no table is
// shown.
const Zem::Windows::Window_Record& Stocks_Process::Form_Window() const {
   return shown_table_ == Table_Enum::HARDWARE ? hardware_window_ : software_window_;
}

// NONE leads to SOFTWARE, so Tab cannot bring NONE back. The typed form stays as it is and applies
// to the table now shown.
void Stocks_Process::Switch_Table() {
   shown_table_ =
       shown_table_ == Table_Enum::SOFTWARE ? Table_Enum::HARDWARE : Table_Enum::SOFTWARE;
}

void Stocks_Process::Reset_Form() {
   Forms::Reset(stock_form_, Stock_Layout);
}

// A mode that is already active is neither moved nor redrawn.
void Stocks_Process::On_Wake_Up(int column, bool was_active) {
   if (was_active) return;
   Place_Windows(column);
   if (fits_) Draw_Screen(Title::WAKE_UP, false);
}

void Stocks_Process::Draw_Form(Title title) {
   const Stocks::Stock_Table_Record* table = Shown();
   if (!table) return;
   const auto& window = Form_Window();
   window.Draw();
   std::u16string_view heading = u"Software Stocks : Update stock";
   if (shown_table_ == Table_Enum::HARDWARE) {
      heading = title == Title::WAKE_UP ? u"Hardware Stocks  : update stock"
                                        : u"Hardware Stocks : Update stock";
   }
   // The heading starts ten columns left of the window's middle: column 30 on a terminal of 160
   // columns.
   window.Put_Text_At(1, State.Columns / 4 - 10, Color_Enum::WHITE, heading);
   window.Put_Text_At(2, 1, Color_Enum::WHITE, u"Name      : ");
   window.Put_Text_At(4, 1, Color_Enum::WHITE, u"Quantity  : ");
   auto draw_field = [&window](const Forms::Form_Field_Record& field) {
      Put_Fitted_Text(window, field.Line, field.Column, Color_Enum::WHITE, field.Typed());
   };
   draw_field(stock_form_.Fields[1]);
   draw_field(stock_form_.Fields[2]);
   Zem::Rovane::Draw_Stock_Lines(*table, State.Stocks_Windows, first_line_, State.Lines - 19);
   // The selected field is drawn again after the rows, so that the form's last output is at the
   // field being typed in.
   draw_field(stock_form_.Fields[stock_form_.Selected]);
}

void Stocks_Process::Draw_Line_Prompt(bool typed_number) const {
   std::u16string prompt = u"Line num : ";
   if (typed_number) prompt += line_num_text_;
   Put_Fitted_Text(line_window_, 1, 1, Color_Enum::WHITE, prompt);
}

// The list's frame comes before the stock columns because they lie inside it and would be drawn
// over in the other order. The line prompt comes last, so output ends there during line entry.
void Stocks_Process::Draw_Screen(Title title, bool typed_number) {
   list_window_.Draw();
   list_window_.Put_Text_At(
       1, 1, Color_Enum::WHITE,
       u"N    , Name                        , Quantity      , Unit HT     , TVA rate");
   list_window_.Put_Text_At(2, 1, Color_Enum::BLUE,
                            std::u16string(static_cast<std::size_t>(State.Columns / 2 - 2), u'-'));
   line_window_.Draw();
   for (const auto& window : State.Stocks_Windows) window.Draw();
   Draw_Form(title);
   if (line_entry_) Draw_Line_Prompt(typed_number);
}

void Stocks_Process::On_Handle_Key(char32_t key) {
   if (!fits_) return;
   if (line_entry_) {
      Line_Key(key);
   } else {
      Form_Key(key);
   }
}

void Stocks_Process::Form_Key(char32_t key) {
   if (!Runtime::Is_Control(key)) {
      if (!Forms::Type(stock_form_, key, Field_Limit, Form_Window())) Zem::ANSI::Console::Bell();
   } else {
      switch (key) {
         case Delete:
            Forms::Erase(stock_form_);
            break;
         case Tab:
            Switch_Table();
            break;
         case Ctrl_E:
            line_entry_ = true;
            break;
         case Ctrl_R:
            line_entry_ = false;
            break;
         case Line_Feed:
            // Enter on an empty field is refused. On the name it moves to the quantity, and on the
            // quantity it books, so both fields are filled by the time Book_Form runs.
            if (stock_form_.Fields[stock_form_.Selected].Last == 0) {
               Zem::ANSI::Console::Bell();
            } else if (stock_form_.Selected == 1) {
               stock_form_.Selected = 2;
            } else if (Shown()) {
               Book_Form();
            }
            break;
         default:
            break;
      }
   }
   Draw_Screen(Title::KEYS, false);
}

// The typed quantity added to the stock of the typed name. What cannot be
// booked (no number, a quantity beyond 100_000 either way, given or
// resulting, a name no stock has) leaves the table as it was and pauses.
void Stocks_Process::Book_Form() {
   try {
      // To_Name pads the typed text with blanks to the fixed length of a stock's name.
      const Zem::Stock::Name_String name = Zem::Accountant::To_Name(stock_form_.Fields[1].Typed());
      const std::u16string_view typed = stock_form_.Fields[2].Typed();
      // Characters outside ASCII are refused before the text is narrowed for the number reader.
      if (std::any_of(typed.begin(), typed.end(), [](char16_t c) { return c > 127; })) {
         throw Zem::Spec_Error();
      }
      const std::optional<float> quantity = Runtime::Try_Float_Value(Runtime::Narrow(typed));
      // Both limits are themselves allowed, and a negative quantity takes from the stock.
      if (!quantity || *quantity < -Stocks::Quantity_Limit || *quantity > Stocks::Quantity_Limit) {
         throw Zem::Spec_Error();
      }
      Stocks::Add_Quantity(*Shown(), name, *quantity);
   } catch (const Zem::Spec_Error&) {
      Error_Pause();
   } catch (const Stocks::Not_An_Stock&) {
      Error_Pause();
   } catch (const Runtime::Constraint_Error&) {
      Error_Pause();
   }
   // The form is emptied whether or not the booking worked, so a refused entry has to be typed
   // again.
   Reset_Form();
}

// The inner block ends the output hold before the wait for a key. The key read is thrown away and
// does not reach the form; Form_Key redraws the cleared screen afterwards.
void Stocks_Process::Error_Pause() {
   {
      const Runtime::Output_Hold hold;  // the message on the cleared screen
      Runtime::Put("\x1b[;H\x1b[2J");
      Runtime::Put_Line("Stocks Error");
      Runtime::Put_Line("Press any key to continue");
   }
   static_cast<void>(keys_.Get_Key());
}

// Clearing the digits lets the next Ctrl-E start with an empty number.
void Stocks_Process::Leave_Line_Entry() {
   line_entry_ = false;
   line_num_text_.clear();
}

// A typed character redraws just the line window, and a refused one redraws nothing; control keys
// redraw the whole screen. Tab keeps the digits, so Enter removes from the table shown at that
// moment.
void Stocks_Process::Line_Key(char32_t key) {
   if (!Runtime::Is_Control(key)) {
      if (!Terminal::Type_Key(line_num_text_, key, Line_Num_Limit)) return;
      line_window_.Draw();
      Draw_Line_Prompt(true);
      return;
   }
   switch (key) {
      case Line_Feed:
         if (!line_num_text_.empty()) {
            // A number that does not read, is out of range or that no stock
            // has is let go without a word.
            const auto number = Runtime::Try_Integer_Value(Runtime::Narrow(line_num_text_));
            // 1 to 2048 pass; 0 or 3000 removes nothing, and line entry ends all the same.
            if (number && *number > 0 && *number <= Line_Number_Last && Shown()) {
               try {
                  Stocks::Remove_Stock(*Shown(), static_cast<int>(*number));
               } catch (const Stocks::Not_An_Stock&) {
               }
            }
         }
         Leave_Line_Entry();
         break;
      case Delete:
         if (!Runtime::Erase_Character(line_num_text_)) Terminal::Refuse_Key();
         break;
      case Tab:
         Switch_Table();
         break;
      default:
         break;
   }
   Draw_Screen(Title::KEYS, true);
}

// The columns are drawn empty first to wipe the old rows. On 50 lines a page is 31 rows, the
// column height of 33 less its frame; with 40 stocks first_line_ goes 0, 31, 40, and then the bell
// rings.
void Stocks_Process::On_Page_Down() {
   if (!fits_) return;
   for (const auto& window : State.Stocks_Windows) window.Draw();
   const Stocks::Stock_Table_Record* table = Shown();
   if (!table) return;
   if (table->Last > first_line_) {
      first_line_ = std::min(first_line_ + State.Lines - 19, table->Last);
   } else {
      Zem::ANSI::Console::Bell();
   }
   Draw_Form(Title::KEYS);
}

void Stocks_Process::On_Page_Up() {
   if (!fits_) return;
   for (const auto& window : State.Stocks_Windows) window.Draw();
   if (!Shown()) return;
   const int page = State.Lines - 19;
   // The offset stops at 0: with pages of 31 it goes from 40 to 9 and then to 0.
   first_line_ = first_line_ - page > 0 ? first_line_ - page : 0;
   Draw_Form(Title::KEYS);
}

}  // namespace Brackmoor
