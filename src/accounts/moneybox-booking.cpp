#include "accounts/moneybox-booking.hpp"

#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "accounts/booking-journal.hpp"
#include "accounts/zem-balance.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"

namespace Zem::Booking {

namespace Testing {
std::function<void()> Before_Write;
}  // namespace Testing

namespace {

using Accountant::Abstracted_Voice;
using Accountant::Line_Record;
using Stocks_Manager::Stock_Record;
using Stocks_Manager::Stock_Table_Record;

Stock_Record Stock_Of(const Line_Record& line, int n) {
   return {n, line.Name, line.Quantity, line.Unit_HT, line.TVA_Rate};
}

// A stock table as it will be once the voice's lines have moved into it or
// out of it, and the counter of its new stocks; applied once the voice is
// saved, then saved to its file.
struct Stock_Plan {
   Stock_Table_Record* Table = nullptr;
   std::string_view File_Name;
   int* Counter = nullptr;
   std::optional<Stock_Table_Record> After;
   int Counter_After = 0;

   // Whether the booking moves stock: a voice without lines moves none,
   // and its table is not written.
   bool Moves() const { return Table != nullptr; }

   void Apply() const {
      if (Table == nullptr) return;
      Table->Items = After->Items;
      Table->Last = After->Last;
      *Counter = Counter_After;
   }
};

int Next_Stock_Number(int& counter) {
   if (counter >= Stocks_Manager::Stock_Number_Last) throw Runtime::Constraint_Error();
   return ++counter;
}

// Lines bought add to the stock of their name, taking its price and rate,
// or make a new stock. With Quantity_Only, an existing stock takes only the
// quantity.
Stock_Plan Taking_In(const Abstracted_Voice& voice, Stock_Table_Record& table,
                     std::string_view file_name, int& counter, bool quantity_only) {
   Stock_Plan plan{&table, file_name, &counter, table, counter};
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
Stock_Plan Giving_Out(const Abstracted_Voice& voice, Stock_Table_Record& table,
                      std::string_view file_name, int& counter) {
   Stock_Plan plan{&table, file_name, &counter, table, counter};
   for (const Line_Record& line : voice.Lines) {
      if (!Stocks_Manager::Is_Stock(*plan.After, line.Name)) throw Zem::Spec_Error();
      Stocks_Manager::Remove_Quantity(*plan.After, line.Name, line.Quantity);
   }
   return plan;
}

// What each direction books with: its counter, its file and its table.
struct Direction {
   Runtime::Persistent<std::int32_t>& Counter;
   std::string_view File_Name;
   int Voices_Count;
};

Direction Direction_Of(Deal_Enum deal) {
   if (deal == Deal_Enum::DEAL_IN) {
      return {Balance::Invoice_Num, Accountant::Invoices_File_Name,
              Accountant::Accounts.Invoices_Count};
   }
   return {Balance::Outvoice_Num, Accountant::Outvoices_File_Name,
           Accountant::Accounts.Outvoices_Count};
}

// Each write of a booking comes after this.
void Before_Write() {
   if (Testing::Before_Write) Testing::Before_Write();
}

Stock_Table_Record& Table_Named(std::string_view file_name) {
   return file_name == Stocks_Manager::Hardware_File_Name ? Stocks_Manager::Hardware_Stocks
                                                          : Stocks_Manager::Software_Stocks;
}

// A table an earlier booking could not write, as a save would write it
// now; a table emptied since then would not be saved, and the earlier
// content stands.
Journal_Write Table_As_Saved_Now(const Journal_Write& pending) {
   const Stock_Table_Record& table = Table_Named(pending.File_Name);
   if (!Stocks_Manager::Is_Saved(table)) return pending;
   return {Write_Kind_Enum::WHOLE, pending.File_Name, Stocks_Manager::Stock_File_Image(table), {}};
}

Outcome_Record Outcome_Of(Outcome_Enum outcome, std::int32_t voice_num = 0) {
   Outcome_Record record;
   record.Outcome = outcome;
   record.Voice_Num = voice_num;
   return record;
}

// A booking that failed on an error. A file it cannot read or
// tell the state of is named in the pause, with the system's reason.
Outcome_Record Failed_Outcome(const std::exception& error) {
   Outcome_Record failed = Outcome_Of(Outcome_Enum::FAILED);
   if (dynamic_cast<const Runtime::Use_Error*>(&error) != nullptr ||
       dynamic_cast<const Runtime::Name_Error*>(&error) != nullptr) {
      failed.Reason = error.what();
   }
   return failed;
}

// "hardstock.txt could not be written: Is a directory": the file, what
// could not be done to it, and the error's reason, which names the file
// itself when it is a file error.
std::string Failure_Text(std::string_view file_name, std::string_view done,
                         const std::exception& error) {
   std::string_view reason = error.what();
   const std::string named = std::string(file_name) + ": ";
   if (reason.starts_with(named)) reason.remove_prefix(named.size());
   std::string text(file_name);
   text += " could not be ";
   text += done;
   text += ": ";
   text += reason;
   return text;
}

Journal_Write Whole(std::string_view file_name, std::string content) {
   return {Write_Kind_Enum::WHOLE, std::string(file_name), std::move(content), {}};
}

// The size of a voice file, where its next voice goes: 0 when the system
// says it is not there. A file that is there but no regular file, or one
// the system cannot tell, fails the booking.
std::uint64_t Voice_File_Size(std::string_view file_name) {
   return Runtime::Files::Size_If_There(std::string(file_name)).value_or(0);
}

// The stock table a booking of the voice moves, as it will be after; none
// for a voice without lines.
template <typename Voice>
Stock_Plan Stock_Moves(Deal_Enum deal, const Voice& voice, bool balance_known) {
   if (voice.Lines.empty()) return Stock_Plan{};
   if (balance_known && deal == Deal_Enum::DEAL_IN) {
      return Taking_In(voice, Stocks_Manager::Hardware_Stocks, Stocks_Manager::Hardware_File_Name,
                       Stocks_Manager::Last_Hardware_N, false);
   }
   if (balance_known) {
      return Giving_Out(voice, Stocks_Manager::Hardware_Stocks, Stocks_Manager::Hardware_File_Name,
                        Stocks_Manager::Last_Hardware_N);
   }
   if (deal == Deal_Enum::DEAL_OUT) {
      return Taking_In(voice, Stocks_Manager::Software_Stocks, Stocks_Manager::Software_File_Name,
                       Stocks_Manager::Last_Software_N, true);
   }
   return Stock_Plan{};
}

// The stock tables the booking writes: the one it moves, and those an
// earlier booking could not write, which wait in the journal.
Journal_Record Table_Writes(const Stock_Plan& stocks, const Journal_Record& pending) {
   Journal_Record tables;
   if (stocks.Moves()) {
      tables.push_back(Whole(stocks.File_Name, Stocks_Manager::Stock_File_Image(*stocks.After)));
   }
   for (const Journal_Write& table : pending) {
      if (!stocks.Moves() || table.File_Name != stocks.File_Name)
         tables.push_back(Table_As_Saved_Now(table));
   }
   return tables;
}

// Makes the writes of the journal just put in place, in order, then
// removes it. Each is attempted; the first that fails makes the booking
// UNFINISHED and keeps the journal whole, for the next booking or start to
// make.
void Make_Booking_Writes(const Journal_Record& journal, Outcome_Record& outcome) {
   auto attempt = [&](std::string_view file_name, std::string_view done, auto&& write) {
      try {
         Before_Write();
         write();
      } catch (const std::exception& error) {
         if (outcome.Outcome == Outcome_Enum::BOOKED) {
            outcome.Outcome = Outcome_Enum::UNFINISHED;
            outcome.Reason = Failure_Text(file_name, done, error);
         }
      }
   };
   attempt(Journal_File_Name, "written", Sync_Journal_Entry);
   for (const Journal_Write& write : journal) {
      attempt(write.File_Name, "written", [&] { Make_Write(write); });
   }
   if (outcome.Outcome == Outcome_Enum::BOOKED) {
      attempt(Journal_File_Name, "removed", Remove_Journal);
   }
}

template <typename Voice>
Outcome_Record Book(Deal_Enum deal, Voice& voice, const Voice& null_voice, bool& balance_known,
                    Runtime::Calendar::Time now) {
   const Direction direction = Direction_Of(deal);

   // An earlier booking's balance, counter or voice that its journal still
   // holds is made before those files are read: a booking that cannot make
   // them is not made either.
   Journal_Record pending;
   try {
      pending = Make_Writes_But_Tables();
   } catch (const std::exception& error) {
      return Failed_Outcome(error);
   }

   // The check step's arithmetic, and every check, before anything is written.
   Balance::Read_Balance();
   const Balance::Balance_Record previous = Balance::Balance.Value();
   const Accountant::Balance_Update update = Accountant::Update_Balance(previous, voice);
   if (!update.Accepted) {
      Write_Through_Journal(Balance::Balance.File_Name(), Balance::Balance.Image(previous));
      if (!balance_known) voice = null_voice;
      return Outcome_Of(Outcome_Enum::REFUSED);
   }
   const Stock_Plan stocks = Stock_Moves(deal, voice, balance_known);
   const bool opening = !balance_known && deal == Deal_Enum::DEAL_OUT;
   // The opening's balance is closed into the capital with its voice.
   const Balance::Balance_Record balance_after =
       opening ? Accountant::Close_Balance(update.Balance, Accountant::Accounts) : update.Balance;
   if (direction.Voices_Count >= Accountant::Voices_Max) throw Zem::Spec_Error();
   direction.Counter.Read();
   const std::int32_t previous_number = direction.Counter.Value();
   if (previous_number == std::numeric_limits<std::int32_t>::max()) {
      throw Runtime::Constraint_Error();
   }
   Voice booked = voice;
   booked.Date = now;
   booked.Acc_N = booked.Lines.empty() ? 10 : booked.Lines.front().Acc_N;
   booked.Voice_Num = previous_number + 1;

   // What the booking writes, kept in the journal until it is all written.
   Journal_Record journal{
       Whole(Balance::Balance.File_Name(), Balance::Balance.Image(balance_after)),
       Whole(direction.Counter.File_Name(), direction.Counter.Image(booked.Voice_Num)),
       {Write_Kind_Enum::APPEND, std::string(direction.File_Name), Accountant::Header_Image(booked),
        Voice_File_Size(direction.File_Name)},
   };
   const Journal_Record tables = Table_Writes(stocks, pending);
   journal.insert(journal.end(), tables.begin(), tables.end());

   // The commit: once the journal is in place, the booking is made. One
   // that cannot be put there leaves the journal as it was, and nothing
   // else is written.
   Before_Write();
   Place_Journal(journal);

   Accountant::Add_Voice(Accountant::Accounts, booked);
   stocks.Apply();
   Balance::Balance.Keep(balance_after);
   direction.Counter.Keep(booked.Voice_Num);
   if (opening) balance_known = true;
   voice = null_voice;
   Outcome_Record outcome = Outcome_Of(Outcome_Enum::BOOKED, booked.Voice_Num);
   Make_Booking_Writes(journal, outcome);
   return outcome;
}

}  // namespace

Outcome_Record Book_Voice(Deal_Enum Deal, Accountant::Invoice_Record& Invoice,
                          Accountant::Outvoice_Record& Outvoice, bool& Balance_Known,
                          Runtime::Calendar::Time Now) {
   try {
      if (Deal == Deal_Enum::DEAL_IN) {
         return Book(Deal, Invoice, Accountant::Null_Invoice, Balance_Known, Now);
      }
      if (!Balance_Known && Outvoice.Last() == 0) return Outcome_Of(Outcome_Enum::NOTHING);
      return Book(Deal, Outvoice, Accountant::Null_Outvoice, Balance_Known, Now);
   } catch (const std::exception& error) {
      return Failed_Outcome(error);
   }
}

void Close_Stored_Balance() {
   Make_Writes_But_Tables();
   Balance::Read_Balance();
   const Balance::Balance_Record closed =
       Accountant::Close_Balance(Balance::Balance.Value(), Accountant::Accounts);
   Write_Through_Journal(Balance::Balance.File_Name(), Balance::Balance.Image(closed));
   Balance::Balance.Keep(closed);
}

}  // namespace Zem::Booking
