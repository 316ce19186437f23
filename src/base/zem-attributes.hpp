#pragma once
// Typed attributes: a name and a value kept as a Boolean, an integer, a real,
// a date or plain text, whichever its text reads as first. The shell's alias
// and variable tables and the organizer items' attributes are made of them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/calendar.hpp"

namespace Zem::Attributes {

enum class Kind_Enum : std::uint8_t { NIL, BOO, INT, FLT, DATE, STR };

// A shared 8-bit text; copies of a record share their texts, and a text lives
// as long as any record refers to it. Null stands for no text.
using Text = std::shared_ptr<const std::string>;

struct All_Types {
   bool Boolean_Value = false;
   std::int32_t Integer_Value = 0;
   float Float_Value = 0.0f;
   Runtime::Calendar::Time Date_Value = Runtime::Calendar::Clock::now();
   Text Text_Value;  // null unless the kind is STR
};

struct Attribut_Record : All_Types {
   Text Name;
   Text Value_Image;  // the value's text form, as Image gives it, computed once by Create
   Kind_Enum Kind = Kind_Enum::NIL;
};

// A new attribute typed from Value, trying in turn: Boolean (TRUE or FALSE,
// any case, blanks around), 32-bit integer (sign, digits with single
// underscores, based 16#FF#, positive exponent 2E3, blanks around), 32-bit
// real (sign, digits, optional point and digits, optional exponent, blanks
// around), date ("YYYY-MM-DD HH:MM:SS" with optional ".hh", nothing around,
// years 1901 .. 2399, UTC), and text. Never fails.
Attribut_Record Create(std::string_view name, std::string_view value);

// A copy of its name; Constraint_Error when it has none.
std::string Name(const Attribut_Record& attribute);

// The value's text form by kind: empty (NIL); "TRUE" or "FALSE"; " 42" or
// "-7"; " 1.50000E+00"; "2024-02-29 10:00:00"; the text itself (STR, whose
// missing text is Constraint_Error).
std::string Image(const Attribut_Record& attribute);

// Copies every field of Source; the texts are shared, not duplicated.
inline void Assign(Attribut_Record& target, const Attribut_Record& source) {
   target = source;
}

// Every field equal: the Boolean, integer, kind and date exactly, the float
// numerically, and the three texts by identity (both null, or the very same
// text object). A record equals its copies, not a record made separately from
// the same texts.
bool Equal(const Attribut_Record& left, const Attribut_Record& right);

struct Name_Value {
   Text Name;
   Text Value;
};

// Cuts "name=value" at the first "=": the name starts after the last blank
// before it, the value runs to the last non-blank character and keeps the
// blanks right after "=". Without "=", the defaults come back. Only the blank
// counts as blank.
Name_Value Split_Name_Value(std::string_view text, Text default_name = nullptr,
                            Text default_value = nullptr);

}  // namespace Zem::Attributes
