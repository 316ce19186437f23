#pragma once
// The stocks mode: the hardware or the software stock table as a list of
// five columns under an update form. Typing a name and a quantity adds the
// quantity to the stock of that name; Ctrl-E and a number remove the stock
// of that number; Tab shows the other table; the page keys scroll the list.
// The tables change in memory only; the quit saves them.
//
// A form that cannot be booked (a quantity that is no number or out of
// range, a name that no stock has) clears the screen for the "Stocks Error"
// pause, which waits for one key of its own, read from the keyboard reader
// while the key loop waits for this mode.
//
// A terminal under 160 columns or 20 lines cannot hold the mode's windows:
// the mode then draws nothing and keeps serving.

#include <array>
#include <string>

#include "accounts/accounts-state.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "runtime/keyboard.hpp"
#include "terminal/windows.hpp"
#include "workbench/form-records.hpp"
#include "workbench/mode-task.hpp"

namespace Zem::Rovane {

using Stock_Columns = std::array<Windows::Window_Record, 5>;

// Rows 1, 2, ... of the five column windows (N, Name, Quantity, Unit HT,
// TVA rate) from the records From + 1 .. From + Count of the table, at most
// to its last: the number, the first 24 characters of the name, the
// quantity in scientific form with six digits (" 1.25000E+01") and the two
// amounts with two decimals. A value wider than its column shows as "*".
void Draw_Stock_Lines(const Stocks_Manager::Stock_Table_Record& Table, const Stock_Columns& Columns,
                      int From, int Count);

}  // namespace Zem::Rovane

namespace Brackmoor {

class Stocks_Process final : public Mode_Task {
 public:
   // The error pause reads its key from Keys; the standard keyboard when null.
   Stocks_Process(All_Mode& owner, Accounts_State& state, Runtime::Key_Source* keys = nullptr);

   // Draws the screen again as a wake-up does, without placing the windows;
   // open while the mode is active. Nothing in the workbench calls it.
   void Refresh();

   enum class Table_Enum { NONE, HARDWARE, SOFTWARE };

 private:
   // The base's State seen with the accounts' data: the same object.
   Accounts_State& State;

   enum Own_Request : Entry { REFRESH = First_Own_Request };

   void On_Handle_Key(char32_t key) override;
   void On_Wake_Up(int column, bool was_active) override;
   void On_Page_Down() override;
   void On_Page_Up() override;

   void Place_Windows(int column);
   Zem::Stocks_Manager::Stock_Table_Record* Shown() const;
   const Zem::Windows::Window_Record& Form_Window() const;
   void Switch_Table();
   void Reset_Form();

   // Which title the hardware form shows: the wake-up's own, or the keys'.
   enum class Title { WAKE_UP, KEYS };
   void Draw_Screen(Title title, bool typed_number);
   void Draw_Form(Title title);
   void Draw_Line_Prompt(bool typed_number) const;

   void Form_Key(char32_t key);
   void Line_Key(char32_t key);
   void Book_Form();
   void Error_Pause();
   void Leave_Line_Entry();

   Runtime::Key_Source& keys_;
   bool fits_ = false;  // whether the terminal holds the windows
   Table_Enum shown_table_ = Table_Enum::SOFTWARE;
   bool line_entry_ = false;
   int first_line_ = 0;
   Zem::Forms::Form_Record<2> stock_form_;
   std::u16string line_num_text_;  // at most 10 characters
   Zem::Windows::Window_Record list_window_;
   Zem::Windows::Window_Record software_window_;
   Zem::Windows::Window_Record hardware_window_;
   Zem::Windows::Window_Record line_window_;
};

}  // namespace Brackmoor
