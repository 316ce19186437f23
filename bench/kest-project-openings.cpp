// The memory of 1,000 project openings as the projects manager makes them (a
// fresh project record with Ada_Specs, filled from a project of three source
// files), against keeping the same found paths as strings. Both sides are
// kept alive, the strings first; each side's figure is what the heap hands
// out while it is made, the same in every repetition.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "heap-in-use.hpp"
#include "kest/kest-abstracts.hpp"
#include "kest/kest-engineering.hpp"
#include "kest/kest-projects.hpp"

namespace {

constexpr int Openings = 1000;

double Heap_Bytes() {
   return static_cast<double>(Bench::Heap_In_Use());
}

// A project "bench-1.0.0a" of two main bodies and one library file, in a
// fresh directory that becomes the current one.
std::filesystem::path Make_Project() {
   namespace fs = std::filesystem;
   fs::path root = fs::temp_directory_path() / ("kest-bench-" + std::to_string(::getpid()));
   fs::create_directories(root / "bench-1.0.0a/bench/bench/src");
   fs::create_directories(root / "bench-1.0.0a/bench/lib1/src/lib");
   std::ofstream(root / "bench-1.0.0a/bench/bench/src/main.adb") << "";
   std::ofstream(root / "bench-1.0.0a/bench/bench/src/util.adb") << "";
   std::ofstream(root / "bench-1.0.0a/bench/lib1/src/lib/bench-lib1.ads") << "";
   std::ofstream(root / "bench-1.0.0a/Project.lst") << "bench\nbench\nlib1\n";
   fs::current_path(root);
   return root;
}

void Project_Openings(benchmark::State& state) {
   Kest::Abstracts::Initialize();
   Kest::Engineering::Initialize();
   const std::filesystem::path root = Make_Project();
   Kest::Projects::Instance instance(Kest::Parameters::Projects_Parameters_Type{});

   double strings_bytes = 0;
   double records_bytes = 0;
   for (auto _ : state) {
      // The paths of one opening, the baseline's content.
      auto sample = instance.New_Project(true);
      Kest::Projects::Read_Project_Sources(*sample, "bench-1.0.0a");
      std::vector<std::string> found;
      for (std::int32_t i = 1; i <= sample->Units.Last(); ++i) {
         found.push_back(sample->Units.Units(i).Path.Text());
      }

      const double start = Heap_Bytes();
      std::vector<std::vector<std::string>> strings;
      strings.reserve(Openings);
      for (int n = 0; n < Openings; ++n) strings.emplace_back(found.begin(), found.end());
      const double after_strings = Heap_Bytes();
      std::vector<Kest::Projects::Project_Reference> records;
      records.reserve(Openings);
      for (int n = 0; n < Openings; ++n) {
         records.push_back(instance.New_Project(true));
         Kest::Projects::Read_Project_Sources(*records.back(), "bench-1.0.0a");
      }
      const double after_records = Heap_Bytes();
      benchmark::DoNotOptimize(strings.data());
      benchmark::DoNotOptimize(records.data());
      strings_bytes = after_strings - start;
      records_bytes = after_records - after_strings;
   }
   state.counters["records_KB"] = records_bytes / 1e3;
   state.counters["strings_KB"] = strings_bytes / 1e3;
   state.counters["ratio"] = strings_bytes > 0 ? records_bytes / strings_bytes : 0;
   std::filesystem::current_path(root.parent_path());
   std::filesystem::remove_all(root);
   Kest::Engineering::Finalize();
   Kest::Abstracts::Finalize();
}

BENCHMARK(Project_Openings)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
