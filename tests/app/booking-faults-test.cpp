// The journaled writes on a failing disk: every question (stat, lstat,
// fstat, access), open, read, write, sync, rename and removal fails, once
// at the K-th call or from the K-th call on, for every K, then the disk is
// mended and the workbench starts again (after a later booking in the same
// run, or straight away). Whatever K, the files are those of the step made
// whole when it said so (a booking's "booked" or "booked, but", a save
// that raised nothing), those of no step when it said error (a booking's
// error pause), and one or the other when a save reported its failure:
// each voice is in its file exactly when its stock moved, no number is
// given twice, and nothing newer is taken back.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "accounts/booking-journal.hpp"
#include "accounts/moneybox-booking.hpp"
#include "accounts/moneybox-test-support.hpp"
#include "accounts/zem-accountant.hpp"
#include "accounts/zem-balance.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "app/start-up-files.hpp"
#include "runtime/files.hpp"
#include "support/temp-dir.hpp"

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

Zem::Booking::Outcome_Record Failed_Booking(const Voice_Plan& voice, bool& known) {
   const Zem::Booking::Outcome_Record outcome = Book(voice, known);
   EXPECT_EQ(outcome.Outcome, Outcome_Enum::UNFINISHED) << outcome.Reason;
   return outcome;
}

const Voice_Plan Purchase{false, Line(u"abc", 1250, 3.0F, 2000, 607)};
const Voice_Plan Other_Purchase{false, Line(u"def", 100, 2.0F, 0, 607)};
const Voice_Plan Sale{true, Line(u"abc", 3000, 1.0F, 2000, 707)};

// What a step under the failing disk said of itself.
enum class Said_Enum { DONE, NOT_DONE, FAILED_SAVE };

Said_Enum Said_By(const Zem::Booking::Outcome_Record& outcome) {
   switch (outcome.Outcome) {
      case Outcome_Enum::BOOKED:
      case Outcome_Enum::UNFINISHED:
         return Said_Enum::DONE;
      case Outcome_Enum::FAILED:
         return Said_Enum::NOT_DONE;
      default:
         ADD_FAILURE() << "neither booked nor failed";
         return Said_Enum::NOT_DONE;
   }
}

// A save that raises its failure is reported: the user knows it may not
// have been made.
Said_Enum Said_By_Save(const std::function<void()>& save) {
   try {
      save();
      return Said_Enum::DONE;
   } catch (const std::exception&) {
      return Said_Enum::FAILED_SAVE;
   }
}

// The files of an invoice booked with a balance known: a voice before it,
// and a stock of its article.
bool Balance_With_A_Stock() {
   Write_File("zem.balance.balance", Balance_Bytes(10000, 0, 0, 0));
   Write_File("zem.balance.invoice_num", Int32_Bytes(4));
   Write_File("billed.txt", Earlier_Voice);
   Write_File("hardstock.txt",
              Stocks::Encode_Stock({1, Accountant::To_Name(u"abc"), 1.0F, 1000, 2000}));
   return Start();
}

// The same with a booking left unfinished: its journal holds the balance,
// the counter, the voice and the hardware table it could not write.
bool Booking_Left_In_The_Journal() {
   bool known = Balance_With_A_Stock();
   fs::remove("hardstock.txt");
   fs::create_directory("hardstock.txt");
   Failed_Booking(Other_Purchase, known);
   fs::remove("hardstock.txt");
   return known;
}

struct Scenario {
   const char* What;
   // Makes the files (and earlier bookings) of the directory, entered and
   // empty; returns whether a balance is known.
   std::function<bool()> Prepare;
   // The step under the failing disk.
   std::function<Said_Enum(bool& known)> Step;
   // What the same run books after the disk is mended; none after a start,
   // which a failing disk may end.
   std::optional<Voice_Plan> Later;
   // Whether a failing disk can keep the step from being made.
   bool Refusable = true;
};

const Scenario Scenarios[] = {
    {"a purchase", Balance_With_A_Stock, [](bool& known) { return Said_By(Book(Purchase, known)); },
     Other_Purchase},
    {"a sale", Balance_With_A_Stock, [](bool& known) { return Said_By(Book(Sale, known)); },
     Purchase},
    {"the opening outvoice", [] { return Start(); },
     [](bool& known) {
        return Said_By(Book({true, Line(u"soft", 100'000, 1.0F, 2000, 10)}, known));
     },
     Purchase},
    {"a purchase after a table left in the journal", Booking_Left_In_The_Journal,
     [](bool& known) { return Said_By(Book(Purchase, known)); }, Sale},
    {"the activity mode's close of the balance", Booking_Left_In_The_Journal,
     [](bool&) { return Said_By_Save(Zem::Booking::Close_Stored_Balance); }, Purchase},
    {"the quit's save of a table the journal holds", Booking_Left_In_The_Journal,
     [](bool&) {
        Stocks::Add_Quantity(Stocks::Hardware_Stocks, 1, 5.0F);
        return Said_By_Save([] { Stocks::Save_Stocks(Zem::Booking::Write_Through_Journal); });
     },
     Sale},
    {"a start that finishes a journal", Booking_Left_In_The_Journal,
     [](bool& known) {
        try {
           known = Start();
        } catch (const std::exception&) {
        }
        // The start that follows the mend finishes it in any case.
        return Said_Enum::DONE;
     },
     std::nullopt, false},
};

// The directory after: the step made or not, a later booking in the same
// run or none, then a start.
struct Run_Result {
   Said_Enum Said = Said_Enum::DONE;
   long Calls = 0;
   Files After;
};

struct Failing {
   long From = -1;  // the first call that fails; -1: none
   bool Once = false;
};

Run_Result Run_Step(const Scenario& scenario, Failing failing, bool step, bool later) {
   Test_Support::Temp_Dir dir(true);
   Forget_Memory();
   bool known = scenario.Prepare();
   Run_Result result;
   namespace Files_Testing = Runtime::Files::Testing;
   Files_Testing::Call_Hook = [&](Files_Testing::File_Call, const std::string&) {
      const long call = result.Calls++;
      const bool fails =
          failing.From >= 0 && (failing.Once ? call == failing.From : call >= failing.From);
      return fails ? EIO : 0;
   };
   if (step) result.Said = scenario.Step(known);
   Files_Testing::Call_Hook = nullptr;
   if (later && scenario.Later) Book(*scenario.Later, known);
   try {
      Start();
   } catch (const std::exception& error) {
      ADD_FAILURE() << "the start after the mend failed: " << error.what();
   }
   result.After = Files_Of(dir.Path());
   return result;
}

// A scenario, whether a later booking follows in the same run, and whether
// the disk fails once or from then on.
class Booking_Faults : public testing::TestWithParam<std::tuple<int, bool, bool>> {};

TEST_P(Booking_Faults, A_Failing_Disk_At_Any_Call_Never_Splits_A_Step) {
   const Scenario& scenario = Scenarios[std::get<0>(GetParam())];
   const bool later = std::get<1>(GetParam());
   const bool once = std::get<2>(GetParam());
   SCOPED_TRACE(std::string(scenario.What) + (later ? ", a later booking" : "") +
                (once ? ", failing once" : ", failing from then on"));
   const Files not_done = Run_Step(scenario, {}, false, later).After;
   const Run_Result whole = Run_Step(scenario, {}, true, later);
   ASSERT_EQ(whole.Said, Said_Enum::DONE);
   int done = 0;
   int not_made = 0;
   for (long k = 0;; ++k) {
      ASSERT_LT(k, 2000) << "the step never finished";
      SCOPED_TRACE("failing at call " + std::to_string(k));
      const Run_Result run = Run_Step(scenario, {k, once}, true, later);
      if (run.Calls <= k) {
         EXPECT_EQ(run.Said, Said_Enum::DONE);
         break;
      }
      switch (run.Said) {
         case Said_Enum::DONE:
            EXPECT_EQ(run.After, whole.After) << "said done";
            ++done;
            break;
         case Said_Enum::NOT_DONE:
            EXPECT_EQ(run.After, not_done) << "said error";
            ++not_made;
            break;
         case Said_Enum::FAILED_SAVE:
            EXPECT_TRUE(run.After == whole.After || run.After == not_done)
                << "a failed save left neither the old files nor the new";
            ++not_made;
            break;
      }
   }
   // The table reached both sides: calls whose failure keeps the step from
   // being made, and later ones that leave it made.
   EXPECT_GT(done, 0);
   if (scenario.Refusable) {
      EXPECT_GT(not_made, 0);
   }
}

INSTANTIATE_TEST_SUITE_P(Each_Scenario, Booking_Faults,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(Scenarios))),
                                          testing::Bool(), testing::Bool()));

}  // namespace
