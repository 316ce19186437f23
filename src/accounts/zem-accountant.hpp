#pragma once
// The bookkeeping records. A voice is one commercial document: an invoice
// (a deal in, goods bought, appended to "billed.txt") or an outvoice (a deal
// out, goods sold, appended to "charged.txt"). Each has a header (number,
// account, the totals before tax, of tax and after tax, the peer's name and a
// date) and at most 256 lines. Every voice booked so far sits in one of two
// tables of 8092; a voice file holds the voice headers only, seven wide text
// lines each, and is only ever appended to.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/zem-balance.hpp"
#include "runtime/calendar.hpp"
#include "runtime/line-reader.hpp"

namespace Zem::Accountant {

inline constexpr std::string_view Invoices_File_Name = "billed.txt";
inline constexpr std::string_view Outvoices_File_Name = "charged.txt";

inline constexpr int Voices_Max = 8092;
inline constexpr int Lines_Max = 256;
inline constexpr int Name_Length = 32;

// An amount in hundredths; every sum or difference of two is checked.
using Money = std::int32_t;
inline constexpr Money Money_Last = 999'999'999;
inline constexpr Money Money_First = -Money_Last;

// Constraint_Error when the result leaves First .. Last.
Money Add(Money Left, Money Right);
Money Subtract(Money Left, Money Right);

// A blank-padded wide name of exactly Name_Length characters.
using Name_String = std::array<char16_t, Name_Length>;
constexpr Name_String Blank_Name() {
   Name_String name{};
   name.fill(u' ');
   return name;
}

// Text cut or padded with blanks to Name_Length characters.
Name_String To_Name(std::u16string_view Text);

struct Line_Record {
   std::int32_t N = 0;
   Name_String Name = Blank_Name();
   std::int32_t Acc_N = 10;
   std::int32_t Unit_HT = 0;   // hundredths
   std::int32_t TVA_Rate = 0;  // hundredths of a percent, 0 .. 100_000
   float Quantity = 0.0F;      // -100_000.0 .. 100_000.0
   Money Total_HT = 0;
   Money Total_TVA = 0;
   Money Total_TTC = 0;

   bool operator==(const Line_Record&) const = default;
};

inline const Line_Record Null_Line{};

inline constexpr std::int32_t TVA_Rate_Last = 100'000;
inline constexpr std::int64_t Quantity_Hundredths_Last = 9'999'999;

// Sets the line's three totals from its Unit_HT, TVA_Rate and Quantity.
// Q is Quantity in hundredths, cut toward zero from the shortest decimal text
// that reads back as the same float (0.53 gives 53, 0.555 gives 55), within
// +-9_999_999; the products are taken in 64 bits and every division cuts
// toward zero:
//   Total_HT  = Unit_HT x Q / 100
//   Total_TVA = (Unit_HT x Q / 10_000) x TVA_Rate / 100   (whole units taxed)
//   Total_TTC = Total_HT + Total_TVA
// Constraint_Error, with the line unchanged, for a Q or a rate out of its
// range or a total beyond Money.
void Compute_Totals(Line_Record& Line);

// A voice's lines take storage for the lines in use only; the capacity of
// 256 holds all the same.
struct Abstracted_Voice {
   std::int32_t Acc_N = 10;     // 10 .. 899_999
   std::int32_t Voice_Num = 0;  // not negative
   Money Total_HT = 0;
   Money Total_TVA = 0;
   Money Total_TTC = 0;
   Name_String Peer_Name = Blank_Name();
   Runtime::Calendar::Time Date =
       Runtime::Calendar::Time_Of(std::chrono::sys_days{std::chrono::year{1970} / 1 / 1});
   std::int32_t Last_N = 0;         // number of the last line the money box gave
   std::vector<Line_Record> Lines;  // Lines[0 .. Last - 1]

   int Last() const { return static_cast<int>(Lines.size()); }
};

struct Invoice_Record : Abstracted_Voice {};
struct Outvoice_Record : Abstracted_Voice {};

// Voices without lines and at their defaults but for their account.
extern const Invoice_Record Null_Invoice;    // Acc_N 607
extern const Outvoice_Record Null_Outvoice;  // Acc_N 707

// Appends Line and adds its totals to the voice's. A full voice (256 lines)
// or a total leaving Money is Constraint_Error, with the voice unchanged.
void Add_Line(Abstracted_Voice& Voice, const Line_Record& Line);

// Removes the first line numbered N and subtracts its totals; the other
// lines keep their numbers. N of 0 or above Last is Zem.Spec_Error; a number
// within 1 .. Last that no line carries changes nothing. A total leaving
// Money is Constraint_Error, with the voice unchanged.
void Remove_Line(Abstracted_Voice& Voice, int N);

// Voice K of a table is element K - 1.
using Invoice_Table = std::array<Invoice_Record, Voices_Max>;
using Outvoice_Table = std::array<Outvoice_Record, Voices_Max>;

struct Voice_Tables_Record {
   int Invoices_Count = 0;
   int Outvoices_Count = 0;
   Invoice_Table Invoices;
   Outvoice_Table Outvoices;
};

// The voices of the whole run.
extern Voice_Tables_Record Accounts;

// Copies the voice, lines and all, after the last of its table; a full table
// is left as it is.
void Add_Voice(Voice_Tables_Record& Tables, const Invoice_Record& Voice);
void Add_Voice(Voice_Tables_Record& Tables, const Outvoice_Record& Voice);

// Removes the first voice numbered Voice_Num from its table, closing the gap;
// nothing when there is none.
void Remove_Invoice(Voice_Tables_Record& Tables, int Voice_Num);
void Remove_Outvoice(Voice_Tables_Record& Tables, int Voice_Num);

// The seven header lines of a voice file, each ended by a line feed, as
// UTF-8: Voice_Num, Acc_N (" 607"), the three totals (" 37.50"), the 32
// characters of the peer and the date ("2024-03-05 14:07:09", UTC).
std::string Header_Image(const Abstracted_Voice& Voice);

// Appends the voice's header to the named file with one write, creating the
// file when missing. Use_Error when it cannot; the file then keeps its old
// length.
void Write_Voice_Header(const Abstracted_Voice& Voice, const std::string& File_Name);

// Write_Voice_Header; False instead of any error.
bool Save(const Invoice_Record& Voice, const std::string& File_Name);
bool Save(const Outvoice_Record& Voice, const std::string& File_Name);

// Reads the next seven lines of File into Voice's header: Voice_Num, Acc_N,
// the three totals, the 32-character peer name and the date (UTC). The voice
// is changed only when all seven were read, and its lines never. End_Error
// when the file ends first; Constraint_Error for a line that does not read as
// its field.
void Read_Voice_Header(Abstracted_Voice& Voice, Runtime::Wide_Line_Reader& File);

// Reads every header of the named UTF-8 file into Table from its first
// element on and returns how many it read (0 for an empty file). A header cut
// short is End_Error; a header beyond the table's 8092 is Constraint_Error.
// An error of what the file holds names the file and the line.
int Load_Invoices(Invoice_Table& Table, const std::string& File_Name);
int Load_Outvoices(Outvoice_Table& Table, const std::string& File_Name);

// Moving a voice into the balance. The invoice's form is checked against the
// stored balance: a stored Capital below the voice's Total_TTC refuses it,
// with the line "<stored Capital><<Total_TTC>" on standard output
// (" 100.00< 250.00"). An accepted invoice lowers Capital by its Total_TTC and
// raises the stored TVA_Out by its Total_TTC - Total_HT; an outvoice raises
// Material by its Total_TTC and TVA_In by its Total_TVA and is never refused.
// A component leaving Money is Constraint_Error. Nothing is written.
struct Balance_Update {
   Balance::Balance_Record Balance;
   bool Accepted = false;
};
Balance_Update Update_Balance(const Balance::Balance_Record& Balance, const Invoice_Record& Voice);
Balance_Update Update_Balance(const Balance::Balance_Record& Balance, const Outvoice_Record& Voice);
Balance::Balance_Record Keep_Balance(const Balance::Balance_Record& Balance,
                                     const Outvoice_Record& Voice);

// Capital + Material - TVA_In + TVA_Out into Capital, the rest 0.
Balance::Balance_Record Close_Balance(const Balance::Balance_Record& Balance,
                                      const Voice_Tables_Record& Tables);
Balance::Balance_Record Same_Balance(const Balance::Balance_Record& Balance,
                                     const Voice_Tables_Record& Tables);

// Whether the stored Capital pays the invoice; when not, the refusal line
// of Update_Balance is put out. An outvoice is always paid.
bool Can_Pay(const Invoice_Record& Voice);
bool Can_Pay(const Outvoice_Record& Voice);

}  // namespace Zem::Accountant
