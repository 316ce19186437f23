#include "projects/zem-rovane-update_project_version.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <iterator>
#include <list>
#include <string_view>
#include <vector>

#include "base/zem-versions-version_io.hpp"
#include "kest/kest-versions-editting.hpp"
#include "kest/kest-versions-environment.hpp"
#include "projects/zem-rovane-next_version.hpp"
#include "projects/zem-rovane-project_lookups.hpp"
#include "runtime/calendar.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"

namespace Zem::Rovane {

bool Kest_Version_Checks::New_Specifications() {
   return Kest::Versions::Environment::Instance(specifications_, implementations_)
       .New_Specifications(context_);
}

bool Kest_Version_Checks::New_Implementations() {
   return Kest::Versions::Environment::Instance(specifications_, implementations_)
       .New_Implementations(context_);
}

std::int32_t Kest_Version_Checks::Update_Kest_Version() {
   return Kest::Versions::Environment::Update_Version();
}

namespace {

namespace Editting = Kest::Versions::Editting;
using Variant = Update_Variant_Enum;

const char* Image(bool flag) {
   return flag ? "TRUE" : "FALSE";
}

// A project's name or prefix, 8-bit text, in a line of the update on
// standard output.
std::string Shown_Name(std::string_view name) {
   return Runtime::Shown_Outside(Runtime::Shown_On_Enum::OUTPUT, name,
                                 Runtime::Reading_Enum::LATIN_1);
}

std::string Version_Image(const Project::Project_Record& project) {
   return Versions::Version_IO::Image(project.Version, '.');
}

// The edits of one update: the project's name and prefix, the record of the
// new version, and where the version lines are printed.
class Editor {
 public:
   Editor(Version_Update_Record& update, Project::Project_Record& new_project, std::string name,
          std::string prefix, std::string suffix)
       : update_(update),
         new_project_(new_project),
         name_(std::move(name)),
         prefix_(std::move(prefix)),
         suffix_(std::move(suffix)) {}

   // New_Project's version after one step with the flags as they stand,
   // announced by the version lines when With_Lines.
   void Step(bool with_lines) {
      if (with_lines) Runtime::Put_Line("Current version is : " + Version_Image(new_project_));
      new_project_.Version = Next_Version(new_project_.Version);
      if (with_lines) Runtime::Put_Line("version is updated :" + Version_Image(new_project_));
   }

   // Date and Version into the project's body file, then into each of Files.
   void Write_Date_And_Version(const Kest::Results::Spawn_Result_Type& files) {
      const std::string version = Version_Image(new_project_);
      Editting::Change_Body_Value(name_, prefix_, "Date", Date(), suffix_);
      Editting::Change_Body_Value(name_, prefix_, "Version", version, suffix_);
      if (files.Lines == nullptr) return;
      // The checks may refill the result; the names are the ones at hand now.
      const std::vector<std::u16string> names = *files.Lines;
      for (const auto& wide : names) {
         const std::string file = Runtime::Narrow(wide);
         Editting::Change_Value(file, "Date", Date(), update_.Clock);
         Editting::Change_Value(file, "Version", version, update_.Clock);
      }
   }

   const std::string& Name() const { return name_; }
   const std::string& Prefix() const { return prefix_; }

 private:
   std::string Date() const { return Runtime::Calendar::Image(update_.Timers.Now()); }

   Version_Update_Record& update_;
   Project::Project_Record& new_project_;
   std::string name_;
   std::string prefix_;
   std::string suffix_;
};

// Steps 4 (with a prefix): the version edits of the sources and of the
// versions package declaration.
void Edit_With_Prefix(Editor& editor, Version_Update_Record& update, Variant variant, bool s,
                      bool i) {
   const bool lines = variant != Variant::CONSOLE_COMMAND;
   Runtime::Put_Line("Project prefix : " + Editting::Shown_Name(editor.Name(), editor.Prefix()));
   Runtime::Put_Line("Project name : " + Shown_Name(editor.Name()));
   if (s) {
      editor.Step(lines);
      Runtime::Put_Line("-- Editting minor version...");
      editor.Write_Date_And_Version(update.Specifications_Result);
   }
   if (i) {
      editor.Step(lines);
      Runtime::Put_Line("-- Editting revision version...");
      editor.Write_Date_And_Version(update.Implementations_Result);
   }
   if (s || i) {
      editor.Step(lines);
      Runtime::Put_Line("-- Editting major version...");
      Editting::Change_Current_Major(editor.Name(), editor.Prefix());
      Editting::Change_Current_Minor(editor.Name(), editor.Prefix());
      Editting::Change_Current_Revision(editor.Name(), editor.Prefix());
   } else {
      editor.Step(variant == Variant::DETAILS_KEY);
      Runtime::Put_Line("-- Editting release version...");
      Editting::Change_Current_Release(editor.Name(), editor.Prefix());
   }
}

// Without a prefix: the same edits, the "-- Editting" lines placed
// differently, and when nothing changed the Kest version stepped in place
// of the project's in two of the variants.
void Edit_Without_Prefix(Editor& editor, Version_Update_Record& update, Variant variant, bool s,
                         bool i) {
   const bool lines = variant != Variant::CONSOLE_COMMAND;
   Runtime::Put_Line("Project name : " + Shown_Name(editor.Name()));
   if (s) {
      editor.Step(lines);
      editor.Write_Date_And_Version(update.Specifications_Result);
   }
   if (i) {
      editor.Step(lines);
      editor.Write_Date_And_Version(update.Implementations_Result);
   }
   if (s || i) {
      Runtime::Put_Line("-- Editting revision version...");
      Editting::Change_Current_Revision(editor.Name(), "");
      Runtime::Put_Line("-- Editting minor version...");
      Editting::Change_Current_Minor(editor.Name(), "");
      Runtime::Put_Line("-- Editting major version...");
      Editting::Change_Current_Major(editor.Name(), "");
      return;
   }
   if (variant == Variant::CONSOLE_KEY || variant == Variant::DETAILS_COMMAND) {
      if (update.Checks.Update_Kest_Version() != 0) throw Runtime::Program_Error();
   } else {
      editor.Step(variant == Variant::DETAILS_KEY);
   }
   Runtime::Put_Line("-- Editting release version...");
   Editting::Change_Current_Release(editor.Name(), "");
}

// Count + 1, the limit checked before anything changes.
void Number_On(Projects_Manager::Projects_List_Record& list) {
   if (list.Count >= Projects_Manager::Count_Last) throw Runtime::Constraint_Error();
   ++list.Count;
}

std::shared_ptr<Project::Project_Record> New_Project_Entry() {
   return std::make_shared<Project::Project_Record>(Project::Default_Project);
}

// Whether the directory of New_Project is there and reads as its version:
// the upgrade may have stopped before or after making it. Use_Error naming
// the directory when the system cannot tell whether it is there.
bool Directory_Holds(const Project::Project_Record& new_project, Runtime::Clock& clock) {
   const std::string directory =
       Project::Formed_Directory_Name(new_project.Name, new_project.Version);
   if (!Runtime::Files::Is_Directory(directory).Yes_Or_No()) return false;
   try {
      return Project::Load_Project(directory, clock)->Version == new_project.Version;
   } catch (const Runtime::Error&) {
      return false;
   }
}

// A new version's directory that is there already belongs to another
// version, or to something else of that name: the upgrade would refuse to
// copy into it, and a failure after the list's change would list it. The
// update stops here, the list and every file as they were: Use_Error
// "name: File exists" for any entry of the name (a link too, even one that
// leads nowhere), "name: reason" when the system cannot tell.
void Check_Not_There(const std::string& directory) {
   struct stat info {};
   const int error = Runtime::Files::Lstat_Of(directory, info);
   if (error == 0) throw Runtime::Use_Error(Runtime::Files::Error_Message(directory, EEXIST));
   if (!Runtime::Files::Is_Missing(error))
      throw Runtime::Use_Error(Runtime::Files::Error_Message(directory, error));
}

// After a failure from the list's change on: the list as it was before it,
// the new version before the trailing entry only when its directory holds
// it and is not listed yet, saved, so the file never names a directory that
// is missing, nor one twice.
void Put_Back(Version_Update_Record& update,
              const std::list<std::shared_ptr<Project::Project_Record>>& before, int count_before,
              const std::shared_ptr<Project::Project_Record>& new_project) {
   auto& list = update.Projects;
   list.Projects.clear();
   list.Count = count_before;
   // Every project but the last element, the trailing new-project entry.
   if (!before.empty()) list.Projects.assign(before.begin(), std::prev(before.end()));
   // A directory the system cannot tell about is not listed, and the update
   // fails with that error once the list is saved.
   std::exception_ptr could_not_tell;
   bool holds = false;
   if (count_before < Projects_Manager::Count_Last &&
       !Lists_Directory(list, Project::Directory_Name(*new_project))) {
      try {
         holds = Directory_Holds(*new_project, update.Clock);
      } catch (const Runtime::Use_Error&) {
         could_not_tell = std::current_exception();
      }
   }
   if (holds) {
      ++list.Count;
      new_project->Number = list.Count;
      list.Projects.push_back(new_project);
   }
   list.Projects.push_back(New_Project_Entry());
   Projects_Manager::Save_Projects_List(list, update.List_File);
   if (could_not_tell) std::rethrow_exception(could_not_tell);
}

}  // namespace

std::optional<Version_Update_Result> Update_Project_Version(Version_Update_Record& Update,
                                                            Update_Variant_Enum Variant) {
   if (Update.Current_Project == nullptr) throw Runtime::Constraint_Error();
   const auto& kest_project = Update.Akeste_Context.Context_Project;
   if (kest_project == nullptr || kest_project->Main_Name == nullptr) return std::nullopt;

   const std::shared_ptr<Project::Project_Record> current = Update.Current_Project;
   const std::string name = *kest_project->Main_Name;
   const bool with_prefix = kest_project->Library_Name != nullptr;
   const std::string prefix = with_prefix ? *kest_project->Library_Name : std::string();
   // The update's paths are made of the project's name and of its Kest
   // names, all read from its "Project.lst": one that would lead out of its
   // level refuses the update, as ADD refuses such a component.
   if (!Kest::Projects::Is_Plain_Name(current->Name) || !Kest::Projects::Is_Plain_Name(name) ||
       !Kest::Projects::Is_Plain_Name(prefix)) {
      return std::nullopt;
   }
   auto new_project = std::make_shared<Project::Project_Record>(*current);
   // The characters of the name past the prefix's length, not compared.
   const std::string suffix =
       with_prefix && name.size() > prefix.size() ? name.substr(prefix.size()) : std::string();

   Runtime::Put_Line("Update version...");
   Runtime::Put_Line("-- check for New Specifications...");
   const bool s = Update.Checks.New_Specifications();
   New_Specifications_Flag = s;
   if (Variant == Update_Variant_Enum::DETAILS_COMMAND)
      Runtime::Put_Line(std::string("New Description : ") + Image(s));
   Runtime::Put_Line("-- check for New Implementation...");
   const bool i = Update.Checks.New_Implementations();
   New_Implementations_Flag = i;
   if (Variant == Update_Variant_Enum::DETAILS_COMMAND)
      Runtime::Put_Line(std::string("New Implementation : ") + Image(i));
   Runtime::Put_Line("-- Version Update...");

   Editor editor(Update, *new_project, name, prefix, suffix);
   if (with_prefix) {
      Edit_With_Prefix(editor, Update, Variant, s, i);
   } else {
      Edit_Without_Prefix(editor, Update, Variant, s, i);
   }
   New_Specifications_Flag = false;
   New_Implementations_Flag = false;

   new_project->Directory = Project::Formed_Directory_Name(new_project->Name, new_project->Version);
   if (new_project->Directory != Project::Directory_Name(*current))
      Check_Not_There(new_project->Directory);
   auto& list = Update.Projects;
   const auto before = list.Projects;
   const int count_before = list.Count;
   // A version that names a directory already listed (the Kest version
   // stepped in place of the project's) is not listed a second time: the
   // file would name it twice, and archiving one line would leave the
   // other naming a directory that is gone.
   const bool listed = Lists_Directory(list, new_project->Directory);
   try {
      if (!listed) {
         Number_On(list);
         new_project->Number = list.Count;
      }
      if (!list.Projects.empty()) list.Projects.pop_back();
      if (!listed) list.Projects.push_back(new_project);
      Projects_Manager::Save_Projects_List(list, Update.List_File);

      const int status = Upgrade_Project(Project_Info_By_Number(list, current->Number),
                                         new_project->Version, Update.Timers, Update.Runner);
      if (status == 0) {
         list.Projects.clear();
         Projects_Manager::Load_Projects_List(list, Update.List_File, Update.Clock);
      }
      Number_On(list);
      list.Projects.push_back(New_Project_Entry());
      if (Variant == Update_Variant_Enum::CONSOLE_KEY)
         Projects_Manager::Save_Projects_List(list, Update.List_File);
   } catch (...) {
      Put_Back(Update, before, count_before, new_project);
      throw;
   }

   Version_Update_Result result;
   result.Upgraded_Project = new_project;
   {
      std::lock_guard lock(Update.Timers.Lock);
      const auto now = Update.Timers.Now();
      Project::Add_Elapsed_Time(*current, now);
      auto& timer = Update.Timers.Times[Logs::Pos(Logs::Log_Enum::PROJECT)];
      timer = Logs::Stop_Timer(timer, now);
      Logs::Update_Statistics(Update.Timers.Times, Update.Timers.Statistics);
   }
   result.Selected_Number = list.Projects.empty() ? 0 : list.Projects.front()->Number;
   Update.Current_Project = Project_By_Number(list, result.Selected_Number);
   return result;
}

}  // namespace Zem::Rovane
