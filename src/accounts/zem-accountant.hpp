#pragma once
// The voices booked so far: invoices (deals in, "billed.txt") and outvoices
// (deals out, "charged.txt"), read from their files at start-up into two
// tables. A voice file holds voice headers only, seven wide text lines each.
// The lines of a voice, their operations and the booking are the money box's
// and are not here yet.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "runtime/calendar.hpp"
#include "runtime/line-reader.hpp"

namespace Zem::Accountant {

inline constexpr int Voices_Max = 8092;
inline constexpr int Name_Length = 32;

using Money = std::int32_t;  // hundredths
inline constexpr Money Money_Last = 999'999'999;

// A blank-padded wide name of exactly Name_Length characters.
using Name_String = std::array<char16_t, Name_Length>;
constexpr Name_String Blank_Name() {
   Name_String name{};
   name.fill(u' ');
   return name;
}

struct Abstracted_Voice {
   std::int32_t Acc_N = 10;     // 10 .. 899_999
   std::int32_t Voice_Num = 0;  // not negative
   Money Total_HT = 0;
   Money Total_TVA = 0;
   Money Total_TTC = 0;
   Name_String Peer_Name = Blank_Name();
   Runtime::Calendar::Time Date =
       Runtime::Calendar::Time_Of(std::chrono::sys_days{std::chrono::year{1970} / 1 / 1});

   virtual ~Abstracted_Voice() = default;
};

struct Invoice_Record : Abstracted_Voice {};
struct Outvoice_Record : Abstracted_Voice {};

// Voice K of a table is element K - 1.
using Invoice_Table = std::array<Invoice_Record, Voices_Max>;
using Outvoice_Table = std::array<Outvoice_Record, Voices_Max>;

extern Invoice_Table Invoices;
extern int Invoices_Count;
extern Outvoice_Table Outvoices;
extern int Outvoices_Count;

// Reads the next seven lines of File into Voice's header: Voice_Num, Acc_N,
// the three totals, the 32-character peer name and the date (UTC). The voice
// is changed only when all seven were read. End_Error when the file ends
// first; Constraint_Error for a line that does not read as its field.
void Read_Voice_Header(Abstracted_Voice& Voice, Runtime::Wide_Line_Reader& File);

// Reads every header of the named UTF-8 file into Table from its first
// element on and returns how many it read (0 for an empty file). A header cut
// short is End_Error; a header beyond the table's 8092 is Constraint_Error.
int Load_Invoices(Invoice_Table& Table, const std::string& File_Name);
int Load_Outvoices(Outvoice_Table& Table, const std::string& File_Name);

}  // namespace Zem::Accountant
