// Keyboard input of the console library: single characters, PC key codes
// decoded into a key and its modifier, and the key-reassignment sequence.

#include <algorithm>

#include "terminal/console-output.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace Zem::ANSI::Console {

namespace {

using enum Key_Enum;
using enum Modifier_Enum;

// One row of a decoding table: Code is the second character of a two-character key code, the one
// after the lead. The tables are searched from the top, so a code listed twice would give its
// first row.
struct Scan_Entry {
   int Code;
   Key_Enum Key;
   Modifier_Enum Modifier;
};

// Codes after a lead 0 that are not in one of the four runs of function keys.
constexpr Scan_Entry Extended_Codes[] = {
    {71, KEYPAD_HOME, NO_MODIFIER_KEY},
    {72, KEYPAD_UP_ARROW, NO_MODIFIER_KEY},
    {73, KEYPAD_PAGE_UP, NO_MODIFIER_KEY},
    {75, KEYPAD_LEFT_ARROW, NO_MODIFIER_KEY},
    {77, KEYPAD_RIGHT_ARROW, NO_MODIFIER_KEY},
    {79, KEYPAD_END, NO_MODIFIER_KEY},
    {80, KEYPAD_DOWN_ARROW, NO_MODIFIER_KEY},
    {81, KEYPAD_PAGE_DOWN, NO_MODIFIER_KEY},
    {82, KEYPAD_INSERT, NO_MODIFIER_KEY},
    {83, KEYPAD_DELETE, NO_MODIFIER_KEY},
    {115, KEYPAD_LEFT_ARROW, CTRL_KEY},
    {116, KEYPAD_RIGHT_ARROW, CTRL_KEY},
    {117, KEYPAD_END, CTRL_KEY},
    {118, KEYPAD_PAGE_DOWN, CTRL_KEY},
    {119, KEYPAD_HOME, CTRL_KEY},
    {132, KEYPAD_PAGE_UP, CTRL_KEY},
    {133, KEY_F11, NO_MODIFIER_KEY},
    {134, KEY_F12, NO_MODIFIER_KEY},
    {141, KEYPAD_UP_ARROW, CTRL_KEY},
    {145, KEYPAD_DOWN_ARROW, CTRL_KEY},
    {146, KEYPAD_INSERT, CTRL_KEY},
    {147, KEYPAD_DELETE, CTRL_KEY},
    {148, KEY_TAB, CTRL_KEY},
    {151, KEY_HOME, ALT_KEY},
    {152, KEY_UP_ARROW, ALT_KEY},
    {153, KEY_PAGE_UP, ALT_KEY},
    {155, KEY_LEFT_ARROW, ALT_KEY},
    {157, KEY_RIGHT_ARROW, ALT_KEY},
    {159, KEY_END, ALT_KEY},
    {160, KEY_DOWN_ARROW, ALT_KEY},
    {161, KEY_PAGE_DOWN, ALT_KEY},
    {162, KEY_INSERT, ALT_KEY},
    {163, KEY_DELETE, ALT_KEY},
};

// Codes after a lead 224 (132 is not among them).
constexpr Scan_Entry Grey_Codes[] = {
    {71, KEY_HOME, NO_MODIFIER_KEY},
    {72, KEY_UP_ARROW, NO_MODIFIER_KEY},
    {73, KEY_PAGE_UP, NO_MODIFIER_KEY},
    {75, KEY_LEFT_ARROW, NO_MODIFIER_KEY},
    {77, KEY_RIGHT_ARROW, NO_MODIFIER_KEY},
    {79, KEY_END, NO_MODIFIER_KEY},
    {80, KEY_DOWN_ARROW, NO_MODIFIER_KEY},
    {81, KEY_PAGE_DOWN, NO_MODIFIER_KEY},
    {82, KEY_INSERT, NO_MODIFIER_KEY},
    {83, KEY_DELETE, NO_MODIFIER_KEY},
    {115, KEY_LEFT_ARROW, CTRL_KEY},
    {116, KEY_RIGHT_ARROW, CTRL_KEY},
    {117, KEY_END, CTRL_KEY},
    {118, KEY_PAGE_DOWN, CTRL_KEY},
    {119, KEY_HOME, CTRL_KEY},
    {133, KEY_F11, NO_MODIFIER_KEY},
    {134, KEY_F12, NO_MODIFIER_KEY},
    {135, KEY_F11, SHIFT_KEY},
    {136, KEY_F12, SHIFT_KEY},
    {137, KEY_F11, CTRL_KEY},
    {138, KEY_F12, CTRL_KEY},
    {139, KEY_F11, ALT_KEY},
    {140, KEY_F12, ALT_KEY},
    {141, KEY_UP_ARROW, CTRL_KEY},
    {145, KEY_DOWN_ARROW, CTRL_KEY},
    {146, KEY_INSERT, CTRL_KEY},
    {147, KEY_DELETE, CTRL_KEY},
};

// Leaves the stroke untouched when the code is not in the table. Key then still holds its default
// KEY_F1, so a caller has to test the result before it uses Key.
template <std::size_t N>
bool Look_Up(const Scan_Entry (&table)[N], char32_t code, Keystroke_Record& stroke) {
   for (const Scan_Entry& entry : table) {
      if (static_cast<char32_t>(entry.Code) == code) {
         stroke.Key = entry.Key;
         stroke.Modifier = entry.Modifier;
         return true;
      }
   }
   return false;
}

void Set(Keystroke_Record& stroke, Key_Enum key, Modifier_Enum modifier) {
   stroke.Key = key;
   stroke.Modifier = modifier;
}

// KEY_A + offset, KEY_0 + offset, KEY_F1 + offset.
Key_Enum Offset(Key_Enum first, int offset) {
   // Relies on F1 to F12, A to Z and 0 to 9 standing in unbroken, ascending runs in Key_Enum:
   // Offset(KEY_F1, 3) is KEY_F4. Inserting or reordering a key within a run would shift the
   // decoded keys.
   return Val<Key_Enum>(Pos(first) + offset);
}

constexpr char16_t Lead_Extended = 0;
constexpr char16_t Lead_Grey = 224;
constexpr char16_t Lead_Ignored = 240;

// Reads one character, and a second one if the first is a lead. The pair 0, 94 gives KEY_F1 with
// CTRL_KEY and Special; a single 'a' gives KEY_A with both Special and Plain.
Keystroke_Record Read_Keystroke(File_Type& input) {
   Keystroke_Record stroke;
   std::optional<char32_t> first = input.Get_Immediate();
   // With no input the record keeps its defaults. A lead 0 whose code is missing or unknown gives
   // the same record, so the two cases cannot be told apart by the caller.
   if (!first) return stroke;
   stroke.Char = *first;
   if (*first == Lead_Grey || *first == Lead_Extended) {
      std::optional<char32_t> code = input.Get_Immediate();
      // The lead is already consumed here; Char keeps it, and Special and Plain stay false.
      if (!code) return stroke;
      // The scan code itself is not stored. After an unknown one, the lead in Char is all that
      // remains of the pair.
      stroke.Special = *first == Lead_Grey ? Decode_Grey_Scan_Code(*code, stroke)
                                           : Decode_Extended_Scan_Code(*code, stroke);
      return stroke;
   }
   // No second character is read after 240; it is returned in Char with neither flag set.
   if (*first == Lead_Ignored) return stroke;
   // Set before decoding, so a character without a table entry, such as '-', still reaches the
   // caller through Char.
   stroke.Plain = true;
   stroke.Special = Decode_Plain_Character(*first, stroke);
   return stroke;
}

// Works for standard output and for a file alike. KEY_A with ALT_KEY and the text "x" gives ESC
// "[0;30;xp".
void Write_Reassignment(Runtime::Sink& out, Key_Enum key, Modifier_Enum modifier,
                        std::u16string_view text) {
   // Key_Code and Append can both throw, so the opening part is completed before the first write.
   // The longest codes, such as "(224;141)", have 9 characters; with ESC, "[" and ";" that makes
   // exactly the 12 that fit. A longer code in the table would need a larger Key_Code_Text.
   Key_Code_Text sequence;
   sequence.Append(u"\x1b[");
   sequence.Append(Key_Code(key, modifier));
   sequence.Append(u";");
   Terminal::Write_Text(out, sequence.View());
   Terminal::Write_Text(out, text);
   Terminal::Write_Text(out, u"p");
}

}  // namespace

void Key_Code_Text::Append(std::u16string_view text) {
   // Compares with the room left, before anything is copied, so a failed Append changes nothing.
   // With Length 11, a text of 2 is refused because 1 place is left. Length must already lie in
   // 0..12 for the subtraction to hold.
   if (text.size() > Characters.size() - static_cast<std::size_t>(Length)) {
      throw Runtime::Constraint_Error();
   }
   std::copy(text.begin(), text.end(), Characters.begin() + Length);
   Length += static_cast<int>(text.size());
}

// The function keys F1 to F10 come in four runs of ten codes, one run per modifier: 86 is 86 - 84
// = 2 places after KEY_F1, so KEY_F3 with SHIFT_KEY. F11 and F12 lie outside these runs and are
// found in Extended_Codes.
bool Decode_Extended_Scan_Code(char32_t code, Keystroke_Record& stroke) {
   if (code >= 59 && code <= 68) {
      Set(stroke, Offset(KEY_F1, code - 59), NO_MODIFIER_KEY);
   } else if (code >= 84 && code <= 93) {
      Set(stroke, Offset(KEY_F1, code - 84), SHIFT_KEY);
   } else if (code >= 94 && code <= 103) {
      Set(stroke, Offset(KEY_F1, code - 94), CTRL_KEY);
   } else if (code >= 104 && code <= 113) {
      Set(stroke, Offset(KEY_F1, code - 104), ALT_KEY);
   } else {
      return Look_Up(Extended_Codes, code, stroke);
   }
   return true;
}

// The lead decides which block a key belongs to: 71 is KEY_HOME here but KEYPAD_HOME after a lead
// 0.
bool Decode_Grey_Scan_Code(char32_t code, Keystroke_Record& stroke) {
   return Look_Up(Grey_Codes, code, stroke);
}

// Sets NO_MODIFIER_KEY for whatever it finds. 'q' and 'Q' both become KEY_Q, and the case can be
// seen only in the stroke's Char.
bool Decode_Plain_Character(char32_t code, Keystroke_Record& stroke) {
   switch (code) {
      case 8:
         Set(stroke, KEY_BACKSPACE, NO_MODIFIER_KEY);
         return true;
      case 9:
         Set(stroke, KEY_TAB, NO_MODIFIER_KEY);
         return true;
      case 13:
         Set(stroke, KEY_ENTER, NO_MODIFIER_KEY);
         return true;
      case 27:
         Set(stroke, KEY_ESCAPE, NO_MODIFIER_KEY);
         return true;
      case 32:
         Set(stroke, KEY_SPACE, NO_MODIFIER_KEY);
         return true;
      default:
         break;
   }
   // Digits and letters are consecutive in the character set as in Key_Enum: '7' is 55 - 48 = 7
   // places after KEY_0.
   if (code >= u'0' && code <= u'9') {
      Set(stroke, Offset(KEY_0, code - u'0'), NO_MODIFIER_KEY);
   } else if (code >= u'A' && code <= u'Z') {
      Set(stroke, Offset(KEY_A, code - u'A'), NO_MODIFIER_KEY);
   } else if (code >= u'a' && code <= u'z') {
      Set(stroke, Offset(KEY_A, code - u'a'), NO_MODIFIER_KEY);
   } else {
      // Punctuation ends here, as do control characters other than 8, 9, 13 and 27, and the stroke
      // is left as it was.
      return false;
   }
   return true;
}

char32_t Get() {
   return File_Type::Standard_Input().Get();
}
char32_t Get(File_Type& file) {
   return file.Get();
}
std::optional<char32_t> Get_Immediate() {
   return File_Type::Standard_Input().Get_Immediate();
}
std::optional<char32_t> Get_Immediate(File_Type& file) {
   return file.Get_Immediate();
}
// Returns at once even when no key is waiting, so a polling caller must expect a record with both
// flags false.
Keystroke_Record Get_Keystroke() {
   return Read_Keystroke(File_Type::Standard_Input());
}
Keystroke_Record Get_Keystroke(File_Type& file) {
   return Read_Keystroke(file);
}

// The text goes out as given, with no quoting or escaping; its form is up to the caller.
void Reassign_Key(Key_Enum key, Modifier_Enum modifier, std::u16string_view text) {
   Write_Reassignment(Runtime::Standard_Output(), key, modifier, text);
}

void Reassign_Key(File_Type& file, Key_Enum key, Modifier_Enum modifier, std::u16string_view text) {
   Write_Reassignment(file, key, modifier, text);
}

}  // namespace Zem::ANSI::Console
