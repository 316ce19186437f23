// The reassignment codes of every key and modifier pair, and the table of
// valid combinations. Both are fixed tables written out cell by cell; they
// are not derived from each other nor from the decoding tables, and where
// they disagree (KEY_ESCAPE is valid but has no code, Ctrl-2 has a code but
// is not valid) they are meant to.

#include <string>

#include "terminal/zem-ansi-console.hpp"

namespace Zem::ANSI::Console {

namespace {

// A code text, or the number that names a pair without code in its error.
struct Cell {
   std::u16string_view Code;
   int No_Code = 0;
};

constexpr Cell C(std::u16string_view code) {
   return {code, 0};
}
constexpr Cell N(int message_number) {
   return {{}, message_number};
}

// One row per key in the order of Key_Enum; the columns are NO_MODIFIER_KEY,
// SHIFT_KEY, CTRL_KEY and ALT_KEY. The ALT_KEY cells of KEY_BACKSPACE and
// KEY_ENTER carry the full form (0;scan code) like every other
// parenthesised code, so that their sequences stay well formed.
// clang-format off
constexpr Cell Key_Codes[92][4] = {
   {C(u"0;59"), C(u"0;84"), C(u"0;94"), C(u"0;104")},  // KEY_F1
   {C(u"0;60"), C(u"0;85"), C(u"0;95"), C(u"0;105")},  // KEY_F2
   {C(u"0;61"), C(u"0;86"), C(u"0;96"), C(u"0;106")},  // KEY_F3
   {C(u"0;62"), C(u"0;87"), C(u"0;97"), C(u"0;107")},  // KEY_F4
   {C(u"0;63"), C(u"0;88"), C(u"0;98"), C(u"0;108")},  // KEY_F5
   {C(u"0;64"), C(u"0;89"), C(u"0;99"), C(u"0;109")},  // KEY_F6
   {C(u"0;65"), C(u"0;90"), C(u"0;100"), C(u"0;110")},  // KEY_F7
   {C(u"0;66"), C(u"0;91"), C(u"0;101"), C(u"0;111")},  // KEY_F8
   {C(u"0;67"), C(u"0;92"), C(u"0;102"), C(u"0;112")},  // KEY_F9
   {C(u"0;68"), C(u"0;93"), C(u"0;103"), C(u"0;113")},  // KEY_F10
   {C(u"0;133"), C(u"0;135"), C(u"0;137"), C(u"0;139")},  // KEY_F11
   {C(u"0;134"), C(u"0;136"), C(u"0;138"), C(u"0;140")},  // KEY_F12
   {C(u"0;71"), C(u"55"), C(u"0;119"), N(1619)},  // KEYPAD_HOME
   {C(u"0;72"), C(u"56"), C(u"(0;141)"), N(1620)},  // KEYPAD_UP_ARROW
   {C(u"0;73"), C(u"57"), C(u"0;132"), N(1621)},  // KEYPAD_PAGE_UP
   {C(u"0;75"), C(u"52"), C(u"0;115"), N(1622)},  // KEYPAD_LEFT_ARROW
   {C(u"0;77"), C(u"54"), C(u"0;116"), N(1623)},  // KEYPAD_RIGHT_ARROW
   {C(u"0;79"), C(u"49"), C(u"0;117"), N(1624)},  // KEYPAD_END
   {C(u"0;80"), C(u"50"), C(u"(0;145)"), N(1625)},  // KEYPAD_DOWN_ARROW
   {C(u"0;81"), C(u"51"), C(u"0;118"), N(1626)},  // KEYPAD_PAGE_DOWN
   {C(u"0;82"), C(u"48"), C(u"(0;146)"), N(1627)},  // KEYPAD_INSERT
   {C(u"0;83"), C(u"46"), C(u"(0;147)"), N(1628)},  // KEYPAD_DELETE
   {C(u"(224;71)"), C(u"(224;71)"), C(u"(224;119)"), C(u"(224;151)")},  // KEY_HOME
   {C(u"(224;72)"), C(u"(224;72)"), C(u"(224;141)"), C(u"(224;152)")},  // KEY_UP_ARROW
   {C(u"(224;73)"), C(u"(224;73)"), C(u"(224;132)"), C(u"(224;153)")},  // KEY_PAGE_UP
   {C(u"(224;75)"), C(u"(224;75)"), C(u"(224;115)"), C(u"(224;155)")},  // KEY_LEFT_ARROW
   {C(u"(224;77)"), C(u"(224;77)"), C(u"(224;116)"), C(u"(224;157)")},  // KEY_RIGHT_ARROW
   {C(u"(224;79)"), C(u"(224;79)"), C(u"(224;117)"), C(u"(224;159)")},  // KEY_END
   {C(u"(224;80)"), C(u"(224;80)"), C(u"(224;145)"), C(u"(224;154)")},  // KEY_DOWN_ARROW
   {C(u"(224;81)"), C(u"(224;81)"), C(u"(224;118)"), C(u"(224;161)")},  // KEY_PAGE_DOWN
   {C(u"(224;82)"), C(u"(224;82)"), C(u"(224;146)"), C(u"(224;162)")},  // KEY_INSERT
   {C(u"(224;83)"), C(u"(224;83)"), C(u"(224;147)"), C(u"(224;163)")},  // KEY_DELETE
   {N(1339), N(1439), C(u"0;114"), N(1639)},  // KEY_PRINT_SCREEN
   {N(1340), N(1440), C(u"0;0"), N(1640)},  // KEY_PAUSE_BREAK
   {N(1341), N(1441), N(1541), N(1641)},  // KEY_ESCAPE
   {C(u"8"), C(u"8"), C(u"127"), C(u"(0;14)")},  // KEY_BACKSPACE
   {C(u"13"), N(1443), C(u"10"), C(u"(0;28)")},  // KEY_ENTER
   {C(u"9"), C(u"0;15"), C(u"(0;148)"), C(u"(0;165)")},  // KEY_TAB
   {C(u"0;3"), N(1445), N(1545), N(1645)},  // KEY_NULL
   {C(u"97"), C(u"65"), C(u"1"), C(u"0;30")},  // KEY_A
   {C(u"98"), C(u"66"), C(u"2"), C(u"0;48")},  // KEY_B
   {C(u"99"), C(u"67"), C(u"3"), C(u"0;46")},  // KEY_C
   {C(u"100"), C(u"68"), C(u"4"), C(u"0;32")},  // KEY_D
   {C(u"101"), C(u"69"), C(u"5"), C(u"0;18")},  // KEY_E
   {C(u"102"), C(u"70"), C(u"6"), C(u"0;33")},  // KEY_F
   {C(u"103"), C(u"71"), C(u"7"), C(u"0;34")},  // KEY_G
   {C(u"104"), C(u"72"), C(u"8"), C(u"0;35")},  // KEY_H
   {C(u"105"), C(u"73"), C(u"9"), C(u"0;23")},  // KEY_I
   {C(u"106"), C(u"74"), C(u"10"), C(u"0;36")},  // KEY_J
   {C(u"107"), C(u"75"), C(u"11"), C(u"0;37")},  // KEY_K
   {C(u"108"), C(u"76"), C(u"12"), C(u"0;38")},  // KEY_L
   {C(u"109"), C(u"77"), C(u"13"), C(u"0;50")},  // KEY_M
   {C(u"110"), C(u"78"), C(u"14"), C(u"0;49")},  // KEY_N
   {C(u"111"), C(u"79"), C(u"15"), C(u"0;24")},  // KEY_O
   {C(u"112"), C(u"80"), C(u"16"), C(u"0;25")},  // KEY_P
   {C(u"113"), C(u"81"), C(u"17"), C(u"0;16")},  // KEY_Q
   {C(u"114"), C(u"82"), C(u"18"), C(u"0;19")},  // KEY_R
   {C(u"115"), C(u"83"), C(u"19"), C(u"0;31")},  // KEY_S
   {C(u"116"), C(u"84"), C(u"20"), C(u"0;20")},  // KEY_T
   {C(u"117"), C(u"85"), C(u"21"), C(u"0;22")},  // KEY_U
   {C(u"118"), C(u"86"), C(u"22"), C(u"0;47")},  // KEY_V
   {C(u"119"), C(u"87"), C(u"23"), C(u"0;17")},  // KEY_W
   {C(u"120"), C(u"88"), C(u"24"), C(u"0;45")},  // KEY_X
   {C(u"121"), C(u"89"), C(u"25"), C(u"0;21")},  // KEY_Y
   {C(u"122"), C(u"90"), C(u"26"), C(u"0;44")},  // KEY_Z
   {C(u"48"), C(u"41"), N(1581), C(u"0;129")},  // KEY_0
   {C(u"49"), C(u"33"), N(1572), C(u"0;120")},  // KEY_1
   {C(u"50"), C(u"64"), C(u"0"), C(u"0;121")},  // KEY_2
   {C(u"51"), C(u"35"), N(1574), C(u"0;122")},  // KEY_3
   {C(u"52"), C(u"36"), N(1575), C(u"0;123")},  // KEY_4
   {C(u"53"), C(u"37"), N(1576), C(u"0;124")},  // KEY_5
   {C(u"54"), C(u"94"), C(u"30"), C(u"0;125")},  // KEY_6
   {C(u"55"), C(u"38"), N(1578), C(u"0;126")},  // KEY_7
   {C(u"56"), C(u"42"), N(1579), C(u"0;127")},  // KEY_8
   {C(u"57"), C(u"40"), N(1580), C(u"0;128")},  // KEY_9
   {C(u"45"), C(u"95"), C(u"31"), C(u"0;130")},  // KEY_MINUS
   {C(u"61"), C(u"43"), N(1583), C(u"0;131")},  // KEY_EQUAL
   {C(u"91"), C(u"123"), C(u"27"), C(u"0;26")},  // KEY_LEFT_SQUARE
   {C(u"93"), C(u"125"), C(u"29"), C(u"0;27")},  // KEY_RIGHT_SQUARE
   {C(u"92"), C(u"124"), C(u"28"), C(u"0;43")},  // KEY_SPACE
   {C(u"59"), C(u"58"), N(1587), C(u"0;39")},  // KEY_SEMICOLON
   {C(u"39"), C(u"34"), N(1588), C(u"0;40")},  // KEY_SINGLE_QUOTE
   {C(u"44"), C(u"60"), N(1589), C(u"0;51")},  // KEY_COMMA
   {C(u"46"), C(u"62"), N(1590), C(u"0;52")},  // KEY_DOT
   {C(u"47"), C(u"63"), N(1591), C(u"0;53")},  // KEY_SLASH
   {C(u"96"), C(u"126"), N(1592), C(u"(0;41)")},  // KEY_LEFT_SINGLE_QUOTE
   {C(u"13"), N(1493), C(u"10"), C(u"(0;166)")},  // KEYPAD_ENTER
   {C(u"47"), C(u"47"), C(u"(0;142)"), C(u"(0;74)")},  // KEYPAD_SLASH
   {C(u"42"), C(u"(0;144)"), C(u"(0;78)"), N(1695)},  // KEYPAD_STAR
   {C(u"45"), C(u"45"), C(u"(0;149)"), C(u"(0;164)")},  // KEYPAD_MINUS
   {C(u"43"), C(u"43"), C(u"(0;150)"), C(u"(0;55)")},  // KEYPAD_PLUS
   {C(u"(0;76)"), C(u"53"), C(u"(0;143)"), N(1698)},  // KEYPAD_MIDDLE
};

static_assert(std::size(Key_Codes) == Count<Key_Enum>);

using enum Key_Enum;

// The pairs that are not valid combinations, by modifier.
constexpr Key_Enum Invalid_Without_Modifier[] = {KEY_PRINT_SCREEN, KEY_PAUSE_BREAK};
constexpr Key_Enum Invalid_With_Shift[] = {
   KEY_PRINT_SCREEN, KEY_PAUSE_BREAK, KEY_ENTER, KEY_NULL, KEYPAD_ENTER};
constexpr Key_Enum Invalid_With_Ctrl[] = {
   KEY_NULL, KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
   KEY_EQUAL, KEY_SEMICOLON, KEY_SINGLE_QUOTE, KEY_SLASH, KEY_LEFT_SINGLE_QUOTE};
constexpr Key_Enum Invalid_With_Alt[] = {
   KEYPAD_HOME, KEYPAD_UP_ARROW, KEYPAD_PAGE_UP, KEYPAD_LEFT_ARROW, KEYPAD_RIGHT_ARROW,
   KEYPAD_END, KEYPAD_DOWN_ARROW, KEYPAD_PAGE_DOWN, KEYPAD_INSERT, KEYPAD_DELETE,
   KEY_PRINT_SCREEN, KEY_PAUSE_BREAK, KEY_NULL, KEYPAD_STAR, KEYPAD_MIDDLE};
// clang-format on

template <std::size_t N>
constexpr bool Listed(const Key_Enum (&keys)[N], Key_Enum key) {
   for (Key_Enum k : keys) {
      if (k == key) return true;
   }
   return false;
}

}  // namespace

std::u16string_view Key_Code(Key_Enum key, Modifier_Enum modifier) {
   if (Pos(key) >= Count<Key_Enum> || Pos(modifier) >= Count<Modifier_Enum>) {
      throw Runtime::Constraint_Error();
   }
   const Cell& cell = Key_Codes[Pos(key)][Pos(modifier)];
   if (cell.No_Code != 0) {
      throw Illegal_Keystroke("zem-ansi-console:" + std::to_string(cell.No_Code));
   }
   return cell.Code;
}

bool Is_Valid_Combination(Key_Enum key, Modifier_Enum modifier) {
   switch (modifier) {
      case Modifier_Enum::NO_MODIFIER_KEY:
         return !Listed(Invalid_Without_Modifier, key);
      case Modifier_Enum::SHIFT_KEY:
         return !Listed(Invalid_With_Shift, key);
      case Modifier_Enum::CTRL_KEY:
         return !Listed(Invalid_With_Ctrl, key);
      case Modifier_Enum::ALT_KEY:
         return !Listed(Invalid_With_Alt, key);
   }
   throw Runtime::Constraint_Error();
}

}  // namespace Zem::ANSI::Console
