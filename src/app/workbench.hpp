#pragma once
// The workbench block: everything built once the switches have fixed the
// geometry and the style, in the order the program relies on, and ended in
// the reverse order — every task first, then every object built, one
// Program_Error reporting any finalisation that failed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application-record.hpp"
#include "app/mode-factory.hpp"
#include "kest/kest-keste.hpp"
#include "kest/kest-projects.hpp"
#include "kest/kest-results.hpp"
#include "organizer/zem-classes.hpp"
#include "runtime/clock.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/windows.hpp"
#include "workbench/console.hpp"
#include "workbench/cpu-usage.hpp"
#include "workbench/finalization.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

class Workbench {
 public:
   // Builds the block and starts the CPU-usage task and the console, which
   // then wait for their first calls.
   Workbench(int lines, int columns, Zem::Style_Enum style, Mode_Factory factory = Make_Mode_Task,
             Runtime::Clock& clock = Runtime::Real_Clock(),
             Console_Process::Command_Runner run_command = nullptr);
   // Ends whatever still runs and finalises, reporting nothing: call End()
   // to hear of a failed finalisation.
   ~Workbench();
   Workbench(const Workbench&) = delete;
   Workbench& operator=(const Workbench&) = delete;

   // Makes the thirteen mode records NONE .. LIBRARY, each task running
   // before the next record is made, then fills the modes table.
   void Make_Modes();

   // Halts the console (and through it every mode) and the CPU-usage task;
   // a task that can no longer be called is halted directly or left ended.
   void Halt_Tasks();

   // Waits for every task, then finalises the objects, last built first.
   void End();

   // Told the name of each finalisation step as it begins; a test may watch
   // the order, or fail a step by raising.
   std::function<void(const std::string&)> Finalization_Trace;

   const Zem::ANSI::Windows::Instance ANSI_Windows;
   const Zem::Windows::Instance Windows;
   Zem::Classes::Heap_Area Items;  // every organizer item
   const std::string Home_Directory;
   Cpu_Process Cpu;
   Application_Record App;
   Console_Process Console;
   // The Kest layers with their default parameters: a project layer of its
   // own, then the whole chain of the deepest layer.
   Kest::Projects::Instance Kest_Projects;
   Kest::Keste::Instance Akeste;
   Kest::Results::Spawn_Result_Type Specifications_Result;
   Kest::Results::Spawn_Result_Type Implementations_Result;

 private:
   void Join_Tasks();
   void Add_Step(std::string name, std::function<void()> step);

   Mode_Factory factory_;
   std::vector<std::unique_ptr<All_Mode>> records_;
   Finalization_List finalization_;
   bool ended_ = false;
};

}  // namespace Brackmoor
