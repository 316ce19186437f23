// Feeds arbitrary bytes, as the content of a stock file, to the stock-record
// reader: it must take exactly the whole records that fit the table, or
// raise Constraint_Error and leave the table as it was.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "accounts/zem-stocks_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   using namespace Zem::Stocks_Manager;
   std::string_view content(reinterpret_cast<const char*>(data), size);
   Stock_Table_Record table(4);
   table.Last = 1;
   const std::size_t records = size / Record_Size;
   try {
      Read_Stock_Records(table, content);
      if (records > 4 || table.Last != static_cast<int>(records)) __builtin_trap();
      for (std::size_t i = 0; i < records; ++i) {
         // A record read and written again gives its bytes back, but for the
         // type word, which carries nothing.
         std::string_view bytes = content.substr(i * Record_Size, Record_Size);
         if (Encode_Stock(table.Items[i]).substr(8) != bytes.substr(8)) __builtin_trap();
      }
   } catch (const Runtime::Constraint_Error&) {
      if (records <= 4 || table.Last != 1) __builtin_trap();
   }
   return 0;
}
