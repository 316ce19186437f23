/*
 * Checks the stored balance, the initialized flag and the two voice counters against their files
 * byte by byte, then the arithmetic that books voices on a balance. The variables are global and
 * keep their values between tests, and Assign changes both the value in memory and the file. A
 * test therefore assigns its starting value first and only then writes or removes the file it
 * wants to read. Update_Balance returns a new balance without storing it, so the caller assigns
 * the result before booking the next voice.
 */
#include "accounts/zem-balance.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "accounts/zem-accountant.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

using Test_Support::Read_File;
using Test_Support::Recording_Sink;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Accountant::Invoice_Record;
using Zem::Accountant::Outvoice_Record;
using Zem::Balance::Balance_Record;

// Gives the four bytes with the lowest first: 12345 is 0x3039 and becomes 39 30 00 00. The cast to
// unsigned gives negative values their two's complement bytes, so -2 becomes FE FF FF FF.
std::string Image_Of(std::int32_t value) {
   std::string bytes;
   for (int i = 0; i < 4; ++i)
      bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
   return bytes;
}

// No balance file, and the balance in memory at its default, as at the
// start of a run in a fresh directory.
void Start_Without_Balance() {
   // The order matters: Assign writes the file as well, so removing it first would leave a new one
   // behind.
   Zem::Balance::Balance.Assign(Balance_Record{});
   std::filesystem::remove("zem.balance.balance");
}

// Takes TTC separately and does not check it against HT and TVA, since the balance uses the totals
// as they stand. The other fields keep their defaults.
template <typename Voice>
Voice Voice_Of(Zem::Accountant::Money ht, Zem::Accountant::Money tva, Zem::Accountant::Money ttc) {
   Voice voice;
   voice.Total_HT = ht;
   voice.Total_TVA = tva;
   voice.Total_TTC = ttc;
   return voice;
}

// The file is 16 bytes, four for each component. A missing file is no error and leaves the value
// from the last read, but 15 bytes are an End_Error.
TEST(Zem_Balance, Reads_Four_Little_Endian_Components_And_Keeps_Value_Without_File) {
   Temp_Dir dir(true);
   // 12345, -1, 0x01020304, 0
   Write_File("zem.balance.balance", std::string("\x39\x30\x00\x00"
                                                 "\xff\xff\xff\xff"
                                                 "\x04\x03\x02\x01"
                                                 "\x00\x00\x00\x00",
                                                 16));
   Zem::Balance::Read_Balance();
   EXPECT_EQ(Zem::Balance::Balance.Value(), (Balance_Record{12345, -1, 0x01020304, 0}));

   std::filesystem::remove("zem.balance.balance");
   Zem::Balance::Read_Balance();
   EXPECT_EQ(Zem::Balance::Balance.Value(), (Balance_Record{12345, -1, 0x01020304, 0}));

   Write_File("zem.balance.balance", std::string(15, '\0'));
   EXPECT_THROW(Zem::Balance::Read_Balance(), Runtime::End_Error);
}

TEST(Zem_Balance, Initialized_Is_One_Byte_Zero_Or_One) {
   Temp_Dir dir(true);
   Write_File("zem.balance.initialized", std::string("\x01", 1));
   Zem::Balance::Read_Initialized();
   EXPECT_TRUE(Zem::Balance::Initialized.Value());
   // The length has to be given, because a string made from the literal alone would stop at the
   // zero byte and be empty.
   Write_File("zem.balance.initialized", std::string("\x00", 1));
   Zem::Balance::Read_Initialized();
   EXPECT_FALSE(Zem::Balance::Initialized.Value());
   Write_File("zem.balance.initialized", std::string("\x02", 1));
   EXPECT_THROW(Zem::Balance::Read_Initialized(), Runtime::Constraint_Error);
   // The refused byte 2 leaves the false that was read just before.
   EXPECT_FALSE(Zem::Balance::Initialized.Value());
}

TEST(Zem_Balance, Reads_Capital_In_Hundredths) {
   Temp_Dir dir(true);
   Write_File("zem.balance.balance", Image_Of(12345) + Image_Of(0) + Image_Of(0) + Image_Of(0));
   Zem::Balance::Read_Balance();
   EXPECT_EQ(Zem::Balance::Balance.Value(), (Balance_Record{12345, 0, 0, 0}));
   // Assign writes all four components at once; no separate save is needed.
   Zem::Balance::Balance.Assign(Balance_Record{1, -2, 3, -4});
   EXPECT_EQ(Read_File("zem.balance.balance"),
             Image_Of(1) + Image_Of(-2) + Image_Of(3) + Image_Of(-4));
}

// The voice counters as the booking reads, journals and steps them: each a
// file of its own holding a little-endian 32-bit number.
TEST(Zem_Balance, Voice_Counters_Are_Little_Endian_Files_Of_Their_Own) {
   Temp_Dir dir(true);
   Write_File("zem.balance.invoice_num", Image_Of(0x01020304));
   Zem::Balance::Read_Invoice_Num();
   EXPECT_EQ(Zem::Balance::Invoice_Num.Value(), 0x01020304);
   // Image gives the bytes that Assign would write for a value, as the file shows after Assign(9)
   // below.
   EXPECT_EQ(Zem::Balance::Invoice_Num.Image(9), Image_Of(9));
   Zem::Balance::Invoice_Num.Assign(9);
   EXPECT_EQ(Read_File("zem.balance.invoice_num"), Image_Of(9));

   // A missing file leaves the value held; each counter writes its own file.
   Zem::Balance::Outvoice_Num.Assign(0);
   // Assign(0) has just created this file, so it has to go before the read can show what a missing
   // one does.
   std::filesystem::remove("zem.balance.outvoice_num");
   Zem::Balance::Read_Outvoice_Num();
   EXPECT_EQ(Zem::Balance::Outvoice_Num.Value(), 0);
   Zem::Balance::Outvoice_Num.Assign(1);
   EXPECT_EQ(Read_File("zem.balance.outvoice_num"), Image_Of(1));
   EXPECT_EQ(Read_File("zem.balance.invoice_num"), Image_Of(9));
   // Reading the invoice counter again shows that assigning the outvoice counter touched neither
   // its file nor its value.
   Zem::Balance::Read_Invoice_Num();
   EXPECT_EQ(Zem::Balance::Invoice_Num.Value(), 9);
}

// A counter reads 0 up to the largest number (which the booking refuses to
// step); anything else changes neither the value held nor the file.
TEST(Zem_Balance, A_Voice_Counter_Out_Of_Its_Range_Changes_Nothing) {
   Temp_Dir dir(true);
   // Pairs a file name with the global variable and the function that reads it, so both counters
   // go through the same cases. The reference means the loop changes the real counters.
   struct Counter {
      const char* File;
      Runtime::Persistent<std::int32_t>& Variable;
      void (*Read)();
   } counters[] = {
       {"zem.balance.invoice_num", Zem::Balance::Invoice_Num, Zem::Balance::Read_Invoice_Num},
       {"zem.balance.outvoice_num", Zem::Balance::Outvoice_Num, Zem::Balance::Read_Outvoice_Num},
   };
   enum class Outcome { READ, CONSTRAINT, END };
   struct Case {
      const char* What;
      std::string Content;
      Outcome Expected;
   } cases[] = {
       {"zero", Image_Of(0), Outcome::READ},
       {"the largest number", Image_Of(std::numeric_limits<std::int32_t>::max()), Outcome::READ},
       {"negative", Image_Of(-1), Outcome::CONSTRAINT},
       {"the smallest number", Image_Of(std::numeric_limits<std::int32_t>::min()),
        Outcome::CONSTRAINT},
       {"short", std::string(3, '\0'), Outcome::END},
   };
   for (const auto& counter : counters) {
      for (const auto& c : cases) {
         SCOPED_TRACE(std::string(counter.File) + ": " + c.What);
         // 5 is a marker that no case contains, so a refused read can be told from one that stored
         // something. Assign also writes the file, so the content of the case must be written
         // after it.
         counter.Variable.Assign(5);
         Write_File(counter.File, c.Content);
         switch (c.Expected) {
            case Outcome::READ:
               counter.Read();
               // Turning the value back into bytes checks it against the content without a
               // separate expected number.
               EXPECT_EQ(Image_Of(counter.Variable.Value()), c.Content);
               break;
            case Outcome::CONSTRAINT:
               EXPECT_THROW(counter.Read(), Runtime::Constraint_Error);
               EXPECT_EQ(counter.Variable.Value(), 5);
               break;
            case Outcome::END:
               EXPECT_THROW(counter.Read(), Runtime::End_Error);
               EXPECT_EQ(counter.Variable.Value(), 5);
               break;
         }
         EXPECT_EQ(Read_File(counter.File), c.Content);
      }
      // The file still holds the three zero bytes of the last case, so that case has to stay last.
      // A refused Assign must not replace them.
      EXPECT_THROW(counter.Variable.Assign(-1), Runtime::Constraint_Error);
      EXPECT_EQ(Read_File(counter.File), std::string(3, '\0'));
   }
}

// An invoice takes its TTC from the capital, 10000 - 6000 = 4000, and adds TTC - HT = 1000 to the
// fourth component. An outvoice adds its TTC of 9600 to the material and 1600 to the third
// component. Closing makes one capital of it, 4000 + 9600 - 1600 + 1000 = 13000, and sets the rest
// to 0.
TEST(Zem_Balance, Invoices_Pay_From_Capital_Outvoices_Add_Material_And_Closing_Sums_Up) {
   Temp_Dir dir(true);
   Recording_Sink out;
   Zem::Balance::Balance.Assign(Balance_Record{10000, 0, 0, 0});
   Zem::Balance::Read_Balance();
   auto bought = Zem::Accountant::Update_Balance(Zem::Balance::Balance.Value(),
                                                 Voice_Of<Invoice_Record>(5000, 0, 6000));
   EXPECT_TRUE(bought.Accepted);
   EXPECT_EQ(bought.Balance, (Balance_Record{4000, 0, 0, 1000}));
   // Stored before the next booking, because an invoice is checked against the stored balance and
   // not just the one passed in.
   Zem::Balance::Balance.Assign(bought.Balance);

   auto sold = Zem::Accountant::Update_Balance(Zem::Balance::Balance.Value(),
                                               Voice_Of<Outvoice_Record>(8000, 1600, 9600));
   EXPECT_TRUE(sold.Accepted);
   EXPECT_EQ(sold.Balance, (Balance_Record{4000, 9600, 1600, 1000}));
   Zem::Balance::Balance.Assign(sold.Balance);

   auto tables = std::make_unique<Zem::Accountant::Voice_Tables_Record>();
   EXPECT_EQ(Zem::Accountant::Close_Balance(sold.Balance, *tables),
             (Balance_Record{13000, 0, 0, 0}));
   EXPECT_EQ(Zem::Accountant::Same_Balance(sold.Balance, *tables), sold.Balance);
   EXPECT_EQ(Zem::Accountant::Keep_Balance(sold.Balance, Outvoice_Record{}), sold.Balance);
   // Accepted voices and closing print nothing; a line appears when an invoice is refused.
   EXPECT_EQ(out.Text(), "");
}

TEST(Zem_Balance, An_Invoice_Beyond_The_Stored_Capital_Is_Refused_With_One_Line) {
   Temp_Dir dir(true);
   Start_Without_Balance();
   Recording_Sink out;
   Balance_Record held{};

   // An invoice of 0 against a capital of 0 passes, since an invoice is refused only when it is
   // greater than the capital.
   auto free = Zem::Accountant::Update_Balance(held, Invoice_Record{});
   EXPECT_TRUE(free.Accepted);
   EXPECT_EQ(free.Balance, held);
   EXPECT_TRUE(Zem::Accountant::Can_Pay(Invoice_Record{}));

   auto refused = Zem::Accountant::Update_Balance(held, Voice_Of<Invoice_Record>(1000, 0, 1000));
   EXPECT_FALSE(refused.Accepted);
   EXPECT_EQ(refused.Balance, held);
   // The line shows the stored capital, then the TTC of the invoice, both in units with two
   // decimals.
   EXPECT_EQ(out.Text(), " 0.00< 10.00\n");

   // The check and TVA_Out come from the stored balance, the rest from the
   // balance passed.
   out.Clear();
   // The stored and passed balances differ in every component, so the results show which one was
   // used. The passed capital of 300.00 would cover the invoice of 250.00, but the stored 100.00
   // does not, and it is refused.
   Zem::Balance::Balance.Assign(Balance_Record{10000, 0, 0, 500});
   Balance_Record passed{30000, 7, 8, 9};
   EXPECT_FALSE(
       Zem::Accountant::Update_Balance(passed, Voice_Of<Invoice_Record>(20000, 0, 25000)).Accepted);
   EXPECT_EQ(out.Text(), " 100.00< 250.00\n");
   EXPECT_FALSE(Zem::Accountant::Can_Pay(Voice_Of<Invoice_Record>(20000, 0, 25000)));
   // A TTC equal to the stored capital can still be paid. The outvoice after it passes with a TTC
   // far above that capital.
   EXPECT_TRUE(Zem::Accountant::Can_Pay(Voice_Of<Invoice_Record>(5000, 0, 10000)));
   EXPECT_TRUE(Zem::Accountant::Can_Pay(Voice_Of<Outvoice_Record>(0, 0, 99999)));
   auto paid = Zem::Accountant::Update_Balance(passed, Voice_Of<Invoice_Record>(8000, 0, 10000));
   EXPECT_TRUE(paid.Accepted);
   // Capital is the passed 30000 - 10000, and 7 and 8 are kept as passed. The last component is
   // the stored 500 plus 10000 - 8000, so the passed 9 is not used.
   EXPECT_EQ(paid.Balance, (Balance_Record{20000, 7, 8, 2500}));
   EXPECT_EQ(Zem::Balance::Balance.Value(), (Balance_Record{10000, 0, 0, 500}));
}

TEST(Zem_Balance, A_Component_Beyond_Money_Is_Constraint_Error) {
   Temp_Dir dir(true);
   Recording_Sink out;
   const Zem::Accountant::Money last = Zem::Accountant::Money_Last;
   // The capital is at its largest, so the invoice of 1 can be paid and gets past the refusal. It
   // then fails because TTC - HT = 1 is added to a fourth component that is already full.
   Zem::Balance::Balance.Assign(Balance_Record{last, 0, 0, last});
   EXPECT_THROW(Zem::Accountant::Update_Balance(Zem::Balance::Balance.Value(),
                                                Voice_Of<Invoice_Record>(0, 0, 1)),
                Runtime::Constraint_Error);
   EXPECT_THROW(Zem::Accountant::Update_Balance(Balance_Record{0, last, 0, 0},
                                                Voice_Of<Outvoice_Record>(0, 0, 1)),
                Runtime::Constraint_Error);
   auto tables = std::make_unique<Zem::Accountant::Voice_Tables_Record>();
   EXPECT_THROW(Zem::Accountant::Close_Balance(Balance_Record{1, last, 0, 0}, *tables),
                Runtime::Constraint_Error);
   // The third component is subtracted on closing, so -1 adds one to a material already at the
   // largest Money.
   EXPECT_THROW(Zem::Accountant::Close_Balance(Balance_Record{0, last, -1, 0}, *tables),
                Runtime::Constraint_Error);
}

}  // namespace
