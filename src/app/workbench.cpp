/*
 * Builds the long-lived objects of the program, starts their tasks and takes everything down
 * again. The constructor registers a finalisation step for each object that needs one, publishes
 * pointers to its members in App and only then activates the CPU and console tasks. Make_Modes
 * adds the mode records and their tasks. At the end Halt_Tasks has to come before End, unless the
 * tasks end by themselves, because End waits for them before it runs the steps in reverse.
 */
#include "app/workbench.hpp"

#include <cstdlib>

#include "runtime/errors.hpp"

namespace Brackmoor {

namespace {
std::string Home() {
   // getenv gives null when HOME is unset, and a std::string must not be built from null.
   const char* home = std::getenv("HOME");
   return home ? home : "";
}

// Makes a record of the kind's own type, with its state.
std::unique_ptr<All_Mode> Make_Record(Zem::Mode_Enum kind, App_Record& app) {
   using Zem::Mode_Enum;
   // The kind fixes the concrete record type; QUIT has none and raises Constraint_Error.
   switch (kind) {
      case Mode_Enum::NONE:
         return std::make_unique<None_Record>(kind, app);
      case Mode_Enum::ORGANIZER:
         return std::make_unique<Organizer_Record>(kind, app);
      case Mode_Enum::EDITOR:
         return std::make_unique<Editor_Record>(kind, app);
      case Mode_Enum::PLANNING:
         return std::make_unique<Planning_Record>(kind, app);
      case Mode_Enum::MANAGER:
         return std::make_unique<Manager_Record>(kind, app);
      case Mode_Enum::MONEYBOX:
         return std::make_unique<Moneybox_Record>(kind, app);
      case Mode_Enum::ACTIVITY:
         return std::make_unique<Activity_Record>(kind, app);
      case Mode_Enum::STOCKS:
         return std::make_unique<Stocks_Record>(kind, app);
      case Mode_Enum::BANK:
         return std::make_unique<Bank_Record>(kind, app);
      case Mode_Enum::LOG:
         return std::make_unique<Log_Record>(kind, app);
      case Mode_Enum::MENU:
         return std::make_unique<Menu_Record>(kind, app);
      case Mode_Enum::CONTACTS:
         return std::make_unique<Contacts_Record>(kind, app);
      case Mode_Enum::LIBRARY:
         return std::make_unique<Library_Record>(kind, app);
      case Mode_Enum::QUIT:
         break;
   }
   throw Runtime::Constraint_Error();
}
}  // namespace

// Members are initialised in the order the class declares them, whatever the order written here.
// Windows needs ANSI_Windows, Cpu needs Home_Directory and Console needs App, so the declarations
// must keep that order.
Workbench::Workbench(int lines, int columns, Zem::Style_Enum style, Mode_Factory factory,
                     Runtime::Clock& clock, Console_Process::Command_Runner run_command)
    : ANSI_Windows(lines, columns),
      Windows(ANSI_Windows, style),
      Home_Directory(Home()),
      Cpu(Home_Directory),
      App(Windows),
      Console(App, clock, std::move(run_command)),
      Kest_Projects(Kest::Parameters::Projects_Parameters_Type{}),
      Akeste(Kest::Parameters::Keste_Parameters_Type{}),
      factory_(std::move(factory)),
      finalization_(Runtime::Place()) {
   // What must be finalised, in the order it was built.
   Add_Step("items", [this] { Items.Finalize(); });
   // App.Modes holds plain pointers to these records, which dangle once this step has run.
   Add_Step("mode records", [this] { records_.clear(); });
   Add_Step("state", [this] {
      // The state gives back its organizer tree, then the two projects
      // lists, each even when one before it failed.
      bool failed = false;
      // Notes a failure instead of passing it on, so the remaining parts still get their turn.
      auto attempt = [&failed](auto&& step) {
         try {
            step();
         } catch (...) {
            failed = true;
         }
      };
      auto trace = [this](const char* name) {
         // Calling an empty std::function throws, hence the test. The trace runs inside the
         // attempt, so a trace that raises counts as a failure of that part and skips its work.
         if (Finalization_Trace) Finalization_Trace(name);
      };
      attempt([&] {
         trace("organizer tree");
         Zem::Rovane::Finalize_Organizer_Tree(App.Organizer);
      });
      attempt([&] {
         trace("archives");
         Zem::Projects_Manager::Finalize_Projects_List(App.Archives);
      });
      attempt([&] {
         trace("projects");
         Zem::Projects_Manager::Finalize_Projects_List(App.Projects);
      });
      if (failed) throw Runtime::Program_Error(Runtime::Place(App_Record_Place));
   });
   Add_Step("kest projects storage", [this] { Kest_Projects.Finalize(); });
   Add_Step("akeste projects storage", [this] { Akeste.Akeste_Projects().Finalize(); });
   Add_Step("objects storage", [this] { Akeste.Objects_Layer().Finalize(); });
   // Initialised before its step is added, so a registered step always finds a result that was set
   // up.
   Kest::Results::Init_Spawn_Result(Specifications_Result);
   Add_Step("specifications result", [this] { Kest::Results::Finalize(Specifications_Result); });
   Kest::Results::Init_Spawn_Result(Implementations_Result);
   Add_Step("implementations result", [this] { Kest::Results::Finalize(Implementations_Result); });

   // App is filled before the two tasks are activated, so they do not start on unset pointers. The
   // pointers lead to members of this object, which is why it cannot be copied.
   App.Home_Directory = Home_Directory;
   App.Cpu = &Cpu;
   App.Console = &Console;
   App.Kest_Projects = &Kest_Projects;
   App.Akeste_Projects = &Akeste.Akeste_Projects();
   App.Specifications_Result = &Specifications_Result;
   App.Implementations_Result = &Implementations_Result;
   Cpu.Activate();
   Console.Activate();
}

void Workbench::Add_Step(std::string name, std::function<void()> step) {
   // The step owns its name and action, but reads Finalization_Trace when it runs, so a trace set
   // after construction is still told of it.
   finalization_.Add([this, name = std::move(name), step = std::move(step)] {
      if (Finalization_Trace) Finalization_Trace(name);
      step();
   });
}

Workbench::~Workbench() {
   if (ended_) return;
   try {
      Halt_Tasks();
      End();
   } catch (...) {
      // A destructor reports nothing; End() is the place to hear of it.
   }
}

void Workbench::Make_Modes() {
   // Thirteen is the number of kinds that Make_Record has a type for; QUIT is left out.
   for (std::size_t i = 0; i < 13; ++i) {
      auto kind = Zem::Val<Zem::Mode_Enum>(i);
      // The vector owns the records through pointers, so its growth does not move them and the
      // references handed to the tasks stay valid. The record is stored before its task is made,
      // so Proc can still be null if the factory raises.
      records_.push_back(Make_Record(kind, App));
      All_Mode& record = *records_.back();
      record.Proc = factory_(record, App);
      record.Proc->Activate();
   }
   // The table is filled only after every task has been activated, so a raise in the loop above
   // leaves it untouched.
   for (std::size_t i = 0; i < records_.size(); ++i) App.Modes[i] = records_[i].get();
}

void Workbench::Halt_Tasks() {
   try {
      // The console goes first because its halt also halts the modes; the loop below then catches
      // those still running.
      if (!Console.Ended()) Console.Halt();
   } catch (const Runtime::Error&) {
      // The console failed or ended: the modes are halted directly below.
   }
   for (auto& record : records_) {
      try {
         if (record->Proc && !record->Proc->Ended()) record->Proc->Halt();
      } catch (const Runtime::Error&) {
         // ended meanwhile, or failed: either way it no longer runs
      }
   }
   try {
      if (!Cpu.Ended()) Cpu.Halt();
   } catch (const Runtime::Error&) {
   }
}

void Workbench::Join_Tasks() {
   Console.Join();
   Cpu.Join();
   for (auto& record : records_) {
      if (record->Proc) record->Proc->Join();
   }
}

void Workbench::End() {
   if (ended_) return;
   // Set before the waiting and finalising, so that if either raises, the destructor does not run
   // them a second time.
   ended_ = true;
   // The steps free records and state that the tasks use, so every task must have ended first.
   Join_Tasks();
   finalization_.Finalize_All();
}

}  // namespace Brackmoor
