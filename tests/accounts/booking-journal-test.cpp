// The booking's journal: what reads back as one, what does not, and what a
// start does with one that does not.

#include "accounts/booking-journal.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "moneybox-test-support.hpp"
#include "runtime/errors.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"

namespace {

using Moneybox_Testing::Balance_Bytes;
using Moneybox_Testing::Int32_Bytes;
using Zem::Booking::Journal_Image;
using Zem::Booking::Journal_Record;
using Zem::Booking::Journal_Value;
using Zem::Booking::Write_Kind_Enum;

const std::string Voice_Header =
    " 5\n 607\n 37.50\n 7.40\n 44.90\n" + std::string(32, ' ') + "\n2024-03-05 14:07:09\n";

Journal_Record Booking() {
   return {{Write_Kind_Enum::WHOLE, "zem.balance.balance", Balance_Bytes(5510, 0, 0, 740)},
           {Write_Kind_Enum::WHOLE, "zem.balance.invoice_num", Int32_Bytes(5)},
           {Write_Kind_Enum::APPEND, "billed.txt", Voice_Header},
           {Write_Kind_Enum::WHOLE, "hardstock.txt", std::string(2 * 88, '\x01')}};
}

// The hexadecimal form of the bytes, as the journal writes them.
std::string Hex(const std::string& bytes) {
   static constexpr char Digits[] = "0123456789abcdef";
   std::string text;
   for (unsigned char byte : bytes) {
      text += Digits[byte >> 4];
      text += Digits[byte & 0xF];
   }
   return text;
}

TEST(Booking_Journal, A_Booking_Reads_Back_As_Written) {
   const std::string image = Journal_Image(Booking());
   EXPECT_EQ(image.substr(0, 44), "BOOKING\nWHOLE zem.balance.balance 8615000000");
   EXPECT_TRUE(image.ends_with("\nEND\n"));
   EXPECT_EQ(Journal_Value(image), Booking());
}

// Only a whole journal of what a booking writes reads: anything else is
// Data_Error naming its line, so that a start never writes from it.
TEST(Booking_Journal, A_Text_That_Is_No_Whole_Journal_Names_Its_Line) {
   const std::string balance = "WHOLE zem.balance.balance " + Hex(Balance_Bytes(1, 2, 3, 4));
   struct Case {
      const char* What;
      std::string Text;
      int Line;
   } cases[] = {
       {"empty", "", 1},
       {"no first line", balance + "\nEND\n", 1},
       {"cut before its end", "BOOKING\n" + balance + "\n", 3},
       {"cut inside a write", "BOOKING\n" + balance.substr(0, 40), 2},
       {"its last line not ended", "BOOKING\n" + balance + "\nEND", 3},
       {"more after its end", "BOOKING\nEND\n" + balance + "\n", 3},
       {"an unknown kind", "BOOKING\nREPLACE zem.balance.balance 00\nEND\n", 2},
       {"no content", "BOOKING\nWHOLE zem.balance.balance\nEND\n", 2},
       {"an odd digit", "BOOKING\n" + balance + "0\nEND\n", 2},
       {"a digit in upper case", "BOOKING\nWHOLE zem.balance.invoice_num 0A000000\nEND\n", 2},
       {"a balance of 15 bytes", "BOOKING\n" + balance.substr(0, balance.size() - 2) + "\nEND\n",
        2},
       {"a negative counter",
        "BOOKING\nWHOLE zem.balance.outvoice_num " + Hex(Int32_Bytes(-1)) + "\nEND\n", 2},
       {"a file no booking writes", "BOOKING\nWHOLE zem.balance.initialized 01\nEND\n", 2},
       {"a name outside the directory",
        "BOOKING\nWHOLE ../zem.balance.balance " + Hex(Balance_Bytes(0, 0, 0, 0)) + "\nEND\n", 2},
       {"a voice rewritten whole", "BOOKING\nWHOLE billed.txt " + Hex(Voice_Header) + "\nEND\n", 2},
       {"a balance appended",
        "BOOKING\nAPPEND zem.balance.balance " + Hex(Balance_Bytes(0, 0, 0, 0)) + "\nEND\n", 2},
       {"a voice of six lines",
        "BOOKING\nAPPEND charged.txt " + Hex(Voice_Header.substr(0, Voice_Header.size() - 20)) +
            "\nEND\n",
        2},
       {"a stock record cut short",
        "BOOKING\nWHOLE softstock.txt " + Hex(std::string(87, 'x')) + "\nEND\n", 2},
       {"no stock record", "BOOKING\n" + balance + "\nWHOLE hardstock.txt \nEND\n", 3},
       {"more stock records than the table holds",
        "BOOKING\nWHOLE hardstock.txt " + Hex(std::string(129 * 88, 'x')) + "\nEND\n", 2},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      try {
         Journal_Value(c.Text);
         ADD_FAILURE() << "read as a journal";
      } catch (Runtime::Data_Error& error) {
         error.Set_File("zem-booking.txt");
         EXPECT_EQ(error.Message().substr(0, error.Message().find(' ')),
                   "zem-booking.txt:" + std::to_string(c.Line) + ":");
      }
   }
}

// A journal that does not read is reported by name, and nothing is written
// from it: not even its writes that come before the line that fails.
TEST(Booking_Journal, A_Start_Writes_Nothing_From_A_Journal_That_Does_Not_Read) {
   Test_Support::Temp_Dir dir(true);
   std::string image = Journal_Image(Booking());
   image.resize(image.size() - 4);  // "END" and its line feed cut off
   Test_Support::Write_File("zem-booking.txt", image);
   Test_Support::Write_File("zem.balance.balance", Balance_Bytes(10000, 0, 0, 0));
   try {
      Zem::Booking::Finish_Journal();
      ADD_FAILURE() << "no error";
   } catch (const Runtime::Data_Error& error) {
      EXPECT_EQ(error.Message().substr(0, 18), "zem-booking.txt:6:") << error.Message();
   }
   EXPECT_EQ(Test_Support::Entries(dir.Path()),
             (std::vector<std::string>{"zem-booking.txt", "zem.balance.balance"}));
   EXPECT_EQ(Test_Support::Read_File("zem-booking.txt"), image);
   EXPECT_EQ(Test_Support::Read_File("zem.balance.balance"), Balance_Bytes(10000, 0, 0, 0));
}

}  // namespace
