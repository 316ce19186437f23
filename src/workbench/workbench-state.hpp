#pragma once
// The workbench state shared by the main procedure, the console and every
// mode task: terminal size and kind, the current, side and selected mode,
// the activity timers and statistics, and the mode records, each owning its
// mode task. The data a subsystem's modes work on is not here: each
// subsystem adds its own to this state (a virtual base of its record), and
// the program's record joins them all.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/zem-logs.hpp"
#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "terminal/windows.hpp"
#include "workbench/mode-task.hpp"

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

// The statistics' long double gives the state 16-byte alignment. A subsystem
// state that adds to it (a virtual base) is declared alignas(App_Record):
// without it the compiler may place that state's own part at an offset of
// only 8 bytes in the program's record, below the alignment its type has.
struct App_Record {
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
   // What the menu's projects page lists: the directory name of every
   // project of the projects list, in its order, and a directory name as
   // the program's line shows it. Set by the state that holds the list;
   // without them the page lists none.
   std::function<std::vector<std::string>()> Project_Entries;
   std::function<std::string(std::string_view)> Shown_Project_Entry;
};

// The main menu's lines: "Projects menu", then the mode names NONE excluded.
extern const std::array<std::string, 13> Mode_Titles;

// The activity timer that runs while a mode is current, if any.
std::optional<Zem::Logs::Log_Enum> Activity_Of(Zem::Mode_Enum mode);

}  // namespace Brackmoor
