// A child process for the kill test of bookings: in the directory it is
// given, it loads the stock tables as the start-up does and books one voice
// as Ctrl-T in the money box does, killing itself with SIGKILL just before
// the N-th step of the booking's writes (counting from 0: each write of the
// booking, each step of a whole-file rewrite and each sync of an append),
// or never when N is negative. The voice is an invoice of two lines with a
// balance known, or (opening) the opening outvoice.
//
// With "quit", it saves instead as a confirmed quit does, the hardware
// table being the one the booking's journal holds with one more of its
// first stock (changed in the stocks mode after a "booked, but"), and
// kills itself just before the N-th file call (each open, write, sync,
// rename and removal).
//
//    booking-child DIRECTORY N invoice|opening|quit

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "accounts/booking-journal.hpp"
#include "accounts/moneybox-booking.hpp"
#include "accounts/zem-accountant.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "app/quit-saves.hpp"
#include "runtime/files.hpp"
#include "runtime/whole-append.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/windows.hpp"

namespace {

namespace Accountant = Zem::Accountant;

Accountant::Line_Record Line(int n, std::u16string_view name, int unit_ht, float quantity,
                             int tva_rate, int acc_n) {
   Accountant::Line_Record line;
   line.N = n;
   line.Name = Accountant::To_Name(name);
   line.Acc_N = acc_n;
   line.Unit_HT = unit_ht;
   line.Quantity = quantity;
   line.TVA_Rate = tva_rate;
   Accountant::Compute_Totals(line);
   return line;
}

// The quit's save of a hardware table changed since the journal took it.
int Quit(const std::function<void()>& stop) {
   namespace Stocks = Zem::Stocks_Manager;
   Runtime::Files::Testing::Call_Hook = [&](Runtime::Files::Testing::File_Call,
                                            const std::string&) {
      stop();
      return 0;
   };
   for (const auto& write : Zem::Booking::Stock_Writes(Zem::Booking::Read_Journal())) {
      if (write.File_Name == Stocks::Hardware_File_Name) {
         Stocks::Read_Stock_Records(Stocks::Hardware_Stocks, write.Content);
      }
   }
   Stocks::Add_Quantity(Stocks::Hardware_Stocks, 1, 1.0F);
   Zem::ANSI::Windows::Instance ansi_windows(24, 80);
   Zem::Windows::Instance windows(ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR);
   Brackmoor::Application_Record app(windows);
   try {
      Brackmoor::Save_Workbench_Data(app);
   } catch (...) {
      return 1;
   }
   return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
   if (argc != 4 || ::chdir(argv[1]) != 0) return 2;
   const long kill_at = std::strtol(argv[2], nullptr, 10);
   const bool opening = std::string(argv[3]) == "opening";
   long step = 0;
   auto stop = [&] {
      if (step++ == kill_at) ::raise(SIGKILL);
   };
   if (std::string(argv[3]) == "quit") return Quit(stop);
   Runtime::Files::Testing::Rewrite_Hook = [&](Runtime::Files::Testing::Rewrite_Step,
                                               const std::string&) {
      stop();
      return 0;
   };
   Runtime::Files::Testing::Append_Hook = [&](Runtime::Files::Testing::Append_Step,
                                              const std::string&) {
      stop();
      return 0;
   };
   Zem::Booking::Testing::Before_Write = stop;

   Zem::Stocks_Manager::Load_Stocks();
   Accountant::Invoice_Record invoice = Accountant::Null_Invoice;
   Accountant::Outvoice_Record outvoice = Accountant::Null_Outvoice;
   if (opening) {
      Accountant::Add_Line(outvoice, Line(1, u"soft", 100'000, 1.0F, 2000, 10));
   } else {
      Accountant::Add_Line(invoice, Line(1, u"abc", 1250, 3.0F, 2000, 607));
      Accountant::Add_Line(invoice, Line(2, u"new", 100, 2.0F, 0, 607));
   }
   bool balance_known = !opening;
   using namespace std::chrono;
   const auto now = Runtime::Calendar::Time_Of(sys_days{year{2024} / 3 / 5}, hours{14});
   const auto outcome =
       Zem::Booking::Book_Voice(opening ? Zem::Deal_Enum::DEAL_OUT : Zem::Deal_Enum::DEAL_IN,
                                invoice, outvoice, balance_known, now);
   return outcome.Outcome == Zem::Booking::Outcome_Enum::BOOKED ? 0 : 1;
}
