#pragma once
// A source project: its record, its line in a projects list file and the
// loading of its directory. A project lives in the directory name-version
// (tools-1.4.12b), which holds "Versions.lst" (line 1: the version),
// "Project.lst" (line 1: the name, line 2: the main unit, always the name
// again, then one component per line) and "Copyright" (line 1: the author
// line); "Abstract.txt" is written for a new project and read by nobody.
//
// Every project loaded or made has 256 component slots, each with a set of
// 65,536 texts. Storage follows the content: a slot is made when it is
// filled, and a component's set when it is first written, so a list of
// thousands of small projects costs about what their files hold.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/zem-strings.hpp"
#include "base/zem-versions.hpp"
#include "runtime/calendar.hpp"
#include "runtime/clock.hpp"
#include "runtime/outside-text.hpp"

namespace Zem::Project {

using Runtime::Calendar::Time;

// The time fields' start value, 1970-01-01 00:00:00.
inline constexpr Time Time_Origin =
    Runtime::Calendar::Time_Of(std::chrono::sys_days{std::chrono::year{1970} / 1 / 1});

inline constexpr int Components_Last = 8192;          // no record has more slots
inline constexpr int Project_Components = 256;        // slots of a loaded or new project
inline constexpr int Component_Strings_Max = 65'536;  // texts of a component's set

// A component's set of texts, made on its first write. Copies are values
// (a copy has its own slots and count) that share the texts themselves.
class Component_Strings {
 public:
   Component_Strings() = default;
   Component_Strings(const Component_Strings& other);
   Component_Strings& operator=(const Component_Strings& other);
   Component_Strings(Component_Strings&&) noexcept = default;
   Component_Strings& operator=(Component_Strings&&) noexcept = default;

   // The set, made now when it was not yet.
   Strings::Wide_String_Set& Set();
   // The set as it stands: an empty one of the same capacity until made.
   const Strings::Wide_String_Set& Get() const;
   bool Made() const { return set_ != nullptr; }

 private:
   std::unique_ptr<Strings::Wide_String_Set> set_;
};

struct Component_Record {
   std::optional<std::string> Name;    // the library unit; absent by default
   std::optional<std::string> Text_2;  // kept with the record, used by nothing
   std::int32_t Count = 0;             // kept with the record, used by nothing
   Component_Strings Strings;
};

// A component with every default: no name, an empty set.
extern const Component_Record Default_Component;

// Component slots 1 .. Max. Storage is held for the slots up to the last one
// written only; every slot beyond reads as Default_Component.
class Component_Slots {
 public:
   // Max in 0 .. Components_Last, else Constraint_Error.
   explicit Component_Slots(int max = 0);

   int Max() const { return max_; }
   // How many slots have storage.
   int Made() const { return static_cast<int>(slots_.size()); }

   // Slot 1 .. Max, else Constraint_Error.
   const Component_Record& Item(int slot) const;
   // The slot to change, its storage (and that of the slots before it) made.
   Component_Record& Change(int slot);
   // The slot becomes Default_Component; the last slots with storage give it
   // back when they are left at their defaults.
   void Reset(int slot);

 private:
   void Check(int slot) const;

   int max_;
   std::vector<Component_Record> slots_;  // slots 1 .. Made()
};

// What a project's list shows and the upgrade of a version copies.
struct Project_Info_Record {
   std::string Project_Path;          // shown by the projects list; nothing sets it
   std::string Text_2;                // kept with the record, used by nothing
   std::string Name;                  // line 1 of "Project.lst"; empty for the new-project entry
   Versions::Version_Record Version;  // line 1 of "Versions.lst"
   Versions::Version_Record Spare_Version;  // kept with the record, used by nothing
   // Time spent: Days * 86400 s + Elapsed; only the sum has a meaning.
   std::chrono::nanoseconds Elapsed{0};
   std::int32_t Days = 0;
   // The project's directory name (without "Archives/"): the name-version
   // text of its list line as loaded, or the directory made for it. It is
   // the one name its list line is written under and its directory is found
   // by, so a name or "Versions.lst" changed by hand never sends the entry
   // to a directory that does not exist. Empty until the record has one;
   // Directory_Name then forms it from Name and Version.
   std::string Directory;
};

struct Project_Record : Project_Info_Record {
   explicit Project_Record(int max_components = 0) : Components(max_components) {}

   // The number of component slots, fixed when the record is made.
   int Max_Components() const { return Components.Max(); }

   Time Time_1 = Time_Origin;       // kept with the record, used by nothing
   Time Start_Time = Time_Origin;   // start of the current work period
   Project_Record* Link = nullptr;  // kept with the record, used by nothing
   std::int32_t Number = 0;         // position in its list from 1; 0 for the new-project entry
   Component_Slots Components;
   int Last = 0;                            // components in use: slots 1 .. Last
   std::optional<std::string> Author_Line;  // line 1 of "Copyright"; absent by default
   Time Time_2 = Time_Origin;               // kept with the record, used by nothing
   Time Time_3 = Time_Origin;               // kept with the record, used by nothing
};

// No component slots, an empty name, version 0.0.0a, no time, number 0, no
// author line.
extern const Project_Record Default_Project;

// Name "-" version image with "." between the numbers: tools-1.4.12b.
std::string Formed_Directory_Name(std::string_view Name, const Versions::Version_Record& Version);

// The project's directory name: Directory when it has one, else the name
// formed from Name and Version.
std::string Directory_Name(const Project_Info_Record& Project);

// A project's directory name as a line shows it: the name, 8-bit text one
// byte a character, and from its last "-" on the version, each shown as
// texts from outside are where it is shown, so that a colour one of them
// switches on ends with it. Given as UTF-8.
std::string Shown_Directory_Name(Runtime::Shown_On_Enum Where, std::string_view Directory);

// Days * 86400 + Elapsed, in seconds.
long double Seconds_Spent(const Project_Info_Record& Project);

// Slot Last + 1 gets the name and Last grows by one. Constraint_Error when
// every slot is in use; the record is then unchanged.
void Add_Component(Project_Record& Project, std::string_view Name);

void Set_Start_Time(Project_Record& Project, Time Time);

// Elapsed grows by Now - Start_Time; Start_Time stays. Constraint_Error, the
// record unchanged, when the sum leaves the nanosecond count's range.
void Add_Elapsed_Time(Project_Record& Project, Time Now);

// Appends to Text the project's list line: its directory name, one blank,
// the seconds spent in scientific form with 18 significant digits (a blank
// or "-" first), and a line feed. Nothing for a project without a name.
void Put_Line(const Project_Record& Project, std::string& Text);

// A new record of Project_Components slots read from the project directory:
// the version from line 1 of "Versions.lst" (a line that is no version gives
// 0.0.0a), then a pause of 0.1 s on Clock, the name from line 1 of
// "Project.lst", whose line 2 is passed over and whose further lines are the
// components, and the author line from line 1 of "Copyright". Lines are
// taken as read, a carriage return included. Name_Error for a missing file,
// End_Error for a file too short, Constraint_Error for a 257th component.
// Number, time and Directory stay at their defaults for the caller to set.
std::shared_ptr<Project_Record> Load_Project(const std::string& Directory,
                                             Runtime::Clock& Clock = Runtime::Real_Clock());

}  // namespace Zem::Project
