// One full drawing of the activity mode with both voice tables full (2 x
// 8092 voices of three lines each), written into a sink that only counts
// bytes, against copying the 16,184 voice headers and sorting them by date
// in the same binary. The bytes allocated per drawing are counted too: they
// follow the number of voices, never the lines a voice holds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "accounts/activity-process.hpp"
#include "runtime/output.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/windows.hpp"
#include "workbench/workbench-state.hpp"

namespace {

std::atomic<long> Allocated{0};

}  // namespace

void* operator new(std::size_t size) {
   Allocated += static_cast<long>(size);
   if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
   throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
   std::free(block);
}
void operator delete(void* block, std::size_t /*size*/) noexcept {
   std::free(block);
}

namespace {

using namespace Zem::Accountant;

class Counting_Sink final : public Runtime::Sink {
 public:
   void Write(std::string_view bytes) override { Bytes += static_cast<long>(bytes.size()); }
   long Bytes = 0;
};

// Both tables full, dated in no order, three lines a voice.
void Fill_Tables() {
   std::mt19937 random(42);
   std::uniform_int_distribution<int> day(0, 3650);
   auto fill = [&](Abstracted_Voice& voice, int num, int account) {
      voice.Voice_Num = num;
      voice.Acc_N = account;
      voice.Total_HT = 1000;
      voice.Total_TVA = 200;
      voice.Total_TTC = 1200;
      voice.Date = Runtime::Calendar::Time_Of(
          std::chrono::sys_days{std::chrono::year{2015} / 1 / 1} + std::chrono::days{day(random)});
      voice.Lines.assign(3, Line_Record{});
   };
   for (int k = 0; k < Voices_Max; ++k) {
      fill(Accounts.Invoices[static_cast<std::size_t>(k)], k + 1, 607);
      fill(Accounts.Outvoices[static_cast<std::size_t>(k)], k + 1, 707);
   }
   Accounts.Invoices_Count = Voices_Max;
   Accounts.Outvoices_Count = Voices_Max;
}

struct Header {
   std::int32_t Voice_Num, Acc_N;
   Money Total_HT, Total_TVA, Total_TTC;
   Name_String Peer_Name;
   Runtime::Calendar::Time Date;
};

void Copy_And_Sort_Headers(benchmark::State& state) {
   Fill_Tables();
   for (auto _ : state) {
      std::vector<Header> headers;
      headers.reserve(2 * Voices_Max);
      auto add = [&headers](const Abstracted_Voice& v) {
         headers.push_back(
             {v.Voice_Num, v.Acc_N, v.Total_HT, v.Total_TVA, v.Total_TTC, v.Peer_Name, v.Date});
      };
      for (int k = 0; k < Accounts.Invoices_Count; ++k)
         add(Accounts.Invoices[static_cast<std::size_t>(k)]);
      for (int k = 0; k < Accounts.Outvoices_Count; ++k)
         add(Accounts.Outvoices[static_cast<std::size_t>(k)]);
      std::sort(headers.begin(), headers.end(),
                [](const Header& l, const Header& r) { return l.Date < r.Date; });
      benchmark::DoNotOptimize(headers.data());
   }
   state.counters["header_bytes"] = static_cast<double>(2 * Voices_Max * sizeof(Header));
}

void Full_Activity_Drawing(benchmark::State& state) {
   Fill_Tables();
   Counting_Sink sink;
   Runtime::Sink* previous = Runtime::Set_Standard_Output(&sink);
   {
      const Zem::ANSI::Windows::Instance ansi_windows(67, 240);
      const Zem::Windows::Instance windows(ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR);
      Brackmoor::Accounts_State app(windows);
      app.Lines = 67;
      app.Columns = 240;
      Brackmoor::Activity_Record record(Zem::Mode_Enum::ACTIVITY, app);
      auto task = Brackmoor::Make_Mode<Brackmoor::Activity_Process>(record, app);
      task->Activate();
      task->Wake_Up(0);  // the first drawing
      long allocated = 0;
      for (auto _ : state) {
         const long before = Allocated.load();
         task->Handle_Key(12);  // a control key redraws it all
         allocated = Allocated.load() - before;
      }
      task->Halt();
      state.counters["bytes_allocated_per_drawing"] = static_cast<double>(allocated);
      state.counters["bytes_written_per_drawing"] =
          static_cast<double>(sink.Bytes) / static_cast<double>(state.iterations() + 1);
      state.counters["lines_bytes"] =
          static_cast<double>(2 * Voices_Max * Lines_Max * sizeof(Line_Record));
   }
   Runtime::Set_Standard_Output(previous);
}

BENCHMARK(Copy_And_Sort_Headers)->Unit(benchmark::kMillisecond);
BENCHMARK(Full_Activity_Drawing)->Unit(benchmark::kMillisecond);

}  // namespace
