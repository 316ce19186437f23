/*
 * Lays out the manager's windows and draws its panels in them. Place_Manager_Windows derives the
 * fixed windows from the terminal's size, while the list panels build a temporary window for each
 * box as they go down the screen. Panel texts pass through Put_Clipped, which cuts them to their
 * window. Set_Missing_Cursors supplies the selected numbers by which the lists choose their bold
 * box.
 */
#include "projects/zem-rovane-manager_panels.hpp"

#include <algorithm>
#include <string>

#include "base/zem-versions-version_io.hpp"
#include "runtime/errors.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"
#include "workbench/window-text.hpp"

namespace Zem::Rovane {

using ANSI::Console::Color_Enum;
using Windows::Window_Record;

namespace {

void Put(const Window_Record& window, int line, int column, std::u16string_view text) {
   Put_Clipped(window, line, column, text);
}

void Put(const Window_Record& window, int line, int column, std::string_view text) {
   // The widened text lives until the end of this full expression, so the view of it stays valid
   // during the call.
   Put_Clipped(window, line, column, std::u16string_view(Runtime::Widen(text)));
}

// After a bold frame the colour goes back to normal and the cursor to where
// it was saved.
void Reset_After_Bold() {
   Runtime::Put(std::string_view("\x1b[0m"));
   Runtime::Put(std::string_view("\x1b[u"));
}

// The frame and its reset are one placement.
void Draw_Bold_Box(const Window_Record& box) {
   const Runtime::Output_Hold hold;
   box.Draw_Bold();
   Reset_After_Bold();
}

std::string Hours_Image(const Project::Project_Info_Record& project) {
   return Runtime::Integer_Image(Elapsed_Hours(project));
}

enum class List_Kind { PROJECTS, ARCHIVES };

void Draw_List(const Windows::Instance& windows, const Projects_Manager::Projects_List_Record& list,
               int top, int selected, int lines, int columns, int left, List_Kind kind) {
   constexpr int Box_Height = 5;
   const int width = columns / 2 - 2;
   // The width test is stricter than Too_Small: 13 columns give 6 - 2 = 4 and no list, 14 give the
   // least width of 5. A negative top must be refused here, before it reaches std::next.
   if (Too_Small(lines, columns) || width < 5 || top < 0) return;
   // Stepping past the end of the list would be undefined, so top is checked against the size
   // first.
   if (top >= static_cast<int>(list.Projects.size())) return;
   auto entry = std::next(list.Projects.begin(), top);
   int box_line = 7;
   for (; entry != list.Projects.end(); ++entry) {
      // An empty entry leaves box_line alone, so the next project closes the gap, yet it still
      // counts as one of the entries skipped by top.
      if (!*entry) continue;
      if (box_line + Box_Height - 1 > lines) return;
      const auto& project = **entry;
      Window_Record box(windows);
      if (kind == List_Kind::PROJECTS) {
         box.Initialize(box_line, left + 2, Box_Height, width, Color_Enum::CYAN, Color_Enum::WHITE);
      } else {
         box.Initialize(box_line, left + 2, Box_Height, width, Color_Enum::BLUE, Color_Enum::RED);
      }
      // The match is by number, not by position. Loaded projects are numbered from 1, so a
      // selected number of 0 marks none of them.
      const bool bold = project.Number == selected;
      if (bold) {
         Draw_Bold_Box(box);
      } else {
         box.Draw();
      }
      Put(box, 1, 1, "Project Name : " + project.Name);
      Put(box, 2, 1, "Version      : " + Versions::Version_IO::Image(project.Version, '.'));
      if (kind == List_Kind::PROJECTS) {
         Put(box, 3, 1, "Project path : " + project.Project_Path);
         if (bold) Reset_After_Bold();
      } else {
         Put(box, 3, 1, "Elapsed      : " + Hours_Image(project) + " hours");
      }
      box_line += Box_Height;
   }
}

}  // namespace

int Room_At(const Window_Record& Window, int Column) {
   // Width includes both frame columns, and inside columns count from 1. A window 40 wide has 38
   // columns of room at column 1, one at column 38 and none at column 39.
   return Window.Metrics.Width - 2 - Column + 1;
}

void Put_Clipped(const Window_Record& Window, int Line, int Column, std::u16string_view Text) {
   Brackmoor::Put_Fitted_Text(Window, Line, Column, Color_Enum::WHITE, Text);
}

void Put_Current_Field(const Project_Form_Record& Form) {
   // Fields are numbered from 1, so 0 means that no field is current and slot 0 is never drawn.
   if (Form.Current_Field < 1 || Form.Current_Field >= Form.Fields.size()) return;
   const auto& field = Form.Fields[Form.Current_Field];
   // The clamp must come before the cast, since a negative length would turn into a huge count. A
   // length beyond the value's end is harmless, as substr stops there.
   const auto length = static_cast<std::size_t>(std::clamp(field.Field_Length, 0, 78));
   Put_Clipped(field.Field_Window, field.Field_Line, field.Field_Column,
               std::u16string_view(field.Field_Value).substr(0, length));
}

Manager_Windows_Record::Manager_Windows_Record(const Windows::Instance& windows)
    : Form_Abstract_Window(windows),
      Form_Name_Window(windows),
      Form_Version_Window(windows),
      Form_Author_Window(windows),
      Form_Components_Window(windows),
      Form_Library_Window(windows),
      Details_Abstract_Window(windows),
      Details_Name_Window(windows),
      Details_Version_Window(windows),
      Details_Author_Window(windows),
      Details_Components_Window(windows),
      Command_Window(windows),
      Header_Window(windows),
      List_Window(windows),
      Console_Components_Window(windows),
      Output_Window(windows) {}

bool Too_Small(int Lines, int Columns) {
   return Lines < Least_Lines || Columns < Least_Columns;
}

void Place_Manager_Windows(Manager_Windows_Record& W, int Column) {
   // This comes before the size test, so a wrong Column is reported on a small terminal too.
   if (Column < 0 || Column > 339) throw Runtime::Constraint_Error();
   // The constructor gives all sixteen windows the same instance, so the header window's terminal
   // size holds for each of them.
   const int L = W.Header_Window.Windows().Lines();
   const int C = W.Header_Window.Windows().Columns();
   if (Too_Small(L, C)) return;
   const int half = (L - 8) / 2;
   const auto place = [&](Window_Record& window, int line, int height, Color_Enum frame,
                          Color_Enum mark) {
      window.Initialize(line, Column + 1, height, C / 2, frame, mark);
   };
   constexpr auto BLUE = Color_Enum::BLUE;
   constexpr auto WHITE = Color_Enum::WHITE;
   // The form and the details view share one layout; the form's last line
   // holds its library field, the details view's the command line.
   const auto place_view = [&](Window_Record& abstract, Window_Record& name, Window_Record& version,
                               Window_Record& author, Window_Record& components,
                               Window_Record& last) {
      place(abstract, 1, 3, BLUE, WHITE);
      place(name, 4, 3, BLUE, WHITE);
      place(version, L - 8, 3, BLUE, WHITE);
      place(author, L - 5, 3, BLUE, WHITE);
      // This window takes up whatever height the others leave. At Least_Lines, 17, it is 2 high,
      // just its frame; a smaller terminal would leave less than that.
      place(components, 7, L - 15, BLUE, WHITE);
      place(last, L - 2, 3, BLUE, WHITE);
   };
   place_view(W.Form_Abstract_Window, W.Form_Name_Window, W.Form_Version_Window,
              W.Form_Author_Window, W.Form_Components_Window, W.Form_Library_Window);
   place_view(W.Details_Abstract_Window, W.Details_Name_Window, W.Details_Version_Window,
              W.Details_Author_Window, W.Details_Components_Window, W.Command_Window);
   // These windows share their columns with the form and details windows and overlap their lines,
   // and List_Window also covers the two console windows' lines. Drawing one view therefore
   // overwrites another.
   place(W.Header_Window, 1, 5, BLUE, WHITE);
   place(W.List_Window, 6, L - 5, BLUE, WHITE);
   place(W.Console_Components_Window, 6, half + 1, BLUE, Color_Enum::RED);
   place(W.Output_Window, half + 7, half, WHITE, Color_Enum::MAGENTA);
}

void Set_Missing_Cursors(Manager_Selection_Record& Selection,
                         Projects_Manager::Projects_List_Record& Projects,
                         Projects_Manager::Projects_List_Record& Archives) {
   // A cursor that has a value is trusted as it is. Whoever erases its entry from the list must
   // clear or move the cursor first, or it is left dangling.
   if (!Selection.Projects_Cursor) {
      Selection.Selected_Number = 0;
      if (!Projects.Projects.empty()) {
         Selection.Projects_Cursor = Projects.Projects.begin();
         const auto& first = Projects.Projects.front();
         // The front entry may be a null pointer, which then counts as number 0.
         Selection.Selected_Number = first ? first->Number : 0;
         Selection.Current_Project = Project_By_Number(Projects, Selection.Selected_Number);
      }
   }
   // Selected_Archive changes only together with the cursor; with no archives both stay as they
   // are.
   if (!Selection.Archives_Cursor && !Archives.Projects.empty()) {
      Selection.Archives_Cursor = Archives.Projects.begin();
      const auto& first = Archives.Projects.front();
      Selection.Selected_Archive = first ? first->Number : 0;
   }
}

std::int64_t Elapsed_Hours(const Project::Project_Info_Record& Project) {
   constexpr std::int64_t Second = 1'000'000'000;
   const std::int64_t nanoseconds = Project.Elapsed.count();
   std::int64_t seconds = nanoseconds / Second;
   // The remainder has the sign of the nanoseconds, so at most one of the two corrections below
   // applies. For -1.5 s, seconds is -1 and the rest -0.5 s, which makes it -2.
   const std::int64_t rest = nanoseconds % Second;
   if (rest * 2 >= Second) ++seconds;
   if (rest * 2 <= -Second) --seconds;
   // The sum is formed in 64 bits because the seconds of a large day count overflow 32. Days 2
   // with -42800 s gives 130000 s, or 36 hours.
   return (std::int64_t{Project.Days} * 86'400 + seconds) / 3'600;
}

void Draw_Header_Panel(const Project::Project_Record& Project, const Window_Record& Window,
                       std::string_view User_Name, Language_Enum Greeting_Language) {
   if (Too_Small(Window.Windows().Lines(), Window.Windows().Columns())) return;
   // Each of the three greetings is nine columns wide. With the six columns of " !  --" they make
   // up the 15 subtracted for n, so a greeting of another width would shift the dashes and the
   // project texts.
   const char16_t* greeting = Greeting_Language == Language_Enum::EN   ? u"-- Hello "
                              : Greeting_Language == Language_Enum::FR ? u"-- Salut "
                                                                       : u"-- Error ";
   // The name comes from the environment, as UTF-8. Its own reset after it
   // gives the placement's white back to the end of the line.
   const std::u16string line =
       greeting + (u"\x1b[01;36m" + Runtime::Decode_UTF8(User_Name)) + u"\x1b[00m !  --";
   // The columns the name takes as the line shows it: escapes take none, a
   // caret form and a wide character take theirs, a mark joins the blank
   // before it.
   const int n = static_cast<int>(ANSI::Windows::Columns_Shown(line)) - 15;
   // A name four columns wide makes n = 4: the dashes fill columns 1 to 19, and the project texts
   // start at column 21 after one blank column.
   const std::string dashes(static_cast<std::size_t>(n) + 15, '-');
   Put(Window, 1, 1, dashes);
   Put(Window, 2, 1, line);
   Put(Window, 3, 1, dashes);
   Put(Window, 1, n + 17, "Project name  : " + Project.Name);
   Put(Window, 2, n + 17, "Elapsed       : " + Hours_Image(Project) + " hours");
}

void Draw_Projects_List(const Windows::Instance& Windows,
                        const Projects_Manager::Projects_List_Record& List, int Top, int Selected,
                        int Lines, int Columns, int Left) {
   Draw_List(Windows, List, Top, Selected, Lines, Columns, Left, List_Kind::PROJECTS);
}

void Draw_Archives_List(const Windows::Instance& Windows,
                        const Projects_Manager::Projects_List_Record& List, int Top, int Selected,
                        int Lines, int Columns, int Left) {
   Draw_List(Windows, List, Top, Selected, Lines, Columns, Left, List_Kind::ARCHIVES);
}

void Draw_Component_List(const Windows::Instance& Windows, const Project::Project_Record& Project,
                         int Top, int Selected, int Bottom, int Columns, int Left) {
   constexpr int Box_Height = 3;
   const int width = Columns / 2 - 2;
   if (Too_Small(Windows.Lines(), Columns) || width < 5 || Top < 0) return;
   // Last is a plain field that could exceed the slots; the lower of the two keeps Item from
   // raising Constraint_Error.
   const int n = std::min(Project.Last, Project.Components.Max());
   if (n <= 0 || Top + 1 > n) return;
   int box_line = 7;
   for (int i = Top + 1; i <= n; ++i) {
      const auto& name = Project.Components.Item(i).Name;
      // An unnamed component takes no box, but its slot still counts for Top and Selected, which
      // are slot numbers and not box positions.
      if (!name) continue;
      if (box_line + Box_Height - 1 > Windows.Lines()) return;
      Window_Record box(Windows);
      box.Initialize(box_line, Left + 2, Box_Height, width, Color_Enum::CYAN, Color_Enum::YELLOW);
      if (Selected != 0 && Selected == i) {
         Draw_Bold_Box(box);
      } else {
         box.Draw();
      }
      Put(box, 1, 1, "Library name : " + *name);
      box_line += Box_Height;
      if (box_line > Bottom + 6) return;
   }
}

void Draw_Component_Lines(const Project::Project_Record& Project, const Window_Record& Window,
                          int First) {
   if (Too_Small(Window.Windows().Lines(), Window.Windows().Columns())) return;
   Window.Draw();
   const int n = std::min(Project.Last, Project.Components.Max());
   int line = 1;
   // A negative First counts as 0. Inside lines run from 1 to Height - 2, so a window of height 9
   // shows seven components. Unlike in Draw_Component_List, an unnamed one keeps its line, with
   // its number and an empty name.
   for (int i = std::max(First, 0) + 1; i <= n && line < Window.Metrics.Height - 1; ++i, ++line) {
      const auto& name = Project.Components.Item(i).Name;
      Put(Window, line, 1, Runtime::Integer_Image(i) + " - " + name.value_or(""));
   }
}

void Draw_Form_Fields(const Project_Form_Record& Form) {
   // Fields after the current one are not drawn, so a form shows them only as it advances. The
   // bound keeps a Current_Field past the end inside the array, and 0 draws nothing.
   const int last = std::min<int>(Form.Current_Field, static_cast<int>(Form.Fields.size()) - 1);
   for (int i = 1; i <= last; ++i) {
      const auto& field = Form.Fields[static_cast<std::size_t>(i)];
      const auto& window = field.Field_Window;
      if (Too_Small(window.Windows().Lines(), window.Windows().Columns())) return;
      window.Draw();
      Put(window, field.Field_Line, 1, field.Field_Label);
      // The same limit as in Put_Current_Field, so both show the same part of the value.
      const auto length = static_cast<std::size_t>(std::clamp(field.Field_Length, 0, 78));
      Put(window, field.Field_Line, field.Field_Column,
          std::u16string_view(field.Field_Value).substr(0, length));
   }
}

}  // namespace Zem::Rovane
