// The projects view's keys, the archives view, and the moving of an
// archived project back into the projects list.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "base/zem-logs.hpp"
#include "projects/manager-process.hpp"
#include "projects/zem-projects_manager.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/processes.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/workbench-state.hpp"
#include "workbench/zem-rovane-command_status.hpp"

namespace Brackmoor {

namespace {

using namespace Manager_Keys;

int Number_At(const Zem::Rovane::List_Cursor& cursor) {
   return *cursor ? (*cursor)->Number : 0;
}

}  // namespace

// Moves the directory From to To, which must not exist yet, without a
// shell: a rename, or "mv" into To's directory when From lies on another
// file system. The status, 0 when it moved, else mv's own or 1, goes to
// Command_Status; a failed move rings the bell. Whether it moved.
bool Manager_Process::Move_Directory(const std::string& from, const std::string& to) {
   auto move = [&]() -> int {
      struct stat ignored {};
      // Only a name the system says is not there is moved to: a rename
      // would replace an empty directory that a failed question hid.
      const int error = Runtime::Files::Lstat_Of(to, ignored);
      if (!Runtime::Files::Is_Missing(error)) return 1;
      if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
      if (errno != EXDEV) return 1;
      // A "mv" the system cannot tell is there fails the move as one that
      // is not there does: nothing moved, the lists as they were.
      std::optional<std::string> mv;
      try {
         mv = Runtime::Processes::Find_On_Path_From_Work("mv");
      } catch (const Runtime::Use_Error&) {
         return 1;
      }
      if (!mv) return 1;
      const auto slash = to.rfind('/');
      const std::string into = slash == std::string::npos ? "." : to.substr(0, slash + 1);
      // A move cut short would leave the project half in each place.
      Runtime::Processes::Spawn_Options options;
      options.Ending = Runtime::Processes::At_Ending::WAITED;
      return Runtime::Processes::Run_And_Wait(*mv, {"mv", "--", from, into}, options);
   };
   const int status = move();
   Zem::Rovane::Command_Status = status;
   if (status == 0) return true;
   Zem::ANSI::Console::Bell();
   return false;
}

void Manager_Process::Projects_List_Key(char32_t key) {
   auto& selection = vars_.Selection;
   if (key == Backspace) {
      Archive_Project();
      return;
   }
   if (key != Tab && key != Enter) return;
   if (!selection.Projects_Cursor) return;
   selection.Selected_Number = Number_At(*selection.Projects_Cursor);
   if (selection.Selected_Number != 0) {
      Open_Project(key == Tab ? Manager_State_Enum::PROJECT_CONSOLE
                              : Manager_State_Enum::PROJECT_DETAILS);
      return;
   }
   if (key == Tab) {
      Select_First_Archive();
      vars_.State = Manager_State_Enum::ARCHIVES_VIEW;
      return;
   }
   const auto& w = vars_.Windows;
   vars_.New_Project_Form = Zem::Rovane::Default_Project_Form(
       w.Form_Abstract_Window, w.Form_Name_Window, w.Form_Version_Window, w.Form_Author_Window,
       w.Form_Library_Window);
   vars_.New_Project =
       std::make_shared<Zem::Project::Project_Record>(Zem::Project::Project_Components);
   vars_.State = Manager_State_Enum::NEW_PROJECT_FORM;
}

void Manager_Process::Archives_Key(char32_t key) {
   if (key == Tab) {
      if (vars_.Selection.Archives_Cursor && !State.Archives.Projects.empty()) {
         const int number = Number_At(*vars_.Selection.Archives_Cursor);
         Runtime::Put_Line("Arch_Num : " + Runtime::Integer_Image(number));
         Unarchive(number);
      }
      Select_First_Archive();
      Back_To_Projects_View();
   } else if (key == Backspace || key == Ctrl_R) {
      Back_To_Projects_View();
   } else if (!Too_Small()) {
      Draw_Archives_List();
   }
}

void Manager_Process::Unarchive(int number) {
   if (State.Projects.Count > Zem::Projects_Manager::Count_Last - 1 || number == 0) return;
   vars_.List_Top = 0;
   vars_.List_Row = 0;
   const bool moved = Move_Archive_Back(number);
   // The page starts again at the top, and the cursor with it.
   Select_First_Project();
   if (!moved) return;
   Zem::Projects_Manager::Save_Archives_List(State.Archives, "Archives/Projects.lst");
   Zem::Projects_Manager::Save_Projects_List(State.Projects, "Projects.lst");
}

bool Manager_Process::Move_Archive_Back(int number) {
   auto project = Zem::Rovane::Project_By_Number(State.Archives, number);
   if (!project || project->Name.empty()) return false;
   const std::string directory = Zem::Project::Directory_Name(*project);
   if (!Move_Directory("Archives/" + directory, directory)) return false;
   auto& projects = State.Projects;
   project->Number = projects.Count + 1;
   ++projects.Count;
   projects.Projects.push_front(project);
   // Every archive entry naming the directory goes: it is no longer there.
   Zem::Rovane::Remove_Directory(State.Archives, directory);
   Select_First_Archive();
   return true;
}

void Manager_Process::Select_First_Project() {
   auto& selection = vars_.Selection;
   auto& list = State.Projects;
   vars_.List_Top = 0;
   vars_.List_Row = 0;
   if (list.Projects.empty()) {
      selection.Projects_Cursor.reset();
      selection.Selected_Number = 0;
      selection.Current_Project = nullptr;
      return;
   }
   selection.Projects_Cursor = list.Projects.begin();
   selection.Selected_Number = Number_At(list.Projects.begin());
   selection.Current_Project = Zem::Rovane::Project_By_Number(list, selection.Selected_Number);
}

// The archive drawn bold is always the one the cursor stands on.
void Manager_Process::Select_First_Archive() {
   auto& selection = vars_.Selection;
   auto& list = State.Archives;
   vars_.Archives_Top = 0;
   vars_.Archives_Row = 0;
   if (list.Projects.empty()) {
      selection.Archives_Cursor.reset();
      return;
   }
   selection.Archives_Cursor = list.Projects.begin();
   selection.Selected_Archive = Number_At(list.Projects.begin());
}

void Manager_Process::Back_To_Projects_View() {
   Fold_Project_Timer();
   vars_.State = Manager_State_Enum::PROJECTS_VIEW;
   Redraw(Redraw_Cause::KEY);
}

void Manager_Process::Fold_Project_Timer() {
   std::lock_guard lock(State.Logs_Lock);
   auto& timer = State.Times[Zem::Logs::Pos(Zem::Logs::Log_Enum::PROJECT)];
   timer = Zem::Logs::Stop_Timer(timer);
   Zem::Logs::Update_Statistics(State.Times, State.Logs);
}

}  // namespace Brackmoor
