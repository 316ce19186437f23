// Characters beyond U+FFFF in the organizer file: an emoji, a sequence
// joined by zero-width joiners, a variation selector of the last plane.
// They load as themselves, show as themselves and are written back as the
// bytes they were read from.

#include <gtest/gtest.h>

#include <string>

#include "organizer-fixture.hpp"
#include "organizer/zem-rovane.hpp"
#include "runtime/line-reader.hpp"
#include "support/temp-dir.hpp"

namespace {

// A CONTENT child of the root: its name, its define text.
std::string Content(int index, const std::string& name, const std::string& define) {
   return "CONTENT\n " + std::to_string(index) + "\n2024-03-03 09:00:00\n" + name + "\n 0\n" +
          define + "\n 12.50\n 0\n";
}

const std::string Smile = "Smile \xf0\x9f\x98\x80";  // U+1F600
// Man, ZWJ, woman, ZWJ, girl: one family shown in one place.
const std::string Family =
    "Family \xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
// U+845B followed by the variation selector U+E0101, which joins it.
const std::string Katsura = "\xe8\x91\x9b\xf3\xa0\x84\x81 Katsura";

std::string Root(int children) {
   return "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n " + std::to_string(children) + "\n 0\n";
}

struct Organizer_Wide_Characters : Organizer_Test {};

TEST_F(Organizer_Wide_Characters,
       Characters_Beyond_16_Bits_Load_Show_And_Save_Back_Byte_Identical) {
   Test_Support::Temp_Dir dir(true);
   const std::string kept = Content(1, Smile, "pen \xf0\x9f\x96\x8a") +
                            Content(2, Family, Katsura) + Content(3, Katsura, Family);
   Test_Support::Write_File("zem-organizer.txt", Root(4) + kept + Content(4, "Plain", "x"));
   auto file = Runtime::Open_Wide_Lines("zem-organizer.txt");
   Zem::Rovane::Load_Organizer_Tree(bench.app.Organizer, file, trees.Heap);
   ASSERT_NE(bench.app.Organizer.Root, nullptr);
   const auto& children = bench.app.Organizer.Root->Children;
   ASSERT_EQ(children.size(), 4U);
   EXPECT_EQ(children[0]->Header.Name, u"Smile \U0001F600");
   EXPECT_EQ(children[1]->Header.Name, u"Family \U0001F468\u200D\U0001F469\u200D\U0001F467");
   EXPECT_EQ(children[2]->Header.Name, u"\u845B\U000E0101 Katsura");

   organizer->Wake_Up(0);
   Type(u"LIST\n");
   // Each character in its own cells, two for an emoji; a character of no
   // width (the joiner, the selector) joins the cell before it; the dates
   // stand where the widths put them.
   EXPECT_EQ(grid.Text(31, 3, 40), " 1 CONTENT " + Smile + " 2024-03-03 09:00:00 ");
   EXPECT_EQ(grid.At(31, 20).Char, U'\U0001F600');
   EXPECT_EQ(grid.At(31, 21).Char, Screen_Grid::Wide_Tail);
   EXPECT_EQ(grid.Text(32, 3, 44),
             " 2 CONTENT Family \xf0\x9f\x91\xa8\xf0\x9f\x91\xa9\xf0\x9f\x91\xa7 "
             "2024-03-03 09:00:00");
   EXPECT_EQ(grid.At(32, 21).Marks, u"\u200D");
   EXPECT_EQ(grid.At(32, 23).Char, U'\U0001F469');
   EXPECT_EQ(grid.At(32, 23).Marks, u"\u200D");
   EXPECT_EQ(grid.At(32, 25).Char, U'\U0001F467');
   EXPECT_EQ(grid.Text(33, 3, 42), " 3 CONTENT \xe8\x91\x9b Katsura 2024-03-03 09:00:00 ");
   EXPECT_EQ(grid.At(33, 14).Char, U'\u845B');
   EXPECT_EQ(grid.At(33, 14).Marks, u"\U000E0101");
   EXPECT_EQ(grid.Bells(), 0);
   // Any change rewrites the file: the others' bytes stay what they were.
   Type(u"REMOVE 4\n");
   EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"), Root(3) + kept);
}

// Typed, a character beyond U+FFFF is one key: the command line
// takes it whole, as wide as it is, and Delete takes it back whole.
TEST_F(Organizer_Wide_Characters, The_Command_Line_Takes_A_Pair_As_One_Character) {
   organizer->Wake_Up(0);
   auto typed = [this] {
      std::u16string line;
      With_Variables([&](Organizer_Variables& v) {
         line = v.Command_Line.substr(0, static_cast<std::size_t>(v.Command_Last));
      });
      return line;
   };
   Type(u"ab\U0001F600c");
   EXPECT_EQ(typed(), u"ab\U0001F600c");
   EXPECT_EQ(grid.Text(28, 3, 8),
             "# ab\xf0\x9f\x98\x80"
             "c ");
   Key(Delete);
   Key(Delete);
   EXPECT_EQ(typed(), u"ab");
   EXPECT_EQ(grid.Text(28, 3, 6), "# ab  ");

   // Filled to its last column: a character two columns wide is refused
   // whole, with one bell, where one column is free, and taken where two are.
   while (grid.Bells() == 0) Key(u'x');
   Key(Delete);
   const std::u16string one_free = typed();
   Type(u"\U0001F600");
   EXPECT_EQ(grid.Bells(), 2);
   EXPECT_EQ(typed(), one_free);
   Key(Delete);
   const std::u16string two_free = typed();
   Type(u"\U0001F600");
   EXPECT_EQ(grid.Bells(), 2);
   EXPECT_EQ(typed(), two_free + u"\U0001F600");
   Key(Delete);
   EXPECT_EQ(typed(), two_free);
}

// Attributes whose name or value holds characters beyond 8 bits: a CJK
// text, an emoji with a letter after it, a letter with a combining mark, a
// CJK name. Read from the file, each is written back byte for byte by every
// rewrite the organizer makes of another item; typed with ATTRIBUTE, each is
// written as it was typed; shown, each reads as itself.
TEST_F(Organizer_Wide_Characters, Attributes_Beyond_8_Bits_Survive_Every_Rewrite) {
   struct Case {
      const char* Line;  // as the file holds it
      std::u16string Name;
      std::u16string Value;
   } const cases[] = {
       {"a=\xe4\xb8\xad\xe6\x96\x87", u"a", u"\u4E2D\u6587"},
       {"b=\xf0\x9f\x98\x80x", u"b", u"\U0001F600x"},
       {"c=e\xcc\x81", u"c", u"e\u0301"},
       {"\xe4\xb8\xad=v", u"\u4E2D", u"v"},
   };
   Test_Support::Temp_Dir dir(true);
   std::string attributes = " 4\n";
   for (const Case& c : cases) attributes += std::string(c.Line) + "\n";
   Test_Support::Write_File("zem-organizer.txt",
                            "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n" + attributes);
   auto file = Runtime::Open_Wide_Lines("zem-organizer.txt");
   Zem::Rovane::Load_Organizer_Tree(bench.app.Organizer, file, trees.Heap);
   organizer->Wake_Up(0);

   // One MAKE, one REMOVE: each rewrites the whole file.
   Type(u"MAKE universe\nAway\n");
   ASSERT_EQ(bench.app.Organizer.Root->Children.size(), 1U);
   EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"),
             "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n" + attributes +
                 Zem::Rovane::Organizer_Text(bench.app.Organizer.Root->Children[0]));
   Type(u"REMOVE 1\n");
   ASSERT_TRUE(bench.app.Organizer.Root->Children.empty());
   EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"),
             "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n" + attributes);

   // Shown in the attribute list: the name, the sign, the value whole.
   Type(u"PRINT\n");
   EXPECT_EQ(grid.Text(19, 62, 7), "a=\xe4\xb8\xad\xe6\x96\x87 ");
   EXPECT_EQ(grid.Text(20, 62, 5), "b=\xf0\x9f\x98\x80x");
   EXPECT_EQ(grid.Text(21, 62, 3), "c=e");
   EXPECT_EQ(grid.At(21, 64).Marks, u"\u0301");
   EXPECT_EQ(grid.Text(22, 62, 4), "\xe4\xb8\xad=v");
   EXPECT_EQ(grid.At(22, 64).Foreground, Red);

   // Typed: the same lines, after the four read.
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Line);
      Type(u"ATTRIBUTE\n" + c.Name + u"\n" + c.Value + u"\n");
      const auto& table = bench.app.Organizer.Root->Attributes;
      ASSERT_GE(table.Last, 5);
      const auto& typed = table.Items[static_cast<std::size_t>(table.Last - 1)];
      EXPECT_EQ(typed.Kind, Zem::Attributes::Kind_Enum::STR);
      EXPECT_EQ(Zem::Attributes::Name(typed) + "=" + Zem::Attributes::Image(typed), c.Line);
      const std::string text = Test_Support::Read_File("zem-organizer.txt");
      EXPECT_TRUE(text.ends_with("\n" + std::string(c.Line) + "\n")) << text;
   }
   EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"),
             "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n 8\n" + attributes.substr(3) +
                 attributes.substr(3));
   EXPECT_EQ(grid.Bells(), 0);
}

}  // namespace
