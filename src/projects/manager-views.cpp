// The manager's drawing of its views and its moves through the lists.

#include <algorithm>
#include <string>

#include "base/zem-versions-version_io.hpp"
#include "projects/manager-process.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/workbench-state.hpp"
#include "workbench/zem-rovane-draw_text_page.hpp"

namespace Brackmoor {

using Zem::Rovane::Put_Clipped;
using Zem::Windows::Window_Record;

namespace {

// A window drawn empty with a label at its first line.
void Draw_Labelled(const Window_Record& window, std::u16string_view label) {
   // The window goes first and the label second, because drawing leaves the window empty and would
   // wipe a label already written there.
   window.Draw();
   Put_Clipped(window, 1, 1, label);
}

std::u16string Widened(std::string_view text) {
   return Runtime::Widen(text);
}

// Scrolling past either end of a list of lines writes this byte.
void Put_Zero_Byte() {
   // The length is given outright: a view made from the literal alone would stop at its zero byte
   // and be empty, so nothing would be written.
   Runtime::Put(std::string_view("\0", 1));
}

}  // namespace

bool Manager_Process::Too_Small() const {
   return Zem::Rovane::Too_Small(State.Lines, State.Columns);
}

// Picks the drawing for the current state. The Draw_ methods below don't test the terminal's size
// themselves, so a caller that goes round Redraw, as Move_In_List, Move_Component and Page do, has
// to ask Too_Small first.
void Manager_Process::Redraw(Redraw_Cause cause) {
   if (Too_Small()) return;
   using enum Manager_State_Enum;
   switch (vars_.State) {
      case PROJECTS_VIEW:
         // After a wake-up or a move through the list the header panel is filled even with no
         // current project; for other causes it then stays an empty window.
         Draw_Projects_View(cause == Redraw_Cause::WAKE_UP || cause == Redraw_Cause::NAVIGATION);
         break;
      case ARCHIVES_VIEW:
         vars_.Windows.Header_Window.Draw();
         Draw_Archives_List();
         break;
      case NEW_PROJECT_FORM:
         // With PROJECTS_KEY as the cause the form's components window is drawn empty, though
         // New_Project may hold components.
         Draw_Form_View(cause != Redraw_Cause::PROJECTS_KEY);
         break;
      case LINE_NUMBER_ENTRY:
         // The form comes first because it writes its library label into the same window that the
         // prompt then takes over.
         Draw_Form_View(true);
         Draw_Line_Number_Prompt(u"Line num : ", true);
         break;
      case PROJECT_DETAILS:
         Draw_Details_View();
         break;
      case PROJECT_CONSOLE:
         // This comes before the drawing so that the component list already shows the selection
         // back at 0.
         if (cause == Redraw_Cause::WAKE_UP) vars_.Selected_Component = 0;
         Draw_Console_View(cause != Redraw_Cause::PROJECTS_KEY);
         break;
   }
}

void Manager_Process::Draw_Projects_View(bool header_always) {
   const auto& w = vars_.Windows;
   const auto& selection = vars_.Selection;
   w.Header_Window.Draw();
   // Default_Project stands in when the header must be filled without a current project, so the
   // panel never gets a null one.
   if (selection.Current_Project || header_always) {
      Zem::Rovane::Draw_Header_Panel(
          selection.Current_Project ? *selection.Current_Project : Zem::Project::Default_Project,
          w.Header_Window, vars_.User_Name, vars_.Greeting_Language);
   }
   w.List_Window.Draw();
   Zem::Rovane::Draw_Projects_List(State.Windows, State.Projects, vars_.List_Top,
                                   selection.Selected_Number, State.Lines, State.Columns,
                                   vars_.Wake_Column);
}

void Manager_Process::Draw_Archives_List() {
   vars_.Windows.List_Window.Draw();
   // An empty archive still gets its window drawn, which clears what a longer list left there.
   if (State.Archives.Projects.empty()) return;
   Zem::Rovane::Draw_Archives_List(State.Windows, State.Archives, vars_.Archives_Top,
                                   vars_.Selection.Selected_Archive, State.Lines, State.Columns,
                                   vars_.Wake_Column);
}

void Manager_Process::Draw_Form_View(bool with_components) {
   const auto& w = vars_.Windows;
   Draw_Labelled(w.Form_Abstract_Window, u"Abstract  : ");
   Draw_Labelled(w.Form_Name_Window, u"Name      : ");
   Draw_Labelled(w.Form_Version_Window, u"Version   : ");
   Draw_Labelled(w.Form_Author_Window, u"Author    : ");
   // Without a project in the making there is nothing to dereference, so the window is drawn
   // empty. Text_First is the scroll position that Page moves.
   if (with_components && vars_.New_Project) {
      Zem::Rovane::Draw_Component_Lines(*vars_.New_Project, w.Form_Components_Window,
                                        vars_.Text_First);
   } else {
      w.Form_Components_Window.Draw();
   }
   Draw_Labelled(w.Form_Library_Window, u"Library   : ");
   const auto& form = vars_.New_Project_Form;
   Zem::Rovane::Draw_Form_Fields(form);
   Zem::Rovane::Put_Current_Field(form);
}

void Manager_Process::Draw_Line_Number_Prompt(std::u16string_view prompt, bool with_window) {
   const auto& window = vars_.Windows.Form_Library_Window;
   // When with_window is false the window is left as it stands and the prompt is written over its
   // first line.
   if (with_window) window.Draw();
   std::u16string text(prompt);
   // Only the first Digit_Count characters count as typed: with 4 and 2 entered and a count of 2,
   // the text ends in "42".
   text.append(vars_.Line_Digits, 0, static_cast<std::size_t>(vars_.Digit_Count));
   Put_Clipped(window, 1, 1, text);
}

void Manager_Process::Draw_Details_View() {
   const auto& w = vars_.Windows;
   const auto& project = vars_.Selection.Current_Project;
   Draw_Labelled(w.Details_Abstract_Window, u"Abstract  : ");
   // With no current project the same windows are drawn with bare labels, so nothing of an earlier
   // project stays on the screen.
   if (project) {
      Draw_Labelled(w.Details_Name_Window, u"Name      : " + Widened(project->Name));
      Draw_Labelled(
          w.Details_Version_Window,
          u"Version   : " + Widened(Zem::Versions::Version_IO::Image(project->Version, '.')));
      // A project without an author line shows the label alone.
      Draw_Labelled(w.Details_Author_Window,
                    u"Author    : " + Widened(project->Author_Line.value_or("")));
      Zem::Rovane::Draw_Component_Lines(*project, w.Details_Components_Window, vars_.Text_First);
   } else {
      Draw_Labelled(w.Details_Name_Window, u"Name      : ");
      Draw_Labelled(w.Details_Version_Window, u"Version   : ");
      Draw_Labelled(w.Details_Author_Window, u"Author    : ");
      w.Details_Components_Window.Draw();
   }
   const auto& form = vars_.Details_Form;
   Zem::Rovane::Draw_Form_Fields(form);
   Zem::Rovane::Put_Current_Field(form);
   Draw_Command_Window();
}

void Manager_Process::Draw_Console_View(bool with_output) {
   Draw_Console_Components();
   if (with_output) {
      Draw_Output();
   } else {
      // The output text and its scroll position are kept; only the window is drawn empty.
      vars_.Windows.Output_Window.Draw();
   }
   Draw_Command_Window();
}

void Manager_Process::Draw_Console_Components() {
   vars_.Windows.Console_Components_Window.Draw();
   if (!vars_.Selection.Current_Project) return;
   // The height handed over is (Lines - 8) / 2 - 2, which is 14 on a 40-line terminal.
   // Move_Component scrolls by the same figure, so the two must change together.
   Zem::Rovane::Draw_Component_List(State.Windows, *vars_.Selection.Current_Project,
                                    vars_.Components_Top, vars_.Selected_Component,
                                    (State.Lines - 8) / 2 - 2, State.Columns, vars_.Wake_Column);
}

void Manager_Process::Draw_Output() {
   vars_.Windows.Output_Window.Draw();
   (void)Zem::Rovane::Draw_Text_Page(vars_.Output_Text, vars_.Windows.Output_Window,
                                     vars_.Output_First);
}

// The command line shows its end when it is wider than its window: the
// whole characters from its end that fill the room's columns.
void Manager_Process::Draw_Command_Window() {
   const auto& window = vars_.Windows.Command_Window;
   window.Draw();
   const std::u16string_view label = u"Command   : ";
   // The label takes 12 columns, so a room of 60 leaves 48 for the command. A window narrower than
   // the label gives 0 instead of a negative room.
   const int room = std::max(0, Zem::Rovane::Room_At(window, 1) - static_cast<int>(label.size()));
   // A negative length cast to size_t would become huge and take in the whole buffer, so the
   // length is held to 0 and up first.
   const int length = std::clamp(vars_.Command_Length, 0, Command_Line_Last);
   std::u16string text(label);
   text.append(Zem::ANSI::Windows::Fitting_End(
       std::u16string_view(vars_.Command_Line).substr(0, static_cast<std::size_t>(length)), room));
   Put_Clipped(window, 1, 1, text);
}

// The move works on a page record filled from the state, and its results are copied back before
// anything is drawn. Projects and archives keep separate cursors, tops, rows and selections; in
// other states nothing happens.
void Manager_Process::Move_In_List(const List_Move& move) {
   using enum Manager_State_Enum;
   auto& selection = vars_.Selection;
   if (vars_.State == PROJECTS_VIEW) {
      Zem::Rovane::List_Page_Record page{selection.Projects_Cursor, vars_.List_Top, vars_.List_Row,
                                         selection.Selected_Number};
      move(page, State.Projects);
      selection.Projects_Cursor = page.Cursor;
      vars_.List_Top = page.Top;
      vars_.List_Row = page.Row;
      selection.Selected_Number = page.Selected;
      // The current project has to follow the selected number, since the header, details and
      // console drawings read the project and not the number.
      selection.Current_Project =
          Zem::Rovane::Project_By_Number(State.Projects, selection.Selected_Number);
      Redraw(Redraw_Cause::NAVIGATION);
   } else if (vars_.State == ARCHIVES_VIEW) {
      Zem::Rovane::List_Page_Record page{selection.Archives_Cursor, vars_.Archives_Top,
                                         vars_.Archives_Row, selection.Selected_Archive};
      move(page, State.Archives);
      selection.Archives_Cursor = page.Cursor;
      vars_.Archives_Top = page.Top;
      vars_.Archives_Row = page.Row;
      selection.Selected_Archive = page.Selected;
      // Only the list is redrawn here, not the header, and as this bypasses Redraw it needs its
      // own size test.
      if (!Too_Small()) Draw_Archives_List();
   }
}

void Manager_Process::Move_Component(int step) {
   const auto& project = vars_.Selection.Current_Project;
   // Only the sign of step matters: the selection moves by one. Going up from 0, or without a
   // project, rings the bell, while going down past the last component does nothing.
   if (step < 0) {
      if (!project || vars_.Selected_Component == 0) {
         Zem::ANSI::Console::Bell();
      } else {
         --vars_.Selected_Component;
      }
   } else if (project && vars_.Selected_Component + 1 <= project->Last) {
      ++vars_.Selected_Component;
   }
   vars_.Components_Top = std::max(0, vars_.Selected_Component - ((State.Lines - 8) / 2 - 2) / 3);
   if (Too_Small()) return;
   Draw_Console_Components();
   Draw_Command_Window();
}

void Manager_Process::Page(int direction) {
   using enum Manager_State_Enum;
   if (Too_Small()) return;
   if (vars_.State == PROJECT_CONSOLE) {
      const int half = (State.Lines - 8) / 2;
      if (direction > 0) {
         // On 40 lines half is 16, so a page forward moves 13 lines, capped at the line count. The
         // test that follows keeps a small terminal or a short text from turning this into a move
         // backward.
         const int n = std::min(vars_.Output_First + half - 3, vars_.Output_Line_Count);
         if (n > vars_.Output_First) vars_.Output_First = n;
      } else {
         const int d = vars_.Output_First - half;
         vars_.Output_First = d > 1 ? d - 2 : 0;
      }
      Draw_Output();
      return;
   }
   if (vars_.State != NEW_PROJECT_FORM && vars_.State != PROJECT_DETAILS) return;
   const bool form = vars_.State == NEW_PROJECT_FORM;
   const auto& window =
       form ? vars_.Windows.Form_Components_Window : vars_.Windows.Details_Components_Window;
   const auto& project = form ? vars_.New_Project : vars_.Selection.Current_Project;
   const int page = window.Metrics.Height - 2;
   const int count = project ? project->Last : 0;
   // A reference, so the assignments below change the scroll position that the form and details
   // drawings share.
   int& first = vars_.Text_First;
   if (direction > 0) {
      const int n = first + page;
      // The last page stays put: with 25 components and a page of 10 the top goes 0, 10, 20, and
      // then 30 is refused. Without a project the count is 0.
      if (n >= count) {
         Put_Zero_Byte();
         return;
      }
      first = n;
   } else {
      const int n = first - page;
      // A step back that would overshoot stops at 0 and is still drawn, as from 7 with a page of
      // 10. Only a top already at 0 is refused.
      if (n < 0) {
         if (first == 0) {
            Put_Zero_Byte();
            return;
         }
         first = 0;
      } else {
         first = n;
      }
   }
   if (project) {
      Zem::Rovane::Draw_Component_Lines(*project, window, first);
   } else {
      window.Draw();
   }
}

}  // namespace Brackmoor
