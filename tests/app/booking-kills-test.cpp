// A booking killed at any step of its writes, then a start: the balance, the
// counter, the voice file and the stock table agree, and the booking is
// made once or not at all. And a kill after bookings whose table could not
// be written: the start writes the table and nothing else.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "accounts/activity-process.hpp"
#include "accounts/booking-journal.hpp"
#include "accounts/moneybox-test-support.hpp"
#include "accounts/zem-accountant.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "app/start-up-files.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"
#include "support/test-workbench.hpp"

namespace {

namespace fs = std::filesystem;
using Moneybox_Testing::Balance_Bytes;
using Moneybox_Testing::Int32_Bytes;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;

using Files = std::map<std::string, std::string>;

// Every entry of the directory, each a regular file, with its content.
Files Files_Of(const fs::path& directory) {
   Files files;
   for (const auto& entry : fs::directory_iterator(directory)) {
      EXPECT_TRUE(entry.is_regular_file()) << entry.path();
      files[entry.path().filename().string()] = Read_File(entry.path());
   }
   return files;
}

// A stock of the files: a quantity of 1.0, no price.
std::string Stock_Record(int n, std::u16string_view name) {
   return Zem::Stocks_Manager::Encode_Stock({n, Zem::Accountant::To_Name(name), 1.0F, 0, 0});
}

TEST(Booking_Kills, A_Kill_At_Any_Step_Then_A_Start_Leaves_The_Booking_Made_Once_Or_Not_At_All) {
   const std::string earlier_voice =
       " 4\n 607\n 1.00\n 0.00\n 1.00\n" + std::string(32, ' ') + "\n2024-03-01 10:00:00\n";
   struct Case {
      const char* Kind;
      Files Before;
   } cases[] = {
       {"invoice",
        {{"zem.balance.balance", Balance_Bytes(10000, 0, 0, 0)},
         {"zem.balance.invoice_num", Int32_Bytes(4)},
         {"billed.txt", earlier_voice},
         {"hardstock.txt", Stock_Record(1, u"abc") + Stock_Record(2, u"old")}}},
       {"opening", {}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Kind);
      auto book = [&](const Temp_Dir& dir, long kill_at) {
         for (const auto& [name, content] : c.Before) Write_File(dir / name, content);
         return Test_Support::Run_Program(
             BOOKING_CHILD, {dir.Path().string(), std::to_string(kill_at), c.Kind}, dir.Path());
      };
      Temp_Dir whole;
      auto run = book(whole, -1);
      ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
      const Files after = Files_Of(whole.Path());
      // The balance, the counter, the voice file and the stock table.
      ASSERT_EQ(after.size(), 4U);
      for (const auto& [name, content] : c.Before) EXPECT_NE(after.at(name), content) << name;

      int made = 0;
      int not_made = 0;
      for (long step = 0;; ++step) {
         ASSERT_LT(step, 200) << "the child never finished";
         SCOPED_TRACE("killed before step " + std::to_string(step));
         Temp_Dir dir(true);
         run = book(dir, step);
         if (run.Status == 0) break;
         ASSERT_EQ(run.Status, 128 + SIGKILL) << run.Err;

         Brackmoor::Finish_Cut_Short_Writes();
         const Files files = Files_Of(dir.Path());
         if (files == after) {
            ++made;
         } else {
            EXPECT_EQ(files, c.Before) << "neither before the booking nor after it";
            ++not_made;
         }
      }
      // Killed before the journal is whole: not made; from then on: made.
      EXPECT_GE(not_made, 4);
      EXPECT_GE(made, 10);
   }
}

// Every entry of the directory: a regular file with its content, anything
// else marked as what it is not.
Files Entries_Of(const fs::path& directory) {
   Files entries;
   for (const auto& entry : fs::directory_iterator(directory)) {
      entries[entry.path().filename().string()] =
          entry.is_regular_file() ? Read_File(entry.path()) : "(not a regular file)";
   }
   return entries;
}

// Two invoices booked while "hardstock.txt" cannot be written ("booked,
// but"), the balance closed in the activity mode, then a kill: no quit
// saves, the journal left behind. The next start, the file mended, writes
// the table and takes nothing back: the balance stays closed and each voice
// is in its file once. While the file is still unwritable, the start stops
// naming it, every file as it was.
TEST(Booking_Kills, A_Start_After_Booked_But_And_A_Kill_Writes_The_Table_And_Nothing_Else) {
   namespace Stocks = Zem::Stocks_Manager;
   namespace Accountant = Zem::Accountant;
   constexpr char16_t Ctrl_T = 20;
   for (const bool mended : {true, false}) {
      SCOPED_TRACE(mended ? "the file mended" : "the file still unwritable");
      Moneybox_Testing::Moneybox box;
      Test_Support::Installed_Mode<Brackmoor::Activity_Process> activity(
          box.App(), Zem::Mode_Enum::ACTIVITY, [] { return Moneybox_Testing::Booking_Date(); });
      Write_File("zem.balance.balance", Balance_Bytes(10000, 0, 0, 0));
      Write_File("zem.balance.invoice_num", Int32_Bytes(4));
      fs::create_directory("hardstock.txt");
      box.Wake();
      box.Keys().Type(u"kk");  // for the two pauses
      box.Add_Line(u"abc", u"12.50", u"3", u"20");
      box.Press(std::u16string{Ctrl_T});
      box.Add_Line(u"def", u"1", u"2", u"0");
      box.Press(std::u16string{Ctrl_T});
      ASSERT_EQ(box.Keys().Reads(), 2U) << "two pauses, each \"booked, but\"";
      ASSERT_EQ(Accountant::Accounts.Invoices_Count, 2);
      const std::string unclosed = Read_File("zem.balance.balance");
      activity->Wake_Up(0);
      activity->Handle_Key(Ctrl_T);
      const std::string closed = Read_File("zem.balance.balance");
      ASSERT_NE(closed, unclosed) << "the activity mode closed the balance";
      const std::string billed = Read_File("billed.txt");

      // Killed: nothing more is written. Then the next start.
      if (mended) fs::remove("hardstock.txt");
      const Files killed = Entries_Of(box.Directory());
      ASSERT_TRUE(killed.contains("zem-booking.txt"));
      if (!mended) {
         try {
            Brackmoor::Finish_Cut_Short_Writes();
            ADD_FAILURE() << "the start went on";
         } catch (const Runtime::Use_Error& error) {
            EXPECT_EQ(error.Message(), "hardstock.txt: Is a directory");
         }
         EXPECT_EQ(Entries_Of(box.Directory()), killed);
         continue;
      }
      Brackmoor::Finish_Cut_Short_Writes();
      Files started = killed;
      started.erase("zem-booking.txt");
      started["hardstock.txt"] =
          Stocks::Encode_Stock({1, Accountant::To_Name(u"abc"), 3.0F, 1250, 2000}) +
          Stocks::Encode_Stock({2, Accountant::To_Name(u"def"), 2.0F, 100, 0});
      EXPECT_EQ(Entries_Of(box.Directory()), started);
      EXPECT_EQ(Read_File("zem.balance.balance"), closed);
      EXPECT_EQ(Read_File("billed.txt"), billed);
      const auto loaded = std::make_unique<Accountant::Voice_Tables_Record>();
      ASSERT_EQ(Accountant::Load_Invoices(loaded->Invoices, "billed.txt"), 2);
      EXPECT_EQ(loaded->Invoices[0].Voice_Num, 5);
      EXPECT_EQ(loaded->Invoices[1].Voice_Num, 6);
   }
}

// After a "booked, but" whose file was then mended, the quit saves the
// table changed since (in the stocks mode). Killed at any file call of the
// quit, then a start: the table is the journal's or the quit's, never older
// than the file the kill left, and the booking is there whole.
TEST(Booking_Kills, A_Kill_At_Any_Step_Of_The_Quits_Table_Save_Takes_Nothing_Back) {
   auto prepare = [](const Temp_Dir& dir) {
      Write_File(dir / "zem.balance.balance", Balance_Bytes(10000, 0, 0, 0));
      Write_File(dir / "zem.balance.invoice_num", Int32_Bytes(4));
      fs::create_directory(dir / "hardstock.txt");
      const auto run = Test_Support::Run_Program(
          BOOKING_CHILD, {dir.Path().string(), "-1", "invoice"}, dir.Path());
      EXPECT_EQ(run.Status, 1) << "booked, but: " << run.Err;
      fs::remove(dir / "hardstock.txt");
      fs::create_directory(dir / "Archives");
   };
   auto quit = [](const Temp_Dir& dir, long kill_at) {
      return Test_Support::Run_Program(
          BOOKING_CHILD, {dir.Path().string(), std::to_string(kill_at), "quit"}, dir.Path());
   };
   // The journal's table, and the quit's.
   std::string journal_table;
   {
      Temp_Dir dir(true);
      prepare(dir);
      for (const auto& write : Zem::Booking::Stock_Writes(Zem::Booking::Read_Journal())) {
         journal_table = write.Content;
      }
   }
   Temp_Dir whole(true);
   prepare(whole);
   ASSERT_EQ(quit(whole, -1).Status, 0);
   const std::string quit_table = Read_File("hardstock.txt");
   ASSERT_NE(quit_table, journal_table);
   ASSERT_FALSE(fs::exists("zem-booking.txt"));
   const Files booked = {{"zem.balance.balance", Read_File("zem.balance.balance")},
                         {"zem.balance.invoice_num", Read_File("zem.balance.invoice_num")},
                         {"billed.txt", Read_File("billed.txt")}};

   int kills = 0;
   int quit_tables = 0;
   for (long step = 0;; ++step) {
      ASSERT_LT(step, 1000) << "the child never finished";
      SCOPED_TRACE("killed before file call " + std::to_string(step));
      Temp_Dir dir(true);
      prepare(dir);
      const auto run = quit(dir, step);
      if (run.Status == 0) break;
      ASSERT_EQ(run.Status, 128 + SIGKILL) << run.Err;
      ++kills;
      const std::string killed =
          fs::is_regular_file("hardstock.txt") ? Read_File("hardstock.txt") : "";

      Brackmoor::Finish_Cut_Short_Writes();
      const std::string started = Read_File("hardstock.txt");
      if (killed == quit_table) {
         EXPECT_EQ(started, quit_table) << "the start took the quit's table back";
      } else {
         EXPECT_TRUE(started == journal_table || started == quit_table);
      }
      quit_tables += started == quit_table;
      EXPECT_FALSE(fs::exists("zem-booking.txt"));
      for (const auto& [name, content] : booked) EXPECT_EQ(Read_File(name), content) << name;
   }
   EXPECT_GE(kills, 10);
   EXPECT_GT(quit_tables, 0);
}

}  // namespace
