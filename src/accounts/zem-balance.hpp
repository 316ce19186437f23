#pragma once
// The stored state of the accounts that outlives a run: the balance, the last
// invoice and outvoice numbers given and the flag that says the balance was
// set up. Each lives in a file of its own in the current directory; users
// read a variable before each use and write it after each assignment.

#include <cstdint>

#include "runtime/persistent.hpp"

namespace Zem::Balance {

// Four amounts in hundredths, in the order of their file image.
struct Balance_Record {
   std::int32_t Capital = 0;
   std::int32_t Material = 0;
   std::int32_t TVA_In = 0;
   std::int32_t TVA_Out = 0;

   bool operator==(const Balance_Record&) const = default;
};

}  // namespace Zem::Balance

namespace Runtime {

// 16 bytes: Capital, Material, TVA_In, TVA_Out, each a little-endian 32-bit
// integer. Any value is accepted.
template <>
struct Image_Codec<Zem::Balance::Balance_Record> {
   using Field = Image_Codec<std::int32_t>;
   static constexpr std::size_t Size = 4 * Field::Size;
   static void Encode(const Zem::Balance::Balance_Record& value, std::uint8_t* bytes) {
      Field::Encode(value.Capital, bytes);
      Field::Encode(value.Material, bytes + 4);
      Field::Encode(value.TVA_In, bytes + 8);
      Field::Encode(value.TVA_Out, bytes + 12);
   }
   static Zem::Balance::Balance_Record Decode(const std::uint8_t* bytes) {
      return {Field::Decode(bytes), Field::Decode(bytes + 4), Field::Decode(bytes + 8),
              Field::Decode(bytes + 12)};
   }
};

}  // namespace Runtime

namespace Zem::Balance {

// File "zem.balance.balance"; (0, 0, 0, 0) until read.
extern Runtime::Persistent<Balance_Record> Balance;
// Files "zem.balance.invoice_num" and "zem.balance.outvoice_num", a 32-bit
// integer each; 0 until read. A negative number is Constraint_Error.
extern Runtime::Persistent<std::int32_t> Invoice_Num;
extern Runtime::Persistent<std::int32_t> Outvoice_Num;
// File "zem.balance.initialized", one byte 0 or 1; False until read. The
// program never writes it: the file comes from outside.
extern Runtime::Persistent<bool> Initialized;

// Each reads its variable's file into memory when the file exists; a missing
// file leaves the value as it was. A file shorter than the image is
// End_Error; one the system cannot tell is there is Use_Error, never read
// as missing (a counter read as 0 would number two voices alike).
void Read_Balance();
void Read_Invoice_Num();
void Read_Outvoice_Num();
void Read_Initialized();

// The balance and the counters are written only by a booking's journal
// (booking-journal.hpp), with the voice and the stock table they go with.

}  // namespace Zem::Balance
