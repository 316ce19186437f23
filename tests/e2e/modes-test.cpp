// The log, menu and library modes in the real program.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/e2e-fixture.hpp"

namespace {

using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;

using Fixture = Workbench_Fixture;
using Geometry = Workbench_Fixture::Geometry;

bool Has(const std::string& screen, const std::string& text) {
   return Fixture::Has(screen, text);
}
std::vector<std::string> Lines(const std::string& screen) {
   return Fixture::Lines(screen);
}

// Every percentage the log view shows, by the name before it, in hundredths.
std::map<std::string, long> Shares(const std::string& screen) {
   std::map<std::string, long> shares;
   static const std::regex row("([A-Za-z]+) +:? +([0-9]+)\\.([0-9]{2})");
   for (const std::string& line : Lines(screen)) {
      std::smatch match;
      if (std::regex_search(line, match, row)) {
         shares[match[1]] = std::stol(match[2]) * 100 + std::stol(match[3]);
      }
   }
   return shares;
}

TEST(Modes, F9_Shows_The_Time_Shares_With_The_Shell_Time_Folded_In) {
   Workbench_Fixture fixture;
   // One second each of shell and organizer time from earlier runs, with
   // shares that the next fold recomputes.
   std::string logs = " 1.00000000000000000E+00\n 12.34\n 1.00000000000000000E+00\n 56.78\n";
   for (int kind = 2; kind < 14; ++kind) logs += " 0.00000000000000000E+00\n 0.00\n";
   Write_File(fixture.Directory() / "zem-logs.txt", logs);
   Tmux_Session session(fixture.Session({}, Geometry{50, 160}));
   Fixture::Wait_For_Shell(session);

   session.Send_Keys({"F9"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Has(s, "Total") && Shares(s).size() == 15;
   })) << session.Screen();
   const auto shares = Shares(session.Screen());
   // The stored shares were recomputed, the shell's time since the start
   // counting for NONE alone (it may be too short to show in hundredths).
   EXPECT_GE(shares.at("NONE"), 5000) << session.Screen();
   EXPECT_LE(shares.at("ORGANIZER"), 5000) << session.Screen();
   EXPECT_GE(shares.at("NONE"), shares.at("ORGANIZER")) << session.Screen();
   long sum = 0;
   for (const auto& [name, share] : shares) {
      if (name == "Total") continue;
      if (name != "NONE" && name != "ORGANIZER") {
         EXPECT_EQ(share, 0) << name;
      }
      sum += share;
   }
   EXPECT_EQ(shares.at("Total"), sum);
   EXPECT_LE(sum, 10000);
   // The view is a framed window of the left half.
   const auto lines = Lines(session.Screen());
   EXPECT_EQ(lines.at(0), "+" + std::string(75, '-') + "[X]+");
   EXPECT_EQ(lines.at(49), "+" + std::string(78, '-') + "+");
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Modes, F10_Down_And_Enter_Make_The_Chosen_Mode_Current) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Session({}, Geometry{50, 160}));
   Fixture::Wait_For_Shell(session);

   session.Send_Keys({"F10"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Has(s, "Main menu") && Has(s, "Projects menu") && Has(s, "LIBRARY");
   })) << session.Screen();
   // Line 10 is LOG.
   for (int i = 0; i < 9; ++i) session.Send_Keys({"Down"});
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Has(s, "Total") && !Has(s, "Main menu");
   })) << session.Screen();
   EXPECT_EQ(Shares(session.Screen()).size(), 15u) << session.Screen();

   // For the console the log mode is now current and selected: F10 is a
   // switch again, which puts the log view beside the menu.
   session.Send_Keys({"F10"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      for (const std::string& line : Lines(s)) {
         if (line.find("Total") != std::string::npos && line.find("Total") > 80) {
            return Has(s, "Main menu");
         }
      }
      return false;
   })) << session.Screen();
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Modes, F12_Twice_Greets_Once_And_Writes_Library_At_Every_Wake_Up) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);

   session.Send_Keys({"F12"});
   const std::vector<std::string> first{"Library", "Greetings tester!", "Library"};
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      auto lines = Lines(s);
      return std::vector<std::string>(lines.begin(), lines.begin() + 3) == first;
   })) << session.Screen();

   session.Send_Keys({"F12"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) { return Lines(s).at(3) == "Library"; }))
       << session.Screen();
   const auto lines = Lines(session.Screen());
   EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
             (std::vector<std::string>{"Library", "Greetings tester!", "Library", "Library", ""}));
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

}  // namespace
