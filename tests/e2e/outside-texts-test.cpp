// Texts that come from outside the program (a data file, the environment,
// the names of files) and are written as lines where the cursor stands, not
// placed in windows: whatever they hold, the terminal's title and cursor and
// the screen around them stay as they are with plain texts.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "runtime/wide-text.hpp"
#include "support/e2e-fixture.hpp"
#include "support/hostile-texts.hpp"
#include "support/plain-comparison.hpp"
#include "support/project-fixture.hpp"
#include "support/run-program.hpp"
#include "support/screen-grid.hpp"

namespace {

using Test_Support::Screen_Grid;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;
using Fixture = Workbench_Fixture;

// A title request, the cursor hidden, the screen cleared, reverse and
// blinking switched on: each would outlast the text on a terminal that got
// it raw. Every text is marked by "<<" and ">>", so that the lines that show
// it can be told from the rest.
const std::string Hostile = "<<\x1b]0;PWNED\a\x1b[?25l\x1b[2J\x1b[7;5m>>";
const std::string Plain = "<<plain>>";

struct Outside_Text {
   const char* Where;
   // Puts the text where the program reads it: a file, the environment.
   std::function<void(const Fixture&, Tmux_Session::Options&, const std::string& text)> Prepare;
   // Brings the text on the screen and waits until it is there.
   std::function<void(Tmux_Session&)> Show;
   // The program ends by itself with this status once the text is shown;
   // otherwise the test quits it.
   std::optional<int> Ends_With = std::nullopt;
};

void Wait_For(Tmux_Session& session, const std::string& text) {
   ASSERT_TRUE(session.Wait_For_Text(text)) << session.Screen();
}

// The shell's prompt, at the end of the screen's last line written.
void Wait_For_Prompt(Tmux_Session& session) {
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      const auto lines = Fixture::Lines(s);
      for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
         if (!line->empty()) return line->back() == '$' || line->find("$ ") != std::string::npos;
      }
      return false;
   })) << session.Screen();
}

const std::vector<Outside_Text>& Cases() {
   static const std::vector<Outside_Text> cases{
       {"a PLANNING item's name, echoed at start-up",
        [](const Fixture& fixture, Tmux_Session::Options&, const std::string& text) {
           Write_File(fixture.Directory() / "zem-organizer.txt",
                      "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
                      "PLANNING\n 1\n2024-03-03 08:00:00\n" +
                          text +
                          "\n 0\n"
                          "2024-03-04 00:00:00\n2024-03-10 00:00:00\n 0\n");
        },
        // The screen is cleared for the shell after it: the echo is in what
        // the program wrote, and the screen after it as with a plain name.
        [](Tmux_Session& session) {
           ASSERT_TRUE(session.Wait_For_Raw_Text("Name :<<")) << session.Raw_Output();
           Wait_For(session, "Greetings tester!");
           Wait_For_Prompt(session);
        }},
       {"USER, in the shell's greeting",
        [](const Fixture&, Tmux_Session::Options& options, const std::string& text) {
           options.Environment["USER"] = text;
        },
        [](Tmux_Session& session) {
           Wait_For(session, "Greetings <<");
           Wait_For_Prompt(session);
        }},
       {"a file name completed into the shell's line",
        [](const Fixture& fixture, Tmux_Session::Options&, const std::string& text) {
           Write_File(fixture.Directory() / ("q" + text), "");
        },
        [](Tmux_Session& session) {
           Wait_For(session, "Greetings tester!");
           Wait_For_Prompt(session);
           session.Type("ls q");
           session.Send_Keys({"Tab"});
           Wait_For(session, "/q<<");
        }},
       {"file names in the shell's completion list",
        [](const Fixture& fixture, Tmux_Session::Options&, const std::string& text) {
           Write_File(fixture.Directory() / ("d1" + text), "");
           Write_File(fixture.Directory() / ("d2" + text), "");
        },
        [](Tmux_Session& session) {
           Wait_For(session, "Greetings tester!");
           Wait_For_Prompt(session);
           session.Type("ls d");
           session.Send_Keys({"Tab"});
           Wait_For(session, "d2<<");
           Wait_For_Prompt(session);
        }},
       {"a start-up report on standard error, naming an entry of Projects.lst",
        [](const Fixture& fixture, Tmux_Session::Options&, const std::string& text) {
           Write_File(fixture.Directory() / "Projects.lst",
                      "q" + text + "  3.60000000000000000E+03\n");
        },
        [](Tmux_Session& session) { Wait_For(session, "raised "); }, 1},
   };
   return cases;
}

struct Shown_Run {
   std::unique_ptr<Screen_Grid> Cells;  // the screen once the text is shown
   bool Cursor_Shown;                   // then
   std::string Title;                   // then
   bool Cursor_Shown_After_Quit;
   std::string Title_After_Quit;
   std::string Untitled;
   std::string Raw;  // every byte the program wrote
};

Shown_Run Show(const Outside_Text& where, const std::string& text) {
   Shown_Run run;
   Fixture fixture;
   auto options = fixture.Session();
   where.Prepare(fixture, options, text);
   Tmux_Session session(options);
   where.Show(session);
   const Fixture::Geometry geometry;
   run.Cells = std::make_unique<Screen_Grid>(geometry.Lines + 1, geometry.Columns,
                                             Screen_Grid::Output::Apart);
   run.Cells->Feed(session.Screen_With_Attributes());
   run.Cursor_Shown = session.Cursor_Visible();
   run.Title = session.Pane_Title();
   run.Untitled = session.Untitled();
   if (where.Ends_With) {
      EXPECT_EQ(session.Wait_For_Exit(), where.Ends_With) << session.Screen();
   } else {
      EXPECT_EQ(Test_Support::Confirm_Quit(session), std::optional<int>(0)) << session.Screen();
   }
   run.Cursor_Shown_After_Quit = session.Cursor_Visible();
   run.Title_After_Quit = session.Pane_Title();
   run.Raw = session.Raw_Output();
   return run;
}

// The line's text with every digit as "9": the prompt's clock goes on
// between two runs.
std::string Without_Digits(std::string line) {
   return std::regex_replace(line, std::regex("[0-9]"), "9");
}

class Outside_Texts : public ::testing::TestWithParam<std::size_t> {};

// Each place is a test of its own: two runs of the workbench each.
TEST_P(Outside_Texts, Shown_As_Text_They_Leave_Title_Cursor_And_Screen_As_Plain_Texts_Do) {
   {
      const Outside_Text& where = Cases()[GetParam()];
      SCOPED_TRACE(where.Where);
      const Shown_Run plain = Show(where, Plain);
      const Shown_Run hostile = Show(where, Hostile);
      EXPECT_EQ(hostile.Raw.find("PWNED\a"), std::string::npos) << "the title request went out";
      EXPECT_EQ(hostile.Raw.find("\x1b[?25l"), std::string::npos);
      EXPECT_EQ(hostile.Raw.find("\x1b[2J\x1b[7;5m"), std::string::npos);
      EXPECT_EQ(hostile.Title, hostile.Untitled);
      EXPECT_EQ(hostile.Title_After_Quit, hostile.Untitled);
      EXPECT_EQ(hostile.Cursor_Shown, plain.Cursor_Shown);
      EXPECT_TRUE(hostile.Cursor_Shown_After_Quit);
      // Every line that does not show the text is as it is with the plain
      // one, cell for cell, in the same colours and attributes.
      const Screen_Grid& a = *plain.Cells;
      const Screen_Grid& b = *hostile.Cells;
      for (int line = 1; line <= a.Lines(); ++line) {
         const std::string text = a.Text(line, 1, a.Columns());
         if (text.find("<<") != std::string::npos) {
            EXPECT_NE(b.Text(line, 1, b.Columns()).find("<<"), std::string::npos)
                << "line " << line << " shows the text only with the plain one";
            continue;
         }
         EXPECT_EQ(Without_Digits(b.Text(line, 1, b.Columns())), Without_Digits(text))
             << "line " << line;
         for (int column = 1; column <= a.Columns(); ++column) {
            ASSERT_TRUE(b.At(line, column).Same_Rendition(a.At(line, column)))
                << "line " << line << ", column " << column;
         }
      }
   }
}

INSTANTIATE_TEST_SUITE_P(Every_Place, Outside_Texts,
                         ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                            std::string name;
                            for (char c : std::string(Cases()[info.param].Where)) {
                               if (std::isalnum(static_cast<unsigned char>(c)))
                                  name += c;
                               else if (!name.empty() && name.back() != '_')
                                  name += '_';
                            }
                            while (!name.empty() && name.back() == '_') name.pop_back();
                            return name;
                         });

// ------------------------------------------------------------------------
// Places where a text from outside is composed with other text into one
// line, each with hostile texts: the screen, with its renditions, is as
// with a plain text of the same width in every cell beyond the text's own,
// and shows no U+FFFD the text did not hold.

struct Composed_Place {
   const char* Where;
   const std::vector<Test_Support::Outside_Bytes>& (*Texts)();
   Test_Support::Prepare Prepare;
   std::vector<Test_Support::Step> Steps;
   std::optional<int> Ends_With = std::nullopt;
};

// Texts a view shows cut to a fixed number of UTF-16 units or to the
// columns of its window, each with a plain text as wide as what of it the
// view shows.
using Texts = std::vector<Test_Support::Outside_Bytes>;
const std::string Smiley = "\U0001F600";

std::string Times(const std::string& text, int count) {
   std::string repeated;
   for (int k = 0; k < count; ++k) repeated += text;
   return repeated;
}

// The money box's table shows a line's name in 16 units: a character
// beyond U+FFFF at the 16th unit does not fit whole.
const Texts& Moneybox_Names() {
   static const Texts texts{
       {"15 letters and U+1F600", std::string(15, 'x') + Smiley, std::string(15, 'x')},
       {"CJK", "Q\u4e2d\u6587", "Qabcd"},
       {"U+1F600", "Q" + Smiley + "R", "QabR"},
   };
   return texts;
}

// The stocks list shows a name in 24 units.
const Texts& Stock_Names() {
   static const Texts texts = [] {
      Texts all = Test_Support::Hostile_UTF8_Texts();
      all.push_back(
          {"23 letters and U+1F600", std::string(23, 'y') + Smiley, std::string(23, 'y')});
      return all;
   }();
   return texts;
}

// The manager's command line shows the end of what was typed, in 106
// columns; the plain texts fill them.
const Texts& Command_Lines() {
   static const Texts texts{
       {"110 CJK characters, then END", Times("\u4e2d", 110) + "END",
        std::string(103, 'a') + "END"},
       {"60 U+1F600 between two letters", "x" + Times(Smiley, 60) + "y",
        "x" + std::string(104, 'a') + "y"},
   };
   return texts;
}

// One software stock, as an 88-byte record: the type word, its number, the
// name in 32 UTF-16 units padded with blanks, the quantity (12.5), the unit
// price and the rate, little-endian.
std::string Stock_Of(const std::string& name) {
   std::string bytes(8, '\0');
   bytes += std::string("\x01\0\0\0", 4);
   std::u16string units = Runtime::Decode_UTF8(name);
   units.resize(32, u' ');
   for (char16_t c : units) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
   }
   return bytes + std::string("\0\0\x48\x41", 4) + std::string("\xe2\x04\0\0", 4) +
          std::string("\xd0\x07\0\0", 4);
}

// Whether the manager's command line ends with what the texts typed there
// end with.
bool Command_Typed(const std::string& screen) {
   for (const auto& line : Fixture::Lines(screen)) {
      const auto at = line.find("Command   : ");
      if (at == std::string::npos) continue;
      const std::string rest = line.substr(0, line.find_last_not_of(" |") + 1);
      return rest.ends_with("END") || rest.ends_with("y");
   }
   return false;
}

// A project's names for the version update: 8-bit text, the hostile
// texts of a project's name with plain texts in lower case, since the
// update also prints the name lowered (in the file names of its library's
// package): where the plain text is shown lowered it is shown as it is.
const Texts& Update_Names() {
   static const Texts texts = [] {
      Texts all = Test_Support::Hostile_Latin1_Texts();
      for (auto& text : all) {
         for (char& c : text.Plain)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      return all;
   }();
   return texts;
}

// The project NAME 1.4.12b with the library lib1, ready for the version
// update and the upgrade after it: its main body and the library's
// package (NAME-lib1, the update's prefix), the to-do list of its version, its manual page packed,
// and a Makefile whose targets do nothing. A stub editor first on PATH holds the first edit (the
// to-do list, once every line of the update and of the upgrade's copies is written) until a line is
// typed, at most a minute, and says so; every later edit returns at once.
void Make_Project_To_Update(const Fixture& fixture, Tmux_Session::Options& options,
                            const std::string& name) {
   namespace fs = std::filesystem;
   Project_Fixture::Make_Project(fixture.Directory(), name, "1.4.12b", "lib1\n");
   const fs::path project = fixture.Directory() / (name + "-1.4.12b");
   fs::create_directories(project / name / name / "src");
   Write_File(project / name / name / "src" / (name + ".adb"),
              "   Date : constant String := \"2020-01-01 00:00:00\";\n"
              "   Version : constant String := \"1.4.12b\";\n");
   fs::create_directories(project / name / "lib1" / "src" / "lib");
   Write_File(project / name / "lib1" / "src" / "lib" / (name + "-lib1.ads"), "");
   fs::create_directories(project / "log");
   Write_File(project / "log" / "Todo.lst-1.4.12b", "- the next step\n");
   fs::create_directories(project / "doc" / "man" / "man1");
   Write_File(project / "doc" / "man" / "man1" / (name + ".1"), ".TH T 1\n");
   ASSERT_EQ(
       Test_Support::Run_Program("/usr/bin/gzip", {"--", "doc/man/man1/" + name + ".1"}, project)
           .Status,
       0);
   Write_File(project / "Makefile",
              ".PHONY: head tail msg all enlight-sources clean\n"
              "head tail msg all enlight-sources clean:\n\t@true\n");
   Write_File(fixture.Directory() / "Projects.lst", name + "-1.4.12b  3.60000000000000000E+03\n");
   const fs::path stubs = fixture.Home() / "stubs";
   fs::create_directories(stubs);
   Write_File(stubs / "emacs",
              "#!/bin/bash\n"
              "if mkdir '" +
                  (fixture.Home() / "editor-held").string() +
                  "' 2>/dev/null; then\n"
                  "   echo '[the editor holds]'\n"
                  "   read -r -t 60 _\n"
                  "fi\n");
   fs::permissions(stubs / "emacs", fs::perms::owner_all);
   const char* path = std::getenv("PATH");
   options.Environment["PATH"] = stubs.string() + ":" + (path ? path : "/usr/bin:/bin");
}

// What a program run on the terminal writes: its own cells are its own, but
// what it leaves switched on must not reach what the workbench draws next.
const Texts& Left_Renditions() {
   static const Texts texts{{"reverse left on", "Q\x1b[7mR", "QR"}};
   return texts;
}

// The shell's prompt stands on a line below the one the program wrote.
bool Prompt_After_Output(const std::string& screen) {
   bool written = false;
   for (const auto& line : Fixture::Lines(screen)) {
      if (written && line.find('$') != std::string::npos) return true;
      if (line.find("QR") != std::string::npos) written = true;
   }
   return false;
}

const std::vector<Composed_Place>& Composed_Places() {
   using Test_Support::Screen_Has;
   static const std::vector<Composed_Place> places{
       {"the shell's line, a completed name, its quote and the keys after it",
        Test_Support::Hostile_UTF8_Texts,
        [](const Fixture& fixture, Tmux_Session::Options&, const std::string& text) {
           Write_File(fixture.Directory() / text, "");
        },
        // The prompt's usage figure comes from a program of its own: the
        // screen is taken once it is there, in both runs alike.
        {{"completed, then typed on",
          {},
          "ls ./Q\t xyz",
          [](const std::string& s) {
             return Fixture::Has(s, " xyz") && Fixture::Has(s, "3.2%");
          }}}},
       {"the projects menu and the program line of its entry",
        Test_Support::Hostile_Latin1_Texts,
        [](const Fixture& fixture, Tmux_Session::Options&, const std::string& name) {
           Project_Fixture::Make_Project(fixture.Directory(), name, "1.0.0a", "Unit_A\n");
           Write_File(fixture.Directory() / "Projects.lst",
                      name + "-1.0.0a  3.60000000000000000E+03\n");
        },
        // The menu's title is drawn before its entries, and its window is
        // cleared before both.
        {{"the main menu", {"F10"}, "", Screen_Has("Main menu"), false, true},
         {"the projects menu", {"Enter"}, "", Screen_Has("-1.0.0a")},
         {"the program line", {"Down", "Enter"}, "", Screen_Has("Arguments :")},
         {"the arguments given",
          {"Enter"},
          "",
          [](const std::string& s) { return !Fixture::Has(s, "Arguments :"); },
          false,
          true}}},
       // A switch's value is 8-bit text: a character above 255 is refused.
       {"a start-up report naming the switches' file",
        []() -> const std::vector<Test_Support::Outside_Bytes>& {
           static const std::vector<Test_Support::Outside_Bytes> texts(
               Test_Support::Hostile_UTF8_Texts().begin(),
               Test_Support::Hostile_UTF8_Texts().begin() + 3);
           return texts;
        },
        [](const Fixture&, Tmux_Session::Options& options, const std::string& name) {
           options.Arguments.push_back("-F");
           options.Arguments.push_back(name);
        },
        {{"the report", {}, "", Screen_Has("No such file or directory")}},
        1},
       {"the money box's table, a typed line's name",
        Moneybox_Names,
        [](const Fixture&, Tmux_Session::Options&, const std::string&) {},
        {{"the money box", {"F5"}, "", Screen_Has("Moneybox DealIn"), false, true},
         {"a line typed", {}, "\n1\n1\n0\n", Screen_Has("Total TTC :  1.00"), true, true}}},
       {"the stocks list, a stock's name",
        Stock_Names,
        [](const Fixture& fixture, Tmux_Session::Options&, const std::string& name) {
           Write_File(fixture.Directory() / "softstock.txt", Stock_Of(name));
        },
        // A stock's quantity is drawn before its other columns.
        {{"the stocks list", {"F7"}, "", Screen_Has("1.25000E+01"), false, true}}},
       {"the manager's command line, its end",
        Command_Lines,
        [](const Fixture& fixture, Tmux_Session::Options&, const std::string&) {
           Project_Fixture::Make_Project(fixture.Directory(), "tools", "1.4.12b", "lib1\n");
           Write_File(fixture.Directory() / "Projects.lst",
                      "tools-1.4.12b  3.60000000000000000E+03\n");
        },
        // A view's first box is drawn before the rest of it.
        {{"the projects", {"F4"}, "", Screen_Has("Project Name : tools"), false, true},
         {"the project's details", {"Enter"}, "", Screen_Has("Name      : tools"), false, true},
         {"a command typed", {}, "", Command_Typed, true}}},
       {"the version update's and the upgrade's lines",
        Update_Names,
        Make_Project_To_Update,
        {{"the projects", {"F4"}, "", Screen_Has("Project Name : "), false, true},
         {"the project's details", {"Enter"}, "", Screen_Has("Name      : "), false, true},
         {"the update, held at its first edit", {"C-u"}, "", Screen_Has("[the editor holds]")},
         {"the update done", {"Enter"}, "", Screen_Has("Version      : 1.4.13r")}}},
       {"a shell command's output, then the prompt",
        Left_Renditions,
        [](const Fixture& fixture, Tmux_Session::Options&, const std::string& text) {
           Write_File(fixture.Directory() / "paint.txt", text + "\n");
        },
        // The prompt's usage figure comes from a program of its own: the
        // command is typed once it is there, in both runs alike (the prompt
        // line it is typed on is not drawn again).
        {{"the prompt", {}, "", Screen_Has("3.2%")},
         {"the command run", {}, "cat paint.txt\n", Prompt_After_Output}}},
       // The program writes beside the menu's window, where the redrawn
       // menu leaves it on the screen.
       {"a project program's output, then the menu drawn again",
        Left_Renditions,
        [](const Fixture& fixture, Tmux_Session::Options&, const std::string& text) {
           namespace fs = std::filesystem;
           Project_Fixture::Make_Project(fixture.Directory(), "tools", "1.0.0a", "Unit_A\n");
           Write_File(fixture.Directory() / "Projects.lst",
                      "tools-1.0.0a  3.60000000000000000E+03\n");
           Write_File(fixture.Directory() / "paint.txt", text);
           const fs::path bin = fixture.Directory() / "tools-1.0.0a" / "bin";
           fs::create_directories(bin);
           Write_File(bin / "tools", "#!/bin/sh\nprintf '\\033[3;200H'\ncat ../paint.txt\n");
           fs::permissions(bin / "tools", fs::perms::owner_all);
        },
        {{"the main menu", {"F10"}, "", Screen_Has("Main menu"), false, true},
         {"the projects menu", {"Enter"}, "", Screen_Has("-1.0.0a")},
         {"the program line", {"Down", "Enter"}, "", Screen_Has("Arguments :")},
         {"the program run",
          {"Enter"},
          "",
          [](const std::string& s) {
             return Fixture::Has(s, "QR") && !Fixture::Has(s, "Arguments :");
          },
          false,
          true}}},
   };
   return places;
}

struct Composed_Case {
   std::size_t Place;
   std::size_t Text;
};

std::vector<Composed_Case> Composed_Cases() {
   std::vector<Composed_Case> cases;
   for (std::size_t place = 0; place < Composed_Places().size(); ++place) {
      for (std::size_t text = 0; text < Composed_Places()[place].Texts().size(); ++text) {
         cases.push_back({place, text});
      }
   }
   return cases;
}

class Composed_Lines : public ::testing::TestWithParam<Composed_Case> {};

TEST_P(Composed_Lines, An_Outside_Text_Changes_Nothing_But_Its_Own_Cells) {
   const Composed_Place& place = Composed_Places()[GetParam().Place];
   const Test_Support::Outside_Bytes& text = place.Texts()[GetParam().Text];
   const std::string what = std::string(place.Where) + ": " + text.Why;
   SCOPED_TRACE(what);
   // The two runs are independent: side by side, where the CPUs wait on
   // the workbench's pauses.
   const auto grids = Test_Support::Expect_As_With_Plain_Data_Side_By_Side(
       place.Prepare, text.Plain, text.Bytes, place.Steps, place.Ends_With, what);
   for (const auto& grid : grids) {
      for (int line = 1; line <= grid->Lines(); ++line) {
         EXPECT_EQ(grid->Row(line).find("\uFFFD"), std::string::npos) << grid->Row(line);
      }
   }
}

std::string Name_Of(const char* text) {
   std::string name;
   for (char c : std::string(text)) {
      if (std::isalnum(static_cast<unsigned char>(c)))
         name += c;
      else if (!name.empty() && name.back() != '_')
         name += '_';
   }
   while (!name.empty() && name.back() == '_') name.pop_back();
   return name;
}

INSTANTIATE_TEST_SUITE_P(Every_Place_And_Text, Composed_Lines,
                         ::testing::ValuesIn(Composed_Cases()),
                         [](const ::testing::TestParamInfo<Composed_Case>& info) {
                            const Composed_Place& place = Composed_Places()[info.param.Place];
                            return Name_Of(place.Where).substr(0, 30) + "_" +
                                   Name_Of(place.Texts()[info.param.Text].Why);
                         });

}  // namespace
