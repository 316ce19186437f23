// The contacts and planning views of the organizer tree in the real program.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "support/e2e-fixture.hpp"
#include "support/screen-grid.hpp"

namespace {

using Test_Support::Screen_Grid;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;

using Fixture = Workbench_Fixture;

// A profile item whose name is `name`; its other fields are made of
// `known_as`.
std::string Profile(int index, const std::string& name, const std::string& known_as) {
   return "PROFILE\n " + std::to_string(index) + "\n2024-03-01 09:16:10\n" + name + "\n 0\n" +
          known_as + " Smith\n1980-05-17 00:00:00\n1 Main Street\n555 0100\n" + known_as +
          "@example.org\n 0\n";
}
std::string Profile(int index, const std::string& name) {
   return Profile(index, name, name);
}

std::string Event(int index, const std::string& name, const std::string& date) {
   return "EVENT\n " + std::to_string(index) + "\n2024-03-02 10:00:00\n" + name + "\n 0\n" + date +
          "\n 3600.000000000\nTown\nAbout " + name + "\n 0\n";
}

// A root Home with five profiles out of name order and a PLANNING item Week
// holding two events long over and two far ahead.
const std::string Organizer_File =
    "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 6\n 0\n" + Profile(1, "Eve") + Profile(2, "Bob") +
    Profile(3, "Dan") + Profile(4, "Ann") + Profile(5, "Cy") +
    "PLANNING\n 6\n2024-03-03 12:00:00\nWeek\n 4\n2024-03-04 00:00:00\n2024-03-10 00:00:00\n 0\n" +
    Event(1, "Later", "2099-02-01 08:00:00") + Event(2, "Old 2", "2021-06-01 08:00:00") +
    Event(3, "Next", "2099-01-01 08:00:00") + Event(4, "Old 1", "2020-06-01 08:00:00");

class Organizer_Views : public ::testing::Test {
 protected:
   Organizer_Views() { Write_File(fixture.Directory() / "zem-organizer.txt", Organizer_File); }

   // Waits until the text stands at the line and column, on a screen that
   // has stopped changing (a view is drawn card by card, line by line),
   // and gives that screen.
   static std::optional<std::string> Wait_For_At(Tmux_Session& session, int line, int column,
                                                 const std::string& text) {
      return Test_Support::Wait_For_Settled(session, [&](const std::string& s) {
         return Fixture::Row(s, line, column, text.size()) == text;
      });
   }

   Workbench_Fixture fixture;
};

TEST_F(Organizer_Views, F11_Shows_A_Card_Per_Profile_In_Name_Order_And_Down_Moves_Them) {
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);

   session.Send_Keys({"F11"});
   auto shown = Wait_For_At(session, 3, 3, "Name : Ann");
   ASSERT_TRUE(shown) << session.Screen();
   std::string screen = *shown;
   EXPECT_EQ(Fixture::Row(screen, 1, 1, 3), "+--");
   EXPECT_EQ(Fixture::Row(screen, 2, 2, 3), "+--");
   EXPECT_EQ(Fixture::Row(screen, 4, 3, 30), "Born : 1980-05-17 00:00:00");
   EXPECT_EQ(Fixture::Row(screen, 5, 3, 20), "Addr : 1 Main Street");
   EXPECT_EQ(Fixture::Row(screen, 6, 3, 20), "Phone : 555 0100");
   EXPECT_EQ(Fixture::Row(screen, 7, 3, 30), "Email : Ann@example.org");
   EXPECT_EQ(Fixture::Row(screen, 10, 3, 20), "Name : Bob");
   EXPECT_EQ(Fixture::Row(screen, 17, 3, 20), "Name : Cy");
   EXPECT_EQ(Fixture::Row(screen, 24, 3, 20), "Name : Dan");
   EXPECT_EQ(Fixture::Row(screen, 31, 3, 20), "Name : Eve");
   EXPECT_EQ(Fixture::Row(screen, 38, 3, 20), "");

   session.Send_Keys({"Down"});
   shown = Wait_For_At(session, 3, 3, "Name : Bob");
   ASSERT_TRUE(shown) << session.Screen();
   screen = *shown;
   EXPECT_EQ(Fixture::Row(screen, 24, 3, 20), "Name : Eve");
   EXPECT_EQ(Fixture::Row(screen, 31, 1, 20), "|");

   session.Send_Keys({"Up"});
   ASSERT_TRUE(Wait_For_At(session, 3, 3, "Name : Ann")) << session.Screen();
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST_F(Organizer_Views, F3_Skips_The_Items_Over_And_Up_Brings_Them_Back) {
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);

   session.Send_Keys({"F3"});
   auto shown = Wait_For_At(session, 3, 3, "Name : Next");
   ASSERT_TRUE(shown) << session.Screen();
   std::string screen = *shown;
   EXPECT_EQ(Fixture::Row(screen, 4, 3, 30), "Date : 2099-01-01 08:00:00");
   EXPECT_EQ(Fixture::Row(screen, 5, 3, 30), "Locality : Town");
   EXPECT_EQ(Fixture::Row(screen, 6, 3, 30), "define : About Next");
   EXPECT_EQ(Fixture::Row(screen, 9, 3, 30), "Name : Later");
   EXPECT_EQ(Fixture::Row(screen, 15, 3, 30), "");

   session.Send_Keys({"Up"});
   shown = Wait_For_At(session, 3, 3, "Name : Old 2");
   ASSERT_TRUE(shown) << session.Screen();
   EXPECT_EQ(Fixture::Row(*shown, 9, 3, 30), "Name : Next");
   session.Send_Keys({"Up"});
   shown = Wait_For_At(session, 3, 3, "Name : Old 1");
   ASSERT_TRUE(shown) << session.Screen();
   screen = *shown;
   EXPECT_EQ(Fixture::Row(screen, 4, 3, 30), "Date : 2020-06-01 08:00:00");
   EXPECT_EQ(Fixture::Row(screen, 21, 3, 30), "Name : Later");
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

// The screen as a terminal holds it, every cell with its colours and
// attributes. The capture ends each line with a line feed, the last one
// too: the grid has a line more for it.
std::unique_ptr<Screen_Grid> Cells(const Tmux_Session& session) {
   const Fixture::Geometry geometry;
   auto grid = std::make_unique<Screen_Grid>(geometry.Lines + 1, geometry.Columns,
                                             Screen_Grid::Output::Apart);
   grid->Feed(session.Screen_With_Attributes());
   return grid;
}

// A contact's name that switches on an attribute, here conceal, is shown
// with it; nothing drawn after it is, neither the rest of its own card nor
// the next card, frame and text: both look as they do with a plain name.
TEST(Organizer_Attributes, A_Name_That_Conceals_Leaves_Every_Other_Cell_As_It_Was) {
   auto run = [](const std::string& first_name) {
      Workbench_Fixture fixture;
      Write_File(fixture.Directory() / "zem-organizer.txt",
                 "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 2\n 0\n" +
                     Profile(1, first_name, "Ann") + Profile(2, "Bob"));
      Tmux_Session session(fixture.Session());
      Fixture::Wait_For_Shell(session);
      session.Send_Keys({"F11"});
      // The second card is drawn last: once its last line is there, the
      // screen holds both cards.
      EXPECT_TRUE(session.Wait_For([](const std::string& s) {
         return Fixture::Row(s, 14, 3, 23) == "Email : Bob@example.org";
      })) << session.Screen();
      auto cells = Cells(session);
      Fixture::Back_To_Shell(session);
      Fixture::Quit(session);
      return cells;
   };
   const auto plain = run("Ann");
   const auto concealed = run("\x1b[8mAnn");
   ASSERT_EQ(plain->Text(3, 3, 10), "Name : Ann");
   ASSERT_EQ(concealed->Text(3, 3, 10), "Name : Ann");
   // The contacts take the left half of the screen.
   for (int line = 1; line <= Fixture::Geometry::Default_Lines; ++line) {
      for (int column = 1; column <= Fixture::Geometry::Default_Columns / 2; ++column) {
         const bool name = line == 3 && column >= 10 && column <= 12;
         SCOPED_TRACE("line " + std::to_string(line) + ", column " + std::to_string(column));
         if (name) {
            EXPECT_TRUE(concealed->At(line, column).Concealed);
         } else {
            ASSERT_EQ(concealed->At(line, column), plain->At(line, column));
         }
      }
   }
}

}  // namespace
