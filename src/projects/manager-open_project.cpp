// Opening a project of the projects list in its details or console view,
// with the scan of its sources and the moment its changes count from; and
// moving a project into "Archives".

#include <iterator>
#include <mutex>
#include <string>

#include "base/zem-logs.hpp"
#include "kest/kest-parameters.hpp"
#include "kest/kest-projects.hpp"
#include "kest/kest-versions-environment.hpp"
#include "projects/manager-process.hpp"
#include "projects/zem-projects_manager.hpp"
#include "runtime/calendar.hpp"
#include "runtime/errors.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

Zem::Rovane::Project_Form_Record Manager_Process::Default_Details_Form() const {
   const auto& w = vars_.Windows;
   return Zem::Rovane::Default_Project_Form(w.Details_Abstract_Window, w.Details_Name_Window,
                                            w.Details_Version_Window, w.Details_Author_Window,
                                            w.Command_Window);
}

// A directory without "Project.lst" gives no main unit, and a version
// update could not name the project's sources: the bell, and nothing is
// opened.
void Manager_Process::Open_Project(Manager_State_Enum view) {
   auto& selection = vars_.Selection;
   auto project = Zem::Rovane::Project_By_Number(State.Projects, selection.Selected_Number);
   if (!project) {
      selection.Current_Project = nullptr;
      return;
   }
   if (!State.Kest_Projects || !vars_.Kest_Context || !vars_.Akeste_Context) {
      throw Runtime::Constraint_Error();
   }
   auto sources = vars_.Akeste_Context->Owner().New_Project(true);
   Kest::Projects::Read_Project_Sources(*sources, Zem::Project::Directory_Name(*project));
   if (!sources->Main_Name) {
      Zem::ANSI::Console::Bell();
      return;
   }
   selection.Current_Project = project;
   Kest::Parameters::Assign(vars_.Kest_Context->Parameters, State.Kest_Projects->Parameters());
   vars_.Akeste_Context->Context_Project = std::move(sources);
   // Changes count from now: the moment is stored, then stored again from
   // a second reading of the clock, which stands.
   Kest::Versions::Environment::Set_Start_Date(Runtime::Calendar::Clock::now());
   Kest::Versions::Environment::Set_Start_Date(Runtime::Calendar::Clock::now());
   {
      std::lock_guard lock(State.Logs_Lock);
      auto& timer = State.Times[Zem::Logs::Pos(Zem::Logs::Log_Enum::PROJECT)];
      timer = Zem::Logs::Start_Timer(timer);
   }
   Zem::Project::Set_Start_Time(*project, Runtime::Calendar::Clock::now());
   vars_.Details_Form = Default_Details_Form();
   if (view == Manager_State_Enum::PROJECT_DETAILS) {
      Zem::Rovane::Fill_Project_Form(vars_.Details_Form, *project);
   } else {
      vars_.Selected_Component = 0;
      vars_.Components_Top = 0;
   }
   vars_.State = view;
}

// The project, its directory and the list element removed are all those
// under the cursor, so the directory moved is always the one whose entry
// leaves the list; any other entry naming that directory leaves with it,
// since it would name a directory that is gone and stop the next start. A
// move that fails rings the bell and changes neither list.
void Manager_Process::Archive_Project() {
   auto& selection = vars_.Selection;
   auto& archives = State.Archives;
   if (archives.Count >= Zem::Projects_Manager::Count_Last || !selection.Projects_Cursor) return;
   const Zem::Rovane::List_Cursor element = *selection.Projects_Cursor;
   const auto project = *element;
   if (!project || project->Number == 0) return;
   if (archives.Projects.empty()) {
      selection.Archives_Cursor.reset();
   } else {
      selection.Archives_Cursor = std::prev(archives.Projects.end());
      selection.Selected_Archive = archives.Projects.back() ? archives.Projects.back()->Number : 0;
   }
   if (project->Name.empty()) return;

   const std::string directory = Zem::Project::Directory_Name(*project);
   if (!Move_Directory(directory, "Archives/" + directory)) return;
   ++archives.Count;
   project->Number = archives.Count;
   archives.Projects.push_back(project);
   State.Projects.Projects.erase(element);
   Zem::Rovane::Remove_Directory(State.Projects, directory);
   Select_First_Project();
   Zem::Projects_Manager::Save_Archives_List(archives, "Archives/Projects.lst");
   Zem::Projects_Manager::Save_Projects_List(State.Projects, "Projects.lst");
}

}  // namespace Brackmoor
