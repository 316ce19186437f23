#include "workbench/form-records.hpp"

#include "runtime/wide-text.hpp"

namespace Zem::Forms {

void Reset_Field(Form_Field_Record& Field, std::uint8_t Id, std::optional<Field_Place> Place) {
   Field.Id = Id;
   Field.Text.fill(u' ');
   Field.Last = 0;
   Field.Line = Place ? Place->Line : 1;
   Field.Column = Place ? Place->Column : 1;
}

void Draw_Field(const Form_Field_Record& Field, const Windows::Window_Record& Window) {
   if (Field.Last < 0 || Field.Last > Field_Capacity) throw Runtime::Constraint_Error();
   Window.Put_Text_At(Field.Line, Field.Column, ANSI::Console::Color_Enum::WHITE, Field.Typed());
}

bool Type_Field(Form_Field_Record& Field, char32_t Character, int Limit) {
   if (Limit < 0 || Limit > Field_Capacity) throw Runtime::Constraint_Error();
   return Runtime::Type_Character(Field.Text, Field.Last, Character,
                                  static_cast<std::size_t>(Limit));
}

void Erase_Field(Form_Field_Record& Field) {
   Runtime::Erase_Character(Field.Text, Field.Last);
}

}  // namespace Zem::Forms
