// The resident memory of the process once the accounts are set up as in a
// run (both voice tables, both stock tables, the money box's two working
// voices) and ten voices of three lines each are made, against the size of
// 256 line slots in every voice of both tables.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "accounts/zem-accountant.hpp"
#include "accounts/zem-stocks_manager.hpp"

namespace {

double Resident_Bytes() {
   std::ifstream statm("/proc/self/statm");
   long size = 0;
   long resident = 0;
   statm >> size >> resident;
   return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

void Accounts_Memory(benchmark::State& state) {
   using namespace Zem::Accountant;
   double resident = 0;
   for (auto _ : state) {
      Invoice_Record working_invoice = Null_Invoice;
      Outvoice_Record working_outvoice = Null_Outvoice;
      for (int v = 1; v <= 10; ++v) {
         Invoice_Record voice = Null_Invoice;
         voice.Voice_Num = v;
         for (int n = 1; n <= 3; ++n) {
            Line_Record line;
            line.N = n;
            line.Unit_HT = 1250;
            line.TVA_Rate = 2000;
            line.Quantity = 3.0F;
            Compute_Totals(line);
            Add_Line(voice, line);
         }
         Add_Voice(Accounts, voice);
      }
      benchmark::DoNotOptimize(working_invoice);
      benchmark::DoNotOptimize(working_outvoice);
      benchmark::DoNotOptimize(Zem::Stocks_Manager::Hardware_Stocks.Items.data());
      benchmark::DoNotOptimize(Zem::Stocks_Manager::Software_Stocks.Items.data());
      resident = Resident_Bytes();
   }
   const double literal = 2.0 * Voices_Max * Lines_Max * sizeof(Line_Record);
   state.counters["resident_MB"] = resident / 1e6;
   state.counters["literal_MB"] = literal / 1e6;
   state.counters["ratio"] = resident / literal;
}

BENCHMARK(Accounts_Memory)->Iterations(1);

}  // namespace
