/*
 * Sets up the projects manager and routes each request to the view it concerns. The constructor
 * fills the variables that later requests read, falling back to defaults where the environment
 * gives nothing. After that, each request arrives in an On_ method, which passes its work to Serve
 * as a lambda. Keys are dispatched on vars_.State, which the handlers themselves change to open or
 * leave a view, while moves go to the shared list and component helpers.
 */
#include "projects/manager-process.hpp"

#include <cstdlib>
#include <exception>

#include "runtime/output.hpp"
#include "runtime/processes.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

namespace {

// Six blank fields, none shown: the forms before their first use.
Zem::Rovane::Project_Form_Record Blank_Form(const Zem::Windows::Instance& windows) {
   const Zem::Windows::Window_Record none(windows);
   Zem::Rovane::Project_Form_Record form =
       Zem::Rovane::Default_Project_Form(none, none, none, none, none);
   // Default_Project_Form returns a form ready for use, so its fields are all overwritten with
   // field 0 and the current field is set back to 0.
   for (auto& field : form.Fields) field = form.Fields[0];
   form.Current_Field = 0;
   return form;
}

}  // namespace

Manager_Variables::Manager_Variables(const Zem::Windows::Instance& windows)
    : Windows(windows), New_Project_Form(Blank_Form(windows)), Details_Form(Blank_Form(windows)) {
   // The line keeps its full width in blanks from the start; Command_Length, still 0, tells how
   // much of it is in use.
   Command_Line.assign(Command_Line_Last, u' ');
   Selection.Selected_Archive = 1;
}

// runner_ may take its pointer from own_runner_, so own_runner_ must stay declared before it in
// the class: members are initialised in declaration order. A runner passed in is not owned and
// must outlive the manager.
Manager_Process::Manager_Process(All_Mode& owner, Projects_State& state,
                                 Zem::Rovane::Program_Runner* runner)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, false),
      State(state),
      vars_(state.Windows),
      own_runner_(runner ? nullptr : std::make_unique<Zem::Rovane::Terminal_Runner>()),
      runner_(runner ? runner : own_runner_.get()) {
   Zem::Rovane::Place_Manager_Windows(vars_.Windows, 0);
   const char* user = std::getenv("USER");
   // getenv returns null for an unset variable, and a std::string must not be built from null.
   vars_.User_Name = user ? user : "";
   // An unrecognised LANG only prints the message; the greeting keeps its default, EN.
   if (auto language = Zem::Rovane::Language_Of(std::getenv("LANG"))) {
      vars_.Greeting_Language = *language;
   } else {
      Runtime::Put_Line(u"Uncknow language ; ");
   }
   try {
      vars_.Make_Program = Runtime::Processes::Find_On_Path_From_Work("make");
   } catch (const Runtime::Use_Error& error) {
      // Kept for the first build, which fails with it: the manager is
      // usable without make.
      vars_.Make_Lookup_Error = error.Message();
   }
   vars_.Make_Arguments = Runtime::Split_Argument_String("all");
   // Without these layers the contexts stay null, and Open_Project tests for that before using
   // them.
   if (state.Kest_Projects) {
      vars_.Kest_Context =
          std::make_unique<Kest::Projects::Projects_Context_Record>(*state.Kest_Projects);
   }
   if (state.Akeste_Projects) {
      vars_.Akeste_Context =
          std::make_unique<Kest::Projects::Projects_Context_Record>(*state.Akeste_Projects);
   }
}

void Manager_Process::Serve(const std::function<void()>& work) {
   try {
      // Nothing is rolled back when the work throws, and a Redraw placed after the failing step
      // inside the lambda is skipped too.
      work();
   } catch (const std::exception&) {
      Zem::ANSI::Console::Bell();
   }
}

void Manager_Process::On_Wake_Up(int column, bool was_active) {
   Serve([&] {
      // The windows are placed even when the manager was already awake, since the column may
      // differ; only a wake-up from dormancy draws the view here.
      Zem::Rovane::Place_Manager_Windows(vars_.Windows, column);
      vars_.Wake_Column = column;
      Zem::Rovane::Set_Missing_Cursors(vars_.Selection, State.Projects, State.Archives);
      if (!was_active) Redraw(Redraw_Cause::WAKE_UP);
   });
}

void Manager_Process::On_Handle_Key(char32_t key) {
   Serve([&] {
      using enum Manager_State_Enum;
      // The state is read once per key, so a key that opens another view is not handled a second
      // time by that view. The archives, form and line-number handlers are not followed by a
      // Redraw here; the other three are.
      switch (vars_.State) {
         case PROJECTS_VIEW:
            Projects_List_Key(key);
            Redraw(Redraw_Cause::PROJECTS_KEY);
            break;
         case ARCHIVES_VIEW:
            Archives_Key(key);
            break;
         case NEW_PROJECT_FORM:
            New_Project_Form_Key(key);
            break;
         case LINE_NUMBER_ENTRY:
            Line_Number_Key(key);
            break;
         case PROJECT_DETAILS:
            Project_Details_Key(key);
            Redraw(Redraw_Cause::KEY);
            break;
         case PROJECT_CONSOLE:
            Project_Console_Key(key);
            Redraw(Redraw_Cause::KEY);
            break;
      }
   });
}

void Manager_Process::On_Line_Up() {
   Serve([&] {
      // In the console the line keys move the selected component; every other view, the forms
      // included, goes to Move_In_List.
      switch (vars_.State) {
         case Manager_State_Enum::PROJECT_CONSOLE:
            Move_Component(-1);
            break;
         default:
            Move_In_List([](auto& page, auto& list) { Zem::Rovane::Line_Up(page, list); });
      }
   });
}

void Manager_Process::On_Line_Down() {
   Serve([&] {
      const int lines = State.Lines;
      switch (vars_.State) {
         case Manager_State_Enum::PROJECT_CONSOLE:
            Move_Component(+1);
            break;
         default:
            Move_In_List(
                [lines](auto& page, auto& list) { Zem::Rovane::Line_Down(page, list, lines); });
      }
   });
}

void Manager_Process::On_Move_Home() {
   // Unlike the line keys, Home and End go to Move_In_List in the console as well.
   Serve([&] { Move_In_List([](auto& page, auto& list) { Zem::Rovane::Move_Home(page, list); }); });
}

void Manager_Process::On_Move_End() {
   Serve([&] {
      const int lines = State.Lines;
      Move_In_List([lines](auto& page, auto& list) { Zem::Rovane::Move_End(page, list, lines); });
   });
}

void Manager_Process::On_Page_Down() {
   Serve([&] { Page(+1); });
}

void Manager_Process::On_Page_Up() {
   Serve([&] { Page(-1); });
}

}  // namespace Brackmoor
