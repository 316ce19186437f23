/*
 * Answers the manager's questions about typed words and listed projects, and edits lists and
 * components in place. Searches walk the list from the front, so the first match wins. The two
 * directory operations share one test, so what counts as listed is exactly what gets removed.
 */
#include "projects/zem-rovane-project_lookups.hpp"

#include <algorithm>

#include "runtime/errors.hpp"

namespace Zem::Rovane {

Manager_Command_Enum Command_Word(std::string_view Line) {
   // Without a blank, find gives npos and substr takes the whole line.
   std::string_view word = Line.substr(0, Line.find(' '));
   if (word.empty()) throw Runtime::Constraint_Error();
   return Value<Manager_Command_Enum>(word);
}

std::shared_ptr<Project::Project_Record> Project_By_Number(
    const Projects_Manager::Projects_List_Record& List, int Number) {
   for (const auto& project : List.Projects) {
      if (project->Number == Number) return project;
   }
   return nullptr;
}

Project::Project_Info_Record Project_Info_By_Number(
    const Projects_Manager::Projects_List_Record& List, int Number) {
   auto project = Project_By_Number(List, Number);
   // The casts give both branches one type; the result is a copy, so changing it leaves the
   // project alone.
   return project ? static_cast<const Project::Project_Info_Record&>(*project)
                  : static_cast<const Project::Project_Info_Record&>(Project::Default_Project);
}

namespace {
bool Names_Directory(const Project::Project_Record& project, std::string_view directory) {
   // The new-project entry has an empty name, which keeps it from matching or being removed.
   return !project.Name.empty() && Project::Directory_Name(project) == directory;
}
}  // namespace

bool Lists_Directory(const Projects_Manager::Projects_List_Record& List,
                     std::string_view Directory) {
   return std::any_of(List.Projects.begin(), List.Projects.end(),
                      [&](const auto& project) { return Names_Directory(*project, Directory); });
}

void Remove_Directory(Projects_Manager::Projects_List_Record& List, std::string_view Directory) {
   List.Projects.remove_if(
       [&](const auto& project) { return Names_Directory(*project, Directory); });
}

void Delete_Component(Project::Project_Record& Project, int Line) {
   // Keeps Last from going below 0.
   if (Project.Last == 0) throw Runtime::Constraint_Error();
   for (int slot = Line; slot < Project.Last; ++slot) {
      Project::Component_Record next = Project.Components.Item(slot + 1);
      Project.Components.Change(slot) = std::move(next);
   }
   Project.Components.Reset(Project.Last);
   --Project.Last;
}

std::optional<Language_Enum> Language_Of(const char* Lang) {
   // The null test must come before the view is built, since that reads the string.
   if (Lang == nullptr) return std::nullopt;
   const std::string_view text(Lang);
   if (text.size() < 2) return std::nullopt;
   try {
      return Value<Language_Enum>(text.substr(0, 2));
   } catch (const Runtime::Constraint_Error&) {
      return std::nullopt;
   }
}

}  // namespace Zem::Rovane
