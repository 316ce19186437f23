#include "organizer/organizer-process.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "organizer/zem-rovane.hpp"
#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/window-text.hpp"
#include "workbench/workbench-state.hpp"
#include "workbench/zem-rovane-draw_text_page.hpp"

namespace Brackmoor {

using Zem::ANSI::Console::Color_Enum;
using Zem::Rovane::Organizer_Command_Enum;
using Zem::Windows::Window_Record;

Organizer_Screen::Organizer_Screen(const Zem::Windows::Instance& windows,
                                   Clock_Process::Sources clock)
    : Outer_Window(windows),
      Clock_Window(windows),
      Item_Window(windows),
      Command_Window(windows),
      Proc(*this, std::move(clock)),
      Summary_Window(windows),
      Form_Window(windows),
      Attribute_Window(windows),
      Text_Window(windows) {}

Window_Record Organizer_Screen::Clock_Snapshot() const {
   std::lock_guard lock(Geometry_Lock);
   return Clock_Window;
}

std::array<const Window_Record*, 8> Organizer_Screen::All() const {
   return {&Outer_Window,   &Clock_Window, &Item_Window,      &Command_Window,
           &Summary_Window, &Form_Window,  &Attribute_Window, &Text_Window};
}

Organizer_Variables::Organizer_Variables(int columns)
    : Command_Line(static_cast<std::size_t>(std::max(0, columns / 2 - 6)), u' '),
      Command_Max(columns / 2 - 6) {
   Zem::Rovane::Reset_Attribute_Form(Attribute_Form);
}

}  // namespace Brackmoor

namespace Zem::Rovane {

void Place_Organizer_Windows(Brackmoor::Organizer_Screen& Screen, int Column) {
   if (Column < 0 || Column > 339) throw Runtime::Constraint_Error();
   const Windows::Instance& windows = Screen.Outer_Window.Windows();
   const int c = Column;
   const int L = windows.Lines();
   const int H = windows.Columns() / 2;
   const int h = (windows.Columns() / 2 - 2) / 2;
   using enum ANSI::Console::Color_Enum;
   auto place = [](Windows::Window_Record& window, int line, int column, int height, int width,
                   ANSI::Console::Color_Enum frame, ANSI::Console::Color_Enum mark) {
      Windows::Window_Record placed = window;
      try {
         placed.Initialize(line, column, height, width, frame, mark);
      } catch (const Runtime::Constraint_Error&) {
         return;  // a terminal too small for it: the window stays where it was
      }
      window = placed;
   };
   place(Screen.Outer_Window, 1, c + 1, L, H, BLUE, WHITE);
   {
      std::lock_guard lock(Screen.Geometry_Lock);
      place(Screen.Clock_Window, 2, c + 2, 3, H - 2, WHITE, CYAN);
   }
   place(Screen.Item_Window, 5, c + 2, 22, h, WHITE, CYAN);
   place(Screen.Command_Window, 27, c + 2, 3, h, BLUE, WHITE);
   place(Screen.Summary_Window, 5, c + h + 2, 6, h, BLUE, WHITE);
   place(Screen.Form_Window, 11, c + h + 2, 7, h, WHITE, CYAN);
   place(Screen.Attribute_Window, 18, c + h + 2, 12, h, BLUE, WHITE);
   place(Screen.Text_Window, 30, c + 2, L - 29, H - 2, WHITE, RED);
}

}  // namespace Zem::Rovane

namespace Brackmoor {

Organizer_Process::Organizer_Process(All_Mode& owner, Organizer_State& state,
                                     Clock_Process::Sources clock)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, true),
      State(state),
      Organizer(state.Windows, std::move(clock)),
      vars_(state.Columns) {
   Organizer.Proc.Activate();
   Zem::Rovane::Place_Organizer_Windows(Organizer, 0);
}

void Organizer_Process::Inspect(
    std::function<void(Organizer_Variables&, const Organizer_Screen&)> Look) {
   Own_Call(INSPECT, [this, &Look] { Look(vars_, Organizer); });
}

// ------------------------------------------------------------ failures

void Organizer_Process::Ring_If_Failed() {
   if (!std::exchange(failed_, false)) return;
   try {
      Zem::ANSI::Console::Bell();
   } catch (const std::exception&) {
      // nothing more can be said on a terminal that takes no bell
   }
}

// ------------------------------------------------------------ drawing

void Organizer_Process::Frame(const Window_Record& window) const {
   window.Draw_Bold_And_Reset();
}

// The eight frames and the one reset after them, as one placement.
void Organizer_Process::Frame_All() const {
   const Runtime::Output_Hold hold;
   for (const Window_Record* window : Organizer.All()) {
      try {
         window->Draw_Bold();
      } catch (const Runtime::Error&) {
         Runtime::Put(Zem::Esc_Normal);
         throw;
      }
   }
   Runtime::Put(Zem::Esc_Normal);
}

void Organizer_Process::Describe_Current() const {
   Zem::Rovane::Describe_Item(State.Organizer.Current, State.Windows.ANSI_Windows(),
                              Organizer.Item_Window.Metrics);
}

// The name and "# " as the prompt line draws them. A name that would leave
// no room for a single typed character would refuse every key, the way back
// to the parent or the root included: it is cut to half the window's inside,
// so that the other half takes the command.
std::u16string Organizer_Process::Prompt_Prefix() const {
   const auto* current = State.Organizer.Current;
   if (State.Organizer.Root == nullptr || current == nullptr) return u"# ";
   const std::u16string_view name =
       current->Header.Name ? std::u16string_view(*current->Header.Name) : u"null";
   // A colour the name switches on ends before the "# " and the keys typed.
   std::u16string prefix;
   Zem::ANSI::Windows::Append_Data_Text(prefix, name);
   prefix += u"# ";
   const long inside = Command_Inside();
   if (Zem::ANSI::Windows::Room_Needed(prefix) < inside) return prefix;
   std::u16string scratch;
   prefix.clear();
   Zem::ANSI::Windows::Append_Data_Text(
       prefix, Zem::ANSI::Windows::Fitted_Text(name, std::max(inside / 2 - 2, 0L), scratch));
   return prefix + u"# ";
}

long Organizer_Process::Command_Inside() const {
   return static_cast<long>(Organizer.Command_Window.Metrics.Width) - 2;
}

// The command window's line would otherwise fall on whatever lies where
// the terminal ends: at 28 lines, the outer window's bottom frame.
bool Organizer_Process::Command_Line_Fits() const {
   const auto& window = Organizer.Command_Window;
   return window.Metrics.Line + window.Metrics.Height - 1 <= window.Windows().Lines();
}

void Organizer_Process::Draw_Prompt(bool with_line) const {
   if (!Command_Line_Fits()) return;
   std::u16string text = Prompt_Prefix();
   if (with_line) text.append(vars_.Command_Line, 0, static_cast<std::size_t>(vars_.Command_Last));
   Put_Fitted_Text(Organizer.Command_Window, 1, 1, Color_Enum::WHITE, text);
}

// The line with the key typed after it must still be drawn whole: the
// prefix and the typed characters count as the fitting call shows them (a
// wide character takes two columns).
bool Organizer_Process::Line_Is_Full(char32_t key) const {
   std::u16string text = Prompt_Prefix();
   text.append(vars_.Command_Line, 0, static_cast<std::size_t>(vars_.Command_Last));
   Runtime::Append_Character(text, key);
   return Zem::ANSI::Windows::Room_Needed(text) > Command_Inside();
}

void Organizer_Process::Draw_Page() const {
   Zem::Rovane::Draw_Text_Page(vars_.Text_Page, Organizer.Text_Window, vars_.Page_First);
}

void Organizer_Process::Draw_Shown_Item() const {
   const Zem::Classes::Abstract_Class* item = vars_.Shown_Item;
   if (item == nullptr && vars_.Shown_Index == 0) item = State.Organizer.Current;
   if (item == nullptr) return;
   Zem::Classes::Draw(State.Windows.ANSI_Windows(), *item, Organizer.Summary_Window.Metrics,
                      Organizer.Form_Window.Metrics);
}

// ------------------------------------------------------------ requests

void Organizer_Process::On_Wake_Up(int column, bool /*was_active*/) {
   Step([&] {
      vars_.Wake_Column = column;
      Zem::Rovane::Place_Organizer_Windows(Organizer, column);
   });
   Step([&] { Frame_All(); });
   // An entry form is abandoned; the attribute form stays open.
   vars_.Form_Class = Zem::Class_Enum::NONE;
   if (column == 0) Step([&] { Organizer.Proc.Start_Ticking(); });
   Step([&] { Describe_Current(); });
   if (vars_.Item_Shown) Step([&] { Draw_Shown_Item(); });
   if (vars_.Page_Lines != 0) Step([&] { Draw_Page(); });
   // What was typed stays, but shows only from the next key on.
   Step([&] { Draw_Prompt(false); });
   Ring_If_Failed();
}

void Organizer_Process::On_Suspend(bool /*was_active*/) {
   Step([&] { Organizer.Proc.Stop_Ticking(); });
   Ring_If_Failed();
}

void Organizer_Process::On_Halt() {
   Step([&] { Organizer.Proc.Halt(); });
}

void Organizer_Process::On_Page_Down() {
   const int page = State.Lines - 31;
   const int next = vars_.Page_First + page;
   if (next > vars_.Page_Lines) {
      failed_ = true;
   } else {
      vars_.Page_First = next;
      // The frame first, so that no line of the former page stays.
      Step([&] { Frame(Organizer.Text_Window); });
      Step([&] { Draw_Page(); });
   }
   Ring_If_Failed();
}

void Organizer_Process::On_Page_Up() {
   const int page = State.Lines - 31;
   if (vars_.Page_First == 0) {
      failed_ = true;
   } else {
      vars_.Page_First -= page;
      Step([&] { Frame(Organizer.Text_Window); });
      Step([&] { Draw_Page(); });
   }
   Ring_If_Failed();
}

void Organizer_Process::On_Handle_Key(char32_t key) {
   // A pending ATTRIBUTE command wins over an open entry form.
   if (vars_.Last_Command == Organizer_Command_Enum::ATTRIBUTE) {
      Step([&] { Attribute_Form_Key(key); });
      Ring_If_Failed();
      Release_Caller();
      Step([&] { Attribute_Tail(); });
   } else if (vars_.Form_Class == Zem::Class_Enum::NONE) {
      Step([&] { Command_Line_Key(key); });
      Ring_If_Failed();
      Release_Caller();
      Step([&] { Command_Tail(); });
   } else {
      Step([&] { Entry_Form_Key(key); });
      Ring_If_Failed();
      Release_Caller();
      Step([&] { Entry_Form_Tail(); });
   }
   Ring_If_Failed();
}

// The item window framed with the current node's counts, the command
// window framed with the prompt and the typed text.
void Organizer_Process::Redraw_Counts_And_Prompt() {
   Step([&] {
      Frame(Organizer.Item_Window);
      Describe_Current();
   });
   if (!Command_Line_Fits()) return;
   Step([&] {
      Frame(Organizer.Command_Window);
      Draw_Prompt(true);
   });
}

void Organizer_Process::Command_Tail() {
   Redraw_Counts_And_Prompt();
   if (vars_.Form_Class == Zem::Class_Enum::NONE &&
       vars_.Last_Command == Organizer_Command_Enum::ATTRIBUTE) {
      Step([&] {
         Frame(Organizer.Form_Window);
         Draw_Attribute_Form();
      });
   } else if (vars_.Form_Class != Zem::Class_Enum::NONE) {
      Step([&] { Draw_Entry_Form(false); });
   }
   const auto& tree = State.Organizer;
   vars_.Next_Index = tree.Root == nullptr || tree.Current == nullptr
                          ? 1
                          : static_cast<int>(tree.Current->Children.size()) + 1;
   Ring_If_Failed();
}

}  // namespace Brackmoor
