/*
 * Keeps two fixed-capacity stock tables in memory and turns them into file bytes and back. Changes
 * look a stock up by name or number among the elements in use, check the new quantity, and store
 * it only then. Loading goes from file bytes through the size rule to the record decoder; saving
 * encodes the elements in use and hands them to the caller's writer. Both tables are shared by the
 * whole program and nothing here locks them.
 */
#include "accounts/zem-stocks_manager.hpp"

#include <algorithm>
#include <bit>

#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"

namespace Zem::Stocks_Manager {

Stock_Table_Record Hardware_Stocks(128);
Stock_Table_Record Software_Stocks(256);
int Last_Hardware_N = 0;
int Last_Software_N = 0;

namespace {
void Put_32(std::string& out, std::uint32_t bits) {
   // Shifting, rather than copying memory, puts the lowest byte first on any machine: 88 becomes
   // 58 00 00 00 in hexadecimal.
   for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}
void Put_16(std::string& out, std::uint16_t bits) {
   out += static_cast<char>(bits & 0xFF);
   out += static_cast<char>(bits >> 8);
}
std::uint32_t Get_32(std::string_view bytes, std::size_t at) {
   std::uint32_t bits = 0;
   for (std::size_t i = 0; i < 4; ++i) {
      // Going through unsigned char matters where char is signed: a byte FF would otherwise widen
      // to FFFFFFFF and set the higher bits too.
      bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
   }
   return bits;
}
std::uint16_t Get_16(std::string_view bytes, std::size_t at) {
   return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The first stock in use that the test picks; Not_An_Stock when none does.
template <typename Match>
std::vector<Stock_Record>::iterator Find(Stock_Table_Record& table, Match match) {
   // The search ends at Last, since a spare element can carry number 0 and a blank name and would
   // match a search for them.
   auto first = table.Items.begin();
   auto last = first + table.Last;
   auto found = std::find_if(first, last, match);
   if (found == last) throw Not_An_Stock();
   return found;
}

// The test keeps a reference, so the name must outlive it; each caller uses it up within one
// statement.
auto By_Name(const Name_String& name) {
   return [&name](const Stock_Record& item) { return item.Name == name; };
}

auto By_Number(int n) {
   return [n](const Stock_Record& item) { return item.N == n; };
}

// The new quantity of an addition, checked before anything changes.
float Added(float held, float quantity) {
   float result = held + quantity;
   if (result > Quantity_Limit) throw Zem::Spec_Error();
   // The negated comparison also catches a NaN, which is false in both tests. Exactly 100,000 and
   // -100,000 pass; 99,999 plus 2 raises the error above.
   if (!(result >= -Quantity_Limit)) throw Runtime::Constraint_Error();
   return result;
}
}  // namespace

void Add_Stock(Stock_Table_Record& Table, const Stock_Record& Item) {
   // With Max 128, a Last of 127 still fills element 127, and 128 is refused. Equal names or
   // numbers are not looked for; searches then meet the older stock.
   if (Table.Last >= Table.Max) throw Zem::Spec_Error();
   Table.Items[static_cast<std::size_t>(Table.Last)] = Item;
   ++Table.Last;
}

void Add_Quantity(Stock_Table_Record& Table, const Stock_Record& Item) {
   Stock_Record& stock = *Find(Table, By_Name(Item.Name));
   // Added may throw, so it comes before the price and the rate are taken over: a refused quantity
   // leaves all three as they were.
   stock.Quantity = Added(stock.Quantity, Item.Quantity);
   stock.Unit_HT = Item.Unit_HT;
   stock.TVA_Rate = Item.TVA_Rate;
}

void Add_Quantity(Stock_Table_Record& Table, int N, float Quantity) {
   Stock_Record& stock = *Find(Table, By_Number(N));
   stock.Quantity = Added(stock.Quantity, Quantity);
}

void Add_Quantity(Stock_Table_Record& Table, const Name_String& Name, float Quantity) {
   Stock_Record& stock = *Find(Table, By_Name(Name));
   stock.Quantity = Added(stock.Quantity, Quantity);
}

void Remove_Quantity(Stock_Table_Record& Table, const Name_String& Name, float Quantity) {
   Stock_Record& stock = *Find(Table, By_Name(Name));
   float result = stock.Quantity - Quantity;
   // The lower limit itself is refused here, unlike in an addition. 5 less 8 gives -3 and is kept;
   // the upper check matters for a negative Quantity and for a NaN.
   if (result <= -Quantity_Limit) throw Zem::Spec_Error();
   if (!(result <= Quantity_Limit)) throw Runtime::Constraint_Error();
   stock.Quantity = result;
}

void Remove_Stock(Stock_Table_Record& Table, int N) {
   auto found = Find(Table, By_Number(N));
   auto last = Table.Items.begin() + Table.Last;
   // With four stocks and the second removed, elements 2 and 3 move to 1 and 2, element 3 is
   // blanked and Last becomes 3. For the last stock the moved range is empty.
   std::move(found + 1, last, found);
   *(last - 1) = Null_Stock;
   --Table.Last;
}

// Answers without raising Not_An_Stock, so a caller can choose between adding a stock and adding
// to one.
bool Is_Stock(const Stock_Table_Record& Table, const Name_String& Name) {
   auto last = Table.Items.begin() + Table.Last;
   return std::find_if(Table.Items.begin(), last, By_Name(Name)) != last;
}

std::string Encode_Stock(const Stock_Record& Item) {
   // The eight zeros are the type word; the appends below must keep their order, as the decoder
   // reads by fixed offsets.
   std::string out(8, '\0');
   out.reserve(Record_Size);
   Put_32(out, static_cast<std::uint32_t>(Item.N));
   for (char16_t c : Item.Name) Put_16(out, c);
   Put_32(out, std::bit_cast<std::uint32_t>(Item.Quantity));
   Put_32(out, static_cast<std::uint32_t>(Item.Unit_HT));
   Put_32(out, static_cast<std::uint32_t>(Item.TVA_Rate));
   return out;
}

Stock_Record Decode_Stock(std::string_view Bytes) {
   // This check is what lets the reads below use fixed offsets without testing bounds; the last
   // one ends at byte 87.
   if (Bytes.size() != Record_Size) throw Runtime::Constraint_Error();
   Stock_Record item;
   item.N = static_cast<std::int32_t>(Get_32(Bytes, 8));
   for (std::size_t i = 0; i < item.Name.size(); ++i) item.Name[i] = Get_16(Bytes, 12 + 2 * i);
   item.Quantity = std::bit_cast<float>(Get_32(Bytes, 76));
   item.Unit_HT = static_cast<std::int32_t>(Get_32(Bytes, 80));
   item.TVA_Rate = static_cast<std::int32_t>(Get_32(Bytes, 84));
   return item;
}

bool Is_Stock_File(const Stock_Table_Record& Table, std::string_view Content) {
   // The division drops a part record: for Max 128, 11,351 bytes still count as 128 records, while
   // 11,352 make 129 and are refused.
   return Content.size() / Record_Size <= static_cast<std::size_t>(std::max(Table.Max, 0));
}

void Read_Stock_Records(Stock_Table_Record& Table, std::string_view Content) {
   // Checked before the first element is overwritten. Content of 200 bytes gives two records and
   // leaves 24 bytes unread.
   if (!Is_Stock_File(Table, Content)) throw Runtime::Constraint_Error();
   const std::size_t records = Content.size() / Record_Size;
   for (std::size_t i = 0; i < records; ++i) {
      Table.Items[i] = Decode_Stock(Content.substr(i * Record_Size, Record_Size));
   }
   Table.Last = static_cast<int>(records);
}

void Load_Stock_Table(Stock_Table_Record& Table, const std::string& File_Name) {
   if (!Runtime::Files::Is_Regular_File(File_Name).Yes_Or_No()) return;
   std::string content = Runtime::Files::Read_All(File_Name);
   Runtime::In_Data_File(File_Name, [&] { Read_Stock_Records(Table, content); });
}

std::string Stock_File_Image(const Stock_Table_Record& Table) {
   std::string content;
   content.reserve(Record_Size * static_cast<std::size_t>(std::max(Table.Last, 0)));
   for (int i = 0; i < Table.Last; ++i)
      content += Encode_Stock(Table.Items[static_cast<std::size_t>(i)]);
   return content;
}

bool Is_Saved(const Stock_Table_Record& Table) {
   return Table.Last > 0;
}

void Load_Stocks() {
   Load_Stock_Table(Hardware_Stocks, std::string(Hardware_File_Name));
   Load_Stock_Table(Software_Stocks, std::string(Software_File_Name));
}

void Save_Stocks(const Table_Writer& Write) {
   // One table that cannot be written does not keep the other from its file.
   Runtime::First_Failure failure;
   auto save = [&](const Stock_Table_Record& table, std::string_view file_name) {
      // The image is built inside the attempt, so a failure there is held back like one of the
      // writer.
      failure.Attempt([&] {
         if (Is_Saved(table)) Write(std::string(file_name), Stock_File_Image(table));
      });
   };
   save(Hardware_Stocks, Hardware_File_Name);
   save(Software_Stocks, Software_File_Name);
   failure.Rethrow();
}

}  // namespace Zem::Stocks_Manager
