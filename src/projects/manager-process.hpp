#pragma once
// The projects manager's mode. It keeps six views of its own (the projects
// list, the archives, the new-project form and its line-number entry, one
// project's details and its console), which survive a suspension and are
// drawn again at the next wake-up. It starts dormant.
//
// Its work is spread over the files beside this one: the task, its start
// and the dispatch of the requests here; the drawing of each view and the
// list moves in manager-views.cpp; the projects view's keys, the archives
// view and the moving of a project out of "Archives" in
// manager-archives.cpp; the opening of a project in its details or console
// view and its moving into "Archives" in manager-open_project.cpp; the keys
// of the new-project form and its line-number entry, and the making of the
// project, in manager-form_keys.cpp; the keys of one project's details and
// console, their commands, builds, editor runs and the version update, in
// manager-project_keys.cpp.
//
// A failure that no step handles ends only the request it happened in: the
// bell rings, the working directory is what it was before, the variables
// stay as the failure left them and the manager goes on serving.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/zem-strings.hpp"
#include "kest/kest-projects.hpp"
#include "projects/projects-state.hpp"
#include "projects/zem-project.hpp"
#include "projects/zem-rovane-manager_navigation.hpp"
#include "projects/zem-rovane-manager_panels.hpp"
#include "projects/zem-rovane-program_runs.hpp"
#include "projects/zem-rovane-project_form.hpp"
#include "projects/zem-rovane-project_lookups.hpp"
#include "runtime/argument-list.hpp"
#include "workbench/mode-task.hpp"

namespace Brackmoor {

// The manager's views, by the numbers the manager has always used.
enum class Manager_State_Enum : std::uint8_t {
   PROJECTS_VIEW = 1,
   ARCHIVES_VIEW = 2,
   NEW_PROJECT_FORM = 4,
   PROJECT_DETAILS = 5,
   LINE_NUMBER_ENTRY = 7,
   PROJECT_CONSOLE = 8
};

inline constexpr int Output_Text_Max = 65'536;
inline constexpr int Command_Line_Last = 256;
inline constexpr int Line_Digits_Last = 3;

// Everything the manager keeps between two requests.
struct Manager_Variables {
   explicit Manager_Variables(const Zem::Windows::Instance& windows);

   Manager_State_Enum State = Manager_State_Enum::PROJECTS_VIEW;
   Zem::Rovane::Language_Enum Greeting_Language = Zem::Rovane::Language_Enum::EN;
   std::string User_Name;
   int Wake_Column = 0;
   std::optional<std::string> Make_Program;  // "make" as found on PATH at the start
   std::string Make_Lookup_Error;            // "path: reason" when the system could not tell
   Runtime::Argument_List Make_Arguments;
   Zem::Strings::Wide_String_Set Output_Text{Output_Text_Max};
   int Output_First = 0;
   int Output_Line_Count = 0;
   std::u16string Command_Line;  // the first Command_Length characters are in use
   int Command_Length = 0;
   std::u16string Line_Digits = std::u16string(Line_Digits_Last, u' ');
   int Digit_Count = 0;
   // The projects cursor, selected number and current project; the
   // archives cursor and the archive drawn bold.
   Zem::Rovane::Manager_Selection_Record Selection;
   int List_Top = 0;
   int List_Row = 0;
   int Archives_Top = 0;
   int Archives_Row = 0;
   int Selected_Component = 0;
   int Components_Top = 0;
   int Text_First = 0;
   Zem::Rovane::Manager_Windows_Record Windows;
   Zem::Rovane::Project_Form_Record New_Project_Form;
   Zem::Rovane::Project_Form_Record Details_Form;
   std::shared_ptr<Zem::Project::Project_Record> New_Project;
   std::unique_ptr<Kest::Projects::Projects_Context_Record> Kest_Context;
   std::unique_ptr<Kest::Projects::Projects_Context_Record> Akeste_Context;
   std::shared_ptr<Zem::Project::Project_Record> Upgraded_Project;
};

class Manager_Process final : public Mode_Task {
 public:
   // Reads USER, LANG and PATH, places the windows at column 1 and makes the
   // two Kest contexts of the state's Kest layers (none without them). The
   // programs run on the terminal, or through Runner when one is given.
   Manager_Process(All_Mode& owner, Projects_State& state,
                   Zem::Rovane::Program_Runner* runner = nullptr);

   // For tests, between two requests: what the manager keeps.
   const Manager_Variables& Variables() const { return vars_; }
   Manager_Variables& Variables() { return vars_; }

 private:
   // The base's State seen with the projects' data: the same object.
   Projects_State& State;

   // What a view is drawn after: it differs in a few places.
   enum class Redraw_Cause : std::uint8_t {
      WAKE_UP,       // a wake-up from the dormant state
      NAVIGATION,    // a move through a list
      KEY,           // a key of the view shown
      PROJECTS_KEY,  // a key of the projects view, which may have opened another
   };

   void On_Handle_Key(char32_t key) override;
   void On_Wake_Up(int column, bool was_active) override;
   void On_Page_Down() override;
   void On_Page_Up() override;
   void On_Line_Up() override;
   void On_Line_Down() override;
   void On_Move_Home() override;
   void On_Move_End() override;

   // Runs a request's work, catching what it leaves unhandled.
   void Serve(const std::function<void()>& work);

   // manager-views.cpp
   void Redraw(Redraw_Cause cause);
   void Draw_Projects_View(bool header_always);
   void Draw_Archives_List();
   void Draw_Form_View(bool with_components);
   void Draw_Line_Number_Prompt(std::u16string_view prompt, bool with_window);
   void Draw_Details_View();
   void Draw_Console_View(bool with_output);
   void Draw_Console_Components();
   void Draw_Output();
   void Draw_Command_Window();
   using List_Move = std::function<void(Zem::Rovane::List_Page_Record&,
                                        Zem::Projects_Manager::Projects_List_Record&)>;
   void Move_In_List(const List_Move& move);
   void Move_Component(int step);
   void Page(int direction);
   bool Too_Small() const;

   // manager-archives.cpp
   void Projects_List_Key(char32_t key);
   void Archives_Key(char32_t key);
   void Unarchive(int number);
   bool Move_Directory(const std::string& from, const std::string& to);
   bool Move_Archive_Back(int number);
   void Select_First_Project();
   void Select_First_Archive();
   void Back_To_Projects_View();
   void Fold_Project_Timer();

   // manager-open_project.cpp
   void Open_Project(Manager_State_Enum view);
   void Archive_Project();
   Zem::Rovane::Project_Form_Record Default_Details_Form() const;

   // manager-form_keys.cpp
   void New_Project_Form_Key(char32_t key);
   void Line_Number_Key(char32_t key);
   void Add_Library(Zem::Rovane::Form_Field_Record& field);
   Zem::Rovane::Project_Form_Record Default_Form() const;
   void Reset_New_Project_Form();
   void Create_Project();

   // manager-project_keys.cpp
   void Project_Console_Key(char32_t key);
   void Project_Details_Key(char32_t key);
   void Leave_Project_View();
   void Run_Project_Command();
   bool Build(const std::string& text);
   void Edit_Selected_Component();
   void Update_Version(bool by_command);

   Manager_Variables vars_;
   std::unique_ptr<Zem::Rovane::Program_Runner> own_runner_;
   Zem::Rovane::Program_Runner* runner_;
};

// The keys the manager's views act on.
namespace Manager_Keys {
inline constexpr char16_t Ctrl_A = 1;
inline constexpr char16_t Ctrl_E = 5;
inline constexpr char16_t Tab = 9;
inline constexpr char16_t Enter = 10;
inline constexpr char16_t Ctrl_R = 18;
inline constexpr char16_t Ctrl_T = 20;
inline constexpr char16_t Ctrl_U = 21;
inline constexpr char16_t Backspace = 127;
}  // namespace Manager_Keys

}  // namespace Brackmoor
