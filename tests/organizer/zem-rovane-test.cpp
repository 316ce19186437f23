/*
 * Loads organizer files, mostly held in memory as lines, and checks the tree that results.
 * Load_Organizer_Tree reads blocks in pre-order, puts the items in a heap and sets the tree's
 * root; the tree only points at them, so the heap must outlive any use of it. The tests cover a
 * full sample, files cut at every line, surplus and missing children, lines that do not fit, very
 * deep nesting, clean-up, and reading from disk.
 */
#include "organizer/zem-rovane.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

using Zem::Class_Enum;
using Zem::Classes::Abstract_Class;
using Zem::Classes::Heap_Area;
using Zem::Rovane::Organizer_Tree;

// A newline ends a line rather than separating two, so "a\n" gives one line and not a second empty
// one. Empty lines in between are kept: "a\n\nb\n" gives three.
std::vector<std::u16string> Split(std::u16string_view text) {
   std::vector<std::u16string> lines;
   while (!text.empty()) {
      auto end = text.find(u'\n');
      // Text without a closing newline still yields its last line.
      if (end == std::u16string_view::npos) {
         lines.emplace_back(text);
         break;
      }
      lines.emplace_back(text.substr(0, end));
      text.remove_prefix(end + 1);
   }
   return lines;
}

// Split copies the text, so the view need only be valid during the call.
Runtime::Wide_Line_Reader Reader(std::u16string_view text) {
   return Runtime::Wide_Line_Reader(Split(text));
}

// A UNIVERSE root with a PROFILE child (one attribute, empty e-mail) that
// holds an EVENT, then a PLANNING child with a BOOK (no block of its own)
// and a CONTENT below it.
const std::u16string Sample =
    u"UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 2\n 0\n"
    u"PROFILE\n 1\n2024-03-01 09:16:10\n Ann \u0141\u00f3d\u017a = \n 1\n"
    u"Ann Smith\n1980-05-17 00:00:00\n1 Main Street\n555 0100\n\n 1\nage= 44\n"
    u"EVENT\n 1\n2024-03-02 10:00:00\nDentist\n 0\n"
    u"2024-04-02 10:00:00\n 5400.000000000\nTown\nCheck-up\n 0\n"
    u"planning\n 2\n2024-03-03 08:00:00\nWeek\n 2\n"
    u"2024-03-04 00:00:00\n2024-03-10 00:00:00\n 2\nfirst=TRUE\nsecond=2024-03-04 00:00:00\n"
    u"  book  \n"
    u"CONTENT\n 2\n2024-03-03 09:00:00\nPen\n 0\nBlue pen\n 12.50\n 0\n";

// A block is a class line, index, creation date, name, child count, the lines of its class, an
// attribute count and the attributes; its children follow. The BOOK in the sample is a class line
// alone. "planning" and "  book  " show that case and surrounding spaces do not matter there.
TEST(Zem_Rovane, Loads_Items_In_Pre_Order_With_Their_Lines_Verbatim) {
   Test_Support::Recording_Sink out;
   Heap_Area heap;
   Organizer_Tree tree;
   auto file = Reader(Sample);
   Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
   EXPECT_EQ(heap.Size(), 6U);

   const Abstract_Class* root = tree.Root;
   ASSERT_NE(root, nullptr);
   // Loading sets the root but does not enter it: the path stays empty.
   EXPECT_TRUE(tree.Path.empty());
   EXPECT_EQ(root->Class, Class_Enum::UNIVERSE);
   EXPECT_EQ(root->Name, u"Home");
   EXPECT_EQ(root->Created_Line, u"2024-03-01 09:15:00");
   ASSERT_EQ(root->Children.size(), 2U);

   const Abstract_Class* profile = root->Children[0];
   EXPECT_EQ(profile->Class, Class_Enum::PROFILE);
   EXPECT_EQ(profile->Name, u" Ann \u0141\u00f3d\u017a = ");
   // The empty e-mail counts as a line. Were it skipped, the attribute count would be taken for
   // the fifth line.
   EXPECT_EQ(profile->Class_Lines,
             (std::vector<std::u16string>{u"Ann Smith", u"1980-05-17 00:00:00", u"1 Main Street",
                                          u"555 0100", u""}));
   EXPECT_EQ(profile->Attribute_Lines, std::vector<std::u16string>{u"age= 44"});
   ASSERT_EQ(profile->Children.size(), 1U);
   EXPECT_EQ(profile->Children[0]->Class, Class_Enum::EVENT);
   EXPECT_EQ(profile->Children[0]->Class_Lines.size(), 4U);
   EXPECT_TRUE(profile->Children[0]->Children.empty());

   const Abstract_Class* planning = root->Children[1];
   EXPECT_EQ(planning->Class, Class_Enum::PLANNING);
   EXPECT_EQ(planning->Index, 2);
   EXPECT_EQ(planning->Child_Count, 2);
   EXPECT_EQ(planning->Attribute_Lines.size(), 2U);
   ASSERT_EQ(planning->Children.size(), 2U);
   EXPECT_EQ(planning->Children[0]->Class, Class_Enum::BOOK);
   EXPECT_EQ(planning->Children[1]->Class, Class_Enum::CONTENT);
   // The price keeps its leading space, as the lines are stored as text.
   EXPECT_EQ(planning->Children[1]->Class_Lines,
             (std::vector<std::u16string>{u"Blue pen", u" 12.50"}));

   // This is the whole output expected from loading six items: one line, for the PLANNING item.
   EXPECT_EQ(out.Text(), "Name :Week\n");
}

// Compares with the exact spellings used in Sample, so a class line added or respelled there must
// be changed here too. It works because no name or other line in Sample equals one of them.
bool Is_Class_Line(const std::u16string& line) {
   for (const char16_t* name :
        {u"UNIVERSE", u"PROFILE", u"EVENT", u"planning", u"  book  ", u"CONTENT"}) {
      if (line == name) return true;
   }
   return false;
}

// Cut inside a block, the file is End_Error. Cut between two blocks, or right
// after a class line, it loads: the items it holds, the last one with its
// defaults when only its class line came, and no children for the items
// whose children are missing.
TEST(Zem_Rovane, A_File_Cut_Inside_A_Block_Is_End_Error_Between_Blocks_It_Loads) {
   std::vector<std::u16string> lines = Split(Sample);
   // Starts at 1 and stops short of the full length, so lines[keep], the first line cut off,
   // exists in each round.
   for (std::size_t keep = 1; keep < lines.size(); ++keep) {
      SCOPED_TRACE(keep);
      std::vector<std::u16string> cut(lines.begin(), lines.begin() + static_cast<long>(keep));
      Runtime::Wide_Line_Reader file(cut);
      Test_Support::Recording_Sink out;
      Heap_Area heap;
      Organizer_Tree tree;
      // Either the next line would have opened a new block, or the last line kept has just opened
      // one. With keep at 6 the root's block is complete and PROFILE is next, so it loads; at 7
      // PROFILE is the last line and it loads with two items; at 8 the block is broken off.
      bool loads = Is_Class_Line(lines[keep]) || Is_Class_Line(lines[keep - 1]);
      if (loads) {
         Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
         ASSERT_NE(tree.Root, nullptr);
         std::size_t items = 0;
         // Each class line kept stands for one item, even when nothing of its block follows.
         for (std::size_t i = 0; i < keep; ++i) items += Is_Class_Line(lines[i]);
         EXPECT_EQ(heap.Size(), items);
      } else {
         EXPECT_THROW(Zem::Rovane::Load_Organizer_Tree(tree, file, heap), Runtime::End_Error);
         // A failed load leaves the tree without a root, not with a partial one.
         EXPECT_EQ(tree.Root, nullptr);
      }
   }
}

TEST(Zem_Rovane, Lines_After_The_Tree_Are_More_Children_Of_The_Root) {
   const std::u16string leaf = u"UNIVERSE\n 1\n2024-03-01 09:15:00\nLeaf\n 0\n 0\n";
   {
      // A root without children: what follows is not read.
      auto file = Reader(u"UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n 0\n" + leaf);
      Heap_Area heap;
      Organizer_Tree tree;
      Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
      EXPECT_TRUE(tree.Root->Children.empty());
   }
   {
      // A root announcing two children gets two rounds of two.
      auto file = Reader(u"UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 2\n 0\n" + leaf + leaf + leaf);
      Heap_Area heap;
      Organizer_Tree tree;
      Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
      // The first round takes two of the three leaves and the second takes the last one, then
      // meets the end of the file without an error.
      EXPECT_EQ(tree.Root->Children.size(), 3U);
   }
   {
      // A child announcing children the file does not hold keeps none.
      auto file = Reader(
          u"UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
          u"UNIVERSE\n 1\n2024-03-01 09:15:00\nShelf\n 2\n 0\n");
      Heap_Area heap;
      Organizer_Tree tree;
      Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
      ASSERT_EQ(tree.Root->Children.size(), 1U);
      // Shelf announces two children, but the file ends after its block, and that is no error
      // either.
      EXPECT_TRUE(tree.Root->Children[0]->Children.empty());
   }
}

TEST(Zem_Rovane, A_Line_That_Does_Not_Fit_Its_Place_Is_Constraint_Error) {
   // Stops just before the child count, so each case that uses it supplies its own counts.
   const std::u16string universe = u"UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n";
   struct Case {
      const char* What;
      std::u16string Text;
   } cases[] = {
       {"blank class line", u"   \nUNIVERSE\n"},
       {"two empty lines", u"\n\n"},
       {"class line ending in a carriage return", u"UNIVERSE\r\n 1\n"},
       {"class line ending in a tab", u"UNIVERSE\t\n 1\n"},
       {"unknown class", u"GARAGE\n 1\n"},
       {"NONE alone", u"NONE\n"},
       {"NONE before the end", u"NONE\nUNIVERSE\n"},
       {"index 0", u"UNIVERSE\n 0\n2024-03-01 09:15:00\nHome\n 0\n 0\n"},
       {"index not a number", u"UNIVERSE\n one\n2024-03-01 09:15:00\nHome\n 0\n 0\n"},
       {"negative child count", universe + u" -1\n 0\n"},
       {"negative attribute count", universe + u" 0\n -1\n"},
       {"eleventh attribute", universe + u" 0\n 11\n" +
                                  [] {
                                     // Eleven well-formed attribute lines, so that only their
                                     // number can be the reason for the refusal.
                                     std::u16string a;
                                     for (int i = 0; i < 11; ++i) a += u"a=1\n";
                                     return a;
                                  }()},
       {"attribute without =", universe + u" 0\n 1\nage 44\n"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      auto file = Reader(c.Text);
      Heap_Area heap;
      Organizer_Tree tree;
      EXPECT_THROW(Zem::Rovane::Load_Organizer_Tree(tree, file, heap), Runtime::Constraint_Error);
      EXPECT_EQ(tree.Root, nullptr);
   }
}

// Ten attributes is the most an item can have; the test above has eleven refused.
TEST(Zem_Rovane, Ten_Attributes_A_Trailing_Empty_Line_And_Any_Case_Class_Lines_Load) {
   std::u16string text = u" Universe \n 1\n2024-03-01 09:15:00\nHome\n 1\n 10\n";
   for (int i = 0; i < 10; ++i)
      text += u"a=" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u"\n";
   // The class line of the car is followed only by an empty last line, which counts as the end of
   // the file, so the car loads with its defaults.
   text += u"car\n\n";
   auto file = Reader(text);
   Heap_Area heap;
   Organizer_Tree tree;
   Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
   ASSERT_NE(tree.Root, nullptr);
   EXPECT_EQ(tree.Root->Attribute_Lines.size(), 10U);
   EXPECT_EQ(tree.Root->Attribute_Lines[9], u"a=9");
   ASSERT_EQ(tree.Root->Children.size(), 1U);
   EXPECT_EQ(tree.Root->Children[0]->Class, Class_Enum::CAR);
}

// Each item is the only child of the one before it, 100,000 levels down. A loader that called
// itself for each level would need as many stack frames at once.
TEST(Zem_Rovane, A_Deep_Tree_Loads_Without_Exhausting_The_Stack) {
   constexpr int Depth = 100'000;
   std::vector<std::u16string> lines;
   for (int i = 0; i < Depth; ++i) {
      for (const char16_t* line : {u"UNIVERSE", u" 1", u"2024-03-01 09:15:00", u"U",
                                   i + 1 < Depth ? u" 1" : u" 0", u" 0"}) {
         lines.emplace_back(line);
      }
   }
   Runtime::Wide_Line_Reader file(std::move(lines));
   Heap_Area heap;
   Organizer_Tree tree;
   Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
   int depth = 0;
   // Follows the first children in a loop, so the check itself does not recurse either.
   for (const Abstract_Class* item = tree.Root; item != nullptr;
        item = item->Children.empty() ? nullptr : item->Children[0]) {
      ++depth;
   }
   EXPECT_EQ(depth, Depth);
}

TEST(Zem_Rovane, Finalize_Empties_The_Vector_And_Leaves_The_Items_To_The_Heap) {
   Test_Support::Recording_Sink out;
   Heap_Area heap;
   Organizer_Tree tree;
   auto file = Reader(Sample);
   Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
   // Loading leaves the path empty, so it is filled by hand to give Finalize_Organizer_Tree
   // storage to release.
   tree.Path = {tree.Root, tree.Root};
   Zem::Rovane::Finalize_Organizer_Tree(tree);
   EXPECT_TRUE(tree.Path.empty());
   // Emptying a vector with clear() alone keeps its capacity, so this asks for the storage to be
   // given up as well.
   EXPECT_EQ(tree.Path.capacity(), 0U);
   EXPECT_EQ(heap.Size(), 6U);
   // The root still points at a live item here. It must not be followed after heap.Finalize()
   // below.
   EXPECT_EQ(tree.Root->Name, u"Home");
   heap.Finalize();
   EXPECT_EQ(heap.Size(), 0U);
}

TEST(Zem_Rovane, Reads_An_Organizer_File_As_UTF8) {
   Test_Support::Temp_Dir dir(true);
   Test_Support::Write_File(
       "zem-organizer.txt",
       "UNIVERSE\n 1\n2024-03-01 09:15:00\nK\xc3\xb6ln \xe2\x82\xac\n 0\n 0\n");
   auto file = Runtime::Open_Wide_Lines("zem-organizer.txt");
   Heap_Area heap;
   Organizer_Tree tree;
   Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
   // The two bytes c3 b6 become the one character U+00F6, and the three bytes e2 82 ac become
   // U+20AC.
   EXPECT_EQ(tree.Root->Name, u"K\u00f6ln \u20ac");
}

// One empty line is treated like no line at all, so a caller can ask End_Of_File before loading.
// Two empty lines are different: loading them is a Constraint_Error, as tested above.
TEST(Zem_Rovane, An_Empty_File_Or_One_Empty_Line_Is_At_Its_End) {
   for (const char* content : {"", "\n"}) {
      Test_Support::Temp_Dir dir(true);
      Test_Support::Write_File("zem-organizer.txt", content);
      EXPECT_TRUE(Runtime::Open_Wide_Lines("zem-organizer.txt").End_Of_File());
   }
}

}  // namespace
