// Loading both voice files of a full run (8092 headers each) into the voice
// tables, beside splitting the same bytes into wide lines, which every load
// does first.
//
// The allocator keeps the memory it was given: otherwise it hands the large
// blocks of one side back to the system after every round and faults them
// in again, which left to chance makes that side some ten times slower.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "accounts/zem-accountant.hpp"
#include "runtime/files.hpp"
#include "runtime/line-reader.hpp"

namespace {

const bool Heap_Kept = [] {
   ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
   ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
   return true;
}();

// A directory holding "billed.txt" and "charged.txt", removed at the end.
class Voice_Files {
 public:
   Voice_Files() {
      std::string pattern = (std::filesystem::temp_directory_path() / "voices-XXXXXX").string();
      directory_ = ::mkdtemp(pattern.data());
      std::string text;
      for (int i = 1; i <= Zem::Accountant::Voices_Max; ++i) {
         Zem::Accountant::Invoice_Record voice;
         voice.Voice_Num = i;
         voice.Acc_N = 607;
         voice.Total_HT = 1234 * i;
         voice.Total_TVA = 246 * i;
         voice.Total_TTC = 1480 * i;
         voice.Peer_Name = Zem::Accountant::To_Name(
             u"Fournisseur n\u00b0 " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
         voice.Date = Runtime::Calendar::Value("2024-03-05 14:07:09");
         text += Zem::Accountant::Header_Image(voice);
      }
      Runtime::Files::Write_Whole(Billed(), text);
      Runtime::Files::Write_Whole(Charged(), text);
   }
   ~Voice_Files() { std::filesystem::remove_all(directory_); }
   std::string Billed() const { return (directory_ / "billed.txt").string(); }
   std::string Charged() const { return (directory_ / "charged.txt").string(); }

 private:
   std::filesystem::path directory_;
};

const Voice_Files& Files() {
   static const Voice_Files files;
   return files;
}

void Load_Voice_Files(benchmark::State& state) {
   Files();
   auto& accounts = Zem::Accountant::Accounts;
   for (auto _ : state) {
      accounts.Invoices_Count = Zem::Accountant::Load_Invoices(accounts.Invoices, Files().Billed());
      accounts.Outvoices_Count =
          Zem::Accountant::Load_Outvoices(accounts.Outvoices, Files().Charged());
      benchmark::DoNotOptimize(accounts);
   }
   if (accounts.Invoices_Count + accounts.Outvoices_Count != 2 * Zem::Accountant::Voices_Max)
      state.SkipWithError("not every header was loaded");
}

void Split_Into_Wide_Lines(benchmark::State& state) {
   Files();
   for (auto _ : state) {
      for (const std::string& name : {Files().Billed(), Files().Charged()}) {
         Runtime::Wide_Line_Reader file = Runtime::Open_Wide_Lines(name);
         while (!file.End_Of_File()) {
            std::u16string line = file.Get_Line();
            benchmark::DoNotOptimize(line.data());
         }
      }
   }
}

BENCHMARK(Split_Into_Wide_Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(Load_Voice_Files)->Unit(benchmark::kMillisecond);

}  // namespace
