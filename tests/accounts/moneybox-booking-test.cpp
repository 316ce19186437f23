// Booking the money box's voice with Ctrl-T: what the balance, the counters,
// the voice files, the voice tables and the stock tables hold afterwards,
// and that a booking that cannot be made whole changes nothing.

#include "accounts/moneybox-booking.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "accounts/booking-journal.hpp"
#include "accounts/zem-accountant.hpp"
#include "accounts/zem-balance.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "moneybox-test-support.hpp"
#include "runtime/files.hpp"
#include "runtime/whole-append.hpp"
#include "runtime/wide-text.hpp"
#include "support/temp-dir.hpp"

namespace {

using Moneybox_Testing::Balance_Bytes;
using Moneybox_Testing::Int32_Bytes;
using Moneybox_Testing::Moneybox;
using Test_Support::Read_File;
using Test_Support::Write_File;
namespace Accountant = Zem::Accountant;
namespace Stocks = Zem::Stocks_Manager;

constexpr char16_t Ctrl_T = 20;
const std::u16string Book{Ctrl_T};

// The first two rows of a pause: its message, then the prompt.
std::vector<std::string> Pause_Rows(const std::string& message) {
   std::string first = message;
   first.resize(240, ' ');
   std::string second = "Press any key to continue";
   second.resize(240, ' ');
   return {first, second};
}

std::string Header(const std::string& number, const std::string& account, const std::string& ht,
                   const std::string& tva, const std::string& ttc) {
   return number + "\n" + account + "\n" + ht + "\n" + tva + "\n" + ttc + "\n" +
          std::string(32, ' ') + "\n2024-03-05 14:07:09\n";
}

// Every regular file of the directory with its content.
std::map<std::string, std::string> Files_Of(const std::filesystem::path& directory) {
   std::map<std::string, std::string> files;
   for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      if (entry.is_regular_file()) {
         files[entry.path().filename().string()] = Read_File(entry.path());
      }
   }
   return files;
}

void Store_Balance(std::int32_t capital, std::int32_t invoice_num, std::int32_t outvoice_num) {
   Write_File("zem.balance.balance", Balance_Bytes(capital, 0, 0, 0));
   Write_File("zem.balance.invoice_num", Int32_Bytes(invoice_num));
   Write_File("zem.balance.outvoice_num", Int32_Bytes(outvoice_num));
}

Stocks::Stock_Record Stock(int n, std::u16string_view name, float quantity, int unit_ht,
                           int tva_rate) {
   return {n, Accountant::To_Name(name), quantity, unit_ht, tva_rate};
}

TEST(Moneybox_Booking, An_Invoice_Is_Paid_Numbered_Saved_And_Stocked) {
   Moneybox box;
   Store_Balance(10000, 4, 0);
   box.Wake();
   box.Add_Line(u"abc", u"12.50", u"3", u"20");
   box.Press(Book);

   EXPECT_EQ(Read_File("zem.balance.balance"), Balance_Bytes(5510, 0, 0, 740));
   EXPECT_EQ(Read_File("zem.balance.invoice_num"), Int32_Bytes(5));
   EXPECT_EQ(Read_File("billed.txt"), Header(" 5", " 607", " 37.50", " 7.40", " 44.90"));
   ASSERT_EQ(Accountant::Accounts.Invoices_Count, 1);
   const Accountant::Invoice_Record& booked = Accountant::Accounts.Invoices[0];
   EXPECT_EQ(booked.Voice_Num, 5);
   EXPECT_EQ(booked.Acc_N, 607);
   EXPECT_EQ(booked.Date, Moneybox_Testing::Booking_Date());
   EXPECT_EQ(booked.Last(), 1);
   ASSERT_EQ(Stocks::Hardware_Stocks.Last, 1);
   EXPECT_EQ(Stocks::Hardware_Stocks.Items[0], Stock(1, u"abc", 3.0F, 1250, 2000));
   // The stock table is saved with the booking, and its journal is gone.
   EXPECT_EQ(Read_File("hardstock.txt"), Stocks::Encode_Stock(Stock(1, u"abc", 3.0F, 1250, 2000)));
   EXPECT_FALSE(std::filesystem::exists("zem-booking.txt"));
   EXPECT_EQ(box.Vars().Invoice.Last(), 0);
   EXPECT_EQ(box.Vars().Invoice.Last_N, 0);
   EXPECT_EQ(box.Keys().Reads(), 0U) << "no error pause";
   EXPECT_EQ(box.Grid().Text(22, 11, 3), "   ");
   EXPECT_EQ(box.Grid().Text(63, 2, 18), " Capital :  55.10,");

   // A second invoice of the same article adds to its stock and gives it
   // its new price; the lines are numbered from 1 again.
   box.Add_Line(u"abc", u"13.00", u"2", u"20");
   EXPECT_EQ(box.Vars().Invoice.Lines.at(0).N, 1);
   box.Press(Book);
   ASSERT_EQ(Stocks::Hardware_Stocks.Last, 1);
   EXPECT_EQ(Stocks::Hardware_Stocks.Items[0], Stock(1, u"abc", 5.0F, 1300, 2000));
   EXPECT_EQ(Read_File("hardstock.txt"), Stocks::Encode_Stock(Stock(1, u"abc", 5.0F, 1300, 2000)));
   EXPECT_EQ(Read_File("zem.balance.invoice_num"), Int32_Bytes(6));
   EXPECT_EQ(Accountant::Accounts.Invoices_Count, 2);
}

TEST(Moneybox_Booking, Lines_Of_One_Article_In_One_Invoice_Make_One_Stock) {
   Moneybox box;
   Store_Balance(10000, 0, 0);
   box.Wake();
   box.Add_Line(u"abc", u"1", u"1", u"0");
   box.Add_Line(u"abc", u"2", u"2", u"0");
   box.Add_Line(u"def", u"1", u"1", u"0");
   box.Press(Book);
   ASSERT_EQ(Stocks::Hardware_Stocks.Last, 2);
   EXPECT_EQ(Stocks::Hardware_Stocks.Items[0], Stock(1, u"abc", 3.0F, 200, 0));
   EXPECT_EQ(Stocks::Hardware_Stocks.Items[1], Stock(2, u"def", 1.0F, 100, 0));
   EXPECT_EQ(Stocks::Last_Hardware_N, 2);
}

TEST(Moneybox_Booking, An_Empty_Invoice_Is_Booked_On_Account_10) {
   Moneybox box;
   Store_Balance(10000, 0, 0);
   box.Wake();
   box.Press(Book);
   EXPECT_EQ(Read_File("billed.txt"), Header(" 1", " 10", " 0.00", " 0.00", " 0.00"));
   EXPECT_EQ(Stocks::Hardware_Stocks.Last, 0);
   EXPECT_FALSE(std::filesystem::exists("hardstock.txt")) << "no stock moved";
}

TEST(Moneybox_Booking, A_Refused_Invoice_Stays_With_A_Balance_And_Is_Emptied_Without) {
   for (bool known : {true, false}) {
      SCOPED_TRACE(known ? "balance known" : "no balance");
      Moneybox box(67, 240, known);
      if (known) Store_Balance(1000, 4, 0);
      box.Wake();
      box.Add_Line(u"abc", u"12.50", u"3", u"20");
      box.Press(Book);
      EXPECT_FALSE(std::filesystem::exists("billed.txt"));
      EXPECT_EQ(Accountant::Accounts.Invoices_Count, 0);
      EXPECT_EQ(Stocks::Hardware_Stocks.Last, 0);
      EXPECT_EQ(box.Keys().Reads(), 0U) << "a refusal is no error";
      // The balance file is written, unchanged.
      EXPECT_EQ(Read_File("zem.balance.balance"), Balance_Bytes(known ? 1000 : 0, 0, 0, 0));
      if (known) {
         EXPECT_EQ(Read_File("zem.balance.invoice_num"), Int32_Bytes(4));
         EXPECT_EQ(box.Vars().Invoice.Last(), 1);
         EXPECT_EQ(box.Grid().Text(22, 11, 3), "abc");
      } else {
         EXPECT_FALSE(std::filesystem::exists("zem.balance.invoice_num"));
         EXPECT_EQ(box.Vars().Invoice.Last(), 0);
      }
   }
}

TEST(Moneybox_Booking, An_Outvoice_Takes_Its_Articles_Out_Of_The_Hardware_Stock) {
   Moneybox box;
   Store_Balance(10000, 0, 7);
   Stocks::Add_Stock(Stocks::Hardware_Stocks, Stock(1, u"abc", 5.0F, 1250, 2000));
   box.Wake();
   box.Press(u"\t");
   box.Add_Line(u"abc", u"20", u"1.5", u"20");
   box.Add_Line(u"abc", u"20", u"0.5", u"20");
   box.Press(Book);
   EXPECT_EQ(Stocks::Hardware_Stocks.Items[0].Quantity, 3.0F);
   EXPECT_EQ(Read_File("hardstock.txt"), Stocks::Encode_Stock(Stock(1, u"abc", 3.0F, 1250, 2000)));
   EXPECT_EQ(Read_File("zem.balance.balance"), Balance_Bytes(10000, 4800, 800, 0));
   EXPECT_EQ(Read_File("zem.balance.outvoice_num"), Int32_Bytes(8));
   EXPECT_EQ(Read_File("charged.txt"), Header(" 8", " 707", " 40.00", " 8.00", " 48.00"));
   EXPECT_EQ(Accountant::Accounts.Outvoices_Count, 1);
   EXPECT_EQ(box.Vars().Outvoice.Last(), 0);
}

TEST(Moneybox_Booking, The_Opening_Outvoice_Fills_The_Software_Stock_And_Closes_The_Balance) {
   Moneybox box(67, 240, false);
   box.Wake();
   box.Press(u"\t");
   box.Press(Book);
   EXPECT_TRUE(Files_Of(box.Directory()).empty()) << "an empty opening outvoice books nothing";
   EXPECT_FALSE(box.App().Balance_Known);

   box.Add_Line(u"soft", u"1000", u"1", u"20");
   box.Press(Book);
   EXPECT_EQ(Read_File("zem.balance.balance"), Balance_Bytes(100000, 0, 0, 0));
   EXPECT_EQ(Read_File("charged.txt"), Header(" 1", " 10", " 1000.00", " 200.00", " 1200.00"));
   ASSERT_EQ(Stocks::Software_Stocks.Last, 1);
   std::string record(8, '\0');
   record += Int32_Bytes(1);
   for (char16_t c : u"soft" + std::u16string(28, u' ')) {
      record += static_cast<char>(c);
      record += '\0';
   }
   record += Int32_Bytes(0x3f800000);  // 1.0
   record += Int32_Bytes(100000) + Int32_Bytes(2000);
   EXPECT_EQ(Stocks::Encode_Stock(Stocks::Software_Stocks.Items[0]), record);
   EXPECT_EQ(Read_File("softstock.txt"), record);
   EXPECT_EQ(Stocks::Hardware_Stocks.Last, 0);
   EXPECT_TRUE(box.App().Balance_Known);

   box.Add_Line(u"sold", u"1", u"1", u"0");
   EXPECT_EQ(box.Vars().Outvoice.Lines.at(0).Acc_N, 707) << "the next deal-out lines";
}

// Every file a booking writes is on disk before its journal goes, so that
// a power cut can leave the journal but never a booking that lacks a
// write: the voice file is synced after its append (its directory too when
// the append made it), each rewrite before its rename, all while the
// journal is there.
TEST(Moneybox_Booking, Every_Write_Is_On_Disk_Before_The_Journal_Goes) {
   namespace Files_Testing = Runtime::Files::Testing;
   Moneybox box;
   Store_Balance(10000, 4, 0);
   box.Wake();
   std::vector<std::string> events;
   auto note = [&](const std::string& event, const std::string& file) {
      const std::string name = std::filesystem::path(file).filename().string();
      events.push_back(event + " " + name.substr(0, name.find(".new-")) +
                       (std::filesystem::exists("zem-booking.txt") ? "" : " (no journal)"));
   };
   Files_Testing::Rewrite_Hook = [&](Files_Testing::Rewrite_Step step, const std::string& file) {
      if (step == Files_Testing::Rewrite_Step::Rename) note("rename", file);
      return 0;
   };
   // The voice file's sync is seen where the system is asked for it, so
   // that no sync can go without the test seeing it go.
   Files_Testing::Call_Hook = [&](Files_Testing::File_Call call, const std::string& file) {
      if (call == Files_Testing::File_Call::Sync && file == "billed.txt") note("sync", file);
      return 0;
   };
   Files_Testing::Append_Hook = [&](Files_Testing::Append_Step step, const std::string& file) {
      if (step == Files_Testing::Append_Step::Sync_Directory) note("sync directory of", file);
      return 0;
   };
   struct Step {
      const char* What;
      std::vector<std::string> Events;
   } steps[] = {
       {"billed.txt made",
        {"rename zem-booking.txt (no journal)", "rename zem.balance.balance",
         "rename zem.balance.invoice_num", "sync billed.txt", "sync directory of billed.txt",
         "rename hardstock.txt"}},
       {"billed.txt appended to",
        {"rename zem-booking.txt (no journal)", "rename zem.balance.balance",
         "rename zem.balance.invoice_num", "sync billed.txt", "rename hardstock.txt"}},
   };
   for (const Step& step : steps) {
      SCOPED_TRACE(step.What);
      events.clear();
      box.Add_Line(u"abc", u"1", u"1", u"0");
      box.Press(Book);
      EXPECT_EQ(events, step.Events);
      EXPECT_FALSE(std::filesystem::exists("zem-booking.txt"));
      EXPECT_EQ(box.Keys().Reads(), 0U) << "booked whole";
   }
   Files_Testing::Rewrite_Hook = nullptr;
   Files_Testing::Append_Hook = nullptr;
   Files_Testing::Call_Hook = nullptr;
   EXPECT_EQ(Accountant::Accounts.Invoices_Count, 2);
}

// Once the opening's journal is in place, nothing is taken back: a closed
// balance that cannot then be written leaves the opening made but
// unfinished, says so with the pause, keeps the voice from being booked
// twice, and waits in the journal for the next start, which writes it.
TEST(Moneybox_Booking, An_Opening_Whose_Closed_Balance_Cannot_Be_Written_Is_Closed_By_The_Journal) {
   Moneybox box(67, 240, false);
   box.Wake();
   box.Press(u"\t");
   box.Add_Line(u"soft", u"1000", u"1", u"20");
   box.Keys().Type(u"k");
   std::vector<std::string> paused;
   box.Keys().On_Read([&] { paused = {box.Grid().Row(1), box.Grid().Row(2)}; });
   int rewrites = 0;
   Runtime::Files::Testing::Rewrite_Hook = [&](Runtime::Files::Testing::Rewrite_Step step,
                                               const std::string&) {
      if (step != Runtime::Files::Testing::Rewrite_Step::Create) return 0;
      // The journal, then the closed balance.
      return ++rewrites == 2 ? EIO : 0;
   };
   box.Press(Book);
   Runtime::Files::Testing::Rewrite_Hook = nullptr;

   EXPECT_EQ(box.Keys().Reads(), 1U) << "the pause";
   EXPECT_EQ(paused, Pause_Rows("Outvoice 1 booked, but zem.balance.balance could not be written: "
                                "Input/output error"));
   EXPECT_TRUE(box.App().Balance_Known);
   EXPECT_EQ(box.Vars().Outvoice.Last(), 0);
   EXPECT_FALSE(std::filesystem::exists("zem.balance.balance"));
   EXPECT_EQ(Read_File("zem.balance.outvoice_num"), Int32_Bytes(1));
   EXPECT_TRUE(std::filesystem::exists("charged.txt"));
   EXPECT_EQ(Stocks::Software_Stocks.Last, 1);
   EXPECT_TRUE(std::filesystem::exists("softstock.txt"));
   EXPECT_EQ(Accountant::Accounts.Outvoices_Count, 1);

   Zem::Booking::Finish_Journal();
   EXPECT_EQ(Read_File("zem.balance.balance"), Balance_Bytes(100000, 0, 0, 0));
   EXPECT_FALSE(std::filesystem::exists("zem-booking.txt"));
}

// The same once the voice is in its file and its stock table cannot be
// written: the booking stands, the pause says the voice was booked and the
// table not saved, and the journal keeps the booking's writes until the
// table is written.
TEST(Moneybox_Booking, A_Stock_Table_That_Cannot_Be_Written_Leaves_The_Booking_Made) {
   Moneybox box;
   Store_Balance(10000, 4, 0);
   std::filesystem::create_directory("hardstock.txt");
   box.Wake();
   box.Add_Line(u"abc", u"12.50", u"3", u"20");
   box.Keys().Type(u"k");
   std::vector<std::string> paused;
   box.Keys().On_Read([&] { paused = {box.Grid().Row(1), box.Grid().Row(2)}; });
   box.Press(Book);

   EXPECT_EQ(box.Keys().Reads(), 1U) << "the pause";
   EXPECT_EQ(
       paused,
       Pause_Rows("Invoice 5 booked, but hardstock.txt could not be written: Is a directory"));
   EXPECT_EQ(Read_File("zem.balance.balance"), Balance_Bytes(5510, 0, 0, 740));
   EXPECT_EQ(Read_File("zem.balance.invoice_num"), Int32_Bytes(5));
   EXPECT_EQ(Read_File("billed.txt"), Header(" 5", " 607", " 37.50", " 7.40", " 44.90"));
   EXPECT_EQ(Accountant::Accounts.Invoices_Count, 1);
   EXPECT_EQ(Stocks::Hardware_Stocks.Items[0], Stock(1, u"abc", 3.0F, 1250, 2000));
   EXPECT_EQ(box.Vars().Invoice.Last(), 0) << "booked, not to be booked again";
   const Zem::Booking::Journal_Record journal = Zem::Booking::Read_Journal();
   ASSERT_EQ(journal.size(), 4U);
   EXPECT_EQ(journal[2].At, 0U) << "billed.txt was empty before the append";
   EXPECT_EQ(
       Zem::Booking::Stock_Writes(journal),
       (Zem::Booking::Journal_Record{{Zem::Booking::Write_Kind_Enum::WHOLE, "hardstock.txt",
                                      Stocks::Encode_Stock(Stock(1, u"abc", 3.0F, 1250, 2000))}}));

   // Mended, then a start: the table, and nothing twice.
   std::filesystem::remove("hardstock.txt");
   const auto files = Files_Of(box.Directory());
   Zem::Booking::Finish_Journal();
   auto after = Files_Of(box.Directory());
   EXPECT_EQ(after.erase("hardstock.txt"), 1U);
   auto expected = files;
   expected.erase("zem-booking.txt");
   EXPECT_EQ(after, expected);
}

// A table a booking could not write waits in the journal, alone, and a
// later booking carries it into its own journal, whether it moves that
// table, another one or none, and writes it: the journal goes once it is
// written, keeps it while it cannot be, and keeps it as it was when the
// later booking's own journal cannot be written.
TEST(Moneybox_Booking, A_Table_Left_Unwritten_Waits_In_The_Journal_For_A_Later_Booking) {
   const Stocks::Stock_Record abc = Stock(1, u"abc", 3.0F, 1250, 2000);
   const Stocks::Stock_Record def = Stock(2, u"def", 2.0F, 100, 0);
   const Stocks::Stock_Record soft = Stock(1, u"soft", 1.0F, 100000, 2000);
   struct Case {
      const char* What;
      bool Opening;      // the first booking is the opening outvoice, else an invoice of abc
      bool Mended;       // the table's file can be written again before the later booking
      bool Later_Line;   // the later invoice buys def, else it is empty
      bool Later_Fails;  // the later booking's journal cannot be written
      std::string Pause;
      std::vector<Stocks::Stock_Record> Waiting;  // the table that waited, at the end
      bool Still_Waits;
   } cases[] = {
       {"a later invoice of the same table, mended",
        false,
        true,
        true,
        false,
        "",
        {abc, def},
        false},
       {"a later invoice of the same table, still unwritable",
        false,
        false,
        true,
        false,
        "Invoice 6 booked, but hardstock.txt could not be written: Is a directory",
        {abc, def},
        true},
       {"a later invoice of no article, mended", false, true, false, false, "", {abc}, false},
       {"a later invoice of no article, still unwritable",
        false,
        false,
        false,
        false,
        "Invoice 6 booked, but hardstock.txt could not be written: Is a directory",
        {abc},
        true},
       {"a later invoice that fails", false, true, true, true, "Invoice error", {abc}, true},
       {"a later invoice of the other table, mended", true, true, true, false, "", {soft}, false},
       {"a later invoice of the other table, still unwritable",
        true,
        false,
        true,
        false,
        "Invoice 1 booked, but softstock.txt could not be written: Is a directory",
        {soft},
        true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Moneybox box(67, 240, !c.Opening);
      if (!c.Opening) Store_Balance(10000, 4, 7);
      const std::string waiting = c.Opening ? "softstock.txt" : "hardstock.txt";
      std::filesystem::create_directory(waiting);
      box.Wake();
      if (c.Opening) {
         box.Press(u"\t");
         box.Add_Line(u"soft", u"1000", u"1", u"20");
      } else {
         box.Add_Line(u"abc", u"12.50", u"3", u"20");
      }
      std::string paused;
      box.Keys().On_Read([&] { paused = box.Grid().Row(1); });
      box.Keys().Type(u"k");
      box.Press(Book);
      ASSERT_EQ(box.Keys().Reads(), 1U) << "the first booking's pause";
      ASSERT_TRUE(paused.find(" booked, but " + waiting) != std::string::npos) << paused;
      ASSERT_EQ(Zem::Booking::Stock_Writes(Zem::Booking::Read_Journal()).size(), 1U);

      if (c.Mended) std::filesystem::remove(waiting);
      if (c.Later_Fails) {
         Runtime::Files::Testing::Rewrite_Hook = [](Runtime::Files::Testing::Rewrite_Step,
                                                    const std::string& temporary) {
            return temporary.starts_with("zem-booking.txt") ? EIO : 0;
         };
      }
      if (c.Opening) box.Press(u"\t");
      if (c.Later_Line) box.Add_Line(u"def", u"1", u"2", u"0");
      const auto before = Files_Of(box.Directory());
      std::string carried;
      int writes = 0;
      Zem::Booking::Testing::Before_Write = [&] {
         if (++writes == 2) carried = Read_File("zem-booking.txt");  // before the balance
      };
      paused.clear();
      box.Keys().Type(u"k");
      box.Press(Book);
      Zem::Booking::Testing::Before_Write = nullptr;
      Runtime::Files::Testing::Rewrite_Hook = nullptr;

      if (!c.Later_Fails) {
         bool carried_waiting = false;
         for (const auto& write : Zem::Booking::Journal_Value(carried)) {
            carried_waiting = carried_waiting || write.File_Name == waiting;
         }
         EXPECT_TRUE(carried_waiting) << "the later booking's journal carries the table";
      }
      std::string pause_shown = paused.substr(0, paused.find_last_not_of(' ') + 1);
      if (c.Pause == "Invoice error") pause_shown = pause_shown.substr(0, 13);
      EXPECT_EQ(pause_shown, c.Pause);
      std::string table;
      for (const auto& stock : c.Waiting) table += Stocks::Encode_Stock(stock);
      if (c.Still_Waits) {
         // Beside the tables written, which the journal may keep as written.
         auto tables = Zem::Booking::Stock_Writes(Zem::Booking::Read_Journal());
         std::erase_if(tables, [&](const auto& write) { return write.File_Name != waiting; });
         EXPECT_EQ(tables, (Zem::Booking::Journal_Record{
                               {Zem::Booking::Write_Kind_Enum::WHOLE, waiting, table}}));
      } else {
         EXPECT_FALSE(std::filesystem::exists("zem-booking.txt"));
         EXPECT_EQ(Read_File(waiting), table);
      }
      if (c.Later_Fails) {
         EXPECT_EQ(Files_Of(box.Directory()), before) << "nothing changed";
      }
   }
}

// A booking that cannot be made whole: the error pause, every file as it
// was, the voice still on screen, no table changed.
TEST(Moneybox_Booking, A_Booking_That_Cannot_Be_Made_Whole_Pauses_And_Changes_Nothing) {
   struct Case {
      const char* What;
      bool Known;
      bool Deal_Out;
      std::function<void()> Prepare;
      int Failing_Rewrite = 0;  // the whole-file rewrite that fails, counted from 1
   };
   const Case cases[] = {
       {"an article sold that is not in stock", true, true,
        [] { Stocks::Add_Stock(Stocks::Hardware_Stocks, Stock(1, u"other", 5.0F, 1, 0)); }},
       {"a sale that takes a stock below its limit", true, true,
        [] { Stocks::Add_Stock(Stocks::Hardware_Stocks, Stock(1, u"abc", -99'998.0F, 1, 0)); }},
       {"a purchase that needs a place in a full stock table", true, false,
        [] {
           for (int n = 1; n <= Stocks::Hardware_Stocks.Max; ++n) {
              Stocks::Add_Stock(Stocks::Hardware_Stocks,
                                Stock(n, u"n" + std::u16string(1, char16_t(n)), 1, 1, 0));
           }
        }},
       {"a purchase whose stock would pass its limit", true, false,
        [] { Stocks::Add_Stock(Stocks::Hardware_Stocks, Stock(1, u"abc", 99'999.0F, 1, 0)); }},
       {"a stock counter at its end", true, false, [] { Stocks::Last_Hardware_N = 2048; }},
       {"billed.txt that cannot be written", true, false,
        [] { std::filesystem::create_directory("billed.txt"); }},
       {"billed.txt that cannot be written, without a balance", false, false,
        [] { std::filesystem::create_directory("billed.txt"); }},
       {"charged.txt that cannot be written", true, true,
        [] {
           Stocks::Add_Stock(Stocks::Hardware_Stocks, Stock(1, u"abc", 5.0F, 1, 0));
           std::filesystem::create_directory("charged.txt");
        }},
       {"charged.txt that cannot be written, opening", false, true,
        [] { std::filesystem::create_directory("charged.txt"); }},
       {"a full invoice table", true, false,
        [] { Accountant::Accounts.Invoices_Count = Accountant::Voices_Max; }},
       {"a full outvoice table, opening", false, true,
        [] { Accountant::Accounts.Outvoices_Count = Accountant::Voices_Max; }},
       {"a stored amount beyond Money", true, false,
        [] { Write_File("zem.balance.balance", Balance_Bytes(10000, -1'000'000'000, 0, 0)); }},
       {"an invoice counter at its end", true, false,
        [] { Write_File("zem.balance.invoice_num", Int32_Bytes(2147483647)); }},
       {"a journal that cannot be written", true, false, [] {}, 1},
       {"a journal that cannot be written, opening", false, true, [] {}, 1},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Moneybox box(67, 240, c.Known);
      Store_Balance(10000, 4, 7);
      box.Wake();
      if (c.Deal_Out) box.Press(u"\t");
      box.Add_Line(u"abc", u"12.50", u"3", u"20");
      c.Prepare();
      const auto files = Files_Of(box.Directory());
      const int hardware_last = Stocks::Hardware_Stocks.Last;
      const auto hardware = Stocks::Hardware_Stocks.Items;
      std::string paused;
      box.Keys().On_Read([&] { paused = box.Grid().Row(1); });
      box.Keys().Type(u"k");

      int rewrites = 0;
      Runtime::Files::Testing::Rewrite_Hook = [&](Runtime::Files::Testing::Rewrite_Step step,
                                                  const std::string&) {
         if (step != Runtime::Files::Testing::Rewrite_Step::Create) return 0;
         return ++rewrites == c.Failing_Rewrite ? EIO : 0;
      };
      box.Press(Book);
      Runtime::Files::Testing::Rewrite_Hook = nullptr;

      EXPECT_EQ(box.Keys().Reads(), 1U) << "the error pause read a key";
      EXPECT_TRUE(paused.starts_with(c.Deal_Out ? "Outvoice error" : "Invoice error")) << paused;
      // A voice file the booking cannot use is named, with the reason.
      for (const char* file : {"billed.txt", "charged.txt"}) {
         if (std::string_view(c.What).starts_with(file)) {
            EXPECT_NE(paused.find(std::string(file) + ": Is a directory"), std::string::npos)
                << paused;
         }
      }
      EXPECT_EQ(Files_Of(box.Directory()), files);
      EXPECT_EQ(box.Vars().Voice().Last(), 1) << "the voice stays";
      EXPECT_EQ(box.Grid().Text(22, 11, 3), "abc");
      EXPECT_EQ(box.App().Balance_Known, c.Known);
      EXPECT_EQ(Stocks::Hardware_Stocks.Last, hardware_last);
      EXPECT_EQ(Stocks::Hardware_Stocks.Items, hardware);
      EXPECT_EQ(Stocks::Software_Stocks.Last, 0);
      EXPECT_LE(Accountant::Accounts.Invoices_Count + Accountant::Accounts.Outvoices_Count,
                Accountant::Voices_Max);
      if (Accountant::Accounts.Invoices_Count != Accountant::Voices_Max) {
         EXPECT_EQ(Accountant::Accounts.Invoices_Count, 0);
      }
      if (Accountant::Accounts.Outvoices_Count != Accountant::Voices_Max) {
         EXPECT_EQ(Accountant::Accounts.Outvoices_Count, 0);
      }
      std::filesystem::remove_all("billed.txt");
      std::filesystem::remove_all("charged.txt");
   }
}

// The money box's limits as the README gives them, tried as a user would:
// a line typed, then Ctrl-T. A line beyond them is refused with the
// "Invoice error" pause, and the invoice then booked holds nothing.
TEST(Moneybox_Booking, Books_Up_To_The_Limits_The_README_Gives) {
   struct Case {
      const char16_t* Price;
      const char16_t* Quantity;
      const char16_t* Rate;
      const char* Total_HT;  // as booked; none: the line refused
   } cases[] = {
       {u"99999.99", u"1", u"0", " 99999.99"},     {u"100000.00", u"1", u"0", nullptr},
       {u"999999.99", u"1", u"0", nullptr},        {u"1", u"99999.99", u"0", " 99999.99"},
       {u"1", u"99999.999", u"0", nullptr},        {u"1", u"100000", u"0", nullptr},
       {u"9999.99", u"1000", u"0", " 9999990.00"}, {u"99999.99", u"101", u"0", nullptr},
       {u"1", u"1", u"1000.00", " 1.00"},          {u"1", u"1", u"1000.01", nullptr},
   };
   for (const Case& c : cases) {
      const std::u16string price(c.Price), quantity(c.Quantity), rate(c.Rate);
      SCOPED_TRACE(Runtime::Narrow(price + u" x " + quantity + u" at " + rate));
      Moneybox box;
      Store_Balance(Accountant::Money_Last, 0, 0);
      box.Wake();
      box.Keys().Type(u"k");
      box.Add_Line(u"abc", price, quantity, rate);
      box.Press(Book);
      EXPECT_EQ(box.Keys().Reads(), c.Total_HT ? 0U : 1U) << "the error pause";
      // The header's account and total before tax.
      std::istringstream billed(Read_File("billed.txt"));
      std::string number, account, total_ht;
      std::getline(billed, number);
      std::getline(billed, account);
      std::getline(billed, total_ht);
      EXPECT_EQ(account, c.Total_HT ? " 607" : " 10");
      EXPECT_EQ(total_ht, c.Total_HT ? c.Total_HT : " 0.00");
   }
}

// The outvoice counter, as the invoice counter, is never stepped past its
// largest number.
TEST(Moneybox_Booking, An_Outvoice_Counter_At_Its_End_Books_Nothing) {
   Moneybox box;
   Store_Balance(10000, 0, 2147483647);
   Stocks::Add_Stock(Stocks::Hardware_Stocks, Stock(1, u"abc", 5.0F, 1250, 2000));
   box.Wake();
   box.Press(u"\t");
   box.Add_Line(u"abc", u"20", u"1", u"20");
   const auto files = Files_Of(box.Directory());
   box.Keys().Type(u"k");
   box.Press(Book);
   EXPECT_EQ(box.Keys().Reads(), 1U) << "the error pause";
   EXPECT_EQ(Files_Of(box.Directory()), files);
   EXPECT_EQ(Accountant::Accounts.Outvoices_Count, 0);
}

// Whatever the records of a loaded table hold, a booking of another record
// of it books, and the journal it wrote makes the same files again at a
// start: the table is written as it was loaded, but for the record booked.
TEST(Moneybox_Booking, A_Loaded_Table_Never_Makes_A_Booking_Fail) {
   std::string surrogate_name = Stocks::Encode_Stock(Stock(5, u"odd", 1.0F, 1, 0));
   surrogate_name[14] = '\x00';
   surrogate_name[15] = '\xdc';  // U+DC00 alone, after the "o"
   struct Case {
      const char* What;
      std::string Record;
   } cases[] = {
       {"numbered 0", Stocks::Encode_Stock(Stock(0, u"odd", 1.0F, 1, 0))},
       {"numbered 3000", Stocks::Encode_Stock(Stock(3000, u"odd", 1.0F, 1, 0))},
       {"a quantity of 150000", Stocks::Encode_Stock(Stock(5, u"odd", 150'000.0F, 1, 0))},
       {"a lone surrogate in its name", surrogate_name},
       {"a price beyond the money range",
        Stocks::Encode_Stock(Stock(5, u"odd", 1.0F, 2'000'000'000, 0))},
   };
   for (const Case& c : cases) {
      for (const bool deal_out : {false, true}) {
         SCOPED_TRACE(std::string(c.What) + (deal_out ? ", an outvoice" : ", an invoice"));
         Moneybox box;
         Store_Balance(10000, 4, 7);
         const std::string abc = Stocks::Encode_Stock(Stock(1, u"abc", 5.0F, 1250, 2000));
         Write_File("hardstock.txt", c.Record + abc);
         Stocks::Load_Stocks();
         ASSERT_EQ(Stocks::Hardware_Stocks.Last, 2);
         box.Wake();
         if (deal_out) box.Press(u"\t");
         box.Add_Line(u"abc", u"12.50", u"3", u"20");
         const auto before = Files_Of(box.Directory());
         box.Keys().Type(u"k");  // for a pause, had the booking failed
         std::string journal;
         int writes = 0;
         Zem::Booking::Testing::Before_Write = [&] {
            if (++writes == 2) journal = Read_File("zem-booking.txt");  // before the balance
         };
         box.Press(Book);
         Zem::Booking::Testing::Before_Write = nullptr;

         EXPECT_EQ(box.Keys().Reads(), 0U) << "no pause: booked whole";
         EXPECT_EQ(box.Vars().Voice().Last(), 0);
         const float left = deal_out ? 2.0F : 8.0F;
         EXPECT_EQ(Read_File("hardstock.txt"),
                   c.Record + Stocks::Encode_Stock(Stock(1, u"abc", left, 1250, 2000)));
         const auto after = Files_Of(box.Directory());
         if (journal.empty()) {
            ADD_FAILURE() << "no journal written";
            continue;
         }

         // The journal, found by a start with the files as they were.
         for (const auto& [name, content] : before) Write_File(name, content);
         for (const auto& [name, content] : after) {
            if (!before.contains(name)) std::filesystem::remove(name);
         }
         Write_File("zem-booking.txt", journal);
         Zem::Booking::Finish_Journal();
         EXPECT_EQ(Files_Of(box.Directory()), after);
      }
   }
}

}  // namespace
