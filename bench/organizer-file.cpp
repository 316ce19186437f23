// The organizer file of a 100,000-item tree of mixed classes: reading it
// into the tree beside reading the same bytes into wide lines, and writing
// the tree beside writing the same bytes whole.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "organizer/zem-rovane.hpp"
#include "runtime/files.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/output.hpp"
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

void Read_Wide_Lines(benchmark::State& state) {
   auto& fixture = The_Fixture();
   for (auto _ : state) {
      auto lines = Runtime::Open_Wide_Lines(fixture.File_Name);
      benchmark::DoNotOptimize(lines);
   }
   Report_Size(state, fixture);
}
BENCHMARK(Read_Wide_Lines)->Unit(benchmark::kMillisecond);

void Load_Organizer_Tree(benchmark::State& state) {
   auto& fixture = The_Fixture();
   for (auto _ : state) {
      auto heap = std::make_unique<Heap_Area>();
      Zem::Rovane::Organizer_Tree tree;
      auto file = Runtime::Open_Wide_Lines(fixture.File_Name);
      Zem::Rovane::Load_Organizer_Tree(tree, file, *heap);
      benchmark::DoNotOptimize(tree.Root);
      state.PauseTiming();  // freeing the items is no part of loading them
      heap.reset();
      state.ResumeTiming();
   }
   Report_Size(state, fixture);
}
BENCHMARK(Load_Organizer_Tree)->Unit(benchmark::kMillisecond);

void Write_Whole(benchmark::State& state) {
   auto& fixture = The_Fixture();
   for (auto _ : state) Runtime::Files::Write_Whole(fixture.File_Name, fixture.Bytes);
   Report_Size(state, fixture);
}
BENCHMARK(Write_Whole)->Unit(benchmark::kMillisecond);

void Save_Organizer(benchmark::State& state) {
   auto& fixture = The_Fixture();
   for (auto _ : state) Zem::Rovane::Save_Organizer(fixture.Root, fixture.File_Name);
   Report_Size(state, fixture);
}
BENCHMARK(Save_Organizer)->Unit(benchmark::kMillisecond);

// The text alone, without the file system: how Save_Organizer's time
// divides between building the bytes and writing them.
void Organizer_Text(benchmark::State& state) {
   auto& fixture = The_Fixture();
   for (auto _ : state) {
      auto text = Zem::Rovane::Organizer_Text(fixture.Root);
      benchmark::DoNotOptimize(text);
   }
   Report_Size(state, fixture);
}
BENCHMARK(Organizer_Text)->Unit(benchmark::kMillisecond);

}  // namespace
