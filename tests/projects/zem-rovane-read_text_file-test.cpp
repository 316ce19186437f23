/*
 * Checks how Read_Text_File puts a file's lines into a string set that already holds text. Every
 * test starts from Five_Lines, whose old texts reveal which slots were written, and compares the
 * count returned, the set's Last and the raw slots. Files are made in a temporary directory that
 * is entered first, so their names are relative.
 */
#include "projects/zem-rovane-read_text_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/errors.hpp"
#include "support/temp-dir.hpp"

namespace {

using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Strings::Wide_String_Set;

// The set's slots 1 .. Max as texts, "-" for an empty slot.
std::vector<std::u16string> Slots(const Wide_String_Set& set) {
   std::vector<std::u16string> slots;
   for (int i = 1; i <= set.Max(); ++i) {
      const std::u16string* text = set.Item(i);
      slots.push_back(text != nullptr ? *text : u"-");
   }
   return slots;
}

// Six slots with five filled: the empty sixth shows whether anything is written past the old end.
Wide_String_Set Five_Lines() {
   Wide_String_Set set(6);
   for (const char16_t* line : {u"old 1", u"old 2", u"old 3", u"old 4", u"old 5"}) {
      Zem::Strings::Add(set, line);
   }
   return set;
}

TEST(Zem_Rovane_Read_Text_File, Puts_The_Lines_From_Slot_One_And_Counts_Them) {
   struct Case {
      const char* What;
      std::string Bytes;
      int Last;
      std::vector<std::u16string> Slots;
   } const cases[] = {
       {"three lines over five",
        "make: one\n\n\xc3\xa9t\xc3\xa9\n",
        3,
        {u"make: one", u"", u"\u00e9t\u00e9", u"old 4", u"old 5", u"-"}},
       // As every text file of the workbench is read: a last line feed
       // alone ends the file.
       {"one empty line at the end",
        "a\n\n",
        1,
        {u"a", u"old 2", u"old 3", u"old 4", u"old 5", u"-"}},
       {"no line feed at the end", "a\nb", 2, {u"a", u"b", u"old 3", u"old 4", u"old 5", u"-"}},
       {"an empty file", "", 0, {u"old 1", u"old 2", u"old 3", u"old 4", u"old 5", u"-"}},
       {"no UTF-8, a carriage return kept",
        "x\xff\r\n",
        1,
        {u"x\ufffd\r", u"old 2", u"old 3", u"old 4", u"old 5", u"-"}},
       {"as many lines as slots", "1\n2\n3\n4\n5\n6\n", 6, {u"1", u"2", u"3", u"4", u"5", u"6"}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir(true);
      Write_File("zem-spawn.stdout", c.Bytes);
      auto set = Five_Lines();
      EXPECT_EQ(Zem::Rovane::Read_Text_File(set, "zem-spawn.stdout"), c.Last);
      // Last follows the file even when that makes it smaller, but the slots beyond it are not
      // cleared: after three lines over five, slots 4 and 5 still hold their old texts.
      EXPECT_EQ(set.Last(), c.Last);
      EXPECT_EQ(Slots(set), c.Slots);
   }
}

TEST(Zem_Rovane_Read_Text_File, A_Missing_File_Or_Too_Many_Lines_Leave_Last_As_It_Was) {
   Temp_Dir dir(true);
   auto set = Five_Lines();
   EXPECT_THROW(Zem::Rovane::Read_Text_File(set, "zem-spawn.stdout"), Runtime::Name_Error);
   std::filesystem::create_directory("directory");
   // A directory is refused with the same error as a missing file, and neither touches the set.
   EXPECT_THROW(Zem::Rovane::Read_Text_File(set, "directory"), Runtime::Name_Error);
   EXPECT_EQ(set.Last(), 5);

   Write_File("zem-spawn.stdout", "1\n2\n3\n4\n5\n6\n7\n");
   EXPECT_THROW(Zem::Rovane::Read_Text_File(set, "zem-spawn.stdout"), Runtime::Constraint_Error);
   EXPECT_EQ(set.Last(), 5);
   // The lines go in as they are read, so six are in place when the seventh finds no slot. Last
   // still says 5: after this error the old texts are lost although the count is unchanged.
   EXPECT_EQ(Slots(set), (std::vector<std::u16string>{u"1", u"2", u"3", u"4", u"5", u"6"}));
}

}  // namespace
