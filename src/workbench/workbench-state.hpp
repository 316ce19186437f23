#pragma once
// The workbench state shared by the main procedure, the console and every
// mode task: terminal size and kind, the current, side and selected mode,
// the activity timers and statistics, the data the modes work on, and the
// mode records, each owning its mode task.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/zem-logs.hpp"
#include "base/zem.hpp"
#include "organizer/zem-rovane.hpp"
#include "projects/zem-projects_manager.hpp"
#include "runtime/errors.hpp"
#include "terminal/windows.hpp"
#include "workbench/mode-task.hpp"

namespace Kest::Projects {
class Instance;
}
namespace Kest::Results {
struct Spawn_Result_Type;
}

namespace Brackmoor {

// A mode record: its kind and its task. Records are made once at start-up,
// never copied, and live until the workbench ends.
struct Abstract_Mode {
   Abstract_Mode() = default;
   Abstract_Mode(const Abstract_Mode&) = delete;
   Abstract_Mode& operator=(const Abstract_Mode&) = delete;
   virtual ~Abstract_Mode() = default;
};

struct All_Mode : Abstract_Mode {
   All_Mode(Zem::Mode_Enum kind, App_Record& state) : Kind(kind), State(&state) {}
   const Zem::Mode_Enum Kind;
   App_Record* const State;
   // The record's mode task; every kind has its own task type.
   Mode_Pointer<> Proc;
};

// One record type per mode, in the order they are declared.
#define BRACKMOOR_MODE_RECORD(Name) \
   struct Name : All_Mode {         \
      using All_Mode::All_Mode;     \
   }
BRACKMOOR_MODE_RECORD(None_Record);
BRACKMOOR_MODE_RECORD(Log_Record);
BRACKMOOR_MODE_RECORD(Moneybox_Record);
BRACKMOOR_MODE_RECORD(Activity_Record);
BRACKMOOR_MODE_RECORD(Stocks_Record);
BRACKMOOR_MODE_RECORD(Bank_Record);
BRACKMOOR_MODE_RECORD(Planning_Record);
BRACKMOOR_MODE_RECORD(Library_Record);
BRACKMOOR_MODE_RECORD(Manager_Record);
BRACKMOOR_MODE_RECORD(Contacts_Record);
BRACKMOOR_MODE_RECORD(Menu_Record);
BRACKMOOR_MODE_RECORD(Organizer_Record);
BRACKMOOR_MODE_RECORD(Editor_Record);
#undef BRACKMOOR_MODE_RECORD

using Mode_Access = All_Mode*;

// The thirteen mode records by kind; QUIT stays null.
using Modes_Table = std::array<Mode_Access, Zem::Count<Zem::Mode_Enum>>;

class Console_Process;
class Cpu_Process;

// Where the state is declared: the place a failed finalisation of it reports.
inline constexpr Runtime::Source_Place App_Record_Place = Runtime::Source_Place::Current();
struct App_Record {
   // The windows of the activity, stocks and money box modes are made from
   // the window instance fixed for the whole run.
   explicit App_Record(const Zem::Windows::Instance& windows);

   const Zem::Windows::Instance& Windows;  // every mode makes its windows from it

   int Lines = 80;
   int Columns = 320;
   Zem::Terminal_Enum Term = Zem::Terminal_Enum::LINUX;
   // Written by the console, and by the menu and the editor when they hand
   // the keyboard over, while other tasks read them.
   std::atomic<Mode_Access> Current_Mode{nullptr};
   std::atomic<Mode_Access> Side_Mode{nullptr};
   std::atomic<Zem::Mode_Enum> Selected_Mode{Zem::Mode_Enum::LOG};
   Console_Process* Console = nullptr;
   Zem::Projects_Manager::Projects_List_Record Projects;
   Zem::Projects_Manager::Projects_List_Record Archives;
   std::array<Zem::Windows::Window_Record, 7> Activity_Windows;
   bool Balance_Known = false;
   std::array<Zem::Windows::Window_Record, 5> Stocks_Windows;
   std::array<Zem::Windows::Window_Record, 8> Moneybox_Windows;
   Zem::Rovane::Organizer_Tree Organizer;  // its Current is the organizer's current item

   // The activity timers and statistics, folded by the console and the
   // projects manager and read by the log view: always under Logs_Lock.
   std::mutex Logs_Lock;
   Zem::Logs::Timers_Array Times{};  // none running: each starts at the far-future mark
   Zem::Logs::Statistics_Array Logs{};

   // What the workbench's tasks reach besides the state proper: the mode
   // records by kind (filled by the start-up only), HOME as read when the
   // workbench was built, and the CPU-usage task.
   Modes_Table Modes{};
   std::string Home_Directory;
   Cpu_Process* Cpu = nullptr;
   // The two Kest project layers the projects manager makes its contexts
   // of: the workbench's own and the one at the end of its Akeste chain.
   // None in a state made without a workbench.
   const Kest::Projects::Instance* Kest_Projects = nullptr;
   const Kest::Projects::Instance* Akeste_Projects = nullptr;
   // The workbench's two results that the version update's checks fill
   // with the names of the changed declaration and body files.
   Kest::Results::Spawn_Result_Type* Specifications_Result = nullptr;
   Kest::Results::Spawn_Result_Type* Implementations_Result = nullptr;
};

// The main menu's lines: "Projects menu", then the mode names NONE excluded.
extern const std::array<std::string, 13> Mode_Titles;

// The activity timer that runs while a mode is current, if any.
std::optional<Zem::Logs::Log_Enum> Activity_Of(Zem::Mode_Enum mode);

}  // namespace Brackmoor
