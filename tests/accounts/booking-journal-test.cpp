// The booking's journal: what reads back as one, what does not, and what a
// start does with one that does not.

#include "accounts/booking-journal.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "accounts/zem-accountant.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "moneybox-test-support.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"

namespace {

using Moneybox_Testing::Balance_Bytes;
using Moneybox_Testing::Int32_Bytes;
using Zem::Booking::Journal_Image;
using Zem::Booking::Journal_Record;
using Zem::Booking::Journal_Value;
using Zem::Booking::Write_Kind_Enum;

const std::string Peer = std::string(32, ' ');
const std::string Voice_Header =
    " 5\n 607\n 37.50\n 7.40\n 44.90\n" + Peer + "\n2024-03-05 14:07:09\n";

// A stock record as the stock files hold it.
std::string Stock_Bytes(std::int32_t n, float quantity = 3.0F, std::int32_t unit_ht = 1250,
                        std::int32_t tva_rate = 2000, std::u16string_view name = u"abc") {
   return Zem::Stocks_Manager::Encode_Stock(
       {n, Zem::Accountant::To_Name(name), quantity, unit_ht, tva_rate});
}

// N records numbered from 1.
std::string Stock_Table(int records) {
   std::string table;
   for (int n = 1; n <= records; ++n) table += Stock_Bytes(n);
   return table;
}

Journal_Record Booking() {
   return {{Write_Kind_Enum::WHOLE, "zem.balance.balance", Balance_Bytes(5510, 0, 0, 740)},
           {Write_Kind_Enum::WHOLE, "zem.balance.invoice_num", Int32_Bytes(5)},
           {Write_Kind_Enum::APPEND, "billed.txt", Voice_Header},
           {Write_Kind_Enum::WHOLE, "hardstock.txt", Stock_Table(2)}};
}

// Every regular file of the directory with its content.
std::map<std::string, std::string> Files_Of(const std::filesystem::path& directory) {
   std::map<std::string, std::string> files;
   for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      if (entry.is_regular_file()) {
         files[entry.path().filename().string()] = Test_Support::Read_File(entry.path());
      }
   }
   return files;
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

// The image of a journal of the build before: no checksum, no size before
// an append.
std::string Image_Without_Checksum(const Journal_Record& journal) {
   std::string image = Journal_Image(journal);
   image.resize(image.rfind("CHECKSUM "));
   return image;
}

TEST(Booking_Journal, A_Booking_Reads_Back_As_Written) {
   Journal_Record journal = Booking();
   journal[2].At = 123;
   const std::string image = Journal_Image(journal);
   EXPECT_EQ(image.substr(0, 44), "BOOKING\nWHOLE zem.balance.balance 8615000000");
   EXPECT_NE(image.find("\nAPPEND billed.txt 123 20350a"), std::string::npos);
   const std::string body = image.substr(0, image.rfind("CHECKSUM "));
   EXPECT_TRUE(body.ends_with("\nEND\n"));
   // The CRC-32 of the text before it.
   const uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
   char expected[32];
   std::snprintf(expected, sizeof expected, "CHECKSUM %08lx\n", crc);
   EXPECT_EQ(image.substr(body.size()), expected);
   EXPECT_EQ(Journal_Value(image), journal);
   // A journal of the build before still reads.
   EXPECT_EQ(Journal_Value(Image_Without_Checksum(Booking())), Booking());
}

// Every single bit flipped anywhere in a journal is found: its checksum no
// longer matches, or its text no longer reads.
TEST(Booking_Journal, Any_Flipped_Bit_Is_Refused) {
   Journal_Record journal = Booking();
   journal[2].At = 81;
   const std::string image = Journal_Image(journal);
   int refused = 0;
   for (std::size_t at = 0; at < image.size(); ++at) {
      for (int bit = 0; bit < 8; ++bit) {
         std::string damaged = image;
         damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
         try {
            Journal_Value(damaged);
            ADD_FAILURE() << "byte " << at << " bit " << bit << " read";
         } catch (const Runtime::Data_Error&) {
            ++refused;
         }
      }
   }
   EXPECT_EQ(refused, static_cast<int>(image.size() * 8));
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
       {"more stock records than the table holds",
        "BOOKING\nWHOLE hardstock.txt " + Hex(Stock_Table(129)) + "\nEND\n", 2},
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
   std::string image = Image_Without_Checksum(Booking());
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

// Every entry of the directory, a directory or a link marked as one, with the
// content and the modification time of each file: a refused start must
// leave them all untouched, not only equal.
std::map<std::string, std::string> Entries_Of(const std::filesystem::path& directory) {
   std::map<std::string, std::string> entries;
   for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      const auto status = entry.symlink_status();
      if (std::filesystem::is_symlink(status)) {
         entries[name] = "(link to " + std::filesystem::read_symlink(entry.path()).string() + ")";
         continue;
      }
      entries[name] = std::filesystem::is_regular_file(status)
                          ? Test_Support::Read_File(entry.path()) + "@" +
                                std::to_string(entry.last_write_time().time_since_epoch().count())
                          : "(directory)";
   }
   return entries;
}

// A journal the start refuses, for a file its writes cannot be made to or
// for damage to its own bytes, stops the start before any write: the error
// names the file, and every entry of the directory is as it was. Mended,
// the next start makes the journal whole.
TEST(Booking_Journal, A_Refused_Journal_Leaves_Every_File_As_It_Was) {
   Journal_Record journal = Booking();
   const std::string earlier = " 4\n 607\n 1.00\n 0.00\n 1.00\n" + Peer + "\n2024-03-01 10:00:00\n";
   journal[2].At = earlier.size();  // billed.txt held one voice before
   std::string flipped = Journal_Image(journal);
   flipped[60] = static_cast<char>(flipped[60] ^ 0x04);  // a digit of the balance
   struct Case {
      const char* What;
      std::string Image;
      std::string Directory;  // made at a file's name; none: ""
      std::string Billed;     // what "billed.txt" holds
      std::string Message;    // the error's, from its start
   } cases[] = {
       {"hardstock.txt a directory", Journal_Image(journal), "hardstock.txt", earlier,
        "hardstock.txt: Is a directory"},
       {"billed.txt a directory", Journal_Image(journal), "billed.txt", "",
        "billed.txt: Is a directory"},
       {"the balance a directory", Journal_Image(journal), "zem.balance.balance", earlier,
        "zem.balance.balance: Is a directory"},
       {"billed.txt cut short", Journal_Image(journal), "", earlier.substr(1),
        "billed.txt: not as the booking's journal left it"},
       {"billed.txt changed after the voice", Journal_Image(journal), "",
        earlier + Voice_Header.substr(0, 10) + "x",
        "billed.txt: not as the booking's journal left it"},
       {"billed.txt holding more than the voice", Journal_Image(journal), "",
        earlier + Voice_Header + "x", "billed.txt: not as the booking's journal left it"},
       {"a bit flipped", flipped, "", earlier, "zem-booking.txt:7: "},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Test_Support::Temp_Dir dir(true);
      Test_Support::Write_File("zem-booking.txt", c.Image);
      Test_Support::Write_File("zem.balance.invoice_num", Int32_Bytes(4));
      Test_Support::Write_File("hardstock.txt", Stock_Table(1));
      if (!c.Billed.empty()) Test_Support::Write_File("billed.txt", c.Billed);
      if (c.Directory != "zem.balance.balance") {
         Test_Support::Write_File("zem.balance.balance", Balance_Bytes(10000, 0, 0, 0));
      }
      if (!c.Directory.empty()) {
         std::filesystem::remove(c.Directory);
         std::filesystem::create_directory(c.Directory);
      }
      const auto before = Entries_Of(dir.Path());
      try {
         Zem::Booking::Finish_Journal();
         ADD_FAILURE() << "the journal was made";
      } catch (const Runtime::Error& error) {
         EXPECT_EQ(error.Message().substr(0, c.Message.size()), c.Message);
      }
      EXPECT_EQ(Entries_Of(dir.Path()), before);
      if (c.Directory.empty()) continue;

      std::filesystem::remove(c.Directory);
      if (c.Directory == "billed.txt") Test_Support::Write_File("billed.txt", earlier);
      Zem::Booking::Finish_Journal();
      EXPECT_EQ(Test_Support::Read_File("hardstock.txt"), Stock_Table(2));
      EXPECT_EQ(Test_Support::Read_File("billed.txt"), earlier + Voice_Header);
      EXPECT_EQ(Test_Support::Read_File("zem.balance.balance"), Balance_Bytes(5510, 0, 0, 740));
      EXPECT_FALSE(std::filesystem::exists("zem-booking.txt"));
      // Made again, nothing is appended twice.
      Test_Support::Write_File("zem-booking.txt", c.Image);
      Zem::Booking::Finish_Journal();
      EXPECT_EQ(Test_Support::Read_File("billed.txt"), earlier + Voice_Header);
   }
}

// The content of a write is checked, not only its shape: a start that made
// it again would otherwise damage a file for good (seven lines of "x" in
// "billed.txt" keep every later start from loading it). Each bad write
// comes after a whole booking's good ones, and still nothing is written.
TEST(Booking_Journal, A_Start_Refuses_Content_No_Booking_Writes_And_Leaves_Every_File) {
   using Write = Zem::Booking::Journal_Write;
   constexpr auto Whole = Write_Kind_Enum::WHOLE;
   constexpr auto Append = Write_Kind_Enum::APPEND;
   constexpr std::int32_t Int32_First = std::numeric_limits<std::int32_t>::min();
   auto header = [](const std::string& number, const std::string& account, const std::string& ttc,
                    const std::string& peer, const std::string& date) {
      return number + "\n" + account + "\n 1.00\n 0.00\n" + ttc + "\n" + peer + "\n" + date + "\n";
   };
   const std::string date = "2024-03-05 14:07:09";
   struct Case {
      const char* What;
      Write Bad;
   } cases[] = {
       {"seven lines of x", {Append, "billed.txt", "x\nx\nx\nx\nx\nx\nx\n"}},
       {"a voice on account 9", {Append, "charged.txt", header(" 5", " 9", " 1.00", Peer, date)}},
       {"a negative voice number",
        {Append, "billed.txt", header("-5", " 607", " 1.00", Peer, date)}},
       {"an amount beyond Money",
        {Append, "billed.txt", header(" 5", " 607", " 10000000.00", Peer, date)}},
       {"a peer of 31 characters",
        {Append, "billed.txt", header(" 5", " 607", " 1.00", Peer.substr(1), date)}},
       {"a date that is no day",
        {Append, "billed.txt", header(" 5", " 607", " 1.00", Peer, "2024-02-30 14:07:09")}},
       {"two voices", {Append, "billed.txt", Voice_Header + Voice_Header}},
       {"a balance of 15 bytes", {Whole, "zem.balance.balance", std::string(15, '\0')}},
       {"a balance of 17 bytes", {Whole, "zem.balance.balance", std::string(17, '\0')}},
       {"a capital beyond Money",
        {Whole, "zem.balance.balance", Balance_Bytes(1'000'000'000, 0, 0, 0)}},
       {"a tax below Money", {Whole, "zem.balance.balance", Balance_Bytes(0, 0, 0, Int32_First)}},
       {"a negative counter", {Whole, "zem.balance.invoice_num", Int32_Bytes(-1)}},
       {"a counter no voice was numbered by", {Whole, "zem.balance.outvoice_num", Int32_Bytes(0)}},
       {"a counter of 5 bytes", {Whole, "zem.balance.invoice_num", Int32_Bytes(5) + '\0'}},
       {"129 hardware stocks", {Whole, "hardstock.txt", Stock_Table(129)}},
       {"257 software stocks", {Whole, "softstock.txt", Stock_Table(257)}},
       // One write per file: a second append would find the first one's
       // voice where its own goes, made again after a kill.
       {"a second voice in billed.txt, no size",
        {Append, "billed.txt", header(" 6", " 607", " 1.00", Peer, date)}},
       {"a second voice in billed.txt at a size",
        {Append, "billed.txt", header(" 6", " 607", " 1.00", Peer, date), 200}},
       {"a second balance", {Whole, "zem.balance.balance", Balance_Bytes(1, 0, 0, 0)}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Test_Support::Temp_Dir dir(true);
      Journal_Record journal = Booking();
      journal.push_back(c.Bad);  // line 6
      Test_Support::Write_File("zem-booking.txt", Journal_Image(journal));
      Test_Support::Write_File("zem.balance.balance", Balance_Bytes(10000, 0, 0, 0));
      Test_Support::Write_File("zem.balance.invoice_num", Int32_Bytes(4));
      Test_Support::Write_File("billed.txt", header(" 4", " 607", " 1.00", Peer, date));
      Test_Support::Write_File("hardstock.txt", Stock_Table(1));
      const auto before = Files_Of(dir.Path());
      try {
         Zem::Booking::Finish_Journal();
         ADD_FAILURE() << "the journal was made";
      } catch (const Runtime::Data_Error& error) {
         EXPECT_EQ(error.Message().substr(0, 18), "zem-booking.txt:6:") << error.Message();
      }
      EXPECT_EQ(Files_Of(dir.Path()), before);
      EXPECT_EQ(Test_Support::Entries(dir.Path()).size(), before.size());
   }
}

// The checks refuse no content that a booking writes: each of these reads.
TEST(Booking_Journal, Content_At_The_Edges_Of_What_A_Booking_Writes_Reads) {
   constexpr auto Whole = Write_Kind_Enum::WHOLE;
   constexpr std::int32_t Money_Last = 999'999'999;
   const Journal_Record edges = {
       {Whole, "zem.balance.balance", Balance_Bytes(Money_Last, -Money_Last, Money_Last, 0)},
       {Whole, "zem.balance.invoice_num", Int32_Bytes(1)},
       {Whole, "zem.balance.outvoice_num", Int32_Bytes(std::numeric_limits<std::int32_t>::max())},
       // What the voice reader takes: no leading blanks, one decimal.
       {Write_Kind_Enum::APPEND, "charged.txt",
        "7\n707\n37.5\n 7.40\n44.9\n" + Peer + "\n2024-03-05 14:07:09\n"},
       {Whole, "hardstock.txt",
        Stock_Bytes(1, -100'000.0F, -Money_Last, 0) + Stock_Bytes(2048, 100'000.0F, Money_Last) +
            Stock_Bytes(7, 0.5F, 0, 0, u"\u00e9t\u00e9 \uffff") + Stock_Table(125)},
       {Whole, "softstock.txt", Stock_Table(256)},
   };
   for (const auto& write : edges) {
      SCOPED_TRACE(write.File_Name);
      EXPECT_EQ(Journal_Value(Journal_Image({write})), Journal_Record{write});
   }
}

// A stock table is what its loader takes, whatever its records hold: the
// journal reads a table exactly when the start-up loads it, so that a table
// the program loaded is never a write that no booking makes.
TEST(Booking_Journal, A_Stock_Table_Reads_Exactly_When_Its_Loader_Takes_It) {
   constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
   constexpr std::int32_t Int32_First = std::numeric_limits<std::int32_t>::min();
   std::string surrogate_name = Stock_Bytes(1);
   surrogate_name[12] = '\x00';
   surrogate_name[13] = '\xd8';  // U+D800 alone
   std::string type_word = Stock_Bytes(1);
   type_word[0] = '\x01';
   struct Case {
      const char* What;
      std::string File_Name;
      std::string Content;
      bool Taken;
   } cases[] = {
       {"no record", "hardstock.txt", "", true},
       {"less than a record", "softstock.txt", std::string(87, 'x'), true},
       {"a record and a half", "hardstock.txt", Stock_Bytes(1) + std::string(44, '\0'), true},
       {"88 bytes of 0xFF", "hardstock.txt", std::string(88, '\xff'), true},
       {"numbered 0", "hardstock.txt", Stock_Bytes(0), true},
       {"numbered 3000", "softstock.txt", Stock_Bytes(3000), true},
       {"a quantity of 150000", "hardstock.txt", Stock_Bytes(1, 150'000.0F), true},
       {"a NaN quantity", "hardstock.txt", Stock_Bytes(1, Nan), true},
       {"a price beyond Money", "hardstock.txt", Stock_Bytes(1, 1.0F, 1'000'000'000), true},
       {"a rate below Money", "softstock.txt", Stock_Bytes(1, 1.0F, 0, Int32_First), true},
       {"a lone surrogate in a name", "hardstock.txt", surrogate_name, true},
       {"a type word not zero", "hardstock.txt", type_word, true},
       {"128 hardware stocks and a half", "hardstock.txt", Stock_Table(128) + std::string(87, '\0'),
        true},
       {"256 software stocks", "softstock.txt", Stock_Table(256), true},
       {"129 hardware stocks", "hardstock.txt", Stock_Table(129), false},
       {"257 software stocks", "softstock.txt", Stock_Table(257), false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Test_Support::Temp_Dir dir(true);
      Test_Support::Write_File(c.File_Name, c.Content);
      Zem::Stocks_Manager::Stock_Table_Record table(c.File_Name == "hardstock.txt" ? 128 : 256);
      bool loaded = true;
      try {
         Zem::Stocks_Manager::Load_Stock_Table(table, c.File_Name);
      } catch (const Runtime::Constraint_Error&) {
         loaded = false;
      }
      EXPECT_EQ(loaded, c.Taken);

      const Journal_Record journal{{Write_Kind_Enum::WHOLE, c.File_Name, c.Content}};
      const std::string image = Journal_Image(journal);
      if (!c.Taken) {
         EXPECT_THROW(Journal_Value(image), Runtime::Data_Error);
         continue;
      }
      EXPECT_EQ(Journal_Value(image), journal);
      // And a start makes it again.
      Test_Support::Write_File(c.File_Name, "old");
      Test_Support::Write_File("zem-booking.txt", image);
      Zem::Booking::Finish_Journal();
      EXPECT_EQ(Test_Support::Read_File(c.File_Name), c.Content);
      EXPECT_FALSE(std::filesystem::exists("zem-booking.txt"));
   }
}

// Each write is checked along the path it takes, through links to the file
// they lead to and that file's directory: a start refuses, before any
// write, a journal one of whose writes would fail there.
TEST(Booking_Journal, A_Write_Through_A_Link_Is_Checked_Where_It_Lands) {
   struct Case {
      const char* What;
      std::function<void()> Prepare;
      std::string Message;
   } cases[] = {
       {"hardstock.txt a link into a missing directory",
        [] { std::filesystem::create_symlink("missing/hardstock.txt", "hardstock.txt"); },
        "hardstock.txt: missing/: No such file or directory"},
       {"billed.txt a link to a directory",
        [] {
           std::filesystem::create_directory("voices");
           std::filesystem::create_symlink("voices", "billed.txt");
        },
        "billed.txt: Is a directory"},
       {"the balance a link in a loop",
        [] { std::filesystem::create_symlink("zem.balance.balance", "zem.balance.balance"); },
        "zem.balance.balance: Too many levels of symbolic links"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Test_Support::Temp_Dir dir(true);
      Test_Support::Write_File("zem-booking.txt", Journal_Image(Booking()));
      Test_Support::Write_File("zem.balance.invoice_num", Int32_Bytes(4));
      c.Prepare();
      const auto before = Entries_Of(dir.Path());
      try {
         Zem::Booking::Finish_Journal();
         ADD_FAILURE() << "the journal was made";
      } catch (const Runtime::Use_Error& error) {
         EXPECT_EQ(error.Message(), c.Message);
      }
      EXPECT_EQ(Entries_Of(dir.Path()), before);
   }
}

// Run as a user who may not write where a link leads, a start refuses the
// journal before it writes anything: the check asks the system as the
// process's own user, not as the owner of the files.
TEST(Booking_Journal, A_Target_The_User_Cannot_Write_Refuses_The_Journal_Whole) {
   if (::geteuid() != 0) GTEST_SKIP() << "switching to another user needs a privileged process";
   constexpr uid_t Nobody = 65534;
   Test_Support::Temp_Dir dir(true);
   // The user may use the work directory and its files, only not "locked".
   std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
   std::filesystem::create_directory("locked");
   std::filesystem::permissions(
       "locked", std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                     std::filesystem::perms::others_exec);
   Test_Support::Write_File("locked/hardstock.txt", Stock_Table(1));
   std::filesystem::create_symlink("locked/hardstock.txt", "hardstock.txt");
   Test_Support::Write_File("zem-booking.txt", Journal_Image(Booking()));
   Test_Support::Write_File("zem.balance.balance", Balance_Bytes(10000, 0, 0, 0));
   Test_Support::Write_File("zem.balance.invoice_num", Int32_Bytes(4));
   for (const char* name : {"zem-booking.txt", "zem.balance.balance", "zem.balance.invoice_num",
                            "locked/hardstock.txt"}) {
      std::filesystem::permissions(
          name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                    std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_write);
   }
   const auto before = Entries_Of(dir.Path());
   const auto locked = Entries_Of(dir / "locked");
   int pipe_ends[2];
   ASSERT_EQ(::pipe(pipe_ends), 0);
   const pid_t child = ::fork();
   ASSERT_GE(child, 0);
   if (child == 0) {
      // The child tells what it met through the pipe and ends at once.
      std::string said = "no switch";
      if (::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0) {
         try {
            Zem::Booking::Finish_Journal();
            said = "made";
         } catch (const Runtime::Use_Error& error) {
            said = error.Message();
         } catch (const std::exception& error) {
            said = std::string("other error: ") + error.what();
         }
      }
      const ssize_t written = ::write(pipe_ends[1], said.data(), said.size());
      ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
   }
   ::close(pipe_ends[1]);
   std::string said;
   char buffer[256];
   for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
   ::close(pipe_ends[0]);
   int status = 0;
   ASSERT_EQ(::waitpid(child, &status, 0), child);
   EXPECT_EQ(said, "hardstock.txt: locked/: Permission denied");
   EXPECT_EQ(Entries_Of(dir.Path()), before);
   EXPECT_EQ(Entries_Of(dir / "locked"), locked);
}

// A journal that is a symbolic link lives in the file the link leads to:
// it is written there, its directory is the one synced, and it is removed
// from there, so that no link put back can bring it again. The link stays,
// leading nowhere, and reads as no journal.
TEST(Booking_Journal, A_Journal_That_Is_A_Link_Is_Made_And_Removed_Where_It_Lives) {
   namespace Files_Testing = Runtime::Files::Testing;
   Test_Support::Temp_Dir dir(true);
   std::filesystem::create_directory("kept");
   std::filesystem::create_symlink("kept/journal", "zem-booking.txt");
   std::vector<std::string> synced;
   Files_Testing::Call_Hook = [&](Files_Testing::File_Call call, const std::string& name) {
      if (call == Files_Testing::File_Call::Sync) synced.push_back(name);
      return 0;
   };
   Zem::Booking::Keep_In_Journal(Booking());
   EXPECT_TRUE(std::filesystem::is_symlink("zem-booking.txt"));
   EXPECT_EQ(Test_Support::Read_File("kept/journal"), Journal_Image(Booking()));
   EXPECT_EQ(synced.back(), "kept/") << "the directory where the journal lives";
   EXPECT_EQ(Zem::Booking::Read_Journal(), Booking());

   synced.clear();
   Zem::Booking::Finish_Journal();
   Files_Testing::Call_Hook = nullptr;
   EXPECT_EQ(Test_Support::Read_File("hardstock.txt"), Stock_Table(2));
   EXPECT_FALSE(std::filesystem::exists("kept/journal"));
   EXPECT_TRUE(std::filesystem::is_symlink("zem-booking.txt"));
   EXPECT_EQ(synced.back(), "kept/") << "the removal's directory";
   EXPECT_EQ(Zem::Booking::Read_Journal(), Journal_Record{});
   // What the start made stays: no journal comes back to make it again.
   Test_Support::Write_File("hardstock.txt", Stock_Table(3));
   Zem::Booking::Finish_Journal();
   EXPECT_EQ(Test_Support::Read_File("hardstock.txt"), Stock_Table(3));
}

// A start that cannot tell whether a journal is there is no start without
// one: it is refused, naming the journal and the system's reason, before
// any write, there or not; told again, a journal there is made whole.
TEST(Booking_Journal, A_Journal_Not_Told_There_Refuses_The_Start) {
   namespace Files_Testing = Runtime::Files::Testing;
   struct Guard {
      ~Guard() { Files_Testing::Call_Hook = nullptr; }
   } guard;
   for (const bool there : {true, false}) {
      SCOPED_TRACE(there ? "a journal there" : "none there");
      Test_Support::Temp_Dir dir(true);
      if (there) Zem::Booking::Keep_In_Journal(Booking());
      Test_Support::Write_File("zem.balance.balance", Balance_Bytes(10000, 0, 0, 0));
      const auto before = Entries_Of(dir.Path());
      Files_Testing::Call_Hook = [](Files_Testing::File_Call call, const std::string& name) {
         return call == Files_Testing::File_Call::Stat && name == "zem-booking.txt" ? EIO : 0;
      };
      try {
         Zem::Booking::Finish_Journal();
         ADD_FAILURE() << "taken for no journal";
      } catch (const Runtime::Use_Error& error) {
         EXPECT_EQ(error.Message(), "zem-booking.txt: Input/output error");
      }
      Files_Testing::Call_Hook = nullptr;
      EXPECT_EQ(Entries_Of(dir.Path()), before);
      Zem::Booking::Finish_Journal();
      EXPECT_FALSE(std::filesystem::exists("zem-booking.txt"));
      EXPECT_EQ(Test_Support::Read_File("zem.balance.balance"),
                there ? Balance_Bytes(5510, 0, 0, 740) : Balance_Bytes(10000, 0, 0, 0));
   }
}

}  // namespace
