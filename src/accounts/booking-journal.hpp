#pragma once
// The journal of a booking: the writes a booking has still to make, kept in
// one small file from before its first write until they are all made, so
// that a booking cut short by a kill or a crash is finished at the next
// start instead of leaving the balance, the counter, the voice file and the
// stock table disagreeing.
//
// While a booking runs, the journal holds all its writes. Once it ends, the
// journal holds only the stock tables it could not write ("booked, but"),
// and nothing else: a balance, a counter or a voice kept there would take
// back at the next start a balance written later (the activity mode's
// close, a later booking) or append the voice again once another follows.
// A table waits there until a later write of it succeeds: a later booking
// carries it into its own journal and writes it, the quit's save of the
// table drops it, and a start makes it.
//
// The file "zem-booking.txt" holds the line "BOOKING", one line per write
// and the line "END". A write's line is its kind, a blank, the name of the
// file written, a blank and the bytes written, two lower-case hexadecimal
// digits a byte: "WHOLE" for a file rewritten whole with those bytes (the
// balance, a counter, a stock table), "APPEND" for a voice's header
// appended to its voice file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zem::Booking {

inline constexpr std::string_view Journal_File_Name = "zem-booking.txt";

enum class Write_Kind_Enum : std::uint8_t { WHOLE, APPEND };

struct Journal_Write {
   Write_Kind_Enum Kind = Write_Kind_Enum::WHOLE;
   std::string File_Name;
   std::string Content;

   bool operator==(const Journal_Write&) const = default;
};

using Journal_Record = std::vector<Journal_Write>;

std::string Journal_Image(const Journal_Record& Journal);

// The writes of a journal's text. Only what a booking writes reads back,
// checked for its content before anything is made from it:
// - "zem.balance.balance": 16 bytes, four amounts within the Money range;
// - "zem.balance.invoice_num", "zem.balance.outvoice_num": 4 bytes, a
//   number from 1 on (the first voice is numbered 1);
// - "billed.txt", "charged.txt", appended: one voice header, seven lines
//   that the voice reader takes (Read_Voice_Header);
// - "hardstock.txt", "softstock.txt": what the table's file may hold, by
//   the loader's one rule (Stocks_Manager::Is_Stock_File) and nothing more.
// The rules of the balance, the counters and the voice are the journal's
// alone: their loaders read the files as they are. Data_Error, with the line
// that does not read (Error::Set_Line), for anything else: a text cut short
// or added to included.
Journal_Record Journal_Value(std::string_view Image);

// Writes the journal whole, through the safe rewrite; Data_Error, nothing
// written, for a write that Journal_Value would not take back, and
// Use_Error when it cannot be written. Removes it; a journal that is not there is no error, one
// that cannot be removed is Use_Error.
void Write_Journal(const Journal_Record& Journal);
void Remove_Journal();

// What the journal holds: its writes, none when there is no journal. A
// journal that does not read is Data_Error naming it.
Journal_Record Read_Journal();

// The writes of the stock tables among Journal's.
Journal_Record Stock_Writes(const Journal_Record& Journal);

// Leaves the journal holding Writes alone: written whole with them, or
// removed when there are none. Use_Error, the journal as it was, when it
// cannot be written or removed.
void Keep_In_Journal(const Journal_Record& Writes);

// A stock table written whole outside a booking (the quit's save): the
// journal, when there is one, keeps only the other table's write, and goes
// when that leaves nothing.
void Stock_Table_Written(std::string_view File_Name);

// At start-up, before any data file is loaded: a journal that is there is
// read whole, each of its writes made again where the file does not hold it
// already (a whole file whose content differs is rewritten; a voice file
// that does not end with the voice's header gets it appended), and the
// journal removed. The stock tables are made first, so that a table that
// still cannot be written stops the start with every file as it was. A
// journal that does not read is Data_Error naming it, every file then as it
// was; a write that fails raises its file's error and the journal stays for
// the next start.
void Finish_Journal();

}  // namespace Zem::Booking
