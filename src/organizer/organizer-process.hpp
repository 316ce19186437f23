#pragma once
// The organizer mode: eight framed windows over half the screen, a clock at
// the top while the mode is current, the item tree's current node with its
// counts, a command line, an attribute form and a text page that the page
// keys scroll.
//
// Every request is served in the mode's own thread. A key's own work runs
// inside the rendezvous; the redraw that follows it runs after the caller
// has been let go. No failure leaves the task: a key, wake-up or page key
// that fails rings the bell and the mode goes on serving. Texts that do not
// fit their window are cut to its interior.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/zem-strings.hpp"
#include "base/zem.hpp"
#include "organizer/organizer-clock.hpp"
#include "organizer/organizer-state.hpp"
#include "organizer/zem-classes.hpp"
#include "organizer/zem-rovane-forms.hpp"
#include "terminal/windows.hpp"
#include "workbench/form-records.hpp"
#include "workbench/mode-task.hpp"

namespace Zem::Rovane {

enum class Organizer_Command_Enum : std::uint8_t {
   NULL_CMD,
   MAKE,
   LIST,
   SWITCH,
   ROOT,
   PARENT,
   PRINT,
   SEARCH,
   TREE,
   ATTRIBUTE,
   REMOVE
};

}  // namespace Zem::Rovane

namespace Zem {
template <>
struct Literals<Rovane::Organizer_Command_Enum> {
   static constexpr std::array<std::string_view, 11> Names{
       "NULL_CMD", "MAKE",   "LIST", "SWITCH",    "ROOT",  "PARENT",
       "PRINT",    "SEARCH", "TREE", "ATTRIBUTE", "REMOVE"};
};
}  // namespace Zem

namespace Brackmoor {

// The organizer's windows and its clock. The clock reads Clock_Window from
// its own thread, so the wake-up writes that window under Geometry_Lock
// and the clock takes a copy under it.
struct Organizer_Screen {
   Organizer_Screen(const Zem::Windows::Instance& windows, Clock_Process::Sources clock);

   mutable std::mutex Geometry_Lock;
   Zem::Windows::Window_Record Outer_Window;
   Zem::Windows::Window_Record Clock_Window;
   Zem::Windows::Window_Record Item_Window;
   Zem::Windows::Window_Record Command_Window;
   Clock_Process Proc;
   Zem::Windows::Window_Record Summary_Window;
   Zem::Windows::Window_Record Form_Window;
   Zem::Windows::Window_Record Attribute_Window;
   Zem::Windows::Window_Record Text_Window;

   Zem::Windows::Window_Record Clock_Snapshot() const;
   // The eight windows in drawing order: outer, clock, item, command,
   // summary, form, attribute, text.
   std::array<const Zem::Windows::Window_Record*, 8> All() const;
};

// The attribute form: field 1 the name, field 2 the value image.
using Attribute_Form_Record = Zem::Forms::Form_Record<2>;

// The mode's own state, touched only in the mode's thread.
struct Organizer_Variables {
   explicit Organizer_Variables(int columns);

   Zem::Strings::Wide_String_Set Text_Page{4096};
   int Page_Lines = 0;  // 0: the page is not drawn
   int Page_First = 0;  // lines scrolled off the top of the text window
   bool Page_Holds_Tree = false;
   bool Page_Holds_List = false;
   std::u16string Command_Line;  // Command_Max characters, sized once
   int Command_Last = 0;
   int Command_Max = 0;  // Columns / 2 - 6, none when that is 0 or less
   Zem::Class_Enum Form_Class = Zem::Class_Enum::NONE;
   Zem::Rovane::Organizer_Command_Enum Last_Command = Zem::Rovane::Organizer_Command_Enum::NULL_CMD;
   int Next_Index = 1;
   int Wake_Column = 0;
   bool Item_Shown = false;
   const Zem::Classes::Abstract_Class* Shown_Item = nullptr;
   int Shown_Index = 0;
   std::optional<std::string> Attribute_Name;
   Attribute_Form_Record Attribute_Form;
   // One entry form per class group, by Zem::Rovane::Entry_Form_Enum.
   std::array<Zem::Rovane::Entry_Form_Record, Zem::Rovane::Entry_Form_Count> Entry_Forms{};
};

}  // namespace Brackmoor

namespace Zem::Rovane {

// Lays the eight windows out from the wake-up column c (0 .. 339, else
// Constraint_Error), with C the terminal's columns, L its lines, H = C / 2
// and h = (C / 2 - 2) / 2:
//   outer 1, c+1, L x H;  clock 2, c+2, 3 x H-2;  item 5, c+2, 22 x h;
//   command 27, c+2, 3 x h;  summary 5, c+h+2, 6 x h;  form 11, c+h+2, 7 x h;
//   attribute 18, c+h+2, 12 x h;  text 30, c+2, L-29 x H-2.
// A window the terminal is too small for keeps its former place.
void Place_Organizer_Windows(Brackmoor::Organizer_Screen& Screen, int Column);

// The attribute form emptied: the name on line 1 from column 8, the value
// on line 2 from column 9, field 1 selected.
void Reset_Attribute_Form(Brackmoor::Attribute_Form_Record& Form);

}  // namespace Zem::Rovane

namespace Brackmoor {

class Organizer_Process final : public Mode_Task {
 public:
   Organizer_Process(All_Mode& owner, Organizer_State& state, Clock_Process::Sources clock = {});

   // Runs Look in the mode's own thread, in a rendezvous, while the mode is
   // active: for checks from outside that must not race with the mode.
   void Inspect(std::function<void(Organizer_Variables&, const Organizer_Screen&)> Look);

 private:
   // The base's State seen with the organizer's data: the same object.
   Organizer_State& State;

   enum Own_Request : Entry { INSPECT = First_Own_Request };

   void On_Handle_Key(char32_t key) override;
   void On_Wake_Up(int column, bool was_active) override;
   void On_Suspend(bool was_active) override;
   void On_Page_Down() override;
   void On_Page_Up() override;
   void On_Halt() override;

   // Runs a step of a request; a failure rings the bell once the request
   // is done, and the steps after it still run.
   template <typename F>
   void Step(F&& step) {
      try {
         step();
      } catch (const std::exception&) {
         failed_ = true;
      }
   }
   void Ring_If_Failed();

   // Keys, by state.
   void Command_Line_Key(char32_t key);
   // The command line's Enter and Ctrl-L, and its commands.
   void Run_Line();
   void Redraw_Screen();
   void Run_Command(Zem::Rovane::Organizer_Command_Enum command, std::u16string_view argument,
                    bool has_argument);
   void List_Children();
   void List_Tree();
   void Refresh_Page();
   void Display(const Zem::Classes::Abstract_Class* item);
   void Print(std::u16string_view argument, bool has_argument);
   void Search(std::u16string_view argument, bool has_argument);
   void Remove(std::u16string_view argument, bool has_argument);
   // Rewrites "zem-organizer.txt" from the tree; on a refusal the old file
   // stays whole, the bell is due, and False comes back.
   bool Rewrite_File();
   void Attribute_Form_Key(char32_t key);
   // The entry forms: MAKE's opening, their keys, and the item they build.
   void Open_Form(std::u16string_view argument, bool has_argument);
   Zem::Rovane::Entry_Form_Record& Open_Entry_Form();
   void Entry_Form_Key(char32_t key);
   void Finish_Form(Zem::Rovane::Entry_Form_Record& form);
   void Entry_Form_Tail();
   void Draw_Form_Field(const Zem::Forms::Form_Field_Record& field) const;
   // The frame and prompts, then with Texts the typed fields.
   void Draw_Entry_Form(bool texts);
   // Redraws after the rendezvous.
   void Command_Tail();
   void Attribute_Tail();

   // Drawing pieces.
   void Frame(const Zem::Windows::Window_Record& window) const;
   void Frame_All() const;
   void Redraw_Counts_And_Prompt();
   void Describe_Current() const;
   std::u16string Prompt_Prefix() const;
   // Whether the command window lies on the terminal; a terminal too low
   // for it has no command line.
   bool Command_Line_Fits() const;
   // Nothing where the command line does not fit.
   void Draw_Prompt(bool with_line) const;
   void Draw_Attribute_Form() const;
   void Draw_Attribute_Fields() const;
   // The item's attributes (the current node's when none is given).
   void Draw_Attribute_List(const Zem::Classes::Abstract_Class* item) const;
   void Draw_Page() const;
   void Draw_Shown_Item() const;
   // Columns inside Command_Window, the room of the prompt line.
   long Command_Inside() const;
   // Whether the prompt line, with Key typed after it, would be wider than
   // the window.
   bool Line_Is_Full(char32_t key) const;

   Organizer_Screen Organizer;
   Organizer_Variables vars_;
   // The items the forms have built; the tree refers to them.
   Zem::Classes::Heap_Area made_;
   bool failed_ = false;
};

}  // namespace Brackmoor
