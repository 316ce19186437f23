#pragma once
// The console library. Output: every operation writes one ANSI control
// sequence (or one text, as UTF-8), assembled whole first and handed to the
// output with one call, either to standard output or to an open wide text
// file. Input: single characters with or without waiting, PC key codes (a
// lead 0 or 224 and a scan code, or a plain character) decoded into a named
// key with its modifier, and the key-reassignment sequence with its code table.
//
// Nothing here keeps state: any thread may call any operation at any time.
// A cursor move with its text, and the bell, hold the output lock
// (Runtime::Output_Hold) on standard output.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "terminal/console-output.hpp"
#include "terminal/wide-text-file.hpp"

namespace Zem::ANSI::Console {

using File_Type = Terminal::Wide_Text_File;

// ----- Colours, text attributes and screen modes with their codes -----

enum class Color_Enum : std::uint8_t { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE };

inline constexpr std::array<int, 8> Foreground_Codes{30, 31, 32, 33, 34, 35, 36, 37};
inline constexpr std::array<int, 8> Background_Codes{40, 41, 42, 43, 44, 45, 46, 47};

// clang-format off
enum class Text_Attribute_Enum : std::uint8_t {
   DEFAULT_TEXT_ATTRIBUTES, BOLD_TEXT, THIN_TEXT, STANDOUT_TEXT, UNDERLINED_TEXT, BLINKING_TEXT,
   REVERSED_COLORS, HIDDEN_TEXT, NORMAL_TEXT, NOT_STANDOUT_TEXT, NOT_UNDERLINED_TEXT,
   NOT_BLINKING_TEXT, NOT_REVERSED_TEXT
};
// clang-format on

inline constexpr std::array<int, 13> Attribute_Codes{0, 1, 2, 3, 4, 5, 7, 8, 22, 23, 24, 25, 27};

// clang-format off
enum class Screen_Mode_Enum : std::uint8_t {
   MONOCHROME_TEXT_MODE_40X25, COLOR_TEXT_MODE_40X25, MONOCHROME_TEXT_MODE_80X25,
   COLOR_TEXT_MODE_80X25, COLOR4_GRAPHIC_MODE_320X200, MONOCHROME_GRAPHIC_MODE_320X200,
   MONOCHROME_GRAPHIC_MODE_640X200, COLOR_GRAPHIC_MODE_320X200, COLOR16_GRAPHIC_MODE_640X200,
   MONOCHROME_GRAPHIC_MODE_640X350, COLOR16_GRAPHIC_MODE_640X350, MONOCHROME_GRAPHIC_MODE_640X480,
   COLOR16_GRAPHIC_MODE_640X480, COLOR256_GRAPHIC_MODE_320X200
};
// clang-format on

// Codes 7 to 12 are not used.
inline constexpr std::array<int, 14> Screen_Mode_Codes{0,  1,  2,  3,  4,  5,  6,
                                                       13, 14, 15, 16, 17, 18, 19};

namespace Sequence_Tables {
// ESC "[" prefix code "m" for every code of a table, made at compile time:
// the colour sequences are written on every placement.
template <std::size_t N>
constexpr std::array<Terminal::Sequence, N> Colour_Sequences(std::string_view prefix,
                                                             const std::array<int, N>& codes) {
   std::array<Terminal::Sequence, N> sequences;
   for (std::size_t k = 0; k < N; ++k) sequences[k] = Terminal::Numbered(prefix, codes[k], 'm');
   return sequences;
}
inline constexpr auto Foregrounds = Colour_Sequences("", Foreground_Codes);
inline constexpr auto Bold_Foregrounds = Colour_Sequences("01;", Foreground_Codes);
}  // namespace Sequence_Tables

// ----- Output to standard output -----
// Positions lie in 1..1024 and cursor-move counts in 0..9999; a value
// outside is a Constraint_Error raised before anything is written. An empty
// text writes nothing.

void Put(std::u16string_view text);
void Put(char16_t character);
// Two writes: the cursor sequence, then the text.
void Put(int line, int column, std::u16string_view text);
void Put(int line, int column, char16_t character);
void Bell();
void Clear_Screen();
void Clear_End_Of_Line();
void Set_Bold_Foreground(Color_Enum colour);  // ESC "[01;" code "m"; standard output only
void Set_Foreground(Color_Enum colour);
// The sequence that Set_Bold_Foreground (bold) or Set_Foreground writes, for
// a caller that writes it under a lock it already holds.
inline std::string_view Foreground_Sequence(Color_Enum colour, bool bold) {
   const auto& sequences = bold ? Sequence_Tables::Bold_Foregrounds : Sequence_Tables::Foregrounds;
   if (Zem::Pos(colour) >= sequences.size()) throw Runtime::Constraint_Error();
   return sequences[Zem::Pos(colour)].View();
}
void Set_Background(Color_Enum colour);
void Set_Text_Attribute(Text_Attribute_Enum attribute);
void Set_Cursor_Position(int line, int column);
void Move_Cursor_Up(int n);
void Move_Cursor_Down(int n);
void Move_Cursor_Forward(int n);
void Move_Cursor_Backward(int n);
void Save_Cursor_Position();
void Restore_Cursor_Position();
void Set_Screen_Mode(Screen_Mode_Enum mode);
void Reset_Screen_Mode(Screen_Mode_Enum mode);
void Enable_Line_Wrap();
void Disable_Line_Wrap();

// ----- The same characters to an open wide text file -----

void Put(File_Type& file, std::u16string_view text);
void Put(File_Type& file, char16_t character);
void Put(File_Type& file, int line, int column, std::u16string_view text);
void Put(File_Type& file, int line, int column, char16_t character);
void Bell(File_Type& file);
void Clear_Screen(File_Type& file);
void Clear_End_Of_Line(File_Type& file);
void Set_Foreground(File_Type& file, Color_Enum colour);
void Set_Background(File_Type& file, Color_Enum colour);
void Set_Text_Attribute(File_Type& file, Text_Attribute_Enum attribute);
void Set_Cursor_Position(File_Type& file, int line, int column);
void Move_Cursor_Up(File_Type& file, int n);
void Move_Cursor_Down(File_Type& file, int n);
void Move_Cursor_Forward(File_Type& file, int n);
void Move_Cursor_Backward(File_Type& file, int n);
void Save_Cursor_Position(File_Type& file);
void Restore_Cursor_Position(File_Type& file);
void Set_Screen_Mode(File_Type& file, Screen_Mode_Enum mode);
void Reset_Screen_Mode(File_Type& file, Screen_Mode_Enum mode);
void Enable_Line_Wrap(File_Type& file);
void Disable_Line_Wrap(File_Type& file);

// ----- Keys -----

// clang-format off
enum class Key_Enum : std::uint8_t {
   KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11,
   KEY_F12,
   // the numeric keypad
   KEYPAD_HOME, KEYPAD_UP_ARROW, KEYPAD_PAGE_UP, KEYPAD_LEFT_ARROW, KEYPAD_RIGHT_ARROW,
   KEYPAD_END, KEYPAD_DOWN_ARROW, KEYPAD_PAGE_DOWN, KEYPAD_INSERT, KEYPAD_DELETE,
   // the separate grey cursor block
   KEY_HOME, KEY_UP_ARROW, KEY_PAGE_UP, KEY_LEFT_ARROW, KEY_RIGHT_ARROW, KEY_END,
   KEY_DOWN_ARROW, KEY_PAGE_DOWN, KEY_INSERT, KEY_DELETE,
   KEY_PRINT_SCREEN, KEY_PAUSE_BREAK, KEY_ESCAPE, KEY_BACKSPACE, KEY_ENTER, KEY_TAB, KEY_NULL,
   KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
   KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
   KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
   KEY_MINUS, KEY_EQUAL, KEY_LEFT_SQUARE, KEY_RIGHT_SQUARE, KEY_SPACE, KEY_SEMICOLON,
   KEY_SINGLE_QUOTE, KEY_COMMA, KEY_DOT, KEY_SLASH, KEY_LEFT_SINGLE_QUOTE,
   KEYPAD_ENTER, KEYPAD_SLASH, KEYPAD_STAR, KEYPAD_MINUS, KEYPAD_PLUS, KEYPAD_MIDDLE
};
// clang-format on

enum class Modifier_Enum : std::uint8_t { NO_MODIFIER_KEY, SHIFT_KEY, CTRL_KEY, ALT_KEY };

struct Keystroke_Record {
   Key_Enum Key = Key_Enum::KEY_F1;  // no meaning unless Special
   Modifier_Enum Modifier = Modifier_Enum::NO_MODIFIER_KEY;
   char32_t Char = 0;     // the first character read (0 or 224 for a two-character code)
   bool Special = false;  // the character or scan code was found in the decoding tables
   bool Plain = false;    // a character was read and it was none of 0, 224 and 240
   bool operator==(const Keystroke_Record&) const = default;
};

// A bounded text of at most 12 characters, in which a reassignment
// sequence is assembled.
struct Key_Code_Text {
   int Length = 0;
   std::array<char16_t, 12> Characters{};

   // Constraint_Error when the result would be longer than 12.
   void Append(std::u16string_view text);
   std::u16string_view View() const { return {Characters.data(), std::size_t(Length)}; }
};

// A key and modifier pair without code; the message is "zem-ansi-console:"
// and the number of that pair's cell.
BRACKMOOR_DECLARE_ERROR(Illegal_Keystroke, "ZEM.ANSI.CONSOLE.ILLEGAL_KEYSTROKE");

// One wide character, waiting for it (End_Error at the end of the input).
char32_t Get();
char32_t Get(File_Type& file);
// A wide character if one is waiting; never waits.
std::optional<char32_t> Get_Immediate();
std::optional<char32_t> Get_Immediate(File_Type& file);
// One key code, read without waiting.
Keystroke_Record Get_Keystroke();
Keystroke_Record Get_Keystroke(File_Type& file);

// The decoding tables of Get_Keystroke: codes after a lead 0, codes after a
// lead 224, and plain characters. Each sets Key and Modifier of the stroke
// and tells whether the code was found.
bool Decode_Extended_Scan_Code(char32_t code, Keystroke_Record& stroke);
bool Decode_Grey_Scan_Code(char32_t code, Keystroke_Record& stroke);
bool Decode_Plain_Character(char32_t code, Keystroke_Record& stroke);

// The reassignment code of the pair, or Illegal_Keystroke. This table is
// not derived from the decoding tables and does not always agree with them.
std::u16string_view Key_Code(Key_Enum key, Modifier_Enum modifier);

// Whether the pair is a valid combination, from its own table: it does not
// agree with Key_Code everywhere.
bool Is_Valid_Combination(Key_Enum key, Modifier_Enum modifier);

// Writes ESC "[" code ";", then the text unchanged, then "p": three writes.
// A pair without code raises Illegal_Keystroke and nothing is written.
void Reassign_Key(Key_Enum key, Modifier_Enum modifier, std::u16string_view text);
void Reassign_Key(File_Type& file, Key_Enum key, Modifier_Enum modifier, std::u16string_view text);

}  // namespace Zem::ANSI::Console

// Text forms of the console enumerations, for Zem::Image and Zem::Value.
namespace Zem {

template <>
struct Literals<ANSI::Console::Color_Enum> {
   static constexpr std::array<std::string_view, 8> Names{"BLACK", "RED",     "GREEN", "YELLOW",
                                                          "BLUE",  "MAGENTA", "CYAN",  "WHITE"};
};

template <>
struct Literals<ANSI::Console::Modifier_Enum> {
   static constexpr std::array<std::string_view, 4> Names{"NO_MODIFIER_KEY", "SHIFT_KEY",
                                                          "CTRL_KEY", "ALT_KEY"};
};

// clang-format off
template <> struct Literals<ANSI::Console::Key_Enum> {
   static constexpr std::array<std::string_view, 92> Names{
      "KEY_F1", "KEY_F2", "KEY_F3", "KEY_F4", "KEY_F5", "KEY_F6", "KEY_F7", "KEY_F8", "KEY_F9",
      "KEY_F10", "KEY_F11", "KEY_F12",
      "KEYPAD_HOME", "KEYPAD_UP_ARROW", "KEYPAD_PAGE_UP", "KEYPAD_LEFT_ARROW",
      "KEYPAD_RIGHT_ARROW", "KEYPAD_END", "KEYPAD_DOWN_ARROW", "KEYPAD_PAGE_DOWN",
      "KEYPAD_INSERT", "KEYPAD_DELETE",
      "KEY_HOME", "KEY_UP_ARROW", "KEY_PAGE_UP", "KEY_LEFT_ARROW", "KEY_RIGHT_ARROW", "KEY_END",
      "KEY_DOWN_ARROW", "KEY_PAGE_DOWN", "KEY_INSERT", "KEY_DELETE",
      "KEY_PRINT_SCREEN", "KEY_PAUSE_BREAK", "KEY_ESCAPE", "KEY_BACKSPACE", "KEY_ENTER",
      "KEY_TAB", "KEY_NULL",
      "KEY_A", "KEY_B", "KEY_C", "KEY_D", "KEY_E", "KEY_F", "KEY_G", "KEY_H", "KEY_I", "KEY_J",
      "KEY_K", "KEY_L", "KEY_M", "KEY_N", "KEY_O", "KEY_P", "KEY_Q", "KEY_R", "KEY_S", "KEY_T",
      "KEY_U", "KEY_V", "KEY_W", "KEY_X", "KEY_Y", "KEY_Z",
      "KEY_0", "KEY_1", "KEY_2", "KEY_3", "KEY_4", "KEY_5", "KEY_6", "KEY_7", "KEY_8", "KEY_9",
      "KEY_MINUS", "KEY_EQUAL", "KEY_LEFT_SQUARE", "KEY_RIGHT_SQUARE", "KEY_SPACE",
      "KEY_SEMICOLON", "KEY_SINGLE_QUOTE", "KEY_COMMA", "KEY_DOT", "KEY_SLASH",
      "KEY_LEFT_SINGLE_QUOTE",
      "KEYPAD_ENTER", "KEYPAD_SLASH", "KEYPAD_STAR", "KEYPAD_MINUS", "KEYPAD_PLUS",
      "KEYPAD_MIDDLE"};
};
// clang-format on

}  // namespace Zem
