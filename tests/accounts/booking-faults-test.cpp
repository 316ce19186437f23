// A booking on a failing disk: every open, write, sync, rename and removal
// from the K-th on fails, for every K, then the disk is mended and the
// workbench starts again (after a later booking in the same run, or
// straight away). Whatever K, the files are those of the booking made
// whole, when its outcome said booked ("booked" or "booked, but"), or
// those of no booking, when it said error: each voice is in its file
// exactly when its stock moved, and the balance and the counter count it.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "accounts/booking-journal.hpp"
#include "accounts/moneybox-booking.hpp"
#include "accounts/zem-accountant.hpp"
#include "accounts/zem-balance.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "moneybox-test-support.hpp"
#include "runtime/files.hpp"
#include "support/temp-dir.hpp"
#include "workbench/start-up-files.hpp"

namespace {

namespace fs = std::filesystem;
namespace Accountant = Zem::Accountant;
namespace Balance = Zem::Balance;
namespace Stocks = Zem::Stocks_Manager;
using Moneybox_Testing::Balance_Bytes;
using Moneybox_Testing::Int32_Bytes;
using Test_Support::Write_File;
using Zem::Booking::Outcome_Enum;

using Files = std::map<std::string, std::string>;

// Every entry of the directory: a regular file with its content, anything
// else marked.
Files Files_Of(const fs::path& directory) {
   Files files;
   for (const auto& entry : fs::directory_iterator(directory)) {
      files[entry.path().filename().string()] =
          entry.is_regular_file() ? Test_Support::Read_File(entry.path()) : "(not a file)";
   }
   return files;
}

Accountant::Line_Record Line(std::u16string_view name, int unit_ht, float quantity, int tva_rate,
                             int acc_n) {
   Accountant::Line_Record line;
   line.N = 1;
   line.Name = Accountant::To_Name(name);
   line.Acc_N = acc_n;
   line.Unit_HT = unit_ht;
   line.Quantity = quantity;
   line.TVA_Rate = tva_rate;
   Accountant::Compute_Totals(line);
   return line;
}

struct Voice_Plan {
   bool Deal_Out = false;
   Accountant::Line_Record Item;
};

Zem::Booking::Outcome_Record Book(const Voice_Plan& voice, bool& known) {
   Accountant::Invoice_Record invoice = Accountant::Null_Invoice;
   Accountant::Outvoice_Record outvoice = Accountant::Null_Outvoice;
   if (voice.Deal_Out) {
      Accountant::Add_Line(outvoice, voice.Item);
   } else {
      Accountant::Add_Line(invoice, voice.Item);
   }
   return Zem::Booking::Book_Voice(
       voice.Deal_Out ? Zem::Deal_Enum::DEAL_OUT : Zem::Deal_Enum::DEAL_IN, invoice, outvoice,
       known, Moneybox_Testing::Booking_Date());
}

// Nothing in memory, as at a start; no file touched.
void Forget_Memory() {
   Accountant::Accounts.Invoices_Count = 0;
   Accountant::Accounts.Outvoices_Count = 0;
   for (auto* table : {&Stocks::Hardware_Stocks, &Stocks::Software_Stocks}) {
      table->Last = 0;
      for (auto& item : table->Items) item = Stocks::Null_Stock;
   }
   Stocks::Last_Hardware_N = 0;
   Stocks::Last_Software_N = 0;
   Balance::Balance.Keep({});
   Balance::Invoice_Num.Keep(0);
   Balance::Outvoice_Num.Keep(0);
}

// A start: the journal finished, then the files loaded as the start-up
// loads them. Whether a balance is known.
bool Start() {
   Forget_Memory();
   Brackmoor::Finish_Cut_Short_Writes();
   Stocks::Load_Stocks();
   Balance::Read_Balance();
   if (fs::exists("billed.txt")) {
      Accountant::Accounts.Invoices_Count =
          Accountant::Load_Invoices(Accountant::Accounts.Invoices, "billed.txt");
   }
   if (fs::exists("charged.txt")) {
      Accountant::Accounts.Outvoices_Count =
          Accountant::Load_Outvoices(Accountant::Accounts.Outvoices, "charged.txt");
   }
   return Balance::Balance.Value().Capital > 0;
}

const std::string Earlier_Voice =
    " 4\n 607\n 1.00\n 0.00\n 1.00\n" + std::string(32, ' ') + "\n2024-03-01 10:00:00\n";

struct Scenario {
   const char* What;
   // Makes the files (and earlier bookings) of the directory, entered and
   // empty; returns whether a balance is known.
   std::function<bool()> Prepare;
   Voice_Plan Faulty;
   Voice_Plan Later;
};

// The directory after: the faulty booking made or not, a later booking in
// the same run or none, then a start.
struct Run_Result {
   Zem::Booking::Outcome_Record Outcome;
   long Calls = 0;
   Files After;
};

Run_Result Run_Booking(const Scenario& scenario, long fail_from, bool book_faulty, bool later) {
   Test_Support::Temp_Dir dir(true);
   Forget_Memory();
   bool known = scenario.Prepare();
   Run_Result result;
   namespace Files_Testing = Runtime::Files::Testing;
   Files_Testing::Call_Hook = [&](Files_Testing::File_Call, const std::string&) {
      return fail_from >= 0 && result.Calls++ >= fail_from ? ENOSPC : 0;
   };
   if (book_faulty) result.Outcome = Book(scenario.Faulty, known);
   Files_Testing::Call_Hook = nullptr;
   if (later) Book(scenario.Later, known);
   try {
      Start();
   } catch (const std::exception& error) {
      ADD_FAILURE() << "the start after the mend failed: " << error.what();
   }
   result.After = Files_Of(dir.Path());
   return result;
}

const Voice_Plan Purchase{false, Line(u"abc", 1250, 3.0F, 2000, 607)};
const Voice_Plan Other_Purchase{false, Line(u"def", 100, 2.0F, 0, 607)};

const Scenario Scenarios[] = {
    {"an invoice",
     [] {
        Write_File("zem.balance.balance", Balance_Bytes(10000, 0, 0, 0));
        Write_File("zem.balance.invoice_num", Int32_Bytes(4));
        Write_File("billed.txt", Earlier_Voice);
        Write_File("hardstock.txt",
                   Stocks::Encode_Stock({1, Accountant::To_Name(u"abc"), 1.0F, 1000, 2000}));
        return Start();
     },
     Purchase, Other_Purchase},
    {"the opening outvoice",
     [] { return Start(); },
     {true, Line(u"soft", 100'000, 1.0F, 2000, 10)},
     Purchase},
    {"an invoice after a table left in the journal",
     [] {
        Write_File("zem.balance.balance", Balance_Bytes(10000, 0, 0, 0));
        fs::create_directory("hardstock.txt");
        bool known = Start();
        EXPECT_EQ(Book(Purchase, known).Outcome, Outcome_Enum::UNFINISHED);
        fs::remove("hardstock.txt");
        return known;
     },
     Other_Purchase, Purchase},
};

// A scenario, and whether a later booking follows in the same run.
class Booking_Faults : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(Booking_Faults, A_Failing_Disk_At_Any_Call_Never_Splits_A_Booking) {
   const Scenario& scenario = Scenarios[std::get<0>(GetParam())];
   const bool later = std::get<1>(GetParam());
   SCOPED_TRACE(std::string(scenario.What) + (later ? ", a later booking" : ""));
   const Files not_booked = Run_Booking(scenario, -1, false, later).After;
   const Run_Result whole = Run_Booking(scenario, -1, true, later);
   ASSERT_EQ(whole.Outcome.Outcome, Outcome_Enum::BOOKED);
   ASSERT_NE(whole.After, not_booked);
   int booked = 0;
   int failed = 0;
   for (long k = 0;; ++k) {
      ASSERT_LT(k, 1000) << "the booking never finished";
      SCOPED_TRACE("failing from call " + std::to_string(k));
      const Run_Result run = Run_Booking(scenario, k, true, later);
      if (run.Calls <= k) {
         EXPECT_EQ(run.Outcome.Outcome, Outcome_Enum::BOOKED);
         break;
      }
      switch (run.Outcome.Outcome) {
         case Outcome_Enum::BOOKED:
         case Outcome_Enum::UNFINISHED:
            EXPECT_EQ(run.After, whole.After) << "said booked: " << run.Outcome.Reason;
            ++booked;
            break;
         case Outcome_Enum::FAILED:
            EXPECT_EQ(run.After, not_booked) << "said error";
            ++failed;
            break;
         default:
            ADD_FAILURE() << "neither booked nor failed";
      }
   }
   // Failing before the journal's rename: an error; from then on: booked,
   // but.
   EXPECT_GE(failed, 3);
   EXPECT_GE(booked, 8);
}

INSTANTIATE_TEST_SUITE_P(Each_Scenario, Booking_Faults,
                         testing::Combine(testing::Range(0, 3), testing::Bool()));

}  // namespace
