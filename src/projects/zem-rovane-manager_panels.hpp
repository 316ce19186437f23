#pragma once
// The projects manager's sixteen windows and the panels it draws in them:
// the greeting header with the selected project's summary, the projects and
// archives lists, the console's component list, the numbered component
// lines of the form and details views, and a form's fields. Everything here
// only draws what it is given; the manager's task owns the state.
//
// Every text is cut to the room left in its window before it is put, so a
// long name on a narrow terminal shows its start instead of failing; a
// terminal below 17 lines or 10 columns gets no drawing at all.

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string_view>

#include "projects/zem-project.hpp"
#include "projects/zem-projects_manager.hpp"
#include "projects/zem-rovane-project_form.hpp"
#include "projects/zem-rovane-project_lookups.hpp"
#include "terminal/windows.hpp"

namespace Zem::Rovane {

inline constexpr int Least_Lines = 17;
inline constexpr int Least_Columns = 10;

struct Manager_Windows_Record {
   explicit Manager_Windows_Record(const Windows::Instance& windows);

   Windows::Window_Record Form_Abstract_Window;
   Windows::Window_Record Form_Name_Window;
   Windows::Window_Record Form_Version_Window;
   Windows::Window_Record Form_Author_Window;
   Windows::Window_Record Form_Components_Window;
   Windows::Window_Record Form_Library_Window;
   Windows::Window_Record Details_Abstract_Window;
   Windows::Window_Record Details_Name_Window;
   Windows::Window_Record Details_Version_Window;
   Windows::Window_Record Details_Author_Window;
   Windows::Window_Record Details_Components_Window;
   Windows::Window_Record Command_Window;
   Windows::Window_Record Header_Window;
   Windows::Window_Record List_Window;
   Windows::Window_Record Console_Components_Window;
   Windows::Window_Record Output_Window;
};

// True when the terminal is too small for the manager to draw anything.
bool Too_Small(int Lines, int Columns);

// Initialises the sixteen windows anew, C / 2 columns wide from column
// Column + 1, at their lines for a terminal of L lines; nothing is drawn.
// Constraint_Error for a Column outside 0 .. 339. On a terminal that is
// Too_Small the windows are left as they were.
void Place_Manager_Windows(Manager_Windows_Record& Windows, int Column);

using List_Cursor = std::list<std::shared_ptr<Project::Project_Record>>::iterator;

// What the manager has selected in its two lists. A cursor without a value
// designates no entry.
struct Manager_Selection_Record {
   std::optional<List_Cursor> Projects_Cursor;
   int Selected_Number = 0;
   std::shared_ptr<Project::Project_Record> Current_Project;
   std::optional<List_Cursor> Archives_Cursor;
   int Selected_Archive = 0;
};

// Sets only the cursors that designate no entry. The projects cursor goes to
// the first project, which becomes the selected and current one (number 0
// and no current project for an empty list). The archives cursor goes to the
// first archive when there is one, and the archive drawn bold follows it, so
// that the bold box is always the archive the cursor stands on.
void Set_Missing_Cursors(Manager_Selection_Record& Selection,
                         Projects_Manager::Projects_List_Record& Projects,
                         Projects_Manager::Projects_List_Record& Archives);

// (Days * 86400 + Elapsed rounded to whole seconds, halves away from zero)
// / 3600, truncated toward zero.
std::int64_t Elapsed_Hours(const Project::Project_Info_Record& Project);

// The greeting in User_Name's width of dashes and the project's name and
// elapsed hours beside it.
void Draw_Header_Panel(const Project::Project_Record& Project, const Windows::Window_Record& Window,
                       std::string_view User_Name, Language_Enum Greeting_Language);

// One 5-line box per project from the Top-th entry on, from line 7 down;
// entries that refer to no project take no box. The list ends before a box
// would pass line Lines. The project numbered Selected gets a bold box.
void Draw_Projects_List(const Windows::Instance& Windows,
                        const Projects_Manager::Projects_List_Record& List, int Top, int Selected,
                        int Lines, int Columns, int Left);
// The same with the archive boxes' colours and the elapsed hours on line 3.
void Draw_Archives_List(const Windows::Instance& Windows,
                        const Projects_Manager::Projects_List_Record& List, int Top, int Selected,
                        int Lines, int Columns, int Left);

// One 3-line box per named component after the first Top, from line 7
// until a box would start below Bottom + 6; component Selected (0 for none)
// gets a bold box.
void Draw_Component_List(const Windows::Instance& Windows, const Project::Project_Record& Project,
                         int Top, int Selected, int Bottom, int Columns, int Left);

// The window drawn empty, then " 3 - name" lines for the components after
// the first First, as many as its inside holds.
void Draw_Component_Lines(const Project::Project_Record& Project,
                          const Windows::Window_Record& Window, int First);

// Fields 1 .. Current_Field: window, label, and the value's used part.
void Draw_Form_Fields(const Project_Form_Record& Form);

// The current field's used value again at its place, so the cursor ends
// after it; nothing while no field is current.
void Put_Current_Field(const Project_Form_Record& Form);

// The columns left inside Window from Column to its right frame.
int Room_At(const Windows::Window_Record& Window, int Column);

// Puts Text in WHITE at Line and Column inside Window through the one
// fitting call, cut to the room left there; nothing when the place itself
// lies outside the inside.
void Put_Clipped(const Windows::Window_Record& Window, int Line, int Column,
                 std::u16string_view Text);

}  // namespace Zem::Rovane
