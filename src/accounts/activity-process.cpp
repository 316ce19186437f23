/*
 * Merges the invoice and outvoice tables into one dated listing, totals it in two boxes and draws
 * them with the stored balance and a typed date line. Waking from dormancy places the windows and
 * draws everything; a printable key touches the date line alone, while a control key acts and then
 * draws everything anew. A drawing goes through Build_Listing, which sorts pointers to the voices
 * and sums them with Add_Voice_Totals. Place_Windows must come before any drawing: it sets fits_,
 * which the wake-up and key handlers test. The column windows live in the shared Accounts_State.
 */
#include "accounts/activity-process.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "accounts/booking-journal.hpp"
#include "accounts/column-values.hpp"
#include "accounts/moneybox-booking.hpp"
#include "accounts/zem-balance.hpp"
#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/typed-key.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/window-text.hpp"
#include "workbench/workbench-state.hpp"

namespace Zem::Rovane {

namespace {

using Accountant::Money;
using Calendar_Time = Runtime::Calendar::Time;
using Total = Totals_Record::Total;

// Total + Amount, or empty once the sum has left the amount range.
void Accumulate(Total& total, std::int64_t amount) {
   if (!total) return;
   // Summed in 64 bits and checked before the cast, so a sum outside the range is caught before
   // narrowing could alter it.
   const std::int64_t sum = std::int64_t{*total} + amount;
   if (sum < Accountant::Money_First || sum > Accountant::Money_Last) {
      total.reset();
   } else {
      total = static_cast<Money>(sum);
   }
}

// An empty amount empties the total as well, so an overflowed Deal_In_TTC makes Result overflow
// too. The amount is widened before its sign is turned, so the negation is not done in the
// narrower type.
void Accumulate(Total& total, const Total& amount, bool subtract) {
   if (!amount) {
      total.reset();
   } else {
      Accumulate(total, subtract ? -std::int64_t{*amount} : std::int64_t{*amount});
   }
}

}  // namespace

Calendar_Time Initial_Totals_Date() {
   // The zeroed fields give January and midnight; tm_year counts from 1900, so 70 is 1970. The
   // negative tm_isdst leaves it to mktime to find out whether summer time applied.
   std::tm midnight{};
   midnight.tm_year = 70;
   midnight.tm_mday = 1;
   midnight.tm_isdst = -1;
   const std::time_t seconds = std::mktime(&midnight);
   return Runtime::Calendar::From_System(std::chrono::system_clock::from_time_t(seconds));
}

void Place_Activity_Columns(Activity_Columns& Columns_Windows, int Rows, int Width, int Column) {
   using ANSI::Console::Color_Enum;
   constexpr std::array<int, 7> offsets{2, 12, 20, 36, 52, 68, 90};
   // Each width reaches to the next offset (2 + 10 = 12, 12 + 8 = 20, up to 68 + 22 = 90). The
   // last column ends two short of Width: at the smallest Width, 97, it is 5 wide.
   const std::array<int, 7> widths{10, 8, 16, 16, 16, 22, Width - 92};
   for (std::size_t k = 0; k < offsets.size(); ++k) {
      Columns_Windows[k].Initialize(15, Column + offsets[k], Rows - 2, widths[k], Color_Enum::CYAN,
                                    Color_Enum::RED);
   }
}

// Voices must be sorted by date, since the loop stops early, and Totals should be fresh: a second
// call on the same record would fold its sums into Result again.
void Add_Voice_Totals(const Voice_Vectors& Voices, Calendar_Time Limit, Totals_Record& Totals) {
   for (const Accountant::Abstracted_Voice* voice : Voices) {
      switch (voice->Acc_N) {
         case 607:
            Accumulate(Totals.Deal_In_HT, voice->Total_HT);
            Accumulate(Totals.Deal_In_TTC, voice->Total_TTC);
            Accumulate(Totals.TVA_Out, voice->Total_TVA);
            break;
         case 707:
            Accumulate(Totals.Deal_Out_HT, voice->Total_HT);
            Accumulate(Totals.Deal_Out_TTC, voice->Total_TTC);
            Accumulate(Totals.TVA_In, voice->Total_TVA);
            break;
         case 10:
            Accumulate(Totals.Result, voice->Total_HT);
            break;
         default:
            break;
      }
      // Tested after the adding, so the first later voice still counts: with dates 1, 3, 5 and
      // limit 2, the voices of 1 and 3 are summed.
      if (voice->Date > Limit) break;
   }
   // Works on the finished sums. With purchases of 120.00 (TVA 20.00), sales of 240.00 (TVA 40.00)
   // and no account 10, Result goes 0, -120, 120, 80, 100: the sales less the purchases, both
   // before tax.
   Accumulate(Totals.Result, Totals.Deal_In_TTC, true);
   Accumulate(Totals.Result, Totals.Deal_Out_TTC, false);
   Accumulate(Totals.Result, Totals.TVA_In, true);
   Accumulate(Totals.Result, Totals.TVA_Out, false);
}

Listing_Record Build_Listing(const Accountant::Voice_Tables_Record& Tables, Calendar_Time Since,
                             int Max_Rows) {
   // The listing holds pointers into Tables, so it must not outlive them or be kept across a
   // change that moves their voices.
   Listing_Record listing;
   // Clamped before the cast, as a negative count would turn into a huge unsigned one.
   const auto invoices =
       static_cast<std::size_t>(std::clamp(Tables.Invoices_Count, 0, Accountant::Voices_Max));
   const auto outvoices =
       static_cast<std::size_t>(std::clamp(Tables.Outvoices_Count, 0, Accountant::Voices_Max));
   Voice_Vectors& all = listing.All_Voices;
   all.reserve(invoices + outvoices);
   for (std::size_t k = 0; k < invoices; ++k) all.push_back(&Tables.Invoices[k]);
   for (std::size_t k = 0; k < outvoices; ++k) all.push_back(&Tables.Outvoices[k]);
   // Both the early stop in Add_Voice_Totals and the use of the first and last shown voices as
   // date bounds rest on this order.
   std::sort(all.begin(), all.end(),
             [](const auto* left, const auto* right) { return left->Date < right->Date; });

   const auto rows = static_cast<std::size_t>(std::max(Max_Rows, 0));
   for (const Accountant::Abstracted_Voice* voice : all) {
      if (listing.Shown_Voices.size() >= rows) break;
      if (voice->Date >= Since) listing.Shown_Voices.push_back(voice);
   }

   // Since, not the first shown date, is the limit here, so this box is totalled even when no
   // voice is shown. Its date then stays at the initial 1970 one, and the other box keeps its
   // zeros.
   if (!all.empty()) Add_Voice_Totals(all, Since, listing.From);
   if (!listing.Shown_Voices.empty()) {
      listing.From.Date = listing.Shown_Voices.front()->Date;
      const Calendar_Time last = listing.Shown_Voices.back()->Date;
      Add_Voice_Totals(all, last, listing.To);
      listing.To.Date = last;
   }
   return listing;
}

}  // namespace Zem::Rovane

namespace Brackmoor {

namespace {

using Zem::ANSI::Console::Color_Enum;
using Zem::Rovane::Column_Value;
using Zem::Rovane::Totals_Record;
using Zem::Windows::Window_Record;

constexpr char16_t Line_Feed = 10;
// Ctrl with a letter sends the letter's place in the alphabet; T is the twentieth.
constexpr char16_t Ctrl_T = 20;
constexpr char16_t Delete = 127;

constexpr auto One_Day = std::chrono::seconds(86'400);

std::u16string Amount_Image(const Totals_Record::Total& amount) {
   if (!amount) return u"overflow";
   return Runtime::Widen(Runtime::Image_Hundredths(*amount));
}

void Draw_Box(const Window_Record& window, std::u16string_view first_label,
              const Totals_Record& totals) {
   window.Draw();
   // The eight lines written below fill the box, which is 10 high with its border.
   auto put = [&window](int line, std::u16string text) {
      Put_Fitted_Text(window, line, 1, Color_Enum::WHITE, text);
   };
   put(1, std::u16string(first_label) + Runtime::Widen(Runtime::Calendar::Image(totals.Date)));
   put(2, u"Deal  in HT  : " + Amount_Image(totals.Deal_In_HT));
   put(3, u"Deal  in TTC : " + Amount_Image(totals.Deal_In_TTC));
   put(4, u"TVA  out     : " + Amount_Image(totals.TVA_Out));
   put(5, u"Deal out HT  : " + Amount_Image(totals.Deal_Out_HT));
   put(6, u"Deal out TTC : " + Amount_Image(totals.Deal_Out_TTC));
   put(7, u"TVA   in     : " + Amount_Image(totals.TVA_In));
   put(8, u"Result       : " + Amount_Image(totals.Result));
}

// A value in its column window, or the column filled with "*" when it is
// wider than the column.
void Put_Value(const Window_Record& column, int row, const std::string& value) {
   column.Put_Text_At(row, 1, Color_Enum::WHITE, Column_Value(value, column.Requested.Width - 2));
}

}  // namespace

Activity_Process::Activity_Process(All_Mode& owner, Accounts_State& state, Clock_Reader clock)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, false),
      State(state),
      start_time_(clock ? clock() : Runtime::Calendar::Clock::now()),
      from_window_(state.Windows),
      to_window_(state.Windows),
      list_window_(state.Windows),
      balance_window_(state.Windows),
      date_window_(state.Windows) {
   // Settles fits_ and gives the windows a first place before any wake-up; On_Wake_Up places them
   // again at its own column.
   Place_Windows(0);
}

std::size_t Activity_Process::Date_Capacity() const {
   // The date window is half the screen wide; 2 go to its border and 7 to the label "Date : ". At
   // 194 columns that leaves 97 - 9 = 88 characters to type.
   return static_cast<std::size_t>(std::max(State.Columns / 2 - 9, 0));
}

void Activity_Process::Place_Windows(int column) {
   const int c = Screen_Column(column);
   const int lines = State.Lines;
   const int columns = State.Columns;
   // At 194 columns the last list column still has 3 characters inside its border; at 27 lines the
   // list has room for its frame but for no voice. When this fails the windows are left as they
   // were, so nothing may draw them.
   fits_ = columns >= 194 && lines >= 27;
   if (!fits_) return;
   from_window_.Initialize(3, c, 10, columns / 4, Color_Enum::BLUE, Color_Enum::WHITE);
   to_window_.Initialize(3, c + columns / 4, 10, columns / 4, Color_Enum::BLUE, Color_Enum::WHITE);
   list_window_.Initialize(13, c, lines - 20, columns / 2, Color_Enum::CYAN, Color_Enum::WHITE);
   balance_window_.Initialize(lines - 5, c, 3, columns / 2, Color_Enum::YELLOW, Color_Enum::WHITE);
   date_window_.Initialize(lines - 2, c, 3, columns / 2, Color_Enum::WHITE, Color_Enum::WHITE);
   Zem::Rovane::Place_Activity_Columns(State.Activity_Windows, lines - 23, columns / 2, column);
}

void Activity_Process::On_Wake_Up(int column, bool was_active) {
   // An already active mode keeps its place and its picture; new table contents appear at the next
   // control key.
   if (was_active) return;
   Place_Windows(column);
   if (fits_) Full_Drawing();
}

void Activity_Process::Full_Drawing() {
   // The list opens one day before the start time. The row limit matches the column windows: on 40
   // lines they are 40 - 25 = 15 high, 13 inside the border, and 40 - 27 is 13.
   Draw_Listing(start_time_ - One_Day, State.Lines - 27);
   Draw_Balance();
   Draw_Date_Line();
}

void Activity_Process::Draw_Listing(Runtime::Calendar::Time since, int max_rows) {
   const Zem::Rovane::Listing_Record listing =
       Zem::Rovane::Build_Listing(Zem::Accountant::Accounts, since, max_rows);
   Draw_Box(from_window_, u"From         : ", listing.From);
   Draw_Box(to_window_, u"To           : ", listing.To);
   list_window_.Draw();
   Put_Fitted_Text(list_window_, 1, 1, Color_Enum::WHITE,
                   u"Voice Num, Acc N , Total HT      , Total TVA    , Total TTC     , date    "
                   u"          , Peer Name");
   const auto& columns = State.Activity_Windows;
   // The columns lie inside the list window, so they are drawn after it and before their values.
   for (const auto& column : columns) column.Draw();
   int row = 1;
   for (const Zem::Accountant::Abstracted_Voice* voice : listing.Shown_Voices) {
      Put_Value(columns[0], row, Runtime::Integer_Image(voice->Voice_Num));
      Put_Value(columns[1], row, Runtime::Integer_Image(voice->Acc_N));
      Put_Value(columns[2], row, Runtime::Image_Hundredths(voice->Total_HT));
      Put_Value(columns[3], row, Runtime::Image_Hundredths(voice->Total_TVA));
      Put_Value(columns[4], row, Runtime::Image_Hundredths(voice->Total_TTC));
      Put_Value(columns[5], row, Runtime::Calendar::Image(voice->Date));
      Put_Fitted_Text(
          columns[6], row, 1, Color_Enum::WHITE,
          Runtime::Field_Name_Prefix(
              std::u16string_view(voice->Peer_Name.data(), voice->Peer_Name.size()), 16));
      ++row;
   }
}

// The stored balance; the one in memory when its file cannot be read.
void Activity_Process::Draw_Balance() const {
   // Read again at each full drawing, so a balance just closed with Ctrl-T shows at once. The read
   // goes into the shared Balance object, although this method is const.
   try {
      Zem::Balance::Read_Balance();
   } catch (const Runtime::Error&) {
   }
   const Zem::Balance::Balance_Record balance = Zem::Balance::Balance.Value();
   auto image = [](std::int32_t amount) { return Runtime::Image_Hundredths(amount); };
   balance_window_.Draw();
   Put_Fitted_Text(balance_window_, 1, 1, Color_Enum::WHITE,
                   Runtime::Widen(" Capital : " + image(balance.Capital) + ", Material :" +
                                  image(balance.Material) + ", TVA In :" + image(balance.TVA_In) +
                                  ", TVA Out :" + image(balance.TVA_Out)));
}

void Activity_Process::Draw_Date_Line() const {
   date_window_.Draw();
   Put_Fitted_Text(date_window_, 1, 1, Color_Enum::WHITE, u"Date : " + date_text_);
}

// The balance closed into its Capital and written back. A balance that
// cannot be read, closed within the amount range or written rings the bell
// and stays as it was.
void Activity_Process::Close_The_Balance() const {
   try {
      // A balance a booking's journal still holds is made first, and the
      // closed one goes through the journal, which must not take it back.
      Zem::Booking::Close_Stored_Balance();
   } catch (const Runtime::Error&) {
      Zem::ANSI::Console::Bell();
   }
}

void Activity_Process::On_Handle_Key(char32_t key) {
   if (!fits_) return;
   // Typing redraws the date line alone, which spares sorting the voices and reading the balance
   // file at each character.
   if (!Runtime::Is_Control(key)) {
      if (Terminal::Type_Key(date_text_, key, Date_Capacity())) Draw_Date_Line();
      return;
   }
   switch (key) {
      case Delete:
         Runtime::Erase_Character(date_text_);
         break;
      case Line_Feed:
         // Text that is no valid date leaves start_time_ alone and stays on the line, where it can
         // be corrected.
         if (const auto typed = Runtime::Calendar::Try_Value(Runtime::Narrow(date_text_))) {
            start_time_ = *typed;
            date_text_.clear();
         }
         break;
      case Ctrl_T:
         Close_The_Balance();
         break;
      default:
         break;
   }
   // Reached by every control key, even one without a case above, so such a key serves to refresh
   // the whole picture.
   Full_Drawing();
}

}  // namespace Brackmoor
