#pragma once
// The hardware and software stock tables and their files "hardstock.txt" and
// "softstock.txt": binary records of 88 bytes, loaded at start-up and saved
// at quit. The table operations of the money box and the stocks mode are not
// here yet.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/zem-stock.hpp"

namespace Zem::Stocks_Manager {

inline constexpr std::size_t Record_Size = 88;

using Zem::Stock::Stock_Record;

// Items[0 .. Last - 1] are in use; the capacity Max is fixed when made.
struct Stock_Table_Record {
   explicit Stock_Table_Record(int max) : Max(max), Items(static_cast<std::size_t>(max)) {}

   const int Max;
   int Last = 0;
   std::vector<Stock_Record> Items;
};

extern Stock_Table_Record Hardware_Stocks;  // Max 128, "hardstock.txt"
extern Stock_Table_Record Software_Stocks;  // Max 256, "softstock.txt"

// Record layout, little-endian: bytes 0..7 a type word (zeros written,
// ignored when read), 8..11 N, 12..75 Name as 32 16-bit characters, 76..79
// Quantity (IEEE single), 80..83 Unit_HT, 84..87 TVA_Rate.
std::string Encode_Stock(const Stock_Record& Item);
Stock_Record Decode_Stock(std::string_view Bytes);  // exactly Record_Size bytes

// Reads "hardstock.txt" into Hardware_Stocks, then "softstock.txt" into
// Software_Stocks, each only when it is a regular file; Last becomes the
// number of whole records (bytes after the last whole record are ignored).
// More records than the table holds is Constraint_Error, and the table is
// then left as it was.
void Load_Stocks();

// Writes each table whose Last is above 0 whole to its file, records 1 ..
// Last; a table with Last 0 leaves its file untouched. Both are attempted;
// the first failure is raised after the second.
void Save_Stocks();

// The same for one table and one file.
void Load_Stock_Table(Stock_Table_Record& Table, const std::string& File_Name);
void Save_Stock_Table(const Stock_Table_Record& Table, const std::string& File_Name);

}  // namespace Zem::Stocks_Manager
