// The organizer's attribute form: a name, then a value, added as a typed
// attribute to the current node; and the attribute list it shows.

#include <string>

#include "base/zem-attributes.hpp"
#include "organizer/organizer-process.hpp"
#include "organizer/zem-rovane.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/zem-ansi-console.hpp"
#include "workbench/window-text.hpp"
#include "workbench/workbench-state.hpp"

namespace Zem::Rovane {

void Reset_Attribute_Form(Brackmoor::Attribute_Form_Record& Form) {
   Forms::Reset(Form, {std::nullopt, Forms::Field_Place{1, 8}, Forms::Field_Place{2, 9}});
}

}  // namespace Zem::Rovane

namespace Brackmoor {

namespace {
using Zem::ANSI::Console::Color_Enum;
constexpr char16_t Ctrl_A = 1;
constexpr char16_t Enter = 10;
constexpr char16_t Delete = 127;
constexpr int Field_Limit = 45;
}  // namespace

void Organizer_Process::Draw_Attribute_Fields() const {
   Zem::Forms::For_Each_Drawn(vars_.Attribute_Form, [this](const Zem::Forms::Form_Field_Record& f) {
      Put_Fitted_Text(Organizer.Form_Window, f.Line, f.Column, Color_Enum::WHITE, f.Typed());
   });
}

// The labels, then the typed texts, the cursor resting in the selected field.
void Organizer_Process::Draw_Attribute_Form() const {
   Put_Fitted_Text(Organizer.Form_Window, 2, 1, Color_Enum::WHITE, u"Image : ");
   Put_Fitted_Text(Organizer.Form_Window, 1, 1, Color_Enum::WHITE, u"Name : ");
   Draw_Attribute_Fields();
}

// Per attribute: its name from column 1, a red "=" right after it and its
// value image, each cut to the window; the sign goes by the one path that
// keeps it red in every style.
void Organizer_Process::Draw_Attribute_List(const Zem::Classes::Abstract_Class* item) const {
   if (item == nullptr) return;
   const auto& table = item->Attributes;
   const Zem::Windows::Window_Record& window = Organizer.Attribute_Window;
   for (int i = 1; i <= table.Last && i <= static_cast<int>(table.Items.size()); ++i) {
      const auto& attribute = table.Items[static_cast<std::size_t>(i - 1)];
      const std::u16string name = Runtime::Decode_UTF8(Zem::Attributes::Name(attribute));
      const long length = Zem::ANSI::Windows::Room_Needed(name);  // as drawn
      if (!Put_Fitted_Text(window, i, 1, Color_Enum::WHITE, name)) continue;
      if (!Zem::Classes::Put_Attribute_Sign(window.Windows().ANSI_Windows(), window.Metrics, i,
                                            length + 1)) {
         continue;
      }
      const std::u16string value =
          Runtime::Decode_UTF8(attribute.Value_Image ? *attribute.Value_Image : std::string());
      Put_Fitted_Text(window, i, static_cast<int>(length + 2), Color_Enum::WHITE, value);
   }
}

void Organizer_Process::Attribute_Form_Key(char32_t key) {
   auto& form = vars_.Attribute_Form;
   if (form.Selected == 0 || form.Selected > 2) return;
   auto& field = form.Fields[form.Selected];
   if (key > 31 && (key < 127 || key > 159)) {
      if (!Zem::Forms::Type_Field(field, key, Field_Limit,
                                  Zem::Forms::Field_Room(field, Organizer.Form_Window))) {
         failed_ = true;
         return;
      }
      Draw_Attribute_Fields();
   } else if (key == Enter) {
      if (field.Last == 0) {
         failed_ = true;
         return;
      }
      // Kept as UTF-8, as the organizer's file holds it: no typed
      // character is narrowed away.
      const std::string text = Runtime::Encode_UTF8(field.Typed());
      if (form.Selected == 1) {
         vars_.Attribute_Name = text;
         form.Selected = 2;
         return;
      }
      Zem::Classes::Abstract_Class* current = State.Organizer.Current;
      if (current != nullptr && current->Attributes.Last < Zem::Classes::Attribute_Table::Max) {
         current->Attributes.Slot(current->Attributes.Last) =
             Zem::Attributes::Create(vars_.Attribute_Name.value_or(std::string()), text);
         ++current->Attributes.Last;
         // Kept at once; on a refusal it stays in memory and the next
         // rewrite carries it.
         Rewrite_File();
      }
      // The form closes, whether the attribute was added or not.
      Zem::Rovane::Reset_Attribute_Form(form);
      vars_.Attribute_Name.reset();
      form.Selected = 0;
      vars_.Last_Command = Zem::Rovane::Organizer_Command_Enum::NULL_CMD;
      Frame(Organizer.Form_Window);
   } else if (key == Delete) {
      Zem::Forms::Erase_Field(field);
   } else if (key == Ctrl_A) {
      // The attribute starts over; the form stays open.
      Zem::Rovane::Reset_Attribute_Form(form);
      Frame(Organizer.Summary_Window);
      Frame(Organizer.Form_Window);
      Frame(Organizer.Attribute_Window);
   }
}

void Organizer_Process::Attribute_Tail() {
   Step([&] { Frame_All(); });
   Step([&] { Describe_Current(); });
   Step([&] { Frame(Organizer.Form_Window); });
   Step([&] { Frame(Organizer.Attribute_Window); });
   Step([&] { Draw_Attribute_List(State.Organizer.Current); });
   Step([&] { Draw_Prompt(true); });
   if (vars_.Attribute_Form.Selected != 0) Step([&] { Draw_Attribute_Form(); });
   Ring_If_Failed();
}

}  // namespace Brackmoor
