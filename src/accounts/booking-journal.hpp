#pragma once
// The journal of a booking: what a booking is about to write, kept in one
// small file from before its first write until after its last, so that a
// booking cut short by a kill or a crash is finished at the next start
// instead of leaving the balance, the counter, the voice file and the stock
// table disagreeing.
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

// The writes of a journal's text. Only what a booking writes reads back: the
// balance's 16 bytes, a counter's 4 (not negative), a voice's seven header
// lines appended to "billed.txt" or "charged.txt", and whole records of a
// stock table, at least one and no more than the table holds, rewritten in
// its file. Data_Error, with the line that does not read (Error::Set_Line),
// for anything else: a text cut short or added to included.
Journal_Record Journal_Value(std::string_view Image);

// Writes the journal whole, through the safe rewrite; Use_Error when it
// cannot. Removes it; a journal that is not there is no error, one that
// cannot be removed is Use_Error.
void Write_Journal(const Journal_Record& Journal);
void Remove_Journal();

// At start-up, before any data file is loaded: a journal that is there is
// read whole, each of its writes made again where the file does not hold it
// already (a whole file whose content differs is rewritten; a voice file
// that does not end with the voice's header gets it appended), and the
// journal removed. A journal that does not read is Data_Error naming it,
// every file then as it was; a write that fails raises its file's error and
// the journal stays for the next start.
void Finish_Journal();

}  // namespace Zem::Booking
