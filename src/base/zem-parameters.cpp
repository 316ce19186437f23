/*
 * Turns a constant list of switch texts into a table of mutable records, placed by kind so that
 * the list's order does not matter there. NONE has no row, which is why its entry stays null.
 */
#include "base/zem-parameters.hpp"

namespace Zem::Parameters {

namespace {
struct Switch_Text {
   Option_Enum Kind;
   const char16_t* Name;
   const char16_t* Description;
   const char16_t* Value_Type;  // null for a switch without value
};

// The rows with a value type must be the same kinds that Default_Kit marks as taking a parameter,
// since Has_Value is derived from this column.
constexpr std::array<Switch_Text, 7> Switches{{
    {Option_Enum::CONFIG_FILENAME, u"F", u"Configuration filename", u"Wide_String"},
    {Option_Enum::HELP, u"h", u"print this message", nullptr},
    {Option_Enum::VERSION, u"v", u"print the version", nullptr},
    {Option_Enum::GEOMETRY, u"g", u"Descibe the term geometry ; (eg : 67x240)", u"String"},
    {Option_Enum::STYLE, u"s", u"style",
     u"string : Black_And_White, Black_And_Color, Color_And_White\n"
     u"                       White_And_Color, Color_And_Color, White_And_White"},
    {Option_Enum::INITIALIZE, u"i", u"initiaize total value",
     u"fixed from -999999.99 to 999999.99"},
    {Option_Enum::TOTAL, u"t", u"print fixed from -999999.99 to 999999.99", nullptr},
}};
}  // namespace

Parameter_Table Default_Table() {
   Parameter_Table table{};
   for (const auto& s : Switches) {
      // Each call makes new records: callers set switches through these pointers, and sharing them
      // would let one table's settings appear in another.
      auto record = std::make_shared<Parameter_Record>();
      record->Has_Value = s.Value_Type != nullptr;
      record->Name = std::make_shared<const std::u16string>(s.Name);
      record->Kind = s.Kind;
      record->Description = std::make_shared<const std::u16string>(s.Description);
      if (s.Value_Type) record->Value_Type = std::make_shared<const std::u16string>(s.Value_Type);
      table[Pos(s.Kind)] = std::move(record);
   }
   return table;
}

}  // namespace Zem::Parameters
