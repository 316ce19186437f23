#pragma once
// Booking the voice the money box has written: checked against the stored
// balance, dated and numbered, its header appended to its voice file, a copy
// put in its voice table, its articles moved into a stock table, and the
// voice emptied for the next one.
//
// With a balance known, an invoice (a deal in) is paid from the capital and
// adds its articles to the hardware stock; an outvoice (a deal out) takes its
// articles out of it. Without one, the money box records the opening voice:
// an outvoice fills the software stock, the balance is then closed into the
// capital and from then on a balance is known; an invoice is tried against
// the balance and saved but moves no stock.
//
// A booking either happens whole or changes nothing. Everything that could
// stop it half-way is tried first: the balance arithmetic, every stock move
// (on a copy of the table, earlier lines of the voice counted), the voice
// table's room and the counter's. Then what it is about to write goes into
// the booking's journal, and the balance and the counter are written and
// the header appended; when the header cannot be appended, the balance and
// the counter get their previous values back, and the journal what it held
// before. A booking that moved stock then writes the table it changed, and
// any table an earlier booking could not write (carried into its journal),
// and the journal goes, or keeps alone the tables that could not be
// written. Every one of these writes is on disk before the journal lets it
// go (a rewrite is synced before its rename, the header's append syncs the
// voice file), so a kill, a crash or a power cut at any point leaves the
// journal for the next start to finish the booking (booking-journal.hpp).

#include <cstdint>
#include <functional>
#include <string>

#include "accounts/zem-accountant.hpp"
#include "base/zem.hpp"
#include "runtime/calendar.hpp"

namespace Zem::Booking {

enum class Outcome_Enum : std::uint8_t {
   BOOKED,      // saved and moved; the voice is empty again
   REFUSED,     // an invoice the capital cannot pay (the line saying so is out)
   NOTHING,     // an empty opening outvoice: nothing to book
   UNFINISHED,  // booked and emptied, but a write after the voice's failed
   FAILED       // refused by a check, or the header could not be saved: nothing changed
};

struct Outcome_Record {
   Outcome_Enum Outcome = Outcome_Enum::FAILED;
   // BOOKED and UNFINISHED: the number the voice was booked under.
   std::int32_t Voice_Num = 0;
   // UNFINISHED: the first write that failed and the system's reason,
   // "hardstock.txt could not be written: Is a directory".
   std::string Unfinished;
};

// Books the voice of the direction Deal (Invoice for DEAL_IN, Outvoice for
// DEAL_OUT) at the time Now. Balance_Known is the workbench's flag, which the
// opening booking sets. A refused invoice stays as it is while a balance is
// known, and is emptied while none is; a failed booking leaves the voice,
// the files, the tables and the flag as they were. Once the voice is in its
// file nothing is taken back: a stock table, an opening's closed balance
// (then the flag stays unset) or the journal that fails makes the booking
// UNFINISHED, with the voice booked and emptied and the tables moved; a
// table not written stays in the journal until a later booking, the quit or
// the next start writes it. No error leaves the booking.
Outcome_Record Book_Voice(Deal_Enum Deal, Accountant::Invoice_Record& Invoice,
                          Accountant::Outvoice_Record& Outvoice, bool& Balance_Known,
                          Runtime::Calendar::Time Now);

namespace Testing {
// Called before each write of a booking: the journal, the balance, the
// counter, the voice's header, each stock table, an opening's closed balance
// and the journal's last write or removal (and each taking back). A test
// stops the process there. Not for use by the program.
extern std::function<void()> Before_Write;
}  // namespace Testing

}  // namespace Zem::Booking
