// The keys of the new-project form and of its line-number entry, and the
// making of the project the form describes.

#include <charconv>
#include <mutex>
#include <string>

#include "base/zem-versions-version_io.hpp"
#include "kest/kest-projects.hpp"
#include "projects/manager-process.hpp"
#include "projects/zem-rovane-new_project.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/typed-key.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/workbench-state.hpp"
#include "workbench/zem-rovane-command_status.hpp"

namespace Brackmoor {

namespace {

using namespace Manager_Keys;

// These are indices into form.Fields, not screen positions. Enter walks the fields upwards, for
// example 2 to 3 to 4 to 5, and stops at Library_Field, so that one has to stay the highest index
// the form can stand on.
constexpr int Library_Field = 5;
constexpr int Name_Field = 2;
constexpr int Version_Field = 3;
constexpr int Author_Field = 4;

// Runs the programs through another runner and keeps each one's status as
// the workbench's last command status.
class Status_Keeping_Runner final : public Zem::Rovane::Program_Runner {
 public:
   // Holds only a reference, so the runner passed in must outlive this object. Create_Project
   // meets that by wrapping *runner_ in a local.
   explicit Status_Keeping_Runner(Zem::Rovane::Program_Runner& runner) : runner_(runner) {}
   std::optional<std::string> Find_Program(const std::string& word) override {
      return runner_.Find_Program(word);
   }
   int Run(const std::string& program, const std::vector<std::string>& arguments,
           const std::optional<std::string>& directory) override {
      // The status is stored after the inner call returns. If that call throws, Command_Status
      // keeps its earlier value.
      const int status = runner_.Run(program, arguments, directory);
      Zem::Rovane::Command_Status = status;
      return status;
   }
   int Run_To_File(const std::string& program, const std::vector<std::string>& arguments,
                   const std::optional<std::string>& directory,
                   const std::string& output_file) override {
      const int status = runner_.Run_To_File(program, arguments, directory, output_file);
      Zem::Rovane::Command_Status = status;
      return status;
   }
   int Run_Command_Line(const std::string& command_line) override {
      const int status = runner_.Run_Command_Line(command_line);
      Zem::Rovane::Command_Status = status;
      return status;
   }

 private:
   Zem::Rovane::Program_Runner& runner_;
};

// The line number typed: digits only, else nothing.
std::optional<int> Line_Number(std::u16string_view digits) {
   const std::string text = Runtime::Narrow(digits);
   int number = 0;
   // from_chars stops at the first character it cannot use, so comparing end with the end of the
   // text is what turns away "12a", which would otherwise read as 12. It also takes a leading
   // minus sign; Line_Number_Key drops such values with its own test for a number above 0.
   const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
   if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
      return std::nullopt;
   }
   return number;
}

}  // namespace

Zem::Rovane::Project_Form_Record Manager_Process::Default_Form() const {
   const auto& w = vars_.Windows;
   return Zem::Rovane::Default_Project_Form(w.Form_Abstract_Window, w.Form_Name_Window,
                                            w.Form_Version_Window, w.Form_Author_Window,
                                            w.Form_Library_Window);
}

void Manager_Process::Reset_New_Project_Form() {
   // The form and the record are replaced together, so the components already added vanish along
   // with the typed text. This also gives the form a record again after Create_Project has left
   // New_Project null.
   vars_.New_Project_Form = Default_Form();
   vars_.New_Project =
       std::make_shared<Zem::Project::Project_Record>(Zem::Project::Project_Components);
}

void Manager_Process::New_Project_Form_Key(char32_t key) {
   auto& form = vars_.New_Project_Form;
   // The checked at() throws on an index outside the form, and Serve then ends the request with
   // the bell.
   auto& field = form.Fields.at(form.Current_Field);
   if (!Runtime::Is_Control(key)) {
      // The key is stored before Too_Small is asked, so on a small screen the text still grows and
      // only the drawing is skipped. A key that Type_Key refuses draws nothing either.
      if (!Terminal::Type_Key(field.Field_Value, field.Field_Length, key,
                              static_cast<std::size_t>(Zem::Rovane::Field_Value_Last)) ||
          Too_Small()) {
         return;
      }
      field.Field_Window.Draw();
      Zem::Rovane::Draw_Form_Fields(form);
      Zem::Rovane::Put_Current_Field(form);
      return;
   }
   // A case that breaks reaches the full Redraw at the end. A case that returns has done its own
   // drawing, or has changed to a view drawn differently.
   switch (key) {
      case Backspace:
         if (!Runtime::Erase_Character(field.Field_Value, field.Field_Length)) {
            Terminal::Refuse_Key();
         }
         break;
      case Enter:
         // On the library field Enter stays put, so several components can be entered one after
         // another; an empty field there does nothing.
         if (form.Current_Field < Library_Field) {
            ++form.Current_Field;
         } else if (field.Field_Length > 0) {
            Add_Library(field);
         }
         break;
      case Ctrl_A:
         Reset_New_Project_Form();
         break;
      case Ctrl_E:
         // The state changes even when the prompt cannot be drawn, so the next key goes to
         // Line_Number_Key either way. The form and its record are left untouched for the return.
         vars_.State = Manager_State_Enum::LINE_NUMBER_ENTRY;
         if (!Too_Small()) Draw_Line_Number_Prompt(u"Line num  : ", false);
         return;
      case Ctrl_R:
         // Leaving this way resets neither the form nor New_Project, so what was typed is still
         // held.
         Fold_Project_Timer();
         vars_.State = Manager_State_Enum::PROJECTS_VIEW;
         Zem::Rovane::Set_Missing_Cursors(vars_.Selection, State.Projects, State.Archives);
         Redraw(Redraw_Cause::KEY);
         return;
      case Ctrl_T:
         // No Redraw follows here: Create_Project draws the projects view on success and only
         // rings the bell on a refusal.
         Create_Project();
         return;
      default:
         break;
   }
   Redraw(Redraw_Cause::KEY);
}

// A name that would lead out of the project's directory is refused; so is
// a component past the record's last slot.
void Manager_Process::Add_Library(Zem::Rovane::Form_Field_Record& field) {
   const std::string name = Zem::Rovane::Field_Text(field);
   auto& project = vars_.New_Project;
   // New_Project is null once a project has been created, until the form is reset. A refused name
   // stays in the field, where it can be corrected.
   if (!project || !Kest::Projects::Is_Plain_Name(name) ||
       project->Last >= project->Max_Components()) {
      Zem::ANSI::Console::Bell();
      return;
   }
   Zem::Project::Add_Component(*project, name);
   // A field is a fixed-width buffer padded with blanks, of which the first Field_Length
   // characters count, so the text and the length must be cleared together.
   field.Field_Value.assign(static_cast<std::size_t>(Zem::Rovane::Field_Value_Last), u' ');
   field.Field_Length = 0;
}

void Manager_Process::Line_Number_Key(char32_t key) {
   if (!Runtime::Is_Control(key)) {
      // Any printable key goes to Type_Key, with room for three characters; whether they form a
      // number is checked only at Enter.
      if (!Terminal::Type_Key(vars_.Line_Digits, vars_.Digit_Count, key,
                              static_cast<std::size_t>(Line_Digits_Last))) {
         return;
      }
   } else if (key == Backspace) {
      if (!Runtime::Erase_Character(vars_.Line_Digits, vars_.Digit_Count)) Terminal::Refuse_Key();
   } else if (key == Enter) {
      // Only the typed part is parsed, as the padding would make the number invalid: "12 " with a
      // count of 2 gives "12".
      const auto number = Line_Number(std::u16string_view(vars_.Line_Digits)
                                          .substr(0, static_cast<std::size_t>(vars_.Digit_Count)));
      // An empty entry, a 0 or text that is no number deletes nothing, yet Enter still goes back
      // to the form.
      if (number && *number > 0 && vars_.New_Project && vars_.New_Project->Last > 0) {
         Zem::Rovane::Delete_Component(*vars_.New_Project, *number);
      }
      vars_.State = Manager_State_Enum::NEW_PROJECT_FORM;
      vars_.Line_Digits.assign(static_cast<std::size_t>(Line_Digits_Last), u' ');
      vars_.Digit_Count = 0;
      Redraw(Redraw_Cause::KEY);
      return;
   } else if (key == Ctrl_R) {
      Fold_Project_Timer();
      vars_.State = Manager_State_Enum::PROJECTS_VIEW;
      Redraw(Redraw_Cause::KEY);
      return;
   }
   // Reached after a typed or erased character, and also after a control key with no meaning here.
   if (!Too_Small()) Draw_Line_Number_Prompt(u"Line num  : ", true);
}

void Manager_Process::Create_Project() {
   auto& projects = State.Projects;
   auto& form = vars_.New_Project_Form;
   const std::string name = Zem::Rovane::Field_Text(form.Fields[Name_Field]);
   // Everything that can be refused is tested before the record is touched, so after the bell the
   // form can be corrected and sent again. The count test keeps the increment below within
   // Count_Last.
   if (!vars_.New_Project || projects.Count >= Zem::Projects_Manager::Count_Last ||
       !Zem::Rovane::Acceptable_Project_Name(name)) {
      Zem::ANSI::Console::Bell();
      return;
   }
   auto& project = *vars_.New_Project;
   // Numbers follow the count: with 4 projects the new one becomes 5, which the increment after
   // the insertion then matches.
   project.Number = projects.Count + 1;
   project.Name = name;
   project.Author_Line = Zem::Rovane::Field_Text(form.Fields[Author_Field]);
   project.Version =
       Zem::Versions::Version_IO::Value(Zem::Rovane::Field_Text(form.Fields[Version_Field]));
   Status_Keeping_Runner runner(*runner_);
   // This runs before the list changes, so if it throws, the project is not listed and New_Project
   // still holds the record.
   Zem::Rovane::New_Project(form, project, runner);

   // The trailing new-project entry stays last.
   auto last =
       projects.Projects.empty() ? projects.Projects.end() : std::prev(projects.Projects.end());
   // Inserting before the last element turns A, B, entry into A, B, new, entry. An empty list
   // takes the project at its end, since std::prev would have no element to step to.
   projects.Projects.insert(last, std::move(vars_.New_Project));
   ++projects.Count;
   // With no record, Add_Library and Create_Project ring the bell until the form is reset, so the
   // listed project cannot be altered through the form.
   vars_.New_Project = nullptr;
   form = Default_Form();
   // The entry drawn bold is the one the cursor stands on: the first.
   Select_First_Project();
   Fold_Project_Timer();
   vars_.State = Manager_State_Enum::PROJECTS_VIEW;
   Redraw(Redraw_Cause::KEY);
}

}  // namespace Brackmoor
