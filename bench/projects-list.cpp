// Loading a "Projects.lst" of 4,096 projects (the list's limit), two
// components each, with the loader's pauses taking no time, beside reading
// the same list and project files line by line with the runtime's line
// reader; and what the loaded projects hold in memory beside the same file
// bytes held in strings. The files are made in a temporary directory that
// the program works in and removes at the end.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "heap-in-use.hpp"
#include "projects/zem-projects_manager.hpp"
#include "runtime/clock.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/output.hpp"

namespace {

constexpr int Projects = 4096;

class Still_Clock final : public Runtime::Clock {
 public:
   void Sleep(Duration) override {}
};

// Swallows the loader's line end.
class Null_Sink final : public Runtime::Sink {
 public:
   Null_Sink() { previous_ = Runtime::Set_Standard_Output(this); }
   ~Null_Sink() override { Runtime::Set_Standard_Output(previous_); }
   void Write(std::string_view) override {}

 private:
   Runtime::Sink* previous_;
};

void Write(const std::filesystem::path& path, const std::string& content) {
   std::ofstream(path, std::ios::binary) << content;
}

std::string Directory_Of(int i) {
   return "project_" + std::to_string(i) + "-1." + std::to_string(i % 256) + ".0b";
}

// The fixture directory, made once and entered, for the whole run.
class Fixture {
 public:
   Fixture() {
      char name[] = "/tmp/projects-bench-XXXXXX";
      if (!::mkdtemp(name)) std::abort();
      root_ = name;
      std::string list;
      for (int i = 1; i <= Projects; ++i) {
         const std::string directory = Directory_Of(i);
         const std::string project = directory.substr(0, directory.find('-'));
         std::filesystem::create_directory(root_ / directory);
         Write(root_ / directory / "Versions.lst",
               directory.substr(directory.find('-') + 1) + "\n");
         Write(root_ / directory / "Project.lst",
               project + "\n" + project + "\n" + project + ".Files\n" + project + ".Text\n");
         Write(root_ / directory / "Copyright", "Copyright (C) 2026 the author\n");
         list += directory + "  " + std::to_string(i * 3600) + ".0\n";
      }
      Write(root_ / "Projects.lst", list);
      std::filesystem::current_path(root_);
   }
   ~Fixture() {
      std::filesystem::current_path("/");
      std::filesystem::remove_all(root_);
   }

 private:
   std::filesystem::path root_;
};

Fixture& Files() {
   static Fixture fixture;
   return fixture;
}

Zem::Projects_Manager::Projects_List_Record Load() {
   static Still_Clock clock;
   Null_Sink sink;
   Zem::Projects_Manager::Projects_List_Record list;
   Zem::Projects_Manager::Init_Projects_List(list, 4096);
   Zem::Projects_Manager::Load_Projects_List(list, "Projects.lst", clock);
   return list;
}

// The same files, each read whole and cut into lines.
std::size_t Read_Same_Files(std::vector<std::string>* keep = nullptr) {
   std::size_t lines = 0;
   auto read = [&](const std::string& name) {
      auto file = Runtime::Open_Byte_Lines(name);
      while (!file.End_Of_File()) {
         std::string line = file.Get_Line();
         benchmark::DoNotOptimize(line);
         if (keep) keep->push_back(std::move(line));
         ++lines;
      }
   };
   read("Projects.lst");
   for (int i = 1; i <= Projects; ++i) {
      const std::string directory = Directory_Of(i);
      read(directory + "/Versions.lst");
      read(directory + "/Project.lst");
      read(directory + "/Copyright");
   }
   return lines;
}

void BM_Load_Projects_List(benchmark::State& state) {
   Files();
   for (auto _ : state) {
      auto list = Load();
      if (list.Count != Projects) state.SkipWithError("not every project loaded");
      benchmark::DoNotOptimize(list);
   }
}

void BM_Load_Projects_List_Baseline(benchmark::State& state) {
   Files();
   for (auto _ : state) benchmark::DoNotOptimize(Read_Same_Files());
}

// One run: what the 4,096 loaded projects add to the heap, beside the lines
// of the same files kept in strings.
void BM_Memory_Of_Loaded_Projects(benchmark::State& state) {
   Files();
   for (auto _ : state) {
      const std::size_t heap_0 = Bench::Heap_In_Use();
      std::vector<std::string> lines;
      lines.reserve(7 * Projects + 1);
      Read_Same_Files(&lines);
      const std::size_t heap_1 = Bench::Heap_In_Use();
      auto list = Load();
      const std::size_t heap_2 = Bench::Heap_In_Use();
      benchmark::DoNotOptimize(list);
      benchmark::DoNotOptimize(lines);
      const double strings = static_cast<double>(heap_1 - heap_0);
      const double projects = static_cast<double>(heap_2 - heap_1);
      state.counters["strings_heap_KiB"] = strings / 1024;
      state.counters["projects_heap_KiB"] = projects / 1024;
      state.counters["heap_ratio"] = projects / strings;
   }
}

}  // namespace

BENCHMARK(BM_Memory_Of_Loaded_Projects)->Iterations(1);
BENCHMARK(BM_Load_Projects_List)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Projects_List_Baseline)->Unit(benchmark::kMillisecond);
