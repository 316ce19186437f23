// The item tree: moves, search, the item and tree lines, the class counts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "organizer/item-trees.hpp"
#include "organizer/zem-rovane.hpp"
#include "runtime/errors.hpp"
#include "support/screen-grid.hpp"

namespace {

using Organizer_Test::Item_Trees;
using Zem::Class_Enum;
using Zem::Classes::Abstract_Class;
using Zem::Classes::Abstract_Vectors;
using Zem::Rovane::Organizer_Tree;

// R with children A (whose child is A1) and B.
struct Small_Tree : Item_Trees {
   // Members are initialised in declaration order, so each parent stands above its children and
   // the tree below them all.
   Abstract_Class* R = Item(u"R");
   Abstract_Class* A = Item(u"A", R);
   Abstract_Class* A1 = Item(u"A1", A);
   Abstract_Class* B = Item(u"B", R);
   Organizer_Tree Tree{R, {}, R};
};

// One tree goes through all the rows, so each row starts from what the last one left and their
// order matters. Going up makes the last path element current and drops it, unless it is the only
// one. Back at R the path is thus {R}, and the next switch adds R again: {R, R} at B. The level is
// 2 there and 1 at R with either {} or {R}, so the path's length alone doesn't give it.
TEST(Zem_Rovane_Tree, Moves_Keep_The_Root_At_The_Bottom_Of_The_Path) {
   Small_Tree t;
   enum Move { SWITCH, UP, ROOT };
   struct Step {
      Move Kind;
      int N;
      // Only SWITCH gives a result; UP and ROOT rows hold false, the value moved starts with.
      bool Moved;
      Abstract_Class* Current;
      Abstract_Vectors Path;
      int Level;
   } steps[] = {
       {UP, 0, false, t.R, {}, 1},  // an empty path: nothing happens
       {SWITCH, 3, false, t.R, {}, 1},
       {SWITCH, 0, false, t.R, {}, 1},
       {SWITCH, 1, true, t.A, {t.R}, 2},
       {SWITCH, 1, true, t.A1, {t.R, t.A}, 3},
       {SWITCH, 1, false, t.A1, {t.R, t.A}, 3},  // no children
       {UP, 0, false, t.A, {t.R}, 2},
       {UP, 0, false, t.R, {t.R}, 1},  // the last element stays
       {UP, 0, false, t.R, {t.R}, 1},
       {SWITCH, 2, true, t.B, {t.R, t.R}, 2},
       {SWITCH, 1, false, t.B, {t.R, t.R}, 2},
       {ROOT, 0, false, t.R, {t.R}, 1},
       {SWITCH, 1, true, t.A, {t.R, t.R}, 2},
       {SWITCH, 1, true, t.A1, {t.R, t.R, t.A}, 3},
       {ROOT, 0, false, t.R, {t.R}, 1},
       {UP, 0, false, t.R, {t.R}, 1},
   };
   int number = 0;
   for (const auto& step : steps) {
      SCOPED_TRACE(++number);
      bool moved = false;
      switch (step.Kind) {
         case SWITCH:
            moved = Zem::Rovane::Switch_To_Child(t.Tree, step.N);
            break;
         case UP:
            Zem::Rovane::Back_To_Parent(t.Tree);
            break;
         case ROOT:
            Zem::Rovane::Go_To_Root(t.Tree);
            break;
      }
      EXPECT_EQ(moved, step.Moved);
      EXPECT_EQ(t.Tree.Current, step.Current);
      EXPECT_EQ(t.Tree.Path, step.Path);
      EXPECT_EQ(Zem::Rovane::Current_Level(t.Tree), step.Level);
      EXPECT_EQ(t.Tree.Root, t.R);
   }
}

// Without a root no null may get onto the path. Switching from a null current node returns false
// instead of raising.
TEST(Zem_Rovane_Tree, The_Root_Of_An_Empty_Tree_Leaves_The_Path_Empty) {
   Organizer_Tree tree;
   Zem::Rovane::Go_To_Root(tree);
   EXPECT_EQ(tree.Current, nullptr);
   EXPECT_TRUE(tree.Path.empty());
   EXPECT_FALSE(Zem::Rovane::Switch_To_Child(tree, 1));
   EXPECT_EQ(Zem::Rovane::Current_Level(tree), 0);
}

TEST(Zem_Rovane_Tree, Switching_To_A_Null_Entry_Is_Program_Error) {
   Small_Tree t;
   // The null becomes child 3, after A and B. The number is now in range, so the call reaches the
   // entry and raises; with two children it would just return false.
   t.R->Children.push_back(nullptr);
   EXPECT_THROW(Zem::Rovane::Switch_To_Child(t.Tree, 3), Runtime::Program_Error);
}

// A hit adds the current node and each node passed below it to the path. Twin under A gives {home,
// home, a}: the first home was there before, the second is the node left behind. A miss changes
// nothing.
TEST(Zem_Rovane_Tree, Search_Finds_The_First_Descendant_In_Pre_Order_Case_Sensitive) {
   Item_Trees trees;
   auto* home = trees.Item(u"Home");
   auto* a = trees.Item(u"A", home);
   auto* a1 = trees.Item(u"Twin", a);
   auto* inner = trees.Item(u"Home", a1);  // the same name as the current node
   auto* b = trees.Item(u"Twin", home);
   trees.Item(u"", b);
   struct Case {
      const char16_t* Name;
      bool Found;
      Abstract_Class* Current;
      Abstract_Vectors Path;
   } cases[] = {
       {u"home", false, home, {home}},
       {u"Twin", true, a1, {home, home, a}},         // A's subtree before B
       {u"Home", true, inner, {home, home, a, a1}},  // never the current node itself
       {u"", true, b->Children[0], {home, home, b}},
       {u"Nobody", false, home, {home}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name, c.Name + std::char_traits<char16_t>::length(c.Name)).size());
      Organizer_Tree tree{home, {home}, home};
      EXPECT_EQ(Zem::Rovane::Search_Tree(tree, c.Name), c.Found);
      EXPECT_EQ(tree.Current, c.Current);
      EXPECT_EQ(tree.Path, c.Path);
   }
}

// The switch leaves {L1} at L2, and the search adds L2, L3 and L4. Three steps up then give L4, L3
// and L2, indices 3 to 1, and leave {L1} again.
TEST(Zem_Rovane_Tree, Going_Up_After_A_Search_Three_Levels_Down_Retraces_The_Way) {
   Item_Trees trees;
   auto chain = trees.Chain(5);  // L1 > L2 > L3 > L4 > L5
   Organizer_Tree tree{chain[0], {}, chain[0]};
   ASSERT_TRUE(Zem::Rovane::Switch_To_Child(tree, 1));  // at L2
   ASSERT_TRUE(Zem::Rovane::Search_Tree(tree, u"L5"));
   EXPECT_EQ(tree.Current, chain[4]);
   EXPECT_EQ(Zem::Rovane::Current_Level(tree), 5);
   for (int up = 3; up >= 1; --up) {
      Zem::Rovane::Back_To_Parent(tree);
      EXPECT_EQ(tree.Current, chain[static_cast<std::size_t>(up)]);
   }
   EXPECT_EQ(tree.Path, Abstract_Vectors{chain[0]});
}

// Pre-order meets A, the unnamed item, then Later. The node and path may change only on a hit, or
// the exception would leave the tree halfway down.
TEST(Zem_Rovane_Tree, An_Unnamed_Item_Met_By_The_Search_Raises_And_Leaves_The_Tree) {
   Item_Trees trees;
   auto* root = trees.Item(u"Root");
   auto* a = trees.Item(u"A", root);
   auto* unnamed = trees.Item(u"", a);
   unnamed->Header.Name.reset();
   trees.Item(u"Later", root);
   Organizer_Tree tree{root, {root}, root};
   // Met before the hit: raised. A hit before it: found.
   EXPECT_THROW(Zem::Rovane::Search_Tree(tree, u"Later"), Runtime::Constraint_Error);
   EXPECT_EQ(tree.Current, root);
   EXPECT_EQ(tree.Path, Abstract_Vectors{root});
   EXPECT_TRUE(Zem::Rovane::Search_Tree(tree, u"A"));

   // With no current node the search raises, where Switch_To_Child returns false.
   Organizer_Tree empty;
   EXPECT_THROW(Zem::Rovane::Search_Tree(empty, u"A"), Runtime::Constraint_Error);
   // The unnamed item goes and a null stays as A's only child, so the error now has the other
   // type.
   a->Children.push_back(nullptr);
   a->Children.erase(a->Children.begin());
   Organizer_Tree with_null{root, {}, root};
   EXPECT_THROW(Zem::Rovane::Search_Tree(with_null, u"Later"), Runtime::Program_Error);
   EXPECT_EQ(with_null.Current, root);
}

TEST(Zem_Rovane_Tree, Item_And_Tree_Lines) {
   Item_Trees trees;
   auto* home = trees.Item(u"Home");
   auto* unnamed = trees.Item(u"", home, Class_Enum::PROFILE);
   unnamed->Header.Index = 12;
   EXPECT_EQ(Zem::Rovane::Item_Line(*home), u" 1 UNIVERSE Home 2024-05-01 08:30:00");
   // The level gives the blanks before the plus. One blank follows it, and the item line brings
   // its own leading blank, hence two before the 1.
   EXPECT_EQ(Zem::Rovane::Tree_Line(*home, 2), u"  +  1 UNIVERSE Home 2024-05-01 08:30:00");
   EXPECT_EQ(Zem::Rovane::Item_Line(*unnamed), u" 12 PROFILE  2024-05-01 08:30:00");
   unnamed->Header.Name.reset();
   EXPECT_EQ(Zem::Rovane::Item_Line(*unnamed), u" 12 PROFILE null 2024-05-01 08:30:00");
   EXPECT_EQ(Zem::Rovane::Tree_Line(*unnamed, 1), u" +  12 PROFILE null 2024-05-01 08:30:00");
}

// Children are indented by 2 + 3 * their parent's level: A gets 2 blanks, A1 gets 5. A bar line at
// 1 + 3 * level follows a node that has children; none stands before the later sibling B.
TEST(Zem_Rovane_Tree, Print_Tree_Indents_Each_Level_By_Three) {
   Item_Trees trees;
   auto* t = trees.Item(u"T");
   auto* a = trees.Item(u"A", t);
   trees.Item(u"A1", a);
   trees.Item(u"B", t);
   Zem::Strings::Wide_String_Set lines(100);
   // The last argument is the count of lines so far, and the result is that count plus the lines
   // written.
   EXPECT_EQ(Zem::Rovane::Print_Tree(t, 0, lines, 0), 6);
   const std::u16string date = u" 2024-05-01 08:30:00";
   std::vector<std::u16string> expected{
       u" +  1 UNIVERSE T" + date,      u" | ",
       u"  +  1 UNIVERSE A" + date,     u"    | ",
       u"     +  1 UNIVERSE A1" + date, u"  +  2 UNIVERSE B" + date};
   ASSERT_EQ(lines.Last(), 6);
   for (int i = 1; i <= 6; ++i)
      EXPECT_EQ(*lines.Item(i), expected[static_cast<std::size_t>(i - 1)]);

   // A leaf: its own line at the top of a listing, nothing below one.
   auto* leaf = t->Children[1];
   Zem::Strings::Wide_String_Set more(10);
   EXPECT_EQ(Zem::Rovane::Print_Tree(leaf, 3, more, 7), 7);
   EXPECT_EQ(Zem::Rovane::Print_Tree(nullptr, 0, more, 7), 7);
   EXPECT_EQ(more.Last(), 0);
   EXPECT_EQ(Zem::Rovane::Print_Tree(leaf, 0, more, 0), 1);

   // A null child raises Constraint_Error here, but Program_Error in Switch_To_Child.
   t->Children.push_back(nullptr);
   EXPECT_THROW(Zem::Rovane::Print_Tree(t, 0, more, 1), Runtime::Constraint_Error);
}

TEST(Zem_Rovane_Tree, Describe_Item_Counts_The_Children_By_Class) {
   const Zem::ANSI::Windows::Instance windows(30, 80);
   const Zem::ANSI::Windows::Metrics_Record window{3, 5, 17, 50};
   // Reads a window line without its trailing blanks. On a blank line find_last_not_of gives npos,
   // npos + 1 wraps to 0, and the result is empty.
   auto row = [](const Test_Support::Screen_Grid& grid, int line) {
      std::string text = grid.Text(3 + line, 5 + 3, 46);
      return text.substr(0, text.find_last_not_of(' ') + 1);
   };
   Item_Trees trees;
   auto* root = trees.Item(u"R");
   trees.Item(u"P1", root, Class_Enum::PROFILE);
   trees.Item(u"E", root, Class_Enum::EVENT);
   auto* p2 = trees.Item(u"P2", root, Class_Enum::PROFILE);
   trees.Item(u"below", p2, Class_Enum::HOUSE);  // a grandchild: not counted
   trees.Item(u"none", root, Class_Enum::NONE);
   {
      Test_Support::Screen_Grid grid(30, 80);
      Zem::Rovane::Describe_Item(root, windows, window);
      // R is a UNIVERSE itself, yet the count is 0, since only its children count.
      EXPECT_EQ(row(grid, 1), "UNIVERSE         : Total  =  0 UNIVERSE");
      EXPECT_EQ(row(grid, 2), "PROFILE          : Total  =  2 PROFILE");
      EXPECT_EQ(row(grid, 4), "EVENT            : Total  =  1 EVENT");
      EXPECT_EQ(row(grid, 13), "HOUSE            : Total  =  0 HOUSE");
      EXPECT_EQ(grid.At(3 + 2, 5 + 3).Foreground, 7);  // white
      EXPECT_EQ(row(grid, 14), "");
   }
   {
      Test_Support::Screen_Grid grid(30, 80);
      Zem::Rovane::Describe_Item(p2->Children[0], windows, window);
      for (int line = 1; line <= 13; ++line) {
         std::string text = row(grid, line);
         // Class names are padded to 17 columns, so the tail from 16 starts with the last blank
         // before the colon. It must end in the same class name that opens the line.
         EXPECT_EQ(text.substr(16), " : Total  =  0 " + text.substr(0, text.find(' ')));
      }
   }
   {
      Test_Support::Screen_Grid grid(30, 80);
      Zem::Rovane::Describe_Item(nullptr, windows, window);
      EXPECT_EQ(row(grid, 1), "Obj = null");
      EXPECT_EQ(row(grid, 2), "");
   }
}

}  // namespace
