#pragma once
// The journal of a booking: the writes a booking makes, kept in one small
// file from before its first write until every one of them is made, so
// that a booking cut short by a kill, a crash or a failing disk is finished
// later instead of leaving the balance, the counter, the voice file and the
// stock table disagreeing.
//
// A booking rolls forward: once its journal is in place, the booking is
// made, whatever fails after; each write it holds is made again, as often
// as needed, until every one is on disk and the journal goes. Each write
// can be made again safely: a whole file that holds its content already is
// left as it is, and a voice's append records the size its file had
// before, so that a voice already there is never appended twice.
//
// While the journal is there, every write of a file it holds goes through
// it (Write_Through_Journal), and a booking makes the writes it holds of
// the balance, the counters and the voices before it reads those files
// (Make_Writes_But_Tables): the journal never takes back, when it is made
// again, a write made after it.
//
// The file "zem-booking.txt" holds the line "BOOKING", one line per write,
// the line "END" and the checksum line. A write's line is its kind, a
// blank, the name of the file written, a blank and the bytes written, two
// lower-case hexadecimal digits a byte: "WHOLE" for a file rewritten whole
// with those bytes (the balance, a counter, a stock table), "APPEND" for a
// voice's header appended to its voice file, with the file's size before
// the append, in decimal, and a blank before the bytes. The checksum line
// is "CHECKSUM", a blank and eight lower-case hexadecimal digits, the
// CRC-32 of every byte before it. A journal of the build before, without
// the checksum line and without the size of an append, still reads. A
// journal holds at most one write of a file: only so is each of its writes
// made again safely, whatever the others made before a kill.
//
// A journal that is a symbolic link is written, synced and removed where it
// lives, in the file the link leads to and that file's directory; the link
// stays.

#include <cstdint>
#include <optional>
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
   // APPEND: the size of the voice file before the append; none in a
   // journal of the build before, whose append is made again unless the
   // file ends with it.
   std::optional<std::uint64_t> At = std::nullopt;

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
// or added to included, a second write of one file (its line), and a
// checksum that does not match (its line).
Journal_Record Journal_Value(std::string_view Image);

// Puts the journal in place whole, through the safe rewrite, up to its
// rename: Data_Error, nothing written, for a write that Journal_Value would
// not take back, and Use_Error, the journal as it was, when it cannot be
// written. The directory's sync is the caller's (Runtime::Files::
// Sync_Directory_Of): from the rename on, the journal holds Journal.
void Place_Journal(const Journal_Record& Journal);

// Syncs the directory where the journal lives (a link's target's), so that
// its entry, made or renamed there, survives a crash. Use_Error when that
// fails.
void Sync_Journal_Entry();

// Removes the journal where it lives and syncs that directory; no journal
// is no error. Use_Error when that fails.
void Remove_Journal();

// Leaves the journal holding Writes alone: put in place and its directory
// synced, or removed when there are none. Use_Error when that fails; the
// journal then holds what it held, or Writes.
void Keep_In_Journal(const Journal_Record& Writes);

// What the journal holds: its writes, none when there is no journal. A
// journal that does not read is Data_Error naming it; one the system cannot
// tell is there is Use_Error naming it, never taken for none.
Journal_Record Read_Journal();

// The writes of the stock tables among Journal's.
Journal_Record Stock_Writes(const Journal_Record& Journal);

// Makes the write unless its file holds it already, and returns once the
// file is on disk (a file found holding it is synced): made again, it
// changes nothing more. A voice file that does not hold, at the size the
// append records, the voice or a first part of it is Use_Error, nothing
// written.
void Make_Write(const Journal_Write& Write);

// Whether every write of the journal can be made, along the path the write
// takes (through links to the file they lead to): each file a regular file
// or missing, readable and writable as its write needs, its directory
// readable, writable and searchable (a rewrite's temporary file goes there,
// and the entry is synced), the journal's own directory the same (it goes
// from there), and a voice file as its append left it. Use_Error naming
// the first file that is not, or whose state the system cannot tell;
// nothing written.
void Check_Writes(const Journal_Record& Journal);

// Makes the journal's writes of the balance, the counters and the voices,
// the files a booking reads before it writes them, and returns its writes
// of the stock tables, which a booking carries into its own journal. The
// journal stays as it is. The error of the first write that cannot be made
// is raised.
Journal_Record Make_Writes_But_Tables();

// A whole-file write of a file outside a booking (the quit's stock tables,
// the activity mode's balance). When the journal holds a write of the
// file, it is made to hold the new content first, then the file is
// written, then the journal's other writes are made and it goes: a kill at
// any point never lets a start take the file back. The error of the file's
// write, or of the journal's, is raised; once the journal holds the new
// content, the file's write is made by the next start if not now. A write
// of another file that still cannot be made keeps the journal whole, and
// is no error of this one.
void Write_Through_Journal(const std::string& File_Name, std::string_view Content);

// At start-up, before any data file is loaded or anything written: a
// journal the system cannot tell is there is Use_Error naming it; one that
// is there is
// read whole and checked (Check_Writes), each of its writes made again
// (Make_Write), and the journal removed. A journal that does not read is
// Data_Error naming it, one whose writes cannot all be made Use_Error naming
// the file, every file then byte for byte as it was; a write that fails
// later raises its file's error and the journal stays whole for the next
// start.
void Finish_Journal();

}  // namespace Zem::Booking
