#pragma once
// The money box mode: the user writes a voice, a deal in (an invoice, goods
// bought) or a deal out (an outvoice, goods sold), one line at a time
// through a small form (name, unit price before tax, quantity, tax rate),
// removes a line by its number, pages through the lines, and books the
// voice with Ctrl-T. Both voices are kept while the other is shown (Tab
// switches), and everything survives Suspend and Wake_Up.
//
// Keys of the form: a character is typed into the current field (at most 32,
// else the bell); Backspace erases; Enter moves to the next field, and on the
// tax rate adds the line; Ctrl-A empties both voices and the form; Tab turns
// to the other direction; Ctrl-R asks for a line number to remove (4 digits,
// Enter removes); Ctrl-T books. A line that cannot be built, and any other
// failure of a key, clears the screen for the error pause: "Invoice error"
// or "Outvoice error", "Press any key to continue", one key read, and the
// form comes back empty with the voice as it was before the key. A booking
// that wrote its voice but not all that follows it pauses the same way with
// a line saying so instead ("Invoice 12 booked, but hardstock.txt could not
// be written: Is a directory"); its voice is gone from the form.
//
// Until a balance is known (App.Balance_Known), the deal-out lines go to the
// capital account 10 and booking the deal out opens the balance.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "accounts/accounts-state.hpp"
#include "accounts/moneybox-form.hpp"
#include "accounts/moneybox-screen.hpp"
#include "accounts/zem-accountant.hpp"
#include "base/zem.hpp"
#include "runtime/calendar.hpp"
#include "runtime/keyboard.hpp"
#include "workbench/mode-task.hpp"

namespace Brackmoor {

// What the mode takes from outside; tests put their own in place.
struct Moneybox_Platform {
   // Where the error pause reads its key; the standard keyboard when null.
   Runtime::Key_Source* Keys = nullptr;
   // The date a booked voice gets; the real clock when empty.
   std::function<Runtime::Calendar::Time()> Now;
};

// The mode's variables, kept while it is dormant.
struct Moneybox_Variables {
   Zem::Deal_Enum Deal = Zem::Deal_Enum::DEAL_IN;
   Zem::Accountant::Invoice_Record Invoice = Zem::Accountant::Null_Invoice;
   Zem::Accountant::Outvoice_Record Outvoice = Zem::Accountant::Null_Outvoice;
   Zem::Rovane::Moneybox_Form Form;
   bool Line_Entry = false;
   std::u16string Line_Num_Text = u"    ";  // the digits typed after Ctrl-R
   int Line_Num_Count = 0;
   int Line_Number = 0;
   int First_Line = 0;  // voice lines scrolled above the first row of the table

   // The voice of the direction shown.
   Zem::Accountant::Abstracted_Voice& Voice();
   const Zem::Accountant::Abstracted_Voice& Voice() const;
};

class Moneybox_Process final : public Mode_Task {
 public:
   Moneybox_Process(All_Mode& owner, Accounts_State& state, Moneybox_Platform platform = {});

   // Dormant, draws the screen where the windows were last placed; active,
   // does nothing. Taken in either state.
   void Refresh();

   // The variables as the last request left them; read only between
   // requests (tests).
   const Moneybox_Variables& Variables() const { return vars_; }

 private:
   // The base's State seen with the accounts' data: the same object.
   Accounts_State& State;

   void On_Handle_Key(char32_t key) override;
   void On_Wake_Up(int column, bool was_active) override;
   void On_Page_Down() override;
   void On_Page_Up() override;
   void On_Move_Home() override;
   bool Is_Open_While_Dormant(Entry request) const override { return request == REFRESH; }

   static constexpr Entry REFRESH = First_Own_Request;

   void Form_Key(char32_t key);
   void Field_Step();
   void Book();
   void Line_Number_Key(char32_t key);
   void Removal_Step();
   void End_Line_Entry();
   void Empty_Voices();
   void Turn_Deal();
   // "Invoice" or "Outvoice", after the direction shown.
   std::string Voice_Word() const;
   // The screen cleared for the message and "Press any key to continue",
   // one key read, then the form empty again and the screen redrawn.
   void Pause(std::string_view message);
   // The pause of a failed key: "Invoice error" or "Outvoice error".
   void Error_Pause();

   int Page() const;
   Moneybox_View View() const;
   void Redraw_Screen() const { screen_.Redraw_Screen(View()); }
   void Redraw_Entry_Screen() const { screen_.Redraw_Entry_Screen(View()); }

   Moneybox_Platform platform_;
   Moneybox_Variables vars_;
   Moneybox_Screen screen_;
};

}  // namespace Brackmoor
