// A booking killed at any step of its writes, then a start: the balance, the
// counter, the voice file and the stock table agree, and the booking is
// made once or not at all.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "accounts/moneybox-test-support.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"
#include "workbench/start-up-files.hpp"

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

}  // namespace
