/*
 * Checks the two built-in parameter kits, the records they hold and the enumerations that index
 * them. A table of expected cells is compared with both kits, using each literal's position as the
 * array index. The other tests cover sharing, assignment and equality of records, the text form of
 * the literals, and the initial project texts. The kits are global and hold their records by
 * pointer, so a test that changes a record has to put it back.
 */
#include "kest/kest.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using Kest::Parameter_Enum;

// One expected row. Slot selects the kit entry, and a null Type_Name means the record must have
// been built without a value part. OBJECT_MAX carries a non-null placeholder, so its value part is
// still expected while the name itself comes from the kit case.
struct Kit_Cell {
   Parameter_Enum Slot;
   const char16_t* Switch;
   const char16_t* Description;
   const char16_t* Type_Name;  // none: no value part
};

// The table both kits are built from; OBJECT_MAX's type name is checked apart.
constexpr Kit_Cell Cells[] = {
    {Parameter_Enum::CONFIG_FILENAME, u"F", u"Configuration filename", u"Wide_String"},
    {Parameter_Enum::HELP, u"h", u"print this message", nullptr},
    {Parameter_Enum::VERSION_EDITION, u"v", u"print the edition version", nullptr},
    {Parameter_Enum::NAME_LENGTH, u"n", u"Name length max", u"Name_Index_Type"},
    {Parameter_Enum::UNIT_MAX, u"u", u"Units max", u"Unit_Index_Type"},
    {Parameter_Enum::CHAR_MAX_, u"c", u"Line length max", u"Char_Index_Type"},
    {Parameter_Enum::VERSION, u"V", u"Language version", u"Version_Index_Type"},
    {Parameter_Enum::OBJECT_MAX, u"o", u"Object max", u"?"},
    {Parameter_Enum::SELF_PROGRAMMING, u"p", u"Self programming", u"Boolean"},
    {Parameter_Enum::SELF_EXECUTED, u"e", u"Self Executed", u"Boolean"},
    {Parameter_Enum::SELF_WAIT, u"w", u"Self wait", u"Duration"},
    {Parameter_Enum::USER_WAIT, u"W", u"User wait", u"Duration"},
    {Parameter_Enum::HUMAN_LANG, u"l", u"Human Language I18 abrev", u"Human_Lang_Enum"},
    {Parameter_Enum::WITH_GTK, u"g", u"with GtkAda", u"Boolean"},
    {Parameter_Enum::WITH_ADA, u"a", u"with Ada", u"Boolean"},
    {Parameter_Enum::WITH_AWS, u"s", u"with AWS", u"Boolean"},
};

TEST(Kest, Default_Kits_Hold_The_Table_Cell_By_Cell) {
   struct Kit_Case {
      const char* name;
      const Kest::Parameters_Array& kit;
      const char16_t* object_type_name;
   } kits[] = {{"Switches_Kit", Kest::Switches_Kit, u"Object_index_type"},
               {"Default_Kit", Kest::Default_Kit, u"Objetcs_index_type"}};
   for (const auto& k : kits) {
      SCOPED_TRACE(k.name);
      EXPECT_EQ(k.kit[0], nullptr);  // NULL_PARAMETER
      // Position 0 is the empty NULL_PARAMETER slot, so the 16 cells must cover the other 16 of 17
      // entries. A literal added without a cell fails here instead of going unchecked.
      ASSERT_EQ(std::size(Cells), k.kit.size() - 1);
      for (const auto& cell : Cells) {
         SCOPED_TRACE(Zem::Image(cell.Slot));
         const auto& record = k.kit[Zem::Pos(cell.Slot)];
         ASSERT_NE(record, nullptr);
         ASSERT_NE(record->Switch, nullptr);
         EXPECT_EQ(*record->Switch, cell.Switch);
         EXPECT_EQ(record->Reserved, 0);
         EXPECT_FALSE(record->Is_Set);
         EXPECT_EQ(record->Parameter, cell.Slot);
         ASSERT_NE(record->Description, nullptr);
         EXPECT_EQ(*record->Description, cell.Description);
         EXPECT_EQ(record->With_Value(), cell.Type_Name != nullptr);
         // Type_Name and Value throw Constraint_Error on a record without a value part, so the
         // remaining checks must be skipped for HELP and VERSION_EDITION.
         if (!record->With_Value()) continue;
         const char16_t* type_name =
             cell.Slot == Parameter_Enum::OBJECT_MAX ? k.object_type_name : cell.Type_Name;
         ASSERT_NE(record->Type_Name(), nullptr);
         EXPECT_EQ(*record->Type_Name(), type_name);
         EXPECT_EQ(record->Value(), nullptr);
      }
   }
}

// Collects addresses, not contents: insert reports false when an address was already seen, within
// a kit or across the two. The total is 2 * (48 + 14) = 124, with 14 type names because two of the
// 16 records have no value part.
TEST(Kest, The_Two_Kits_Share_No_Record_Nor_Text) {
   std::set<const void*> seen;
   for (const auto* kit : {&Kest::Switches_Kit, &Kest::Default_Kit}) {
      for (const auto& record : *kit) {
         if (!record) continue;
         EXPECT_TRUE(seen.insert(record.get()).second);
         EXPECT_TRUE(seen.insert(record->Switch.get()).second);
         EXPECT_TRUE(seen.insert(record->Description.get()).second);
         if (record->With_Value()) {
            EXPECT_TRUE(seen.insert(record->Type_Name().get()).second);
         }
      }
   }
   EXPECT_EQ(seen.size(), 2u * (16 * 3 + 14));  // records, switches, descriptions, type names
}

// Whether a record has a value part is fixed when it is built. Assigning between the two shapes
// throws and leaves the target as it was, while assigning within one shape copies the pointers, so
// both records then refer to the same texts. config is a local copy, so the kit's own record is
// not altered.
TEST(Kest, Assignment_Across_The_Value_Part_Is_Refused_And_Leaves_The_Target) {
   Kest::Parameter_Tagged_Record_Type config =
       *Kest::Default_Kit[Zem::Pos(Parameter_Enum::CONFIG_FILENAME)];
   const Kest::Parameter_Tagged_Record_Type& help =
       *Kest::Default_Kit[Zem::Pos(Parameter_Enum::HELP)];
   auto switch_before = config.Switch;
   EXPECT_THROW(config = help, Runtime::Constraint_Error);
   EXPECT_EQ(config.Switch, switch_before);
   EXPECT_EQ(config.Parameter, Parameter_Enum::CONFIG_FILENAME);
   EXPECT_TRUE(config.With_Value());

   Kest::Parameter_Tagged_Record_Type bare(false);
   EXPECT_THROW(bare.Value(), Runtime::Constraint_Error);
   EXPECT_THROW(bare.Type_Name(), Runtime::Constraint_Error);
   EXPECT_NO_THROW(bare = help);
   EXPECT_EQ(bare.Switch, help.Switch);  // the very text, shared

   // Records of the same shape copy every reference, the value part's too.
   Kest::Parameter_Tagged_Record_Type named(true);
   named.Value() = std::make_shared<std::u16string>(u"conf.txt");
   config = named;
   EXPECT_EQ(config.Value(), named.Value());
   // The whole record is replaced, not merged: named never had a switch, so config loses the one
   // it held.
   EXPECT_EQ(config.Switch, nullptr);
}

// Copying a kit copies its pointers, and comparison looks at those pointers. Two copies of the
// default kit are therefore equal, and a default-built kit has only null slots.
TEST(Kest, Kits_Are_Equal_By_The_Records_They_Refer_To) {
   Kest::Parameters_Kit_Record empty;
   for (const auto& slot : empty.Kit) EXPECT_EQ(slot, nullptr);

   Kest::Parameters_Kit_Record copied, again, switches;
   copied.Kit = Kest::Default_Kit;
   again.Kit = Kest::Default_Kit;
   switches.Kit = Kest::Switches_Kit;
   EXPECT_NE(empty, copied);
   EXPECT_EQ(copied, again);
   EXPECT_NE(copied, switches);  // equal contents, other records

   // A copy sees a change made through the default kit's records.
   Kest::Default_Kit[Zem::Pos(Parameter_Enum::UNIT_MAX)]->Is_Set = true;
   EXPECT_TRUE(copied.Kit[Zem::Pos(Parameter_Enum::UNIT_MAX)]->Is_Set);
   // The record is shared by the whole program, and the table test expects Is_Set to be false, so
   // the flag is put back for tests that run later.
   Kest::Default_Kit[Zem::Pos(Parameter_Enum::UNIT_MAX)]->Is_Set = false;
}

// The image of CHAR_MAX_ drops the trailing underscore, which the enumerator needs because
// CHAR_MAX is a macro of <climits>. Parsing ignores case and surrounding blanks but wants the full
// literal: "ADA" is refused although ADA_WEB_SERVER begins with it. The loop then takes every
// position through its image and back.
TEST(Kest, Literals_Print_And_Parse) {
   EXPECT_EQ(Zem::Image(Parameter_Enum::CHAR_MAX_), "CHAR_MAX");
   EXPECT_EQ(Zem::Image(Parameter_Enum::WITH_AWS), "WITH_AWS");
   EXPECT_EQ(Zem::Value<Parameter_Enum>(" char_max "), Parameter_Enum::CHAR_MAX_);
   EXPECT_EQ(Zem::Value<Parameter_Enum>("NULL_PARAMETER"), Parameter_Enum::NULL_PARAMETER);
   EXPECT_EQ(Zem::Value<Kest::Human_Lang_Enum>("fr"), Kest::Human_Lang_Enum::FR);
   EXPECT_EQ(Zem::Image(Kest::Project_Kind_Enum::ADA_WEB_SERVER), "ADA_WEB_SERVER");
   EXPECT_THROW(Zem::Value<Kest::Project_Kind_Enum>("ADA"), Runtime::Constraint_Error);
   for (std::size_t i = 0; i < Zem::Count<Parameter_Enum>; ++i) {
      auto slot = Zem::Val<Parameter_Enum>(i);
      EXPECT_EQ(Zem::Value<Parameter_Enum>(Zem::Image(slot)), slot);
   }
}

// Both texts have a fixed length, 1024 and 128 characters, and are filled with blanks, not zero
// bytes. Code that reads them has to trim blanks, as no terminator marks the end.
TEST(Kest, Project_Texts_Start_Blank) {
   Kest::Project_Type project;
   EXPECT_EQ(std::string(project.Long_Text.begin(), project.Long_Text.end()),
             std::string(1024, ' '));
   EXPECT_EQ(std::string(project.Short_Text.begin(), project.Short_Text.end()),
             std::string(128, ' '));
}

}  // namespace
