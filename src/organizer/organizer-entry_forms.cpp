// The organizer's entry forms: MAKE opens the form of a class, the keys fill
// its fields one after the other, and Enter on the last field builds the
// item, puts it under the current node and rewrites the organizer file.

#include <string>

#include "organizer/organizer-process.hpp"
#include "organizer/zem-rovane.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/window-text.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

namespace {
using Zem::ANSI::Console::Color_Enum;
using Zem::Rovane::Entry_Form_Enum;
constexpr char16_t Ctrl_A = 1;
constexpr char16_t Enter = 10;
constexpr char16_t Delete = 127;
constexpr int Field_Limit = 45;

// Classes whose items the organizer file does not keep: nothing is made
// under them.
bool Holds_No_Children(Zem::Class_Enum c) {
   using enum Zem::Class_Enum;
   return c == BOOK || c == CDROM || c == DVD || c == CAR || c == HOUSE;
}
}  // namespace

void Organizer_Process::Open_Form(std::u16string_view argument, bool has_argument) {
   if (!has_argument) return;
   Zem::Class_Enum c;
   try {
      c = Zem::Value<Zem::Class_Enum>(Runtime::Narrow(argument));
   } catch (const Runtime::Constraint_Error&) {
      return;  // no such class
   }
   const auto form = Zem::Rovane::Form_Of(c);
   if (!form) return;
   const auto* current = State.Organizer.Current;
   if (State.Organizer.Root != nullptr && current != nullptr && Holds_No_Children(current->Class)) {
      failed_ = true;
      return;
   }
   // An item below the deepest level would make a file the next start
   // refuses.
   if (Zem::Rovane::Current_Level(State.Organizer) >= Zem::Rovane::Max_Level) {
      failed_ = true;
      return;
   }
   Zem::Rovane::Reset_Entry_Form(vars_.Entry_Forms[static_cast<std::size_t>(*form)], *form);
   vars_.Form_Class = c;
}

Zem::Rovane::Entry_Form_Record& Organizer_Process::Open_Entry_Form() {
   const auto form = Zem::Rovane::Form_Of(vars_.Form_Class);
   if (!form) throw Runtime::Constraint_Error();
   return vars_.Entry_Forms[static_cast<std::size_t>(*form)];
}

void Organizer_Process::Draw_Form_Field(const Zem::Forms::Form_Field_Record& field) const {
   Put_Fitted_Text(Organizer.Form_Window, field.Line, field.Column, Color_Enum::WHITE,
                   field.Typed());
}

void Organizer_Process::Draw_Entry_Form(bool texts) {
   const auto which = Zem::Rovane::Form_Of(vars_.Form_Class);
   if (!which) return;
   const auto& layout = Zem::Rovane::Layout_Of(*which);
   Frame(Organizer.Form_Window);
   // Field 1's prompt last, so that the cursor rests after it.
   for (int k = 2; k <= layout.Count; ++k) {
      Put_Fitted_Text(Organizer.Form_Window, k, 1, Color_Enum::WHITE,
                      layout.Prompts[static_cast<std::size_t>(k)]);
   }
   Put_Fitted_Text(Organizer.Form_Window, 1, 1, Color_Enum::WHITE, layout.Prompts[1]);
   if (!texts) return;
   Zem::Forms::For_Each_Drawn(
       Open_Entry_Form(), [this](const Zem::Forms::Form_Field_Record& f) { Draw_Form_Field(f); });
}

void Organizer_Process::Entry_Form_Key(char32_t key) {
   auto& form = Open_Entry_Form();
   const int count = Zem::Rovane::Layout_Of(*Zem::Rovane::Form_Of(vars_.Form_Class)).Count;
   if (form.Selected < 1 || form.Selected > count) throw Runtime::Constraint_Error();
   auto& field = form.Fields[form.Selected];
   if (!Runtime::Is_Control(key)) {
      if (!Zem::Forms::Type_Field(field, key, Field_Limit,
                                  Zem::Forms::Field_Room(field, Organizer.Form_Window))) {
         failed_ = true;
         return;
      }
      Zem::Forms::For_Each_Drawn(
          form, [this](const Zem::Forms::Form_Field_Record& f) { Draw_Form_Field(f); });
   } else if (key == Enter) {
      if (field.Last == 0) {
         failed_ = true;  // no field may be left empty
         return;
      }
      if (form.Selected < count) {
         ++form.Selected;
         Draw_Form_Field(form.Fields[form.Selected]);
      } else {
         Finish_Form(form);
      }
   } else if (key == Delete) {
      Zem::Forms::Erase_Field(field);
      Draw_Entry_Form(true);
   } else if (key == Ctrl_A) {
      vars_.Form_Class = Zem::Class_Enum::NONE;
   }
}

void Organizer_Process::Finish_Form(Zem::Rovane::Entry_Form_Record& form) {
   const Zem::Class_Enum c = vars_.Form_Class;
   const Entry_Form_Enum which = *Zem::Rovane::Form_Of(c);
   // Cars and houses are never kept: their forms close without building.
   if (c != Zem::Class_Enum::CAR && c != Zem::Class_Enum::HOUSE) {
      auto& tree = State.Organizer;
      Zem::Classes::Abstract_Class* item = nullptr;
      try {
         item = Zem::Rovane::Build_Item(c, form, made_);
      } catch (const Zem::Rovane::Field_Error& error) {
         // The field that does not convert is typed again.
         form.Selected = static_cast<std::uint8_t>(error.Field);
         failed_ = true;
         return;
      }
      const bool unsaved = State.Organizer_Unsaved;
      Zem::Rovane::Append_Item(tree, item);
      if (!Rewrite_File()) {
         // The old file stays whole and the item is not kept: the tree is
         // what it was, and so is what the quit owes the file.
         Zem::Rovane::Take_Back_Item(tree, item);
         State.Organizer_Unsaved = unsaved;
         return;
      }
   }
   Zem::Rovane::Reset_Entry_Form(form, which);
   Frame(Organizer.Form_Window);
   vars_.Form_Class = Zem::Class_Enum::NONE;
}

void Organizer_Process::Entry_Form_Tail() {
   if (vars_.Form_Class == Zem::Class_Enum::NONE) {
      // The form is done: the whole mode again, the cursor after the prompt.
      Step([&] { Frame_All(); });
      Redraw_Counts_And_Prompt();
      return;
   }
   using enum Zem::Class_Enum;
   const Zem::Class_Enum c = vars_.Form_Class;
   if (c == PROFILE || c == UNIVERSE || c == BOOK || c == CDROM || c == DVD) {
      Step([&] { Draw_Entry_Form(true); });
   }
}

}  // namespace Brackmoor
