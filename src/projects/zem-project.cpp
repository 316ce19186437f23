/*
 * Holds the project record's working parts: component slots made on demand, directory names, time
 * accounting and loading from disk. Slots and their string sets take storage only once changed,
 * and reading an unmade one yields a shared empty value. Load_Project reads a project directory's
 * three text files into a new record, adding components through Add_Component. Time is counted by
 * calling Set_Start_Time and later Add_Elapsed_Time; Put_Line then writes the total beside the
 * directory name.
 */
#include "projects/zem-project.hpp"

#include <algorithm>

#include "base/zem-versions-version_io.hpp"
#include "runtime/errors.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/real-text.hpp"
#include "terminal/ansi_windows.hpp"

namespace Zem::Project {

using namespace std::chrono_literals;

const Component_Record Default_Component{};
const Project_Record Default_Project{};

// Copies the set itself, so two records never share one; a set not yet made stays unmade in the
// copy.
Component_Strings::Component_Strings(const Component_Strings& other)
    : set_(other.set_ ? std::make_unique<Strings::Wide_String_Set>(*other.set_) : nullptr) {}

Component_Strings& Component_Strings::operator=(const Component_Strings& other) {
   if (this != &other) {
      // The new set is complete before the old one is released, so a failed allocation leaves this
      // object as it was.
      set_ = other.set_ ? std::make_unique<Strings::Wide_String_Set>(*other.set_) : nullptr;
   }
   return *this;
}

Strings::Wide_String_Set& Component_Strings::Set() {
   if (!set_) set_ = std::make_unique<Strings::Wide_String_Set>(Component_Strings_Max);
   return *set_;
}

// Reading never makes a set, so Made stays false; all unmade ones share this one empty set.
const Strings::Wide_String_Set& Component_Strings::Get() const {
   static const Strings::Wide_String_Set empty(Component_Strings_Max);
   return set_ ? *set_ : empty;
}

Component_Slots::Component_Slots(int max) : max_(max) {
   if (max < 0 || max > Components_Last) throw Runtime::Constraint_Error();
}

void Component_Slots::Check(int slot) const {
   if (slot < 1 || slot > max_) throw Runtime::Constraint_Error();
}

// Slots count from 1. With a maximum of 10 and 3 made, slot 5 reads as Default_Component and slot
// 11 raises Constraint_Error.
const Component_Record& Component_Slots::Item(int slot) const {
   Check(slot);
   return slot <= Made() ? slots_[static_cast<std::size_t>(slot - 1)] : Default_Component;
}

Component_Record& Component_Slots::Change(int slot) {
   Check(slot);
   // Makes every slot up to this one. Growing may move the others, so don't hold a reference from
   // Item or Change across this call.
   if (slot > Made()) slots_.resize(static_cast<std::size_t>(slot));
   return slots_[static_cast<std::size_t>(slot - 1)];
}

void Component_Slots::Reset(int slot) {
   Check(slot);
   if (slot > Made()) return;
   slots_[static_cast<std::size_t>(slot - 1)] = Component_Record{};
   // Drops empty slots from the end: with 1 and 3 filled, resetting 3 removes 3 and then 2,
   // leaving one made. Empty slots in the middle stay, so the numbers of later ones hold.
   while (!slots_.empty()) {
      const auto& last = slots_.back();
      if (last.Name || last.Text_2 || last.Count != 0 || last.Strings.Made()) break;
      slots_.pop_back();
   }
}

std::string Formed_Directory_Name(std::string_view Name, const Versions::Version_Record& Version) {
   std::string name(Name);
   name += '-';
   name += Versions::Version_IO::Image(Version, '.');
   return name;
}

// A recorded directory wins over the name formed from project and version.
std::string Directory_Name(const Project_Info_Record& Project) {
   return Project.Directory.empty() ? Formed_Directory_Name(Project.Name, Project.Version)
                                    : Project.Directory;
}

std::string Shown_Directory_Name(Runtime::Shown_On_Enum Where, std::string_view Directory) {
   // Splits at the last dash: "alpha-1.2" gives "alpha" and "-1.2". Without a dash rfind returns
   // npos, which min turns into the full length, so the second part is empty.
   const std::size_t dash = std::min(Directory.rfind('-'), Directory.size());
   using Runtime::Reading_Enum;
   return Runtime::Shown_Outside(Where, Directory.substr(0, dash), Reading_Enum::LATIN_1) +
          Runtime::Shown_Outside(Where, Directory.substr(dash), Reading_Enum::LATIN_1);
}

// Whole days and the nanoseconds beside them are summed: 2 days and 1.5 seconds give 172801.5.
long double Seconds_Spent(const Project_Info_Record& Project) {
   return static_cast<long double>(Project.Days) * 86'400.0L +
          static_cast<long double>(Project.Elapsed.count()) * 1.0e-9L;
}

void Add_Component(Project_Record& Project, std::string_view Name) {
   int slot = Project.Last + 1;
   // Tested before anything changes, so a full project is left as it was.
   if (slot > Project.Max_Components()) throw Runtime::Constraint_Error();
   Project.Components.Change(slot).Name = std::string(Name);
   Project.Last = slot;
}

void Set_Start_Time(Project_Record& Project, Time Time) {
   Project.Start_Time = Time;
}

// Start_Time isn't moved on, so a second call without Set_Start_Time would count the first period
// again. On overflow Elapsed keeps its old value.
void Add_Elapsed_Time(Project_Record& Project, Time Now) {
   std::chrono::nanoseconds::rep period = 0;
   std::chrono::nanoseconds::rep sum = 0;
   if (__builtin_sub_overflow(Now.time_since_epoch().count(),
                              Project.Start_Time.time_since_epoch().count(), &period) ||
       __builtin_add_overflow(Project.Elapsed.count(), period, &sum)) {
      throw Runtime::Constraint_Error();
   }
   Project.Elapsed = std::chrono::nanoseconds{sum};
}

void Put_Line(const Project_Record& Project, std::string& Text) {
   if (Project.Name.empty()) return;
   Text += Directory_Name(Project);
   Text += ' ';
   Text += Runtime::Scientific_Image(Seconds_Spent(Project), 18);
   Text += '\n';
}

namespace {
std::shared_ptr<Project_Record> Load_Project_Files(const std::string& Directory,
                                                   Runtime::Clock& Clock) {
   auto project = std::make_shared<Project_Record>(Project_Components);
   {
      auto versions = Runtime::Open_Byte_Lines(Directory + "/Versions.lst");
      project->Version = Versions::Version_IO::Value(versions.Get_Line());
   }
   // The block above has ended, so the versions reader is gone before this pause.
   Clock.Sleep(100ms);
   {
      auto description = Runtime::Open_Byte_Lines(Directory + "/Project.lst");
      std::string name = description.Get_Line();
      description.Get_Line();  // the main unit, always the name again
      project->Name = std::move(name);
      while (!description.End_Of_File()) Add_Component(*project, description.Get_Line());
   }
   auto copyright = Runtime::Open_Byte_Lines(Directory + "/Copyright");
   project->Author_Line = copyright.Get_Line();
   return project;
}

}  // namespace

std::shared_ptr<Project_Record> Load_Project(const std::string& Directory, Runtime::Clock& Clock) {
   try {
      return Load_Project_Files(Directory, Clock);
   } catch (Runtime::Error& error) {
      // Every name its reports quote is a path made of the project's name:
      // 8-bit text, shown one byte a character as the menu shows the name.
      error.Read_Outside_As(Runtime::Reading_Enum::LATIN_1);
      // Rethrows the same error object, so the reading set on it reaches the caller.
      throw;
   }
}

}  // namespace Zem::Project
