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
// table's room and the counter's. Then all it is about to write goes into
// the booking's journal (booking-journal.hpp), together with the tables an
// earlier booking could not write: the journal's rename is the booking's
// commit. One that cannot be put in place changes nothing; from the rename
// on the booking is made and rolls forward: the balance, the counter, the
// voice's header and the stock tables are written from the journal, and the
// journal goes once every one of them is on disk. A write that fails leaves
// the booking made but unfinished: the journal keeps every write, and the
// next booking, the quit's save of a table it holds, the activity mode's
// close or the next start makes them. A kill, a crash or a failing disk at
// any point thus leaves the booking made whole or not at all.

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
   UNFINISHED,  // booked and emptied, but a write after the journal's failed
   FAILED       // refused by a check, or the journal could not be written: nothing changed
};

struct Outcome_Record {
   Outcome_Enum Outcome = Outcome_Enum::FAILED;
   // BOOKED and UNFINISHED: the number the voice was booked under.
   std::int32_t Voice_Num = 0;
   // UNFINISHED: the first write that failed and the system's reason,
   // "hardstock.txt could not be written: Is a directory". FAILED, when an
   // earlier booking's write that its journal still holds could not be made
   // first: that write's error, "billed.txt: Is a directory"; and when a
   // file the booking reads cannot be read or told there or not:
   // "zem.balance.invoice_num: Input/output error".
   std::string Reason;
};

// Books the voice of the direction Deal (Invoice for DEAL_IN, Outvoice for
// DEAL_OUT) at the time Now. Balance_Known is the workbench's flag, which the
// opening booking sets. A refused invoice stays as it is while a balance is
// known, and is emptied while none is; a failed booking leaves the voice,
// the files, the tables and the flag as they were. Once its journal is in
// place nothing is taken back: a write that then fails makes the booking
// UNFINISHED, with the voice booked and emptied, the tables moved and the
// flag set, and the journal keeps the writes until they are made. No error
// leaves the booking.
Outcome_Record Book_Voice(Deal_Enum Deal, Accountant::Invoice_Record& Invoice,
                          Accountant::Outvoice_Record& Outvoice, bool& Balance_Known,
                          Runtime::Calendar::Time Now);

// The activity mode's close: the stored balance closed into its capital
// and written back, through the booking's journal, whose earlier writes of
// the balance, the counters and the voices are made first. The error that
// keeps it from being closed is raised, the balance then as it was, or,
// once the journal holds the closed balance, written by the next start.
void Close_Stored_Balance();

namespace Testing {
// Called before each write of a booking: the journal, its directory's sync,
// the balance, the counter, the voice's header, each stock table and the
// journal's removal. A test stops the process there. Not for use by the
// program.
extern std::function<void()> Before_Write;
}  // namespace Testing

}  // namespace Zem::Booking
