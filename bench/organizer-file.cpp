// The organizer file of a 100,000-item tree of mixed classes: reading it
// into the tree beside reading and decoding the same bytes once, and writing
// the tree beside writing the same bytes whole.
//
// The warm figures run in this process, where later iterations reuse what
// earlier ones freed. The cold ones run each measurement in a fresh copy of
// this program, as the workbench's start does: a fresh allocator, and peak
// and resident memory that belong to that one measurement alone.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "organizer/zem-rovane.hpp"
#include "runtime/files.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/output.hpp"
#include "runtime/processes.hpp"
#include "runtime/wide-text.hpp"

namespace {

using namespace Zem::Classes;

constexpr int Profiles = 1'000;
constexpr int Per_Profile = 99;  // 1 + 1,000 + 99,000 items

// Planning items announce themselves while they are read; not here.
class Quiet final : public Runtime::Sink {
 public:
   void Write(std::string_view) override {}
};

std::u16string Number(const char16_t* prefix, int n) {
   return prefix + Runtime::Widen(std::to_string(n));
}

void Append(Abstract_Class* parent, Abstract_Class* child) {
   parent->Children.push_back(child);
   parent->Child_Count = static_cast<std::int32_t>(parent->Children.size());
   child->Header.Index = parent->Child_Count;
}

template <typename T>
T* Named(Heap_Area& heap, T item, std::u16string name) {
   item.Header.Name = std::move(name);
   return heap.Keep(std::move(item));
}

Abstract_Class* Mixed_Item(Heap_Area& heap, int n) {
   auto when = Runtime::Calendar::Value("2024-03-01 09:15:00") + std::chrono::minutes(n);
   Abstract_Class* item = nullptr;
   switch (n % 6) {
      case 0: {
         auto content = Content_Class::Create();
         content.Content_Define = u"A blue pen with a cap";
         content.Price = n;
         item = Named(heap, std::move(content), Number(u"Pen ", n));
         break;
      }
      case 1: {
         auto planning = Planning_Class::Create();
         planning.From = when;
         planning.To = when + std::chrono::hours(24 * 7);
         item = Named(heap, std::move(planning), Number(u"Week ", n));
         break;
      }
      default: {
         auto event = Event_Class::Create();
         event.Date = when;
         event.Period = std::chrono::minutes(n % 240);
         event.Locality = u"Room 12, second floor";
         event.Define = u"Weekly meeting about the budget";
         item = Named(heap, std::move(event), Number(u"Meeting ", n));
         break;
      }
   }
   if (n % 3 == 0) {
      auto& attributes = item->Attributes;
      attributes.Slot(0) = Zem::Attributes::Create("count", std::to_string(n));
      attributes.Slot(1) = Zem::Attributes::Create("note", "to be checked");
      attributes.Slot(2) = Zem::Attributes::Create("ratio", "1.5");
      attributes.Last = 3;
   }
   item->Header.Created = when;
   return item;
}

struct Fixture {
   Quiet Quiet_Sink;
   Heap_Area Heap;
   Abstract_Class* Root = nullptr;
   std::string Bytes;
   std::filesystem::path Directory;
   std::string File_Name;

   Fixture() {
      Runtime::Set_Standard_Output(&Quiet_Sink);
      Root = Named(Heap, Universe_Class::Create(), u"Home");
      for (int p = 0; p < Profiles; ++p) {
         auto profile = Profile_Class::Create();
         profile.Profile_Name = Number(u"Person ", p);
         profile.Addr = u"1 Main Street";
         profile.Phone = u"555 0100";
         profile.Email = u"person@example.org";
         Abstract_Class* person = Named(Heap, std::move(profile), Number(u"Person ", p));
         Append(Root, person);
         for (int c = 0; c < Per_Profile; ++c)
            Append(person, Mixed_Item(Heap, p * Per_Profile + c));
      }
      Bytes = Zem::Rovane::Organizer_Text(Root);
      char name[] = "/tmp/organizer-bench-XXXXXX";
      if (::mkdtemp(name) == nullptr) std::abort();
      Directory = name;
      File_Name = (Directory / "zem-organizer.txt").string();
      Runtime::Files::Write_Whole(File_Name, Bytes);
   }
   ~Fixture() { std::filesystem::remove_all(Directory); }
};

Fixture& The_Fixture() {
   static Fixture fixture;
   return fixture;
}

void Report_Size(benchmark::State& state, const Fixture& fixture) {
   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                           static_cast<std::int64_t>(fixture.Bytes.size()));
}

// The floor: the file's bytes read and decoded to wide text once.
std::size_t Read_And_Decode(const std::string& file_name) {
   std::u16string text = Runtime::Decode_UTF8(Runtime::Files::Read_All(file_name));
   benchmark::DoNotOptimize(text.data());
   return text.size();
}

void Read_And_Decode(benchmark::State& state) {
   auto& fixture = The_Fixture();
   for (auto _ : state) Read_And_Decode(fixture.File_Name);
   Report_Size(state, fixture);
}
BENCHMARK(Read_And_Decode)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

// What the workbench's start does with the file.
Abstract_Class* Load(const std::string& file_name, Heap_Area& heap) {
   Zem::Rovane::Organizer_Tree tree;
   auto file = Runtime::Open_Wide_Lines(file_name);
   Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
   return tree.Root;
}

void Load_Organizer_Tree(benchmark::State& state) {
   auto& fixture = The_Fixture();
   for (auto _ : state) {
      auto heap = std::make_unique<Heap_Area>();
      benchmark::DoNotOptimize(Load(fixture.File_Name, *heap));
      state.PauseTiming();  // freeing the items is no part of loading them
      heap.reset();
      state.ResumeTiming();
   }
   Report_Size(state, fixture);
}
BENCHMARK(Load_Organizer_Tree)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

void Write_Whole(benchmark::State& state) {
   auto& fixture = The_Fixture();
   for (auto _ : state) Runtime::Files::Write_Whole(fixture.File_Name, fixture.Bytes);
   Report_Size(state, fixture);
}
BENCHMARK(Write_Whole)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

void Save_Organizer(benchmark::State& state) {
   auto& fixture = The_Fixture();
   for (auto _ : state) Zem::Rovane::Save_Organizer(fixture.Root, fixture.File_Name);
   Report_Size(state, fixture);
}
BENCHMARK(Save_Organizer)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

// The text alone, made whole, without the file system: about what
// Save_Organizer spends on building the bytes it writes a piece at a time.
void Organizer_Text(benchmark::State& state) {
   auto& fixture = The_Fixture();
   for (auto _ : state) {
      auto text = Zem::Rovane::Organizer_Text(fixture.Root);
      benchmark::DoNotOptimize(text);
   }
   Report_Size(state, fixture);
}
BENCHMARK(Organizer_Text)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

// ---- Cold: one measurement per fresh process ----

constexpr const char* Fresh_Switch = "--fresh-process";

// Peak and present resident memory of this process, in bytes.
struct Memory {
   double Peak = 0;
   double Resident = 0;
};

Memory Memory_Now() {
   Memory memory;
   std::istringstream status(Runtime::Files::Read_Stream("/proc/self/status"));
   std::string line;
   while (std::getline(status, line)) {
      double* field = line.starts_with("VmHWM:")   ? &memory.Peak
                      : line.starts_with("VmRSS:") ? &memory.Resident
                                                   : nullptr;
      if (field) *field = 1024.0 * std::strtod(line.c_str() + 6, nullptr);
   }
   return memory;
}

double Seconds_Since(std::chrono::steady_clock::time_point start) {
   return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The measurements a fresh process makes; each prints its figures on one
// line. "decode": the seconds of reading and decoding the file. "load": the
// seconds of loading it, then peak and resident memory once loaded.
// "save": resident memory once loaded, after a first save and after a
// second one.
int Fresh_Process(const std::string& task, const std::string& file_name) {
   Quiet quiet;
   Runtime::Set_Standard_Output(&quiet);
   Heap_Area heap;
   std::ostringstream figures;
   if (task == "decode") {
      auto start = std::chrono::steady_clock::now();
      Read_And_Decode(file_name);
      figures << Seconds_Since(start);
   } else if (task == "load") {
      auto start = std::chrono::steady_clock::now();
      Load(file_name, heap);
      const double seconds = Seconds_Since(start);
      const Memory memory = Memory_Now();
      figures << seconds << ' ' << memory.Peak << ' ' << memory.Resident;
   } else if (task == "save") {
      Abstract_Class* root = Load(file_name, heap);
      figures << Memory_Now().Resident;
      const std::string saved = file_name + ".saved";
      for (int round = 0; round < 2; ++round) {
         Zem::Rovane::Save_Organizer(root, saved);
         figures << ' ' << Memory_Now().Resident;
      }
   } else {
      return 2;
   }
   figures << '\n';
   const std::string text = figures.str();
   std::fwrite(text.data(), 1, text.size(), stdout);
   std::fflush(stdout);
   std::_Exit(0);  // the items are left to the system, as at the workbench's end
}

// Runs Task in a fresh copy of this program on the fixture's file and
// returns the figures it printed.
std::vector<double> In_Fresh_Process(const std::string& task) {
   auto& fixture = The_Fixture();
   Runtime::Processes::Spawn_Options options;
   options.Output_File = (fixture.Directory / "figures").string();
   const int status = Runtime::Processes::Run_And_Wait(
       "/proc/self/exe", {"organizer-file", Fresh_Switch, task, fixture.File_Name}, options);
   if (status != 0) std::abort();
   std::istringstream text(Runtime::Files::Read_All(*options.Output_File));
   std::vector<double> figures;
   for (double figure; text >> figure;) figures.push_back(figure);
   return figures;
}

constexpr double MB = 1e6;

// Loading the file in a fresh process, the time the workbench's start
// spends on it, beside reading and decoding the same bytes once in a fresh
// process of its own. The ratio is the one the goal bounds (3x); the peak
// resident memory of the load beside the memory resident once it is done
// (1.2x at most).
void Load_Organizer_Tree_Cold(benchmark::State& state) {
   auto& fixture = The_Fixture();
   double load_seconds = 0;
   double decode_seconds = 0;
   Memory memory;
   for (auto _ : state) {
      decode_seconds += In_Fresh_Process("decode").at(0);
      const auto load = In_Fresh_Process("load");
      load_seconds += load.at(0);
      memory = {load.at(1), load.at(2)};
      state.SetIterationTime(load.at(0));
   }
   Report_Size(state, fixture);
   state.counters["decode_ms"] = 1e3 * decode_seconds / static_cast<double>(state.iterations());
   state.counters["ratio_to_decode"] = load_seconds / decode_seconds;
   state.counters["peak_MB"] = memory.Peak / MB;
   state.counters["steady_MB"] = memory.Resident / MB;
   state.counters["peak_to_steady"] = memory.Peak / memory.Resident;
}
BENCHMARK(Load_Organizer_Tree_Cold)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The resident memory of a fresh process that has loaded the tree, after
// its first save and after its second: a save must leave nothing behind
// (the goal: within 5 % of before).
void Memory_After_Save_Cold(benchmark::State& state) {
   std::vector<double> figures;
   for (auto _ : state) figures = In_Fresh_Process("save");
   state.counters["loaded_MB"] = figures.at(0) / MB;
   state.counters["first_save_MB"] = figures.at(1) / MB;
   state.counters["second_save_MB"] = figures.at(2) / MB;
   state.counters["after_to_before"] = figures.at(2) / figures.at(0);
}
BENCHMARK(Memory_After_Save_Cold)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
   if (argc == 4 && std::strcmp(argv[1], Fresh_Switch) == 0) return Fresh_Process(argv[2], argv[3]);
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   return 0;
}
