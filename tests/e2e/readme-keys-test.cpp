// The README's table of modes, walked in the real program: every key it
// names makes the mode it names current, then the way back to the shell
// and the quit that the README tells.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/e2e-fixture.hpp"

namespace {

using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Fixture = Workbench_Fixture;

constexpr std::size_t Half = Fixture::Geometry::Default_Columns / 2;

// The left or the right half of every line of the screen.
std::vector<std::string> Half_Lines(const std::string& screen, bool left) {
   std::vector<std::string> halves;
   for (const std::string& line : Fixture::Lines(screen)) {
      halves.push_back(left ? line.substr(0, Half) : (line.size() > Half ? line.substr(Half) : ""));
   }
   return halves;
}
bool Half_Has(const std::string& screen, bool left, const std::string& text) {
   for (const std::string& line : Half_Lines(screen, left)) {
      if (line.find(text) != std::string::npos) return true;
   }
   return false;
}
bool Half_Blank(const std::string& screen, bool left) {
   for (const std::string& line : Half_Lines(screen, left)) {
      if (line.find_first_not_of(' ') != std::string::npos) return false;
   }
   return true;
}
// A mode that draws only its frame when it has nothing to show.
bool Left_Frame_Only(const std::string& screen) {
   const auto left = Half_Lines(screen, true);
   return !left.empty() && left[0].starts_with("+---") && left[0].ends_with("[X]+") &&
          left.size() > 1 && left[1].find_first_not_of("| ") == std::string::npos;
}

// The rows "| F1 | ORGANIZER | ..." of the README's table of modes.
std::vector<std::pair<std::string, std::string>> Readme_Mode_Keys() {
   std::ifstream readme(std::string(BRACKMOOR_SOURCE_DIR) + "/README.md");
   std::vector<std::pair<std::string, std::string>> rows;
   bool in_modes = false;
   static const std::regex row(R"(^\| (F[0-9]+) \| ([A-Z]+) \|)");
   for (std::string line; std::getline(readme, line);) {
      if (line.starts_with("### ")) in_modes = line == "### Modes";
      std::smatch match;
      if (in_modes && std::regex_search(line, match, row)) rows.emplace_back(match[1], match[2]);
   }
   return rows;
}

struct Mode_Step {
   const char* Key;
   const char* Mode;
   // What the screen shows once the key has made the mode current, in an
   // empty work directory, each key pressed after the one before it.
   std::function<bool(const std::string&)> Shown;
};

// The README's table of modes, in its order (README.md, "### Modes").
const std::vector<Mode_Step>& Steps() {
   static const std::vector<Mode_Step> steps{
       {"F1", "ORGANIZER", [](const std::string& s) { return Half_Has(s, true, "Obj = null"); }},
       {"F2", "EDITOR",
        [](const std::string& s) {
           return Half_Blank(s, true) && Half_Has(s, false, "Obj = null");
        }},
       {"F3", "PLANNING",
        [](const std::string& s) { return Left_Frame_Only(s) && Half_Blank(s, false); }},
       {"F4", "MANAGER",
        [](const std::string& s) { return Half_Has(s, true, "-- Hello tester !  --"); }},
       {"F5", "MONEYBOX",
        [](const std::string& s) { return Half_Has(s, true, "Moneybox DealIn"); }},
       {"F6", "ACTIVITY", [](const std::string& s) { return Half_Has(s, true, "Date : "); }},
       {"F7", "STOCKS",
        [](const std::string& s) { return Half_Has(s, true, "Software Stocks : Update stock"); }},
       {"F8", "BANK",
        [](const std::string& s) {
           for (const std::string& line : Fixture::Lines(s)) {
              if (line.starts_with("Bank")) return true;
           }
           return false;
        }},
       {"F9", "LOG", [](const std::string& s) { return Half_Has(s, true, "Total"); }},
       {"F10", "MENU", [](const std::string& s) { return Half_Has(s, true, "Main menu"); }},
       {"F11", "CONTACTS",
        [](const std::string& s) { return Left_Frame_Only(s) && !Fixture::Has(s, "Main menu"); }},
       // The library writes its lines where the cursor stands, after the
       // contacts beside it, and greets the user on its first wake-up.
       {"F12", "LIBRARY",
        [](const std::string& s) {
           return Fixture::Has(s, "Greetings tester!") && Fixture::Has(s, "brary");
        }},
   };
   return steps;
}

TEST(Readme_Keys, The_Table_Of_Modes_Names_Every_Function_Key_In_Order) {
   std::vector<std::pair<std::string, std::string>> expected;
   for (const Mode_Step& step : Steps()) expected.emplace_back(step.Key, step.Mode);
   EXPECT_EQ(Readme_Mode_Keys(), expected);
}

TEST(Readme_Keys, Every_Mode_Key_Then_Back_To_The_Shell_Then_Quit) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   for (const Mode_Step& step : Steps()) {
      session.Send_Keys({step.Key});
      ASSERT_TRUE(session.Wait_For(step.Shown)) << step.Key << " " << step.Mode << "\n"
                                                << session.Screen();
   }
   // F10 Esc Esc: back to the shell from anywhere.
   Fixture::Back_To_Shell(session);
   // Esc Esc asks; any other key goes back to the shell, which takes it.
   session.Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(session.Wait_For_Text("Realy quit ?")) << session.Screen();
   session.Type("x");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return !Fixture::Has(s, "Realy quit ?") && Fixture::Has(s, "$ x");
   })) << session.Screen();
   session.Send_Keys({"BSpace"});
   // Esc Esc, then Esc Esc at the question: the workbench ends, status 0.
   Fixture::Quit(session);
}

}  // namespace
