// The organizer's entry forms: MAKE opens one, the last Enter builds the
// item and rewrites the file, and what cannot be made rings.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "organizer-fixture.hpp"
#include "support/temp-dir.hpp"

namespace {

// An empty organizer in a directory of its own, for the entry forms.
struct Organizer_Form_Test : Organizer_Test {
   // The members are built before this body runs, so `dir` exists by the first wake. Column 0
   // wakes the organizer as the current mode, with no root set.
   Organizer_Form_Test() { organizer->Wake_Up(0); }
   void Line(std::u16string_view text) {
      Type(text);
      Key(Enter);
   }
   // Copies the value out from inside Inspect, which waits for the last key's redraw, so the
   // answer already includes that key. NONE means that no form is open.
   Class_Enum Form_Class() {
      Class_Enum c = Class_Enum::NONE;
      With_Variables([&](Organizer_Variables& v) { c = v.Form_Class; });
      return c;
   }
   std::string File() { return Test_Support::Read_File(dir / "zem-organizer.txt"); }
   Test_Support::Temp_Dir dir{true};
};

TEST_F(Organizer_Form_Test, Make_Opens_The_Form_And_The_Last_Enter_Builds_And_Saves) {
   Line(u"make universe");
   EXPECT_EQ(Form_Class(), Class_Enum::UNIVERSE);
   EXPECT_EQ(grid.Text(12, 62, 7), "Name : ");
   Type(u"Home");
   EXPECT_EQ(grid.Text(12, 62, 11), "Name : Home");
   Key(Enter);
   EXPECT_EQ(Form_Class(), Class_Enum::NONE);
   auto& tree = bench.app.Organizer;
   ASSERT_NE(tree.Root, nullptr);
   // The first item made in an empty organizer becomes root and current item at once; the DVD made
   // below it leaves the current item where it was.
   EXPECT_EQ(tree.Current, tree.Root);
   EXPECT_EQ(tree.Root->Header.Name, u"Home");
   EXPECT_EQ(File(), Zem::Rovane::Organizer_Text(tree.Root));
   EXPECT_EQ(grid.Text(28, 3, 6), "Home# ");
   // The 11 columns are those that held "Name : Home": closing the form must wipe its window.
   EXPECT_EQ(grid.Text(12, 62, 11), std::string(11, ' '));

   // A DVD under it: prompts 2 .. N first, then the title's.
   Line(u"MAKE dvd");
   EXPECT_EQ(grid.Text(12, 62, 8), "Title : ");
   EXPECT_EQ(grid.Text(13, 62, 9), "Author : ");
   EXPECT_EQ(grid.Text(14, 62, 9), "Editor : ");
   Key(Enter);  // an empty field: the bell, the same field
   EXPECT_EQ(grid.Bells(), 1);
   // The bell left the form on Title, so these three lines fill Title, Author and Editor, and the
   // third Enter builds the DVD.
   for (const char16_t* text : {u"Film", u"Her", u"Them"}) Line(text);
   ASSERT_EQ(tree.Root->Children.size(), 1u);
   EXPECT_EQ(tree.Root->Children[0]->Class, Class_Enum::DVD);
   EXPECT_EQ(tree.Root->Children[0]->Header.Index, 1);
   EXPECT_EQ(tree.Current, tree.Root);
   EXPECT_EQ(grid.Bells(), 1);
}

TEST_F(Organizer_Form_Test, Fields_Hold_45_Characters_And_Erase_From_The_End) {
   Line(u"make profile");
   Type(std::u16string(45, u'x'));
   EXPECT_EQ(grid.Bells(), 0);
   // The 46th character is refused. Had it been stored, the Delete below would remove it and leave
   // 45 characters instead of 44.
   Key(u'y');
   EXPECT_EQ(grid.Bells(), 1);
   Key(Delete);
   Key(2);  // other control characters do nothing
   With_Variables([](Organizer_Variables& v) {
      const auto& field =
          v.Entry_Forms[static_cast<std::size_t>(Zem::Rovane::Entry_Form_Enum::PROFILE)].Fields[1];
      EXPECT_EQ(field.Typed(), std::u16string(44, u'x'));
   });
   // Ctrl-A closes the form without building, and the form opened again starts with an empty
   // field.
   Key(Ctrl_A);
   EXPECT_EQ(Form_Class(), Class_Enum::NONE);
   EXPECT_FALSE(std::filesystem::exists(dir / "zem-organizer.txt"));
   Line(u"make profile");
   With_Variables([](Organizer_Variables& v) {
      EXPECT_EQ(v.Entry_Forms[static_cast<std::size_t>(Zem::Rovane::Entry_Form_Enum::PROFILE)]
                    .Fields[1]
                    .Last,
                0);
   });
}

TEST_F(Organizer_Form_Test, A_Bad_Field_Rings_And_Is_Typed_Again_With_The_File_Untouched) {
   Line(u"make universe");
   Line(u"Home");
   const std::string saved = File();
   Line(u"make event");
   // The second text lacks its seconds, but nothing rings until the last field is entered: the
   // fields are checked together at the end. The form then goes back to field 2 with the typed
   // text still in place.
   for (const char16_t* text : {u"E", u"2024-05-01 10:00", u"1.5", u"Here"}) Line(text);
   Line(u"D");
   EXPECT_EQ(grid.Bells(), 1);
   EXPECT_EQ(Form_Class(), Class_Enum::EVENT);
   EXPECT_EQ(File(), saved);
   EXPECT_TRUE(bench.app.Organizer.Root->Children.empty());
   With_Variables([](Organizer_Variables& v) {
      const auto& form =
          v.Entry_Forms[static_cast<std::size_t>(Zem::Rovane::Entry_Form_Enum::EVENT)];
      EXPECT_EQ(form.Selected, 2);
      EXPECT_EQ(form.Fields[5].Typed(), u"D");
   });
   // Completes field 2 to "2024-05-01 10:00:00". Four Enters follow, for fields 2, 3, 4 and 5, and
   // the last one builds the event.
   Type(u":00");
   // The later fields keep their texts: Enter steps through them to the end.
   for (int i = 0; i < 4; ++i) Key(Enter);
   EXPECT_EQ(Form_Class(), Class_Enum::NONE);
   ASSERT_EQ(bench.app.Organizer.Root->Children.size(), 1u);
   EXPECT_EQ(File(), Zem::Rovane::Organizer_Text(bench.app.Organizer.Root));
}

TEST_F(Organizer_Form_Test, A_Refused_Rewrite_Rings_And_Takes_The_Item_Back) {
   // A directory under the file's name makes the rewrite fail.
   std::filesystem::create_directory(dir / "zem-organizer.txt");
   Line(u"make universe");
   Line(u"Home");
   EXPECT_EQ(grid.Bells(), 1);
   EXPECT_EQ(Form_Class(), Class_Enum::UNIVERSE);
   // Root, current item and path are as they were before MAKE, and the form stays open.
   EXPECT_EQ(bench.app.Organizer.Root, nullptr);
   EXPECT_EQ(bench.app.Organizer.Current, nullptr);
   EXPECT_TRUE(bench.app.Organizer.Path.empty());
   EXPECT_TRUE(std::filesystem::is_directory(dir / "zem-organizer.txt"));
}

TEST_F(Organizer_Form_Test, Nothing_Is_Made_At_The_Deepest_Level) {
   const auto chain = trees.Chain(Zem::Rovane::Max_Level);
   Set_Root(chain.front());
   Line(u"search L1000");
   // Stops the test unless the search landed on the last item of the chain, since the refusal
   // below depends on being at the deepest level.
   ASSERT_EQ(bench.app.Organizer.Current, chain.back());
   Line(u"make universe");
   EXPECT_EQ(grid.Bells(), 1);
   EXPECT_EQ(Form_Class(), Class_Enum::NONE);
   EXPECT_FALSE(std::filesystem::exists(dir / "zem-organizer.txt"));
   // One level up the form opens.
   Line(u"parent");
   Line(u"make universe");
   EXPECT_EQ(Form_Class(), Class_Enum::UNIVERSE);
   EXPECT_EQ(grid.Bells(), 1);
}

TEST_F(Organizer_Form_Test, Nothing_Is_Made_Under_An_Item_The_File_Does_Not_Keep) {
   auto* home = trees.Item(u"Home");
   auto* book = trees.Item(u"B", home, Class_Enum::BOOK);
   // Set apart instead of through Set_Root, because the book must be current while its parent
   // stays the root.
   bench.app.Organizer.Root = home;
   bench.app.Organizer.Current = book;
   Line(u"make profile");
   EXPECT_EQ(grid.Bells(), 1);
   EXPECT_EQ(Form_Class(), Class_Enum::NONE);
   bench.app.Organizer.Current = home;
   // A car's form edits like the others and closes without building.
   Line(u"make car");
   for (const char16_t* text : {u"C", u"M", u"X"}) Line(text);
   EXPECT_EQ(Form_Class(), Class_Enum::CAR);
   Line(u"Z");
   EXPECT_EQ(Form_Class(), Class_Enum::NONE);
   // The one child is the book put there at the start: the car's form added nothing, rang nothing
   // and wrote no file.
   EXPECT_EQ(home->Children.size(), 1u);
   EXPECT_FALSE(std::filesystem::exists(dir / "zem-organizer.txt"));
   EXPECT_EQ(grid.Bells(), 1);
}

// The Name field shows 25 characters two columns wide: the 26th and after
// are refused with the bell, and the item gets what the field showed.
TEST_F(Organizer_Form_Test, A_Field_Holds_What_It_Shows_Of_Wide_Characters) {
   Line(u"make universe");
   // Of 30 characters 25 fit, so 5 ring. The 25 take 50 columns, which with the 7 of the prompt
   // make the 57 read back below.
   Type(std::u16string(30, u'\u4E2D'));
   EXPECT_EQ(grid.Bells(), 5);
   std::string shown;
   for (int i = 0; i < 25; ++i) shown += "\xe4\xb8\xad";
   EXPECT_EQ(grid.Text(12, 62, 57), "Name : " + shown);
   Key(Enter);
   ASSERT_NE(bench.app.Organizer.Root, nullptr);
   EXPECT_EQ(bench.app.Organizer.Root->Header.Name, std::u16string(25, u'\u4E2D'));
   EXPECT_NE(File().find("\n" + shown + "\n"), std::string::npos);
}

}  // namespace
