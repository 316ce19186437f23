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
#include "support/project-fixture.hpp"
#include "support/screen-grid.hpp"

namespace {

using Test_Support::Screen_Grid;
using Test_Support::Tmux_Session;
using Test_Support::Write_File;
using Fixture = Test_Support::Workbench_Fixture;
using Screen_Check = std::function<bool(const std::string&)>;

// A step of a run: keys sent (names tmux knows) and text typed, then a
// wait for what the screen must show once the step is done, the same with
// plain data and with the data under test.
struct Step {
   const char* What;
   std::vector<std::string> Keys;
   std::string Typed;
   Screen_Check Shown;
};

// Puts the data text where the program reads it.
using Prepare = std::function<void(const Fixture&, Tmux_Session::Options&, const std::string&)>;

// The screen after each step, with the renditions of its cells.
std::vector<std::unique_ptr<Screen_Grid>> Run(const Prepare& prepare, const std::string& data,
                                              const std::vector<Step>& steps) {
   std::vector<std::unique_ptr<Screen_Grid>> grids;
   Fixture fixture;
   auto options = fixture.Session();
   prepare(fixture, options, data);
   Tmux_Session session(options);
   [&] { ASSERT_TRUE(session.Wait_For_Text("Greetings ")) << session.Screen(); }();
   for (const Step& step : steps) {
      SCOPED_TRACE(step.What);
      if (!step.Keys.empty()) session.Send_Keys(step.Keys);
      if (!step.Typed.empty()) session.Type(step.Typed);
      const bool shown = session.Wait_For(step.Shown);
      EXPECT_TRUE(shown) << session.Screen();
      const Fixture::Geometry geometry;
      grids.push_back(std::make_unique<Screen_Grid>(geometry.Lines + 1, geometry.Columns,
                                                    Screen_Grid::Output::Apart));
      grids.back()->Feed(session.Screen_With_Attributes());
      if (!shown) break;
   }
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
   return grids;
}

struct Span {
   int Line;
   int First;
   int Last;
};

// Every place the screen shows the text (its characters in cells in a row,
// the second cell of a wide character included).
std::vector<Span> Places(const Screen_Grid& grid, const std::string& text) {
   std::u32string wanted;
   for (char16_t c : Runtime::Decode_UTF8(text)) wanted += c;
   std::vector<Span> places;
   for (int line = 1; line <= grid.Lines(); ++line) {
      for (int column = 1; column <= grid.Columns(); ++column) {
         int at = column;
         std::size_t k = 0;
         while (k < wanted.size() && at <= grid.Columns() && grid.At(line, at).Char == wanted[k]) {
            ++k;
            ++at;
            while (at <= grid.Columns() && grid.At(line, at).Char == Screen_Grid::Wide_Tail) ++at;
         }
         if (k == wanted.size()) places.push_back({line, column, at - 1});
      }
   }
   return places;
}

bool Is_Digit(char32_t c) {
   return c >= U'0' && c <= U'9';
}

// Every cell outside the places of the plain text holds the same character
// (any digit for a digit: clocks go on between two runs) in the same
// rendition in both screens. Returns how often the plain text is shown.
std::size_t Expect_Same_Around(const Screen_Grid& plain, const Screen_Grid& data,
                               const std::string& plain_text) {
   const std::vector<Span> skipped = Places(plain, plain_text);
   for (int line = 1; line <= plain.Lines(); ++line) {
      for (int column = 1; column <= plain.Columns(); ++column) {
         bool skip = false;
         for (const Span& span : skipped) {
            skip = skip || (span.Line == line && column >= span.First && column <= span.Last);
         }
         if (skip) continue;
         const auto& a = plain.At(line, column);
         const auto& b = data.At(line, column);
         const bool same = (a.Char == b.Char || (Is_Digit(a.Char) && Is_Digit(b.Char))) &&
                           a.Marks == b.Marks && a.Same_Rendition(b);
         EXPECT_TRUE(same) << "line " << line << ", column " << column << ": "
                           << testing::PrintToString(a) << " with plain data, "
                           << testing::PrintToString(b) << "\nplain:  " << plain.Row(line)
                           << "\nshown:  " << data.Row(line);
         if (!same) return skipped.size();
      }
   }
   return skipped.size();
}

// The run with the data text and with plain data, screen for screen.
void Expect_As_With_Plain_Data(const Prepare& prepare, const std::string& plain,
                               const std::string& data, const std::vector<Step>& steps) {
   const auto plain_grids = Run(prepare, plain, steps);
   const auto data_grids = Run(prepare, data, steps);
   ASSERT_EQ(plain_grids.size(), steps.size());
   ASSERT_EQ(data_grids.size(), steps.size());
   std::size_t shown = 0;
   for (std::size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(steps[k].What);
      shown += Expect_Same_Around(*plain_grids[k], *data_grids[k], plain);
   }
   EXPECT_GT(shown, 0u) << "the plain text was never on the screen";
}

Screen_Check Row_Has(int line, const std::string& text) {
   return [=](const std::string& s) { return Fixture::Has(Fixture::Row(s, line, 1), text); };
}

Screen_Check Screen_Has(const std::string& text) {
   return [=](const std::string& s) { return Fixture::Has(s, text); };
}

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
       {"LIST", {}, "LIST\n", Row_Has(31, "2024-03-02 10:20:30")},
       {"TREE", {}, "TREE\n", Row_Has(33, "2024-03-02 10:20:30")},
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
       {"the manager", {"F4"}, "", Screen_Has("Elapsed       : ")},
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
       {"the main menu", {"F10"}, "", Screen_Has("Main menu")},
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
