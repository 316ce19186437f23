// Data texts placed in windows and lines built around them: a name that
// switches colours on, a wide name, characters of no width. What comes
// after the text and around it is drawn where, and as, it is with plain
// data of the same width, cell for cell in the same renditions.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/wide-text.hpp"
#include "support/e2e-fixture.hpp"
#include "support/plain-comparison.hpp"
#include "support/project-fixture.hpp"
#include "support/screen-grid.hpp"

namespace {

using Test_Support::Expect_As_With_Plain_Data;
using Test_Support::Prepare;
using Test_Support::Row_Has;
using Test_Support::Screen_Has;
using Test_Support::Step;
using Test_Support::Tmux_Session;
using Test_Support::Write_File;
using Fixture = Test_Support::Workbench_Fixture;

TEST(Placed_Data_Texts, A_Name_S_Colour_Ends_Before_The_Date_And_The_Prompt_Of_The_Organizer) {
   const Prepare child_named = [](const Fixture& fixture, Tmux_Session::Options&,
                                  const std::string& name) {
      Write_File(fixture.Directory() / "zem-organizer.txt",
                 "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
                 "UNIVERSE\n 1\n2024-03-02 10:20:30\n" +
                     name + "\n 0\n 0\n");
   };
   const std::vector<Step> steps{
       // Its clock is drawn within a second or so, in both runs before the
       // screens are compared.
       {"the organizer",
        {"F1"},
        "",
        [](const std::string& s) {
           return Row_Has(28, "Home#")(s) && Fixture::Row(s, 3, 52, 19).size() == 19;
        }},
       // The item's window and its counts are drawn again after a list.
       {"LIST", {}, "LIST\n", Row_Has(31, "2024-03-02 10:20:30"), false, true},
       {"TREE", {}, "TREE\n", Row_Has(33, "2024-03-02 10:20:30"), false, true},
       {"SWITCH 1 and a command typed", {}, "SWITCH 1\nabc", Row_Has(28, "B# abc")},
   };
   Expect_As_With_Plain_Data(child_named, "A  B", "A \x1b[7;4m B", steps);
}

TEST(Placed_Data_Texts, A_Wide_User_Name_Moves_The_Manager_Header_By_Its_Columns) {
   const Prepare user_named = [](const Fixture& fixture, Tmux_Session::Options& options,
                                 const std::string& user) {
      Project_Fixture::Make_Project(fixture.Directory(), "tools", "1.4.12b", "Unit_A\n");
      Write_File(fixture.Directory() / "Projects.lst", "tools-1.4.12b  3.60000000000000000E+03\n");
      options.Environment["USER"] = user;
      options.Environment["LANG"] = "en_US.UTF-8";
   };
   const std::vector<Step> steps{
       // The header is drawn before the list.
       {"the manager", {"F4"}, "", Screen_Has("Elapsed       : "), false, true},
   };
   // Six columns either way.
   Expect_As_With_Plain_Data(user_named, "abcdef", "中文字", steps);
}

TEST(Placed_Data_Texts, A_Projects_Menu_Entry_Is_Cut_And_Padded_By_Its_Columns_Its_Version_White) {
   const Prepare project_named = [](const Fixture& fixture, Tmux_Session::Options&,
                                    const std::string& name) {
      Project_Fixture::Make_Project(fixture.Directory(), name, "1.0.0a", "Unit_A\n");
      Write_File(fixture.Directory() / "Projects.lst", name + "-1.0.0a  3.60000000000000000E+03\n");
   };
   const std::vector<Step> steps{
       // The title is drawn before the entries.
       {"the main menu", {"F10"}, "", Screen_Has("Main menu"), false, true},
       {"the projects menu", {"Enter"}, "", Screen_Has("-1.0.0a")},
   };
   // The entry fills the 48 columns whole: 41 of the name, 7 of "-1.0.0a".
   // The colour sequences hold more characters than the blanks after it,
   // and the name's own reset comes before its end.
   const std::string q20(20, 'q');
   Expect_As_With_Plain_Data(project_named, "A" + q20 + q20,
                             "A\x1b[01;31m\x1b[44m\x1b[4m" + q20 + "\x1b[0m\x1b[35m" + q20, steps);
}

TEST(Placed_Data_Texts, Characters_Of_No_Width_Keep_The_Usage_Percent_At_Column_12) {
   const struct {
      const char* Why;
      const char* Prints;
   } cases[] = {
       {"plain", "12.5"},
       {"e and five combining acute accents", "e\u0301\u0301\u0301\u0301\u0301"},
       {"a combining accent after the number", "1.5\u0301"},
       {"a zero-width space before the number", "\u200b1.5"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Why);
      Fixture fixture;
      const auto program = fixture.Home() / "bin" / "zem_cpu";
      Write_File(program, std::string("#!/bin/sh\nprintf '%s\\n' '") + c.Prints + "'\n");
      std::filesystem::permissions(program, std::filesystem::perms::owner_all);
      Tmux_Session session(fixture.Session());
      // The last prompt line once it shows the usage: where its "%" is.
      int percent = 0;
      ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
         const auto lines = Fixture::Lines(s);
         for (int line = static_cast<int>(lines.size()); line >= 1; --line) {
            if (!lines[static_cast<std::size_t>(line) - 1].starts_with("XTERM:")) continue;
            const auto cells = Fixture::Cells(s, line);
            for (std::size_t k = 0; k < cells.size(); ++k) {
               if (cells[k] == "%") {
                  percent = static_cast<int>(k) + 1;
                  return true;
               }
            }
            return false;
         }
         return false;
      })) << session.Screen();
      EXPECT_EQ(percent, 12) << session.Screen();
      EXPECT_EQ(Test_Support::Confirm_Quit(session), std::optional<int>(0)) << session.Screen();
   }
}

}  // namespace
