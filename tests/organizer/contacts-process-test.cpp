// The contacts mode: profile cards in name order, moved one card at a time.

#include "organizer/contacts-process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "organizer/card-screens.hpp"
#include "runtime/calendar.hpp"
#include "runtime/wide-text.hpp"

namespace {

using Test_Support::Installed_Mode;
using Zem::Class_Enum;
using Zem::Classes::Abstract_Class;
using Zem::Classes::Profile_Class;

// Colour numbers as the grid reports them in Foreground.
constexpr int Blue = 4, White = 7;

class Contacts_Test : public Organizer_Test::Card_Screen_Test {
 protected:
   Contacts_Test() : Card_Screen_Test(7), contacts(bench.app, Zem::Mode_Enum::CONTACTS) {
      contacts->Suspend();  // as the console's start leaves it
   }

   // Adds a profile below the given parent, or below the root when there is none. The cast holds
   // because the item is made with the kind PROFILE.
   Profile_Class& Contact(const std::u16string& name, Abstract_Class* parent = nullptr) {
      auto& item = static_cast<Profile_Class&>(
          *trees.Item(name, parent ? parent : root, Class_Enum::PROFILE));
      // Differs from the item's own name on purpose, so that a card reading "Name : Ann" shows
      // which of the two it takes.
      item.Profile_Name = u"profile name of " + name;
      item.Born = Runtime::Calendar::Value("1980-05-17 06:07:08");
      item.Addr = u"1 Main Street";
      item.Phone = u"555 0100";
      item.Email = name + u"@example.org";
      return item;
   }
   // The names on a whole page: (67 - 5) / 7 cards.
   std::vector<std::string> Card_Names() const { return Card_Screen_Test::Card_Names(8); }

   // Built after the base class, whose workbench it is installed in, and destroyed before it.
   Installed_Mode<Brackmoor::Contacts_Process> contacts;
};

TEST_F(Contacts_Test, A_Card_Shows_The_Item_Name_And_The_Fields_Inside_The_Bold_Frame) {
   auto& ann = Contact(u"Ann");
   ann.Email.reset();                     // absent: the label alone
   ann.Addr = std::u16string(200, u'x');  // wider than the card: cut to it
   contacts->Wake_Up(0);

   // The outer frame: bold white, 64 high and 120 wide, its mark cyan.
   EXPECT_EQ(grid.Text(1, 1, 120), "+" + std::string(115, '-') + "[X]+");
   EXPECT_EQ(grid.Text(64, 1, 120), "+" + std::string(118, '-') + "+");
   EXPECT_EQ(grid.At(1, 1).Foreground, White);
   EXPECT_TRUE(grid.At(1, 1).Bold);
   EXPECT_EQ(grid.At(1, 118).Foreground, 6);
   EXPECT_EQ(grid.Text(65, 1, 3), "   ");

   // The card: lines 2 .. 8 from column 2, 118 wide, a normal blue frame.
   EXPECT_EQ(grid.Text(2, 2, 118), "+" + std::string(113, '-') + "[X]+");
   EXPECT_EQ(grid.Text(8, 2, 118), "+" + std::string(116, '-') + "+");
   EXPECT_EQ(grid.At(2, 2).Foreground, Blue);
   EXPECT_FALSE(grid.At(2, 2).Bold);
   EXPECT_EQ(grid.Text(3, 2, 12), "|Name : Ann ");
   EXPECT_EQ(grid.At(3, 3).Foreground, White);
   EXPECT_FALSE(grid.At(3, 3).Bold);
   EXPECT_EQ(grid.Text(4, 3, 27), "Born : 1980-05-17 06:07:08 ");
   // The card is 118 wide with 116 columns inside; the label takes 7 of them, which leaves 109 of
   // the 200 letters.
   EXPECT_EQ(grid.Text(5, 2, 118), "|Addr : " + std::string(109, 'x') + "|");
   EXPECT_EQ(grid.Text(6, 3, 17), "Phone : 555 0100 ");
   EXPECT_EQ(Trim(grid.Text(7, 3, 116)), "Email :");
   // There is one contact, so the place of the second card stays blank.
   EXPECT_EQ(Card_Name(1), "");
}

// Names and fields come from the organizer's file: each is cut to its card,
// every frame stays whole and the mode keeps serving.
TEST_F(Contacts_Test, Hostile_Texts_Are_Cut_To_Their_Card_And_The_Mode_Keeps_Serving) {
   for (const auto& hostile : Test_Support::Hostile_Texts()) {
      SCOPED_TRACE(hostile.Why);
      // A fresh tree for each text, so that the page holds just this contact and Bob.
      New_Root();
      auto& contact = Contact(u"Ann");
      contact.Header.Name = contact.Profile_Name = contact.Addr = contact.Phone = contact.Email =
          hostile.Text;
      Contact(u"Bob");
      // A mode that is awake ignores a wake, so without this the cards of the previous tree would
      // stay in use.
      contacts->Suspend();
      contacts->Wake_Up(0);
      // Down and up again draws the page twice more, once with the second contact on top, so the
      // cutting is tested in both places.
      contacts->Line_Down();
      contacts->Line_Up();
      Expect_Frames_Whole(2);
      const auto names = Card_Screen_Test::Card_Names(2);  // in name order
      // The text may sort before or after "Bob", so he is looked for in both places.
      EXPECT_NE(std::find(names.begin(), names.end(), "Name : Bob"), names.end());
   }
}

// Names compare by character code, so "Zoe" comes before "adam", and a name comes before a longer
// one that starts with it. Anna is a child of Zoe yet stands before her: the tree is flattened
// first and the depth plays no part in the order.
TEST_F(Contacts_Test, Cards_Are_In_Name_Order_With_Profiles_Below_Profiles) {
   auto& zoe = Contact(u"Zoe");
   Contact(u"adam");
   Contact(u"Anna", &zoe);
   Contact(u"Ann");
   contacts->Wake_Up(0);
   EXPECT_EQ(Card_Names(), (std::vector<std::string>{"Name : Ann", "Name : Anna", "Name : Zoe",
                                                     "Name : adam", "", "", "", ""}));
}

TEST_F(Contacts_Test, A_Profile_Never_Born_Shows_The_Default_Date_At_Offset_Zero) {
   auto& bob = Contact(u"Bob");
   bob.Born = Zem::Classes::Default_Time();
   // The profile name is still set, but it does not stand in for the missing item name: the label
   // is left alone.
   bob.Header.Name.reset();
   contacts->Wake_Up(0);
   EXPECT_EQ(Trim(grid.Text(3, 3, 116)), "Name :");
   EXPECT_EQ(grid.Text(4, 3, 26),
             "Born : " + Runtime::Calendar::Image(Zem::Classes::Default_Time()));
}

TEST_F(Contacts_Test, Ten_Contacts_Page_By_One_Card_Down_To_The_Last_Alone) {
   // Added from J down to A, so the order on the page has to come from sorting and not from the
   // tree.
   for (char16_t c = u'J'; c >= u'A'; --c) Contact(std::u16string(1, c));
   contacts->Wake_Up(0);
   // (67 - 5) / 7 = 8 cards, at lines 2, 9, ... 51.
   EXPECT_EQ(Card_Names(),
             (std::vector<std::string>{"Name : A", "Name : B", "Name : C", "Name : D", "Name : E",
                                       "Name : F", "Name : G", "Name : H"}));
   EXPECT_EQ(grid.Text(51, 2, 3), "+--");
   EXPECT_EQ(grid.Text(58, 2, 3), "   ");

   contacts->Line_Down();
   EXPECT_EQ(Card_Name(0), "Name : B");
   EXPECT_EQ(Card_Name(7), "Name : I");
   // Eight more presses, nine in all, bring the tenth contact to the top. The list may scroll
   // until one card is left, not merely until the last page is full.
   for (int n = 2; n <= 9; ++n) contacts->Line_Down();
   EXPECT_EQ(Card_Names(), (std::vector<std::string>{"Name : J", "", "", "", "", "", "", ""}));
   EXPECT_EQ(grid.Text(9, 2, 3), "   ");  // the frame was blanked before the page

   // Output caught this way does not reach the grid, so the check is that nothing at all is
   // written: at the end the page is not even drawn again.
   EXPECT_EQ(Output_Of([this] { contacts->Line_Down(); }), "");  // the tenth press

   contacts->Line_Up();
   EXPECT_EQ(Card_Name(0), "Name : I");
   EXPECT_EQ(Card_Name(1), "Name : J");
   // From I, the ninth contact, eight steps lead back to A.
   for (int n = 0; n < 8; ++n) contacts->Line_Up();
   EXPECT_EQ(Card_Name(0), "Name : A");
   EXPECT_EQ(Output_Of([this] { contacts->Line_Up(); }), "");  // at the top
}

TEST_F(Contacts_Test, The_List_Is_Taken_Again_Only_On_A_Wake_From_Dormant) {
   Contact(u"Bob");
   Contact(u"Cy");
   contacts->Wake_Up(0);
   contacts->Line_Down();
   EXPECT_EQ(Card_Name(0), "Name : Cy");

   Contact(u"Al");
   // Al is in the tree by now, but a wake of an active mode neither reads the tree nor draws.
   EXPECT_EQ(Output_Of([this] { contacts->Wake_Up(0); }), "");  // active already
   // The screen is left as it is.
   EXPECT_EQ(Output_Of([this] { contacts->Suspend(); }), "");
   contacts->Wake_Up(0);
   EXPECT_EQ(Card_Names()[0], "Name : Al");  // from the top again, with the new one
   EXPECT_EQ(Card_Names()[2], "Name : Cy");
}

TEST_F(Contacts_Test, Without_Contacts_Only_The_Frame_Is_Drawn_And_Nothing_Moves) {
   // An item of another kind, so that the second round has a tree with something in it but no
   // profile.
   trees.Item(u"Pen", root, Class_Enum::CONTENT);
   for (bool with_tree : {false, true}) {
      SCOPED_TRACE(with_tree ? "a tree without profiles" : "no tree");
      bench.app.Organizer.Root = with_tree ? root : nullptr;
      // The second round needs a dormant mode, or its wake would not look at the new root.
      contacts->Suspend();
      contacts->Wake_Up(0);
      EXPECT_EQ(grid.Text(1, 1, 3), "+--");
      EXPECT_EQ(grid.Text(2, 2, 3), "   ");
      EXPECT_EQ(Output_Of([this] {
                   contacts->Line_Down();
                   contacts->Line_Up();
                }),
                "");
   }
}

TEST_F(Contacts_Test, Keys_Pages_Home_And_End_Change_Nothing) {
   Contact(u"Ann");
   Contact(u"Bob");
   contacts->Wake_Up(0);
   EXPECT_EQ(Output_Of([this] {
                contacts->Handle_Key(u'x');
                contacts->Handle_Key(u'\n');
                contacts->Page_Down();
                contacts->Page_Up();
                contacts->Move_Home();
                contacts->Move_End();
             }),
             "");
   // Silence alone would not show that the position stayed. Had a key moved it to Bob unseen, this
   // press would write nothing and the grid would still show Ann.
   contacts->Line_Down();  // still at the first contact before this
   EXPECT_EQ(Card_Name(0), "Name : Bob");
}

// The start column is added to every position: the outer frame moves from column 1 to 121, the
// card from 2 to 122 and its text from 3 to 123. The card helpers of the base class read from
// column 0, so the grid is read directly.
TEST_F(Contacts_Test, As_Side_Mode_The_Cards_Start_Right_Of_The_Middle) {
   Contact(u"Ann");
   contacts->Wake_Up(120);
   EXPECT_EQ(grid.Text(1, 121, 3), "+--");
   EXPECT_EQ(grid.Text(2, 122, 3), "+--");
   EXPECT_EQ(grid.Text(3, 123, 10), "Name : Ann");
   EXPECT_EQ(grid.Text(3, 1, 120), std::string(120, ' '));
}

// A terminal size with what must appear on it: whether the outer frame is drawn and how many cards
// are.
struct Small_Terminal {
   const char* What;
   int Lines, Columns;
   bool Frame;
   int Cards;
};

// Does not use the contacts fixture above, whose screen size is fixed, so each case builds its own
// grid and workbench.
class Contacts_Small_Test : public ::testing::TestWithParam<Small_Terminal> {};

TEST_P(Contacts_Small_Test, A_Terminal_Too_Small_Leaves_Out_What_Does_Not_Fit) {
   const Small_Terminal& t = GetParam();
   Test_Support::Screen_Grid grid(t.Lines, t.Columns);
   Test_Support::Test_Workbench_Of<Brackmoor::Organizer_State> bench(t.Lines, t.Columns);
   Organizer_Test::Item_Trees trees;
   auto* root = trees.Item(u"Home");
   for (const char16_t* name : {u"Ann", u"Bob", u"Cy"}) {
      trees.Item(name, root, Class_Enum::PROFILE);
   }
   bench.app.Organizer.Root = root;
   Installed_Mode<Brackmoor::Contacts_Process> contacts(bench.app, Zem::Mode_Enum::CONTACTS);
   contacts->Suspend();
   EXPECT_NO_THROW(contacts->Wake_Up(0));
   EXPECT_EQ(grid.At(1, 1).Char, t.Frame ? u'+' : u' ');
   int cards = 0;
   for (int line = 2; line + 6 <= t.Lines; line += 7) cards += grid.At(line, 2).Char == u'+';
   EXPECT_EQ(cards, t.Cards);
   // Scrolling has to be harmless even when no card, or no frame, could be drawn.
   EXPECT_NO_THROW(contacts->Line_Down());
   EXPECT_NO_THROW(contacts->Line_Up());
}

// The sizes lie on both sides of each limit. Height gives (12 - 5) / 7 = 1 card but (11 - 5) / 7 =
// 0. For width, the mode takes half the columns and a card two fewer: 14 gives 7 and 5, while 13
// gives 6 and 4, which is too narrow. Three cards is the number of contacts, not of places.
INSTANTIATE_TEST_SUITE_P(
    Contacts, Contacts_Small_Test,
    ::testing::Values(Small_Terminal{"four lines: no frame", 4, 240, false, 0},
                      Small_Terminal{"nine columns: no frame", 67, 9, false, 0},
                      Small_Terminal{"thirteen columns: frame, cards too narrow", 67, 13, true, 0},
                      Small_Terminal{"fourteen columns: cards of five", 67, 14, true, 3},
                      Small_Terminal{"eleven lines: no room for a card", 11, 240, true, 0},
                      Small_Terminal{"twelve lines: one card", 12, 240, true, 1}),
    [](const auto& info) {
       // Test names may not hold blanks or colons, so the size is used instead of What; it differs
       // in each case.
       return std::to_string(info.param.Lines) + "x" + std::to_string(info.param.Columns);
    });

}  // namespace
