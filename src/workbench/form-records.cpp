#include "workbench/form-records.hpp"

#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"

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

long Field_Room(const Form_Field_Record& Field, const Windows::Window_Record& Window) {
   const long room = Window.Windows().ANSI_Windows().Room_At(Window.Metrics, Field.Column);
   // A window the terminal cannot hold is not drawn at all: no text of the
   // field is shown cut, and the form's own limit alone binds.
   return room > 0 ? room : Unlimited_Room;
}

bool Type_Field(Form_Field_Record& Field, char32_t Character, int Limit, long Room) {
   if (Limit < 0 || Limit > Field_Capacity) throw Runtime::Constraint_Error();
   Form_Field_Record typed = Field;
   if (!Runtime::Type_Character(typed.Text, typed.Last, Character,
                                static_cast<std::size_t>(Limit))) {
      return false;
   }
   // Measured as the fitted drawing measures it: what it would cut is
   // never taken.
   if (ANSI::Windows::Room_Needed(typed.Typed()) > Room) return false;
   Field = typed;
   return true;
}

void Erase_Field(Form_Field_Record& Field) {
   Runtime::Erase_Character(Field.Text, Field.Last);
}

}  // namespace Zem::Forms
