#pragma once
// The root declarations every part of the program shares: the enumerations
// with their text forms, the two root exceptions, the organizer file name and
// the ready-made escape texts.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/errors.hpp"

namespace Zem {

enum class Option_Enum : std::uint8_t {
   NONE,
   CONFIG_FILENAME,
   HELP,
   VERSION,
   GEOMETRY,
   STYLE,
   INITIALIZE,
   TOTAL
};
enum class Class_Enum : std::uint8_t {
   NONE,
   UNIVERSE,
   PROFILE,
   CONTENT,
   EVENT,
   JOB,
   MEETING,
   RENDEZVOUS,
   PLANNING,
   BOOK,
   CDROM,
   DVD,
   CAR,
   HOUSE
};
enum class Mode_Enum : std::uint8_t {
   NONE,
   ORGANIZER,
   EDITOR,
   PLANNING,
   MANAGER,
   MONEYBOX,
   ACTIVITY,
   STOCKS,
   BANK,
   LOG,
   MENU,
   CONTACTS,
   LIBRARY,
   QUIT
};
enum class Deal_Enum : std::uint8_t { DEAL_IN, DEAL_OUT };
enum class Style_Enum : std::uint8_t {
   BLACK_AND_WHITE,
   BLACK_AND_COLOR,
   COLOR_AND_WHITE,
   WHITE_AND_COLOR,
   COLOR_AND_COLOR,
   WHITE_AND_WHITE
};
enum class Shell_Command_Enum : std::uint8_t {
   NONE,
   ALIAS,
   UNALIAS,
   CD,
   SET,
   UNSET,
   PUT,
   PUT_LINE
};
enum class Terminal_Enum : std::uint8_t { LINUX, XTERM };

// The literals of each enumeration in declaration order: their text forms.
template <typename E>
struct Literals;

template <>
struct Literals<Option_Enum> {
   static constexpr std::array<std::string_view, 8> Names{
       "NONE", "CONFIG_FILENAME", "HELP", "VERSION", "GEOMETRY", "STYLE", "INITIALIZE", "TOTAL"};
};
template <>
struct Literals<Class_Enum> {
   static constexpr std::array<std::string_view, 14> Names{
       "NONE",       "UNIVERSE", "PROFILE", "CONTENT", "EVENT", "JOB", "MEETING",
       "RENDEZVOUS", "PLANNING", "BOOK",    "CDROM",   "DVD",   "CAR", "HOUSE"};
};
template <>
struct Literals<Mode_Enum> {
   static constexpr std::array<std::string_view, 14> Names{
       "NONE",   "ORGANIZER", "EDITOR", "PLANNING", "MANAGER",  "MONEYBOX", "ACTIVITY",
       "STOCKS", "BANK",      "LOG",    "MENU",     "CONTACTS", "LIBRARY",  "QUIT"};
};
template <>
struct Literals<Deal_Enum> {
   static constexpr std::array<std::string_view, 2> Names{"DEAL_IN", "DEAL_OUT"};
};
template <>
struct Literals<Style_Enum> {
   static constexpr std::array<std::string_view, 6> Names{"BLACK_AND_WHITE", "BLACK_AND_COLOR",
                                                          "COLOR_AND_WHITE", "WHITE_AND_COLOR",
                                                          "COLOR_AND_COLOR", "WHITE_AND_WHITE"};
};
template <>
struct Literals<Shell_Command_Enum> {
   static constexpr std::array<std::string_view, 8> Names{"NONE", "ALIAS", "UNALIAS", "CD",
                                                          "SET",  "UNSET", "PUT",     "PUT_LINE"};
};
template <>
struct Literals<Terminal_Enum> {
   static constexpr std::array<std::string_view, 2> Names{"LINUX", "XTERM"};
};

template <typename E>
constexpr std::size_t Count = Literals<E>::Names.size();

template <typename E>
constexpr std::size_t Pos(E value) {
   return static_cast<std::size_t>(value);
}

template <typename E>
constexpr E Val(std::size_t position) {
   return static_cast<E>(position);
}

// The literal in upper case: "COLOR_AND_COLOR".
template <typename E>
std::string Image(E value) {
   return std::string(Literals<E>::Names.at(Pos(value)));
}

bool Equal_Literal(std::string_view text, std::string_view literal);  // blanks dropped, any case

// The value whose literal equals the text without regard to case, once the
// leading and trailing blanks are dropped; Constraint_Error otherwise.
template <typename E>
E Value(std::string_view text) {
   const auto& names = Literals<E>::Names;
   for (std::size_t i = 0; i < names.size(); ++i) {
      if (Equal_Literal(text, names[i])) return Val<E>(i);
   }
   throw Runtime::Constraint_Error();
}

// Invalid data met by a switch, a form, a file or a table.
BRACKMOOR_DECLARE_ERROR(Spec_Error, "ZEM.SPEC_ERROR");
// An implementation limit reached.
BRACKMOOR_DECLARE_ERROR(Impl_Limit, "ZEM.IMPL_LIMIT");

inline constexpr std::string_view Organizer_File_Name = "zem-organizer.txt";

// Ready-made escape texts (8-bit).
inline constexpr std::string_view Esc_Normal = "\x1b[0m";
inline constexpr std::string_view Esc_Clear_Screen = "\x1b[;H\x1b[2J";
inline constexpr std::string_view Esc_Save_Cursor = "\x1b[s";
inline constexpr std::string_view Esc_Restore_Cursor = "\x1b[u";
inline constexpr std::string_view Esc_Bold = "\x1b[1m";
inline constexpr std::string_view Esc_Underline = "\x1b[4m";
inline constexpr std::string_view Esc_Blink = "\x1b[5m";
inline constexpr std::string_view Esc_Reverse = "\x1b[7m";
inline constexpr std::string_view Esc_Clear_Line = "\x1b[0K";
inline constexpr std::string_view Esc_Report_Cursor = "\x1b[6n";

// ESC "[" line ";" column "H" where each number keeps the width of its
// signed image, its sign place shown as "0": (5, 12) gives ESC "[05;012H".
std::string Cursor_Position(int line, int column);

}  // namespace Zem
