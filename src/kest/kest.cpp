/*
 * Builds the two default parameter kits from one table of rows. Initialize calls Build_Kit once
 * per kit, and until it runs the slots of both global arrays are null. Each call makes new
 * records, so setting a parameter through one kit does not show in the other, while an array
 * copied from a kit shares its records.
 */
#include "kest/kest.hpp"

namespace Kest {

Parameters_Array Switches_Kit{};
Parameters_Array Default_Kit{};

// A pure virtual destructor still needs this body, since the destructors of derived kits call it.
Abstract_Parameters_Type::~Abstract_Parameters_Type() = default;

namespace {
struct Kit_Row {
   Parameter_Enum Slot;
   const char16_t* Switch;
   const char16_t* Description;
   const char16_t* Type_Name;  // none for a parameter without value
};

// The rows of both kits but OBJECT_MAX's type name, which differs.
constexpr Kit_Row Rows[] = {
    {Parameter_Enum::CONFIG_FILENAME, u"F", u"Configuration filename", u"Wide_String"},
    {Parameter_Enum::HELP, u"h", u"print this message", nullptr},
    {Parameter_Enum::VERSION_EDITION, u"v", u"print the edition version", nullptr},
    {Parameter_Enum::NAME_LENGTH, u"n", u"Name length max", u"Name_Index_Type"},
    {Parameter_Enum::UNIT_MAX, u"u", u"Units max", u"Unit_Index_Type"},
    {Parameter_Enum::CHAR_MAX_, u"c", u"Line length max", u"Char_Index_Type"},
    {Parameter_Enum::VERSION, u"V", u"Language version", u"Version_Index_Type"},
    {Parameter_Enum::OBJECT_MAX, u"o", u"Object max", nullptr},
    {Parameter_Enum::SELF_PROGRAMMING, u"p", u"Self programming", u"Boolean"},
    {Parameter_Enum::SELF_EXECUTED, u"e", u"Self Executed", u"Boolean"},
    {Parameter_Enum::SELF_WAIT, u"w", u"Self wait", u"Duration"},
    {Parameter_Enum::USER_WAIT, u"W", u"User wait", u"Duration"},
    {Parameter_Enum::HUMAN_LANG, u"l", u"Human Language I18 abrev", u"Human_Lang_Enum"},
    {Parameter_Enum::WITH_GTK, u"g", u"with GtkAda", u"Boolean"},
    {Parameter_Enum::WITH_ADA, u"a", u"with Ada", u"Boolean"},
    {Parameter_Enum::WITH_AWS, u"s", u"with AWS", u"Boolean"},
};

// Places rows by their Slot, so their order in the table does not matter. NULL_PARAMETER has no
// row and its reference stays null.
Parameters_Array Build_Kit(const char16_t* object_type_name) {
   Parameters_Array kit{};
   for (const auto& row : Rows) {
      // The null in OBJECT_MAX's row does not mean a parameter without value; the argument
      // replaces it here, before the record is made.
      const char16_t* type_name =
          row.Slot == Parameter_Enum::OBJECT_MAX ? object_type_name : row.Type_Name;
      auto record = std::make_shared<Parameter_Tagged_Record_Type>(type_name != nullptr);
      record->Switch = std::make_shared<std::u16string>(row.Switch);
      record->Parameter = row.Slot;
      record->Description = std::make_shared<std::u16string>(row.Description);
      // HELP and VERSION_EDITION have no value part, and reaching Type_Name on them would raise
      // Constraint_Error. Value stays null for the others.
      if (type_name) record->Type_Name() = std::make_shared<std::u16string>(type_name);
      kit[Zem::Pos(row.Slot)] = std::move(record);
   }
   return kit;
}
}  // namespace

// A second call puts new records in both kits; arrays copied earlier keep the old ones and no
// longer compare equal.
void Initialize() {
   // The two names differ by one letter, as the kits have always had them.
   Switches_Kit = Build_Kit(u"Object_index_type");
   Default_Kit = Build_Kit(u"Objetcs_index_type");
}

}  // namespace Kest
