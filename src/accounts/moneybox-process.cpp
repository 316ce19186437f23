/*
 * Runs the money box mode one key at a time. A key goes to the form or, once a line number is
 * being asked for, to the number entry; it changes the mode's variables, and the screen is then
 * drawn from a view of them. Finished lines gather in the voice of the direction shown until
 * booking hands both voices over. A failing step simply throws: the key handler catches it and
 * pauses, so a step must not change a voice before its checks are through.
 */
#include "accounts/moneybox-process.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "accounts/moneybox-booking.hpp"
#include "runtime/errors.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/typed-key.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

namespace {

using Zem::Deal_Enum;

constexpr char16_t Ctrl_A = 1;
constexpr char16_t Tab = 9;
constexpr char16_t Line_Feed = 10;
constexpr char16_t Ctrl_R = 18;
constexpr char16_t Ctrl_T = 20;
// Terminals commonly send DEL, 127, for this key rather than ASCII 8.
constexpr char16_t Backspace = 127;
constexpr int Line_Num_Digits = 4;

void Ring_Bell() {
   Zem::ANSI::Console::Bell();
}

}  // namespace

Zem::Accountant::Abstracted_Voice& Moneybox_Variables::Voice() {
   if (Deal == Deal_Enum::DEAL_IN) return Invoice;
   return Outvoice;
}

const Zem::Accountant::Abstracted_Voice& Moneybox_Variables::Voice() const {
   if (Deal == Deal_Enum::DEAL_IN) return Invoice;
   return Outvoice;
}

Moneybox_Process::Moneybox_Process(All_Mode& owner, Accounts_State& state,
                                   Moneybox_Platform platform)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, false),
      State(state),
      platform_(std::move(platform)),
      screen_(state.Windows, state.Moneybox_Windows) {
   // Filled once here, so Book can call it unchecked; calling an empty std::function throws.
   if (!platform_.Now) platform_.Now = [] { return Runtime::Calendar::Clock::now(); };
   Zem::Rovane::Reset_Moneybox_Form(vars_.Form);
   // Gives the windows a place before the first wake-up, since Refresh can draw while the mode is
   // dormant.
   screen_.Place_Windows(0, State.Lines, State.Columns);
}

int Moneybox_Process::Page() const {
   // Rows of the table free for voice lines: the columns are Lines - 32 high and their frame takes
   // two rows. A terminal of 50 lines shows 16.
   return State.Lines - 34;
}

Moneybox_View Moneybox_Process::View() const {
   // The line number is a string_view into vars_, so a view must be used before that text changes;
   // each drawing takes a new one.
   return {vars_.Deal,
           vars_.Voice(),
           vars_.Form,
           vars_.Line_Entry,
           std::u16string_view(vars_.Line_Num_Text)
               .substr(0, static_cast<std::size_t>(vars_.Line_Num_Count)),
           vars_.First_Line,
           Page()};
}

void Moneybox_Process::On_Wake_Up(int column, bool /*was_active*/) {
   screen_.Place_Windows(Screen_Column(column) - 1, State.Lines, State.Columns);
   screen_.Draw_Screen(View());
}

void Moneybox_Process::Refresh() {
   Own_Call(REFRESH, [this] {
      if (!Is_Active()) screen_.Draw_Screen(View());
   });
}

// Every failure of a key ends in the error pause, and the mode goes on.
// Only the keyboard's end or failure goes to the key loop, which knows what
// to do.
void Moneybox_Process::On_Handle_Key(char32_t key) {
   try {
      if (vars_.Line_Entry) {
         Line_Number_Key(key);
      } else {
         Form_Key(key);
      }
   } catch (const std::exception&) {
      // Tested before the pause, which itself waits for a key and could get none from a keyboard
      // that has ended.
      if (Runtime::Is_Input_Error(std::current_exception())) throw;
      Error_Pause();
   }
}

void Moneybox_Process::Form_Key(char32_t key) {
   if (!Runtime::Is_Control(key)) {
      if (Zem::Forms::Type(vars_.Form, key, Zem::Rovane::Moneybox_Field_Limit,
                           screen_.Form_Window(View()))) {
         screen_.Echo_Fields(View());
      } else {
         Ring_Bell();
      }
      return;
   }
   switch (key) {
      case Backspace:
         Zem::Forms::Erase(vars_.Form);
         break;
      case Ctrl_A:
         Empty_Voices();
         break;
      case Tab:
         Turn_Deal();
         break;
      case Line_Feed:
         // Field_Step and Book see to their own drawing, so both return past the redraw below.
         Field_Step();
         return;
      case Ctrl_R:
         // Set before the redraw, which draws the prompt only while this flag is on.
         vars_.Line_Entry = true;
         break;
      case Ctrl_T:
         Book();
         return;
      default:
         break;
   }
   Redraw_Screen();
}

void Moneybox_Process::Empty_Voices() {
   Zem::Rovane::Reset_Moneybox_Form(vars_.Form);
   vars_.Invoice = Zem::Accountant::Null_Invoice;
   vars_.Outvoice = Zem::Accountant::Null_Outvoice;
}

void Moneybox_Process::Turn_Deal() {
   vars_.Deal = vars_.Deal == Deal_Enum::DEAL_IN ? Deal_Enum::DEAL_OUT : Deal_Enum::DEAL_IN;
}

void Moneybox_Process::Field_Step() {
   Zem::Rovane::Moneybox_Form& form = vars_.Form;
   if (form.Fields.at(form.Selected).Last == 0) {
      Ring_Bell();
   } else if (form.Selected < 4) {
      ++form.Selected;
   } else {
      int acc_n = 607;
      if (vars_.Deal == Deal_Enum::DEAL_OUT) acc_n = State.Balance_Known ? 707 : 10;
      Zem::Accountant::Abstracted_Voice& voice = vars_.Voice();
      // An unusable text throws here, before the voice is touched, so Last_N stays and the next
      // good line takes the same number.
      const Zem::Accountant::Line_Record line =
          Zem::Rovane::Build_Line(form, acc_n, voice.Last_N + 1);
      Zem::Accountant::Add_Line(voice, line);
      ++voice.Last_N;
      if (voice.Last() >= Page()) ++vars_.First_Line;
      Zem::Rovane::Reset_Moneybox_Form(form);
   }
   Redraw_Screen();
}

void Moneybox_Process::Book() {
   using Zem::Booking::Outcome_Enum;
   const Zem::Booking::Outcome_Record outcome = Zem::Booking::Book_Voice(
       vars_.Deal, vars_.Invoice, vars_.Outvoice, State.Balance_Known, platform_.Now());
   switch (outcome.Outcome) {
      case Outcome_Enum::FAILED:
         // An earlier booking's write still to make: the pause says which.
         if (outcome.Reason.empty()) {
            Error_Pause();
         } else {
            Pause(Voice_Word() + " error: " + outcome.Reason);
         }
         break;
      case Outcome_Enum::UNFINISHED:
         // The voice is booked and gone from the form: the pause must not
         // read as a failure that asks for booking it again.
         Pause(Voice_Word() + " " + std::to_string(outcome.Voice_Num) + " booked, but " +
               outcome.Reason);
         break;
      default:
         // Nothing to explain to the user in these outcomes; the redraw shows the voice as the
         // booking left it, emptied or kept.
         Redraw_Screen();
         break;
   }
}

void Moneybox_Process::Line_Number_Key(char32_t key) {
   if (key >= u'0' && key <= u'9') {
      // A digit that is not taken is dropped silently, while any other printable character rings
      // the bell.
      if (Terminal::Type_Key(vars_.Line_Num_Text, vars_.Line_Num_Count, key, Line_Num_Digits)) {
         screen_.Echo_Line_Number(View());
      }
      return;
   }
   if (!Runtime::Is_Control(key)) {
      Ring_Bell();
      return;
   }
   switch (key) {
      case Backspace:
         Runtime::Erase_Character(vars_.Line_Num_Text, vars_.Line_Num_Count);
         break;
      case Line_Feed:
         Removal_Step();
         return;
      case Ctrl_A:
         Empty_Voices();
         break;
      case Tab:
         Turn_Deal();
         break;
      // Ctrl-T ends here too, so nothing can be booked until Enter has closed the number entry.
      default:
         break;
   }
   Redraw_Entry_Screen();
}

void Moneybox_Process::Removal_Step() {
   // With no digit typed the number stays 0, which removes nothing and only ends the entry. Only
   // the typed part is read: "12" followed by two blanks gives 12.
   if (vars_.Line_Num_Count > 0) {
      vars_.Line_Number = static_cast<int>(Runtime::Integer_Value(
          Runtime::Narrow(std::u16string_view(vars_.Line_Num_Text)
                              .substr(0, static_cast<std::size_t>(vars_.Line_Num_Count)))));
   }
   try {
      if (vars_.Line_Number != 0) Zem::Accountant::Remove_Line(vars_.Voice(), vars_.Line_Number);
   } catch (...) {
      // The entry is closed before the error goes on to the pause; otherwise the keys after it
      // would still be taken as a line number.
      End_Line_Entry();
      throw;
   }
   End_Line_Entry();
   Redraw_Entry_Screen();
}

void Moneybox_Process::End_Line_Entry() {
   vars_.Line_Num_Text = u"    ";
   vars_.Line_Num_Count = 0;
   // Must return to 0, or Enter on an empty entry later would remove this number again.
   vars_.Line_Number = 0;
   vars_.Line_Entry = false;
}

std::string Moneybox_Process::Voice_Word() const {
   return vars_.Deal == Deal_Enum::DEAL_IN ? "Invoice" : "Outvoice";
}

void Moneybox_Process::Error_Pause() {
   Pause(Voice_Word() + " error");
}

void Moneybox_Process::Pause(std::string_view message) {
   {
      // The block ends the hold before the key is awaited, so the message is out by then.
      const Runtime::Output_Hold hold;  // the cleared screen and its two lines
      Runtime::Put(std::string_view("\x1b[;H\x1b[2J"));
      Runtime::Put_Line(message);
      Runtime::Put_Line("Press any key to continue");
   }
   Runtime::Key_Source& keys = platform_.Keys ? *platform_.Keys : Runtime::Standard_Keyboard();
   static_cast<void>(keys.Get_Key());
   Zem::Rovane::Reset_Moneybox_Form(vars_.Form);
   Redraw_Screen();
}

void Moneybox_Process::On_Page_Up() {
   const int page = Page();
   if (vars_.Voice().Last() >= page) vars_.First_Line = std::max(0, vars_.First_Line - page);
   screen_.Redraw_Table(View());
}

void Moneybox_Process::On_Page_Down() {
   const int page = Page();
   const int last = vars_.Voice().Last();
   if (last >= page) {
      // Steps a page while lines remain below it, else settles on the last full page. With 40
      // lines and a page of 16, First_Line goes 0, 16, 32 and then stays at 24.
      vars_.First_Line = last > vars_.First_Line + page ? vars_.First_Line + page : last - page;
   }
   screen_.Redraw_Table(View());
}

void Moneybox_Process::On_Move_Home() {
   vars_.First_Line = 0;
   screen_.Redraw_Table(View());
}

}  // namespace Brackmoor
