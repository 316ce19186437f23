#include "workbench/menu-process.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/processes.hpp"
#include "runtime/terminal-mode.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/window-text.hpp"
#include "workbench/workbench-state.hpp"

namespace Zem::Rovane {

namespace {

using ANSI::Console::Color_Enum;

constexpr long Text_Width = 48;

// A title or an entry in Text_Width display columns: cut there as the
// fitting cuts a data text, or filled with blanks. An entry (a project's
// directory name, from its file) is ended as a data text is, so that the
// blanks after it are drawn as after plain data.
std::u16string Padded(std::u16string_view text) {
   std::u16string entry;
   ANSI::Windows::Append_Data_Text(entry, text);
   std::u16string scratch;
   std::u16string padded(ANSI::Windows::Fitted_Text(entry, Text_Width, scratch));
   padded.append(static_cast<std::size_t>(Text_Width - ANSI::Windows::Columns_Shown(padded)), u' ');
   return padded;
}

void Draw_Menu_Page(const Windows::Window_Record& window, std::u16string_view title,
                    const std::vector<std::u16string>& lines, int selected) {
   window.Draw();
   const int column = std::max(1, window.Windows().Columns() / 4 - 8);
   Brackmoor::Put_Fitted_Text(window, 3, column, Color_Enum::WHITE, Padded(title));
   // Line k of the page goes on window line 5 + 2k, which must lie inside
   // the frame; a window too low for every line shows them a windowful at a time.
   const int count = static_cast<int>(lines.size());
   const int rows = std::max(0, (window.Metrics.Height - 7) / 2);
   if (rows == 0) return;
   const int first = count <= rows ? 1 : (std::max(selected, 1) - 1) / rows * rows + 1;
   const int last = std::min(count, first + rows - 1);
   for (int k = first; k <= last; ++k) {
      const int line = 5 + 2 * (k - first + 1);
      const std::u16string text = Padded(lines[static_cast<std::size_t>(k - 1)]);
      if (k == selected) {
         const Runtime::Output_Hold hold;  // the bold text with its reset
         Brackmoor::Put_Fitted_Text(window, line, column, Color_Enum::WHITE, text, true);
         Runtime::Put(Esc_Normal);
      } else {
         Brackmoor::Put_Fitted_Text(window, line, column, Color_Enum::WHITE, text);
      }
   }
}

}  // namespace

void Draw_Main_Menu(const Windows::Window_Record& Window, int Selected) {
   std::vector<std::u16string> lines;
   for (const std::string& title : Brackmoor::Mode_Titles) lines.push_back(Runtime::Widen(title));
   Draw_Menu_Page(Window, u"Main menu", lines, Selected);
}

void Draw_Projects_Menu(const Windows::Window_Record& Window, int Selected,
                        const std::vector<std::string>& Entries) {
   // An entry is a project's name, "-" and its version, 8-bit text from the
   // projects' file: a colour the name switches on ends before the version,
   // and one of the version's ends with it.
   std::vector<std::u16string> lines;
   for (const std::string& entry : Entries) {
      const std::u16string text = Runtime::Widen(entry);
      const std::size_t dash = std::min(text.rfind(u'-'), text.size());
      std::u16string line;
      ANSI::Windows::Append_Data_Text(line, std::u16string_view(text).substr(0, dash));
      ANSI::Windows::Append_Data_Text(line, std::u16string_view(text).substr(dash));
      lines.push_back(std::move(line));
   }
   Draw_Menu_Page(Window, u"Projects menu", lines, Selected);
}

}  // namespace Zem::Rovane

namespace Brackmoor {

namespace {

using Zem::Mode_Enum;

constexpr int Main_Menu_Lines = static_cast<int>(Mode_Titles.size());
constexpr int Menu_Line = static_cast<int>(Zem::Pos(Mode_Enum::MENU)) + 1;

}  // namespace

void Run_Project_Program(const std::string& directory, const std::string& program,
                         const Runtime::Argument_List& arguments) {
   // Checked here, so that nothing is started and nothing said for a project
   // whose directory or program is missing. Where the system cannot tell,
   // the run fails with Use_Error naming the path and the system's reason.
   if (!Runtime::Files::Is_Directory(directory).Yes_Or_No()) return;
   const std::string path = directory + "/" + program;
   if (!Runtime::Processes::Is_Executable_File(path).Yes_Or_No()) return;
   Runtime::Processes::Spawn_Options options;
   options.Directory = directory;
   options.Report_Failure = false;  // a program that cannot start leaves nothing on the screen
   Runtime::Processes::Run_And_Wait(program, arguments, options);
}

Menu_Process::Menu_Process(All_Mode& owner, App_Record& state, Menu_Platform platform)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, true),
      platform_(std::move(platform)),
      window_(state.Windows) {
   if (!platform_.Saved_Terminal_Mode) {
      platform_.Saved_Terminal_Mode = Runtime::Terminal_Mode::Restore;
   }
   if (!platform_.Workbench_Terminal_Mode) {
      platform_.Workbench_Terminal_Mode = Runtime::Terminal_Mode::Enter_Raw;
   }
   if (!platform_.Run_Program) platform_.Run_Program = Run_Project_Program;
   try {
      window_.Initialize(1, 1, state.Lines, state.Columns / 2, Zem::ANSI::Console::Color_Enum::BLUE,
                         Zem::ANSI::Console::Color_Enum::WHITE);
      window_ready_ = true;
   } catch (const Runtime::Constraint_Error&) {
      // A terminal under 2 lines or 10 columns holds no window: the menu
      // still works, unseen.
   }
}

void Menu_Process::Draw_Page() const {
   if (!window_ready_) return;
   if (showing_projects_) {
      Zem::Rovane::Draw_Projects_Menu(window_, selected_, project_entries_);
   } else {
      Zem::Rovane::Draw_Main_Menu(window_, selected_);
   }
}

void Menu_Process::On_Wake_Up(int /*column*/, bool /*was_active*/) {
   showing_projects_ = false;
   selected_ = 1;
   Draw_Page();
   Rebuild_Project_Entries();
}

// Every project but the list's last element, the entry for a new project
// that start-up appends.
void Menu_Process::Rebuild_Project_Entries() {
   project_entries_.resize(1);
   if (!State.Project_Entries) return;
   std::vector<std::string> projects = State.Project_Entries();
   if (projects.empty()) return;
   project_entries_.insert(project_entries_.end(), projects.begin(), std::prev(projects.end()));
}

void Menu_Process::On_Handle_Key(char32_t key) {
   if (key == u'\n') {
      if (!showing_projects_) {
         if (selected_ == 1) {
            showing_projects_ = true;
            Draw_Page();
         } else if (selected_ != Menu_Line) {
            const auto chosen = Zem::Val<Mode_Enum>(static_cast<std::size_t>(selected_ - 1));
            State.Side_Mode = State.Current_Mode.load();
            State.Current_Mode = State.Modes[Zem::Pos(chosen)];
            State.Selected_Mode = chosen;
         }
      } else if (selected_ == 1) {
         showing_projects_ = false;
         Draw_Page();
      } else {
         Run_Project(project_entries_[static_cast<std::size_t>(selected_ - 1)]);
         Draw_Page();
      }
   }
   Release_Caller();
   // The chosen mode takes the next key, which the console forwards to it as
   // soon as it is awake.
   Mode_Access current = State.Current_Mode.load();
   if (current && current != &Owner) current->Proc->Wake_Up(0);
}

void Menu_Process::On_Line_Up() {
   if (selected_ > 1) --selected_;
   Release_Caller();
   Draw_Page();
}

void Menu_Process::On_Line_Down() {
   if (selected_ < (showing_projects_ ? Entry_Count() : Main_Menu_Lines)) ++selected_;
   Release_Caller();
   Draw_Page();
}

void Menu_Process::Run_Project(const std::string& entry) {
   const std::size_t dash = std::min(entry.rfind('-'), entry.size());
   const std::string name = entry.substr(0, dash);
   const std::string program = "bin/" + name;
   // The entry comes from the projects' file, a name of 8-bit characters:
   // the name and the version after it are shown as data texts are, each
   // ending its own colour, and so is the name again in the program's path.
   // The line is written on standard output: to a file or a pipe as it is.
   Runtime::Put("\nProgram name : " + State.Shown_Project_Entry(entry) + "/bin/" +
                Runtime::Shown_Outside(Runtime::Shown_On_Enum::OUTPUT, name,
                                       Runtime::Reading_Enum::LATIN_1) +
                "\nArguments :");
   // From the argument line to the end of the program, Ctrl-C belongs to
   // the program, not to the workbench.
   Runtime::Processes::Interrupts_Ignored interrupts_ignored;
   platform_.Saved_Terminal_Mode();
   try {
      Runtime::Argument_List arguments = Runtime::Split_Argument_String(Read_Argument_Line());
      arguments.insert(arguments.begin(), program);
      platform_.Run_Program(entry, program, arguments);
   } catch (const Runtime::Use_Error& error) {
      // The system could not tell whether the project's directory or
      // program is there: that is said, with its reason, for the user
      // would otherwise take it for a project with no program.
      Runtime::Put("\n" + Runtime::Shown_Message(Runtime::Shown_On_Enum::OUTPUT, error) + "\n");
   } catch (const Runtime::Device_Error&) {
      // The keyboard failed: no program runs, and the failure goes on to
      // the key loop, which ends the workbench.
      platform_.Workbench_Terminal_Mode();
      throw;
   } catch (const std::exception&) {
      // Standard input closed, or the program could not be run: the run
      // ends there, without a message.
   }
   platform_.Workbench_Terminal_Mode();
   // What the program left switched on (a colour, reverse) ends before the
   // menu draws again.
   Zem::ANSI::Console::Set_Text_Attribute(
       Zem::ANSI::Console::Text_Attribute_Enum::DEFAULT_TEXT_ATTRIBUTES);
}

// One line as typed, up to the line feed, as the bytes the terminal sent.
std::string Menu_Process::Read_Argument_Line() {
   Runtime::Key_Source& keys = platform_.Keys ? *platform_.Keys : Runtime::Standard_Keyboard();
   return keys.Get_Byte_Line();
}

}  // namespace Brackmoor
