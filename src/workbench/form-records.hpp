#pragma once
// The one-line text fields that the organizer's entry and attribute forms,
// the money box form and the stocks form are made of: a form's reset to its
// layout, the drawing of its typed texts, and typing and erasing in the
// field being typed. Each form decides the keys itself, and how many
// characters it lets be typed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/errors.hpp"
#include "terminal/windows.hpp"

namespace Zem::Forms {

// What any field holds at most, whatever the limit a form sets on typing.
inline constexpr int Field_Capacity = 45;

struct Form_Field_Record {
   std::uint8_t Id = 0;  // the field's number in its form, 0 for a placeholder
   std::array<char16_t, Field_Capacity> Text{};  // 1 .. Last typed, the rest blank
   int Last = 0;
   int Line = 1;  // place of the text in the form's window
   int Column = 1;

   std::u16string_view Typed() const { return {Text.data(), static_cast<std::size_t>(Last)}; }
};

// Fields 0 .. N and the number of the field being typed. Field 0 is always a
// placeholder that nothing types into or shows.
template <std::size_t N>
struct Form_Record {
   static_assert(N >= 1 && N < 256);
   std::array<Form_Field_Record, N + 1> Fields{};
   std::uint8_t Selected = 1;
};

// Where a field in use shows its text.
struct Field_Place {
   int Line;
   int Column;
};

// The place of each field 0 .. N; an empty entry makes a placeholder. The
// entry of field 0 is not read.
template <std::size_t N>
using Form_Layout = std::array<std::optional<Field_Place>, N + 1>;

// A field emptied and placed: blanks, nothing typed, its number (0 for a
// placeholder, which lies at line 1, column 1).
void Reset_Field(Form_Field_Record& Field, std::uint8_t Id, std::optional<Field_Place> Place);

// The field's typed text at its place in the window, in WHITE; an empty text
// only places the cursor. The window layer's checks apply.
void Draw_Field(const Form_Field_Record& Field, const Windows::Window_Record& Window);

// Every field emptied and placed by the layout, then field 1 selected.
template <std::size_t N>
void Reset(Form_Record<N>& Form, const Form_Layout<N>& Layout) {
   for (std::size_t k = 0; k <= N; ++k) {
      const std::optional<Field_Place> place = k == 0 ? std::nullopt : Layout[k];
      Reset_Field(Form.Fields[k], place ? static_cast<std::uint8_t>(k) : 0, place);
   }
   Form.Selected = 1;
}

// The fields in use in increasing order, then the selected field once
// more, each handed to Draw: the order in which a form's texts are drawn.
template <std::size_t N, typename F>
void For_Each_Drawn(const Form_Record<N>& Form, F&& Draw) {
   for (const Form_Field_Record& field : Form.Fields) {
      if (field.Id != 0) Draw(field);
   }
   if (Form.Selected > N) throw Runtime::Constraint_Error();
   Draw(Form.Fields[Form.Selected]);
}

// The texts of the fields in use in increasing order, then the selected
// field's text once more, so that the cursor rests right after it.
template <std::size_t N>
void Draw_Texts(const Form_Record<N>& Form, const Windows::Window_Record& Window) {
   For_Each_Drawn(Form, [&Window](const Form_Field_Record& field) { Draw_Field(field, Window); });
}

// The display columns the field's text has where it is shown in Window: from
// its column to the interior's right edge or the terminal's last column,
// whichever comes first. A window with no room there (one the terminal is
// too small to hold, which is never drawn) gives Unlimited_Room: the form's
// limit alone binds.
inline constexpr long Unlimited_Room = 2 * Field_Capacity;
long Field_Room(const Form_Field_Record& Field, const Windows::Window_Record& Window);

// Appends the character to the selected field unless it would then hold
// more than Limit units (a form's limit, at most Field_Capacity) or need
// more than Room display columns to be shown whole (a wide character takes
// two, a combining mark none), so that a field never holds more than it
// shows; false, with nothing changed, when it does not fit. A character
// beyond U+FFFF takes two of the Limit places, and goes in whole or not at
// all. Constraint_Error for a limit outside 0 .. Field_Capacity or a
// selected number beyond N.
bool Type_Field(Form_Field_Record& Field, char32_t Character, int Limit, long Room);

// The same for the selected field, with the room it has in Window.
template <std::size_t N>
bool Type(Form_Record<N>& Form, char32_t Character, int Limit,
          const Windows::Window_Record& Window) {
   if (Form.Selected > N) throw Runtime::Constraint_Error();
   Form_Field_Record& field = Form.Fields[Form.Selected];
   return Type_Field(field, Character, Limit, Field_Room(field, Window));
}

// Blanks the selected field's last whole character; nothing in an empty
// field.
void Erase_Field(Form_Field_Record& Field);

template <std::size_t N>
void Erase(Form_Record<N>& Form) {
   if (Form.Selected > N) throw Runtime::Constraint_Error();
   Erase_Field(Form.Fields[Form.Selected]);
}

}  // namespace Zem::Forms
