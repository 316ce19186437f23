#pragma once
// The menu mode: a keyboard menu in the left half of the screen with two
// pages. The main menu lists "Projects menu" and the modes by their titles;
// Enter makes the chosen mode current and wakes it, without the console.
// The projects menu lists the projects as name-version; Enter on one asks
// for an argument line and runs the project's own program, bin/NAME inside
// its directory, waiting until it ends.

#include <functional>
#include <string>
#include <vector>

#include "runtime/argument-list.hpp"
#include "runtime/keyboard.hpp"
#include "terminal/windows.hpp"
#include "workbench/mode-task.hpp"

namespace Zem::Rovane {

// Both pages are drawn the same way: the window with its normal frame; at
// column c = Columns / 4 - 8 (at least 1) the page title on line 3 and the
// page's line k on line 5 + 2k, each padded with blanks to 48 characters
// (a longer one cut), in WHITE; the selected line bold, followed by the
// reset. A text is cut at the window's edge; when the window has fewer rows
// than the page has lines, the lines are shown a windowful at a time, the
// windowful that holds the selected line.
void Draw_Main_Menu(const Windows::Window_Record& Window, int Selected);
// Entries: "Main menu", then one line per project.
void Draw_Projects_Menu(const Windows::Window_Record& Window, int Selected,
                        const std::vector<std::string>& Entries);

}  // namespace Zem::Rovane

namespace Brackmoor {

// Runs Program (a path relative to Directory; Arguments start with it) with
// Directory as its working directory, the terminal as its input and output,
// and waits until it ends; its status is not looked at. A directory that
// does not exist, or a program that is not there or cannot be executed, runs
// nothing and says nothing. Use_Error "path: reason" when the system could
// not tell whether the directory or the program is there, or whether it may
// be run. The workbench's own directory never changes.
void Run_Project_Program(const std::string& directory, const std::string& program,
                         const Runtime::Argument_List& arguments);

// What the menu needs from outside to run a project's program; tests
// put their own in place.
struct Menu_Platform {
   // Where the argument line is read from; the standard keyboard when null.
   Runtime::Key_Source* Keys = nullptr;
   // The terminal in the mode the workbench found it in (line editing
   // and echo on), while the argument line is read and the program runs.
   std::function<void()> Saved_Terminal_Mode;
   // The workbench's own terminal mode, put back afterwards.
   std::function<void()> Workbench_Terminal_Mode;
   std::function<void(const std::string& directory, const std::string& program,
                      const Runtime::Argument_List& arguments)>
       Run_Program;
};

class Menu_Process final : public Mode_Task {
 public:
   // Empty members of the platform take the real terminal and runner.
   Menu_Process(All_Mode& owner, App_Record& state, Menu_Platform platform = {});

 private:
   void On_Handle_Key(char32_t key) override;
   void On_Wake_Up(int column, bool was_active) override;
   void On_Line_Up() override;
   void On_Line_Down() override;

   int Entry_Count() const { return static_cast<int>(project_entries_.size()); }
   void Draw_Page() const;
   void Rebuild_Project_Entries();
   void Run_Project(const std::string& entry);
   std::string Read_Argument_Line();

   Menu_Platform platform_;
   Zem::Windows::Window_Record window_;
   bool window_ready_ = false;  // false on a terminal too small for any window
   int selected_ = 1;           // the bold line of the page shown, from 1
   bool showing_projects_ = false;
   std::vector<std::string> project_entries_{"Main menu"};
};

}  // namespace Brackmoor
