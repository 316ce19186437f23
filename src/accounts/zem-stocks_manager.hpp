#pragma once
// The hardware and software stock tables: what the money box takes in and
// gives out, and what the stocks mode shows and adjusts. They are loaded at
// start-up from "hardstock.txt" and "softstock.txt", binary records of 88
// bytes (a part record after the last is not read), and written back whole
// at quit.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/zem-stock.hpp"
#include "runtime/errors.hpp"

namespace Zem::Stocks_Manager {

inline constexpr std::size_t Record_Size = 88;
inline constexpr float Quantity_Limit = 100'000.0F;

using Zem::Stock::Name_String;
using Zem::Stock::Stock_Record;

inline const Stock_Record Null_Stock{};

// Items[0 .. Last - 1] are in use, in the order they were added; the
// capacity Max is fixed when the table is made, and all of it reserved then.
struct Stock_Table_Record {
   explicit Stock_Table_Record(int max) : Max(max), Items(static_cast<std::size_t>(max)) {}

   const int Max;
   int Last = 0;
   std::vector<Stock_Record> Items;
};

extern Stock_Table_Record Hardware_Stocks;  // Max 128, "hardstock.txt"
extern Stock_Table_Record Software_Stocks;  // Max 256, "softstock.txt"

inline constexpr std::string_view Hardware_File_Name = "hardstock.txt";
inline constexpr std::string_view Software_File_Name = "softstock.txt";

// The number the money box gave its last new stock of each table, at most
// Stock_Number_Last. Not saved: both start at 0 in every run.
inline constexpr int Stock_Number_Last = 2048;
extern int Last_Hardware_N;
extern int Last_Software_N;

// The named or numbered stock is not in the table.
BRACKMOOR_DECLARE_ERROR(Not_An_Stock, "ZEM.STOCKS_MANAGER.NOT_AN_STOCK");

// Appends Item; Zem.Spec_Error when the table is full.
void Add_Stock(Stock_Table_Record& Table, const Stock_Record& Item);

// Add Quantity to the stock found by Item's name (also taking Item's Unit_HT
// and TVA_Rate), by number or by name. The first match counts. Not_An_Stock
// when none matches; a quantity above 100_000 is Zem.Spec_Error and one
// below -100_000 Constraint_Error, the stock then unchanged.
void Add_Quantity(Stock_Table_Record& Table, const Stock_Record& Item);
void Add_Quantity(Stock_Table_Record& Table, int N, float Quantity);
void Add_Quantity(Stock_Table_Record& Table, const Name_String& Name, float Quantity);

// Subtracts Quantity from the named stock. Not_An_Stock when there is none;
// a quantity at or below -100_000 is Zem.Spec_Error and one above 100_000
// Constraint_Error, the stock then unchanged.
void Remove_Quantity(Stock_Table_Record& Table, const Name_String& Name, float Quantity);

// Removes the stock numbered N, closing the gap; the others keep their
// numbers. Not_An_Stock when there is none.
void Remove_Stock(Stock_Table_Record& Table, int N);

bool Is_Stock(const Stock_Table_Record& Table, const Name_String& Name);

// Record layout, little-endian: bytes 0..7 a type word (zeros written,
// ignored when read), 8..11 N, 12..75 Name as 32 16-bit characters, 76..79
// Quantity (IEEE single), 80..83 Unit_HT, 84..87 TVA_Rate.
std::string Encode_Stock(const Stock_Record& Item);
Stock_Record Decode_Stock(std::string_view Bytes);  // exactly Record_Size bytes

// Reads "hardstock.txt" into Hardware_Stocks, then "softstock.txt" into
// Software_Stocks, each only when it is a regular file. A file of more
// records than its table holds is Constraint_Error naming the file; a name
// the system cannot tell is a regular file or not is Use_Error naming it,
// never taken for a missing file (its table would be saved over it).
void Load_Stocks();

// Whether the table is saved: a table with Last 0 leaves its file as it is.
bool Is_Saved(const Stock_Table_Record& Table);

// Hands Write each table that is saved (Is_Saved), its file's name and its
// records 1 .. Last. The tables are journaled files: the program's writer
// is the booking's (Booking::Write_Through_Journal), so that a start never
// writes a journal's older table over a newer one. Both are attempted; the
// first failure is raised after the second.
using Table_Writer = std::function<void(const std::string& File_Name, std::string_view Content)>;
void Save_Stocks(const Table_Writer& Write);

// What the file of a table may hold, the one rule for it: any number of
// bytes, read as whole records of Record_Size bytes (the bytes after the
// last whole record, fewer than a record, are not read), at most the
// table's Max of them, whatever their N, name, quantity and
// amounts. The loader reads by it, and the booking's journal checks by it a
// table it is about to write or to write again, so that a table the program
// loaded never makes a booking fail.
bool Is_Stock_File(const Stock_Table_Record& Table, std::string_view Content);

// Fills the table with the whole records of Content: Last becomes their
// number, and bytes after the last whole record are ignored. Content that
// is no stock file of the table (Is_Stock_File) is Constraint_Error, the
// table then left as it was.
void Read_Stock_Records(Stock_Table_Record& Table, std::string_view Content);

// The same for one table and one file.
void Load_Stock_Table(Stock_Table_Record& Table, const std::string& File_Name);

// What the file of a saved table holds: its records 1 .. Last.
std::string Stock_File_Image(const Stock_Table_Record& Table);

}  // namespace Zem::Stocks_Manager
