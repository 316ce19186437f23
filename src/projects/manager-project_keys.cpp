// The keys of one project's two views, its details and its console: the
// command line and its commands (ADD, REMOVE, MAKE, UPGRADE), the builds,
// the editing of a component in the editor, the version update, and
// leaving the view.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kest/kest-projects.hpp"
#include "projects/manager-process.hpp"
#include "projects/zem-rovane-read_text_file.hpp"
#include "projects/zem-rovane-update_project_version.hpp"
#include "projects/zem-rovane-write_project_list.hpp"
#include "runtime/calendar.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/typed-key.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/workbench-state.hpp"
#include "workbench/zem-rovane-command_status.hpp"

namespace Brackmoor {

namespace {

using namespace Manager_Keys;
using Zem::Rovane::Manager_Command_Enum;

// Where the builds and the editor put their output and errors, in the
// directory they run in.
constexpr std::string_view Output_File = "zem-spawn.stdout";

// The columns, from 1, where the arguments of ADD, MAKE and REMOVE begin:
// just after the word and one blank, which is not looked at.
constexpr std::size_t Add_Column = 5;
constexpr std::size_t Make_Column = 6;
constexpr std::size_t Remove_Column = 8;
// MAKE alone, and with the one blank after it.
constexpr std::size_t Make_Alone = 4;
constexpr std::size_t Make_And_Blank = 5;

// A build needs make: Use_Error with the system's reason when the start
// could not tell whether it is on PATH, Constraint_Error when it is not.
void Check_Make_Found(const Manager_Variables& vars) {
   if (!vars.Make_Lookup_Error.empty()) throw Runtime::Use_Error(vars.Make_Lookup_Error);
   if (!vars.Make_Program) throw Runtime::Constraint_Error("make: not found on PATH");
}

std::string Argument(const std::string& text, std::size_t column) {
   return text.size() >= column ? text.substr(column - 1) : std::string();
}

// REMOVE's line number: the value of an integer literal of the program's
// text forms, blanks around it allowed, 0 or more and within an int.
// Constraint_Error otherwise.
int Line_Number(std::string_view text) {
   const std::int64_t number = Runtime::Integer_Value(text);
   if (number < 0 || number > std::numeric_limits<int>::max()) throw Runtime::Constraint_Error();
   return static_cast<int>(number);
}

Zem::Project::Project_Record& Opened(const Manager_Variables& vars) {
   if (!vars.Selection.Current_Project) throw Runtime::Constraint_Error();
   return *vars.Selection.Current_Project;
}

void Blank_Command_Line(Manager_Variables& vars) {
   vars.Command_Line.assign(Command_Line_Last, u' ');
   vars.Command_Length = 0;
}

// A printable key is typed at the end of the line, a bell past its last
// column; Backspace takes the last one back. Whether the key was one of
// those.
bool Edit_Command_Line(Manager_Variables& vars, char32_t key) {
   if (!Runtime::Is_Control(key)) {
      Terminal::Type_Key(vars.Command_Line, vars.Command_Length, key,
                         static_cast<std::size_t>(Command_Line_Last));
      return true;
   }
   return key == Backspace && Runtime::Erase_Character(vars.Command_Line, vars.Command_Length);
}

// The mode shown beside the manager draws itself again over what the
// editor left on the screen; the shell, the menu and the quit question
// have nothing of their own to draw there.
void Wake_Side_Mode(App_Record& state) {
   const Mode_Access side = state.Side_Mode.load();
   if (!side || !side->Proc) return;
   using enum Zem::Mode_Enum;
   if (side->Kind == NONE || side->Kind == MANAGER || side->Kind == MENU || side->Kind == QUIT) {
      return;
   }
   side->Proc->Wake_Up(state.Columns / 2);
}

}  // namespace

void Manager_Process::Project_Console_Key(char32_t key) {
   if (Edit_Command_Line(vars_, key)) return;
   switch (key) {
      case Backspace:
         Leave_Project_View();
         break;
      case Ctrl_R: {
         auto& project = Opened(vars_);
         vars_.State = Manager_State_Enum::PROJECT_DETAILS;
         Zem::Rovane::Fill_Project_Form(vars_.Details_Form, project);
         Zem::Project::Add_Elapsed_Time(project, Runtime::Calendar::Clock::now());
         break;
      }
      case Ctrl_U:
         Update_Version(false);
         break;
      case Enter:
         if (vars_.Command_Length == 0) {
            Edit_Selected_Component();
         } else {
            Run_Project_Command();
         }
         break;
      default:
         break;
   }
}

void Manager_Process::Project_Details_Key(char32_t key) {
   if (Edit_Command_Line(vars_, key)) return;
   switch (key) {
      case Backspace:
         Zem::ANSI::Console::Bell();
         break;
      case Ctrl_R:
         Zem::Project::Add_Elapsed_Time(Opened(vars_), Runtime::Calendar::Clock::now());
         Leave_Project_View();
         break;
      case Ctrl_U:
         Update_Version(false);
         break;
      case Enter:
         Run_Project_Command();
         break;
      default:
         break;
   }
}

// The command line stays as it is for the next opening.
void Manager_Process::Leave_Project_View() {
   Fold_Project_Timer();
   vars_.State = Manager_State_Enum::PROJECTS_VIEW;
}

// A line that names no command is left as it is; a failing ADD leaves it
// too, a failing REMOVE blanks it.
void Manager_Process::Run_Project_Command() {
   const std::string text =
       Runtime::Narrow(std::u16string_view(vars_.Command_Line)
                           .substr(0, static_cast<std::size_t>(vars_.Command_Length)));
   Manager_Command_Enum word{};
   try {
      word = Zem::Rovane::Command_Word(text);
   } catch (const Runtime::Constraint_Error&) {
      return;
   }
   switch (word) {
      case Manager_Command_Enum::ADD: {
         const std::string name = Argument(text, Add_Column);
         // A name that would lead out of the project's directory is refused.
         if (name.empty() || !Kest::Projects::Is_Plain_Name(name)) {
            Zem::ANSI::Console::Bell();
            break;
         }
         try {
            auto& project = Opened(vars_);
            Zem::Project::Add_Component(project, name);
            Zem::Rovane::Write_Project_List(project);
         } catch (const std::exception&) {
            return;
         }
         break;
      }
      case Manager_Command_Enum::REMOVE:
         try {
            auto& project = Opened(vars_);
            const int line = Line_Number(Argument(text, Remove_Column));
            if (line != 0) Zem::Rovane::Delete_Component(project, line);
            Zem::Rovane::Write_Project_List(project);
         } catch (const std::exception&) {
            // Only the line is blanked.
         }
         break;
      case Manager_Command_Enum::MAKE:
         if (!Build(text)) return;
         break;
      case Manager_Command_Enum::UPGRADE:
         // The update blanks the line itself when it completes.
         Update_Version(true);
         return;
      case Manager_Command_Enum::NONE:
      case Manager_Command_Enum::QUIT:
      case Manager_Command_Enum::HELP:
         break;
   }
   Blank_Command_Line(vars_);
}

// MAKE alone builds in the workbench's directory: from the console with
// the output read into the output page, from the details through the
// system shell on the terminal. With arguments (in the details also with
// none after the blank) make runs in the project's directory, the
// workbench's own staying where it is. Whether the line is then blanked:
// not after a failure the view passes over in silence.
bool Manager_Process::Build(const std::string& text) {
   const bool console = vars_.State == Manager_State_Enum::PROJECT_CONSOLE;
   const std::string output(Output_File);
   if (text.size() <= Make_Alone) {
      if (!console) {
         Zem::Rovane::Command_Status = runner_->Run_Command_Line("make");
         return true;
      }
      try {
         vars_.Make_Arguments.clear();
         Check_Make_Found(vars_);
         runner_->Run_To_File(*vars_.Make_Program, {"make"}, std::nullopt, output);
         vars_.Output_Line_Count = Zem::Rovane::Read_Text_File(vars_.Output_Text, output);
      } catch (const std::exception&) {
         return false;
      }
      return true;
   }
   if (text.size() == Make_And_Blank && console) return true;
   try {
      const std::string directory = Zem::Project::Directory_Name(Opened(vars_));
      // A directory the system cannot tell is there fails with its reason.
      if (!Runtime::Files::Is_Directory(directory).Yes_Or_No()) {
         throw Runtime::Use_Error(Runtime::Quoting(directory, "no such directory"));
      }
      vars_.Make_Arguments = Runtime::Split_Argument_String(Argument(text, Make_Column));
      Check_Make_Found(vars_);
      std::vector<std::string> arguments{"make"};
      arguments.insert(arguments.end(), vars_.Make_Arguments.begin(), vars_.Make_Arguments.end());
      const std::string file = directory + "/" + output;
      runner_->Run_To_File(*vars_.Make_Program, arguments, directory, file);
      vars_.Output_Line_Count = Zem::Rovane::Read_Text_File(vars_.Output_Text, file);
   } catch (const Runtime::Name_Error&) {
      if (!console) return false;
      Runtime::Put_Line("name error");
   } catch (const Runtime::Constraint_Error&) {
      if (!console) return false;
      Runtime::Put_Line("constraint error");
   } catch (const std::exception&) {
      if (!console) return false;
      Runtime::Put_Line("others error");
   }
   return true;
}

// The component's directory in the project's sources is one argument of
// the editor, whatever blanks its name holds. A selection left past the
// last component by REMOVE names no component: Constraint_Error, nothing
// run. A project or component name that would lead out of its level rings
// the bell and runs nothing.
void Manager_Process::Edit_Selected_Component() {
   if (vars_.Selected_Component <= 0) return;
   const auto& project = Opened(vars_);
   const auto& component = project.Components.Item(vars_.Selected_Component).Name;
   if (!component) throw Runtime::Constraint_Error();
   if (!Kest::Projects::Is_Plain_Name(project.Name) || !Kest::Projects::Is_Plain_Name(*component)) {
      Zem::ANSI::Console::Bell();
      return;
   }
   std::string path =
       Zem::Project::Directory_Name(project) + "/" + project.Name + "/" + *component + "/";
   if (path.front() == '-') path.insert(0, "./");
   vars_.Make_Arguments = {path};
   const auto editor = runner_->Find_Program("emacs");
   if (!editor) {
      Zem::ANSI::Console::Bell();
      return;
   }
   const std::string output(Output_File);
   Zem::Rovane::Command_Status =
       runner_->Run_To_File(*editor, {"emacs", path}, std::nullopt, output);
   Runtime::Put("\x1b[;H\x1b[2J");
   Wake_Side_Mode(State);
   vars_.Output_Line_Count = Zem::Rovane::Read_Text_File(vars_.Output_Text, output);
}

namespace {
// The line that ends a failed update of Ctrl-U, under the update's own:
// "update error: " and what failed, as "p.adb.tmp: File exists", each text
// from outside in it shown as such.
void Say_Update_Failure(const std::exception_ptr& failure) {
   std::string line = "update error: ";
   try {
      std::rethrow_exception(failure);
   } catch (const Runtime::Error& error) {
      line += Runtime::Shown_Message(Runtime::Shown_On_Enum::OUTPUT, error);
   } catch (const std::exception& error) {
      line += Runtime::Shown_Outside(Runtime::Shown_On_Enum::OUTPUT, error.what());
   }
   Runtime::Put_Line(line);
}
}  // namespace

// Ctrl-U, or UPGRADE typed: the update of the view's variant. Nothing but
// the bell when the project cannot be updated (no name read from its
// "Project.lst"). A failure of UPGRADE ends it in silence, the view and the
// line as they were; one of Ctrl-U is said on a line of its own, then goes
// on to the request's end.
void Manager_Process::Update_Version(bool by_command) {
   using Variant = Zem::Rovane::Update_Variant_Enum;
   const bool console = vars_.State == Manager_State_Enum::PROJECT_CONSOLE;
   const Variant variant = console ? (by_command ? Variant::CONSOLE_COMMAND : Variant::CONSOLE_KEY)
                                   : (by_command ? Variant::DETAILS_COMMAND : Variant::DETAILS_KEY);
   if (!vars_.Akeste_Context || !State.Specifications_Result || !State.Implementations_Result) {
      Zem::ANSI::Console::Bell();
      return;
   }
   Zem::Rovane::Kest_Version_Checks checks(*vars_.Akeste_Context, *State.Specifications_Result,
                                           *State.Implementations_Result);
   Zem::Rovane::Activity_Timers timers{State.Logs_Lock, State.Times, State.Logs};
   Zem::Rovane::Version_Update_Record update{State.Projects,
                                             vars_.Selection.Current_Project,
                                             *vars_.Akeste_Context,
                                             checks,
                                             *State.Specifications_Result,
                                             *State.Implementations_Result,
                                             timers,
                                             *runner_};
   std::optional<Zem::Rovane::Version_Update_Result> result;
   // The update's lines are written in the terminal's own rendition, not in
   // the colour the view left: a project's name in them that ends its own
   // colour then leaves the lines after it as they are.
   Zem::ANSI::Console::Set_Text_Attribute(
       Zem::ANSI::Console::Text_Attribute_Enum::DEFAULT_TEXT_ATTRIBUTES);
   try {
      result = Zem::Rovane::Update_Project_Version(update, variant);
   } catch (const std::exception&) {
      // A failure once the list was changed leaves it rebuilt with the same
      // projects: the cursor finds the open one again.
      auto& selection = vars_.Selection;
      auto& projects = State.Projects.Projects;
      const auto at = std::find(projects.begin(), projects.end(), selection.Current_Project);
      if (at != projects.end()) {
         selection.Projects_Cursor = at;
      } else {
         selection.Projects_Cursor.reset();
      }
      if (by_command) return;
      Say_Update_Failure(std::current_exception());
      throw;
   }
   if (!result) {
      Zem::ANSI::Console::Bell();
      return;
   }
   vars_.Upgraded_Project = result->Upgraded_Project;
   Select_First_Project();
   vars_.State = Manager_State_Enum::PROJECTS_VIEW;
   if (by_command) Blank_Command_Line(vars_);
}

}  // namespace Brackmoor
