#include "accounts/moneybox-booking.hpp"

#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "accounts/zem-balance.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "runtime/errors.hpp"

namespace Zem::Booking {

namespace {

using Accountant::Abstracted_Voice;
using Accountant::Line_Record;
using Stocks_Manager::Stock_Record;
using Stocks_Manager::Stock_Table_Record;

constexpr int Stock_Number_Last = 2048;

Stock_Record Stock_Of(const Line_Record& line, int n) {
   return {n, line.Name, line.Quantity, line.Unit_HT, line.TVA_Rate};
}

// A stock table as it will be once the voice's lines have moved into it or
// out of it, and the counter of its new stocks; applied once the voice is
// saved.
struct Stock_Plan {
   Stock_Table_Record* Table = nullptr;
   int* Counter = nullptr;
   std::optional<Stock_Table_Record> After;
   int Counter_After = 0;

   void Apply() const {
      if (Table == nullptr) return;
      Table->Items = After->Items;
      Table->Last = After->Last;
      *Counter = Counter_After;
   }
};

int Next_Stock_Number(int& counter) {
   if (counter >= Stock_Number_Last) throw Runtime::Constraint_Error();
   return ++counter;
}

// Lines bought add to the stock of their name, taking its price and rate,
// or make a new stock. With Quantity_Only, an existing stock takes only the
// quantity.
Stock_Plan Taking_In(const Abstracted_Voice& voice, Stock_Table_Record& table, int& counter,
                     bool quantity_only) {
   Stock_Plan plan{&table, &counter, table, counter};
   Stock_Table_Record& after = *plan.After;
   for (const Line_Record& line : voice.Lines) {
      if (Stocks_Manager::Is_Stock(after, line.Name)) {
         if (quantity_only) {
            Stocks_Manager::Add_Quantity(after, line.Name, line.Quantity);
         } else {
            Stocks_Manager::Add_Quantity(after, Stock_Of(line, 0));
         }
      } else {
         Stocks_Manager::Add_Stock(after, Stock_Of(line, Next_Stock_Number(plan.Counter_After)));
      }
   }
   return plan;
}

// Lines sold come out of the stock of their name, which must be there.
Stock_Plan Giving_Out(const Abstracted_Voice& voice, Stock_Table_Record& table, int& counter) {
   Stock_Plan plan{&table, &counter, table, counter};
   for (const Line_Record& line : voice.Lines) {
      if (!Stocks_Manager::Is_Stock(*plan.After, line.Name)) throw Zem::Spec_Error();
      Stocks_Manager::Remove_Quantity(*plan.After, line.Name, line.Quantity);
   }
   return plan;
}

// What each direction books with: its counter, its file and its table.
struct Direction {
   Runtime::Persistent<std::int32_t>& Counter;
   std::int32_t (*Next_Number)();
   const char* File_Name;
   int Voices_Count;
};

Direction Direction_Of(Deal_Enum deal) {
   if (deal == Deal_Enum::DEAL_IN) {
      return {Balance::Invoice_Num, Balance::Next_Invoice_Num, "billed.txt",
              Accountant::Accounts.Invoices_Count};
   }
   return {Balance::Outvoice_Num, Balance::Next_Outvoice_Num, "charged.txt",
           Accountant::Accounts.Outvoices_Count};
}

// Writing back what a failed booking had written: the previous value is
// the one that counts, so a failure here leaves nothing more to do.
template <typename T>
void Put_Back(Runtime::Persistent<T>& variable, const T& previous) noexcept {
   try {
      variable.Assign(previous);
   } catch (...) {
   }
}

template <typename Voice>
Outcome_Enum Book(Deal_Enum deal, Voice& voice, const Voice& null_voice, bool& balance_known,
                  Runtime::Calendar::Time now) {
   const Direction direction = Direction_Of(deal);

   // The check step's arithmetic, and every check, before anything is written.
   Balance::Read_Balance();
   const Balance::Balance_Record previous = Balance::Balance.Value();
   const Accountant::Balance_Update update = Accountant::Update_Balance(previous, voice);
   if (!update.Accepted) {
      Balance::Write_Balance();
      if (!balance_known) voice = null_voice;
      return Outcome_Enum::REFUSED;
   }
   const Stock_Plan stocks = [&] {
      if (balance_known && deal == Deal_Enum::DEAL_IN) {
         return Taking_In(voice, Stocks_Manager::Hardware_Stocks, Stocks_Manager::Last_Hardware_N,
                          false);
      }
      if (balance_known) {
         return Giving_Out(voice, Stocks_Manager::Hardware_Stocks, Stocks_Manager::Last_Hardware_N);
      }
      if (deal == Deal_Enum::DEAL_OUT) {
         return Taking_In(voice, Stocks_Manager::Software_Stocks, Stocks_Manager::Last_Software_N,
                          true);
      }
      return Stock_Plan{};
   }();
   const bool opening = !balance_known && deal == Deal_Enum::DEAL_OUT;
   std::optional<Balance::Balance_Record> closed;
   if (opening) closed = Accountant::Close_Balance(update.Balance, Accountant::Accounts);
   if (direction.Voices_Count >= Accountant::Voices_Max) throw Zem::Spec_Error();
   direction.Counter.Read();
   const std::int32_t previous_number = direction.Counter.Value();
   if (previous_number == std::numeric_limits<std::int32_t>::max()) {
      throw Runtime::Constraint_Error();
   }

   // Commit, in order.
   Balance::Balance.Assign(update.Balance);
   Voice booked = voice;
   booked.Date = now;
   booked.Acc_N = booked.Lines.empty() ? 10 : booked.Lines.front().Acc_N;
   try {
      booked.Voice_Num = direction.Next_Number();
   } catch (...) {
      Put_Back(Balance::Balance, previous);
      throw;
   }
   if (!Accountant::Save(booked, direction.File_Name)) {
      Put_Back(Balance::Balance, previous);
      Put_Back(direction.Counter, previous_number);
      return Outcome_Enum::FAILED;
   }
   Accountant::Add_Voice(Accountant::Accounts, booked);
   stocks.Apply();
   voice = null_voice;
   if (opening) {
      // The voice is in its file and its stock moved: from here on nothing
      // is taken back. A closed balance that cannot be written leaves the
      // opening unfinished, and says so.
      Balance::Balance.Assign(*closed);
      balance_known = true;
   }
   return Outcome_Enum::BOOKED;
}

}  // namespace

Outcome_Enum Book_Voice(Deal_Enum Deal, Accountant::Invoice_Record& Invoice,
                        Accountant::Outvoice_Record& Outvoice, bool& Balance_Known,
                        Runtime::Calendar::Time Now) {
   try {
      if (Deal == Deal_Enum::DEAL_IN) {
         return Book(Deal, Invoice, Accountant::Null_Invoice, Balance_Known, Now);
      }
      if (!Balance_Known && Outvoice.Last() == 0) return Outcome_Enum::NOTHING;
      return Book(Deal, Outvoice, Accountant::Null_Outvoice, Balance_Known, Now);
   } catch (const std::exception&) {
      return Outcome_Enum::FAILED;
   }
}

}  // namespace Zem::Booking
