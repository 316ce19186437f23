/*
 * Drives the menu by its requests and reads the result from an emulated terminal, then tries the
 * running of project programs on its own. The menu works beside the test, so the helpers follow a
 * key with one more request, which is taken only after the first is wholly done, before the screen
 * is read. The fake modes and the terminal-mode callbacks write into one event log, which shows
 * the order of things. Programs are recorded by default, while one fixture lets scripts run for
 * real in a temporary workbench. The last tests call the run function directly to separate a
 * missing program from one the system fails to report on.
 */
#include "workbench/menu-process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "projects/projects-state.hpp"
#include "projects/zem-project.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/hostile-texts.hpp"
#include "support/recording-sink.hpp"
#include "support/run-program.hpp"
#include "support/screen-grid.hpp"
#include "support/scripted-keys.hpp"
#include "support/temp-dir.hpp"
#include "support/test-workbench.hpp"

namespace {

using Events = std::vector<std::string>;
using Test_Support::Installed_Mode;
using Test_Support::Screen_Grid;
using Zem::Mode_Enum;

// The terminal's colour number for blue, counted from black at 0.
constexpr int Blue = 4;

using Test_Support::Scripted_Keys;

// One request to run a program. The member-wise comparison lets whole lists of runs be compared at
// once.
struct Program_Run {
   std::string Directory;
   std::string Program;
   Runtime::Argument_List Arguments;
   bool operator==(const Program_Run&) const = default;
};

// Sets only the name and the version, from which the menu makes its entry. The rest keeps its
// defaults.
std::shared_ptr<Zem::Project::Project_Record> Project(std::string name,
                                                      Zem::Versions::Version_Record version) {
   auto project = std::make_shared<Zem::Project::Project_Record>();
   project->Name = std::move(name);
   project->Version = version;
   return project;
}

class Menu_Test : public ::testing::Test {
 protected:
   // With Real_Runner, projects' programs are run for real; the terminal
   // mode is never touched.
   explicit Menu_Test(int lines = 67, int columns = 240, bool real_runner = false)
       : grid(lines, columns),
         bench(lines, columns),
         modes(bench.app, log),
         menu(bench.app, Mode_Enum::MENU, Platform(real_runner)),
         column(std::max(1, columns / 4 - 8) + 1) {
      // Runs after all members are constructed, since waking the menu draws on the grid and uses
      // the fake modes.
      Make_Current();
   }

   // Called while the fixture is still being constructed. The callbacks keep only this, and the
   // log, keys and runs they reach are declared before the menu, so they exist by then.
   Brackmoor::Menu_Platform Platform(bool real_runner) {
      Brackmoor::Menu_Platform platform;
      platform.Keys = &keys;
      platform.Saved_Terminal_Mode = [this] { log.Add("saved terminal mode"); };
      platform.Workbench_Terminal_Mode = [this] { log.Add("workbench terminal mode"); };
      // Left unset for a real runner, so that the menu uses its own way of running programs.
      if (!real_runner) {
         platform.Run_Program = [this](const std::string& directory, const std::string& program,
                                       const Runtime::Argument_List& arguments) {
            runs.push_back({directory, program, arguments});
            log.Add("run");
         };
      }
      return platform;
   }

   // The menu current and shown, as after F10; the shell its side mode.
   void Make_Current() {
      auto& app = bench.app;
      app.Current_Mode = &menu.Record();
      app.Side_Mode = app.Modes[Zem::Pos(Mode_Enum::NONE)];
      app.Selected_Mode = Mode_Enum::MENU;
      menu->Wake_Up(0);
      log.Take();
   }
   void Add_Projects(
       std::initializer_list<std::pair<const char*, Zem::Versions::Version_Record>> projects) {
      for (const auto& [name, version] : projects)
         bench.app.Projects.Projects.push_back(Project(name, version));
      // The page leaves out the last element, so a blank record is added for it to leave out. A
      // second call would leave this one in the middle of the list.
      bench.app.Projects.Projects.push_back(std::make_shared<Zem::Project::Project_Record>());
   }
   // Whatever the menu does after a request's rendezvous is over once it
   // has taken the next request.
   void Settle() { menu->Move_Home(); }
   // One Settle after all the steps is enough, because requests are taken in order.
   void Down(int times) {
      for (int i = 0; i < times; ++i) menu->Line_Down();
      Settle();
   }
   // Must be followed by Settle before the screen or the log is read, as drawing may go on after
   // the key is accepted.
   void Enter() {
      menu->Handle_Key(u'\n');
      Settle();
   }

   // Row 4 of the terminal, 48 columns wide, with the blanks that pad the title.
   std::string Title() const { return grid.Text(4, column, 48); }
   // Line k of the page shown, padded to 48.
   std::string Line(int k) const { return grid.Text(6 + 2 * k, column, 48); }
   std::vector<int> Bold_Lines(int count) const {
      std::vector<int> bold;
      for (int k = 1; k <= count; ++k) {
         if (grid.At(6 + 2 * k, column).Bold) bold.push_back(k);
      }
      return bold;
   }
   // Fills with blanks up to 48 characters, and would cut a longer text there.
   static std::string Padded(std::string text) {
      text.resize(48, ' ');
      return text;
   }

   // Members are constructed in this order and destroyed in reverse. The grid comes first to catch
   // the first drawing, the log before the modes that write to it, and the keys and runs before
   // the menu that uses them.
   Screen_Grid grid;
   Test_Support::Test_Workbench_Of<Brackmoor::Projects_State> bench;
   Test_Support::Event_Log log;
   Test_Support::Fake_Modes modes;
   Scripted_Keys keys;
   std::vector<Program_Run> runs;
   Installed_Mode<Brackmoor::Menu_Process> menu;
   // A quarter of the width less 8, at least 1, and one more for the frame: 240 columns give 60 -
   // 8 + 1 = 53, and 160 give 33.
   int column;  // the terminal column of the menu's texts
};

TEST_F(Menu_Test, Main_Menu_Lists_The_Titles_And_The_Arrows_Move_The_Bold_Line) {
   // One corner, 115 dashes, the three characters of the close box and the other corner make 120,
   // half of the 240 columns.
   EXPECT_EQ(grid.Text(1, 1, 120), "+" + std::string(115, '-') + "[X]+");
   EXPECT_EQ(grid.At(1, 1).Foreground, Blue);
   EXPECT_FALSE(grid.At(1, 1).Bold);
   // The corner is in column 120 and the blank after it shows that the window ends there.
   EXPECT_EQ(grid.Text(67, 120, 2), "+ ");
   EXPECT_EQ(column, 53);
   EXPECT_EQ(Title(), Padded("Main menu"));
   const char* titles[] = {"Projects menu", "ORGANIZER", "EDITOR", "PLANNING", "MANAGER",
                           "MONEYBOX",      "ACTIVITY",  "STOCKS", "BANK",     "LOG",
                           "MENU",          "CONTACTS",  "LIBRARY"};
   for (int k = 1; k <= 13; ++k) EXPECT_EQ(Line(k), Padded(titles[k - 1])) << k;
   // No fourteenth line follows.
   EXPECT_EQ(Line(14), std::string(48, ' '));
   EXPECT_EQ(Bold_Lines(13), (std::vector<int>{1}));
   EXPECT_TRUE(grid.At(8, column + 47).Bold);  // the padding is bold too

   // Already on the first line: the selection does not wrap round to the last.
   menu->Line_Up();
   Settle();
   EXPECT_EQ(Bold_Lines(13), (std::vector<int>{1}));
   Down(3);
   EXPECT_EQ(Bold_Lines(13), (std::vector<int>{4}));
   Down(20);
   EXPECT_EQ(Bold_Lines(13), (std::vector<int>{13}));
   EXPECT_EQ(Line(13), Padded("LIBRARY"));
}

TEST_F(Menu_Test, Enter_Makes_The_Chosen_Mode_Current_And_Wakes_It_Without_The_Console) {
   for (int k = 2; k <= 13; ++k) {
      if (k == 11) continue;  // MENU itself: nothing
      const auto chosen = Zem::Val<Mode_Enum>(static_cast<std::size_t>(k - 1));
      SCOPED_TRACE(Zem::Image(chosen));
      Make_Current();
      Down(k - 1);
      Enter();
      EXPECT_EQ(bench.app.Current_Mode.load(), bench.app.Modes[Zem::Pos(chosen)]);
      // The menu becomes the side mode of the mode it has just started, and stays active and
      // drawn.
      EXPECT_EQ(bench.app.Side_Mode.load(), &menu.Record());
      EXPECT_EQ(bench.app.Selected_Mode.load(), chosen);
      // Woken once with column 0; nothing suspended, nothing cleared.
      EXPECT_EQ(log.Take(), Events{Zem::Image(chosen) + ".Wake_Up(0)"});
      EXPECT_EQ(Title(), Padded("Main menu"));
      EXPECT_TRUE(menu->Is_Active());
   }
}

TEST_F(Menu_Test, Enter_On_Menu_And_Every_Other_Key_Change_And_Draw_Nothing) {
   Down(10);
   // Created after the steps have settled, so their drawing cannot get into it and an empty text
   // means that nothing was drawn.
   Test_Support::Recording_Sink sink;
   menu->Handle_Key(u'\n');
   menu->Handle_Key(u'x');
   // Only the line feed counts as Enter. A carriage return is one of the keys without effect.
   menu->Handle_Key(u'\r');
   menu->Page_Down();
   menu->Page_Up();
   // Because this request has no effect, Settle can use it just to wait for the one before.
   menu->Move_Home();
   menu->Move_End();
   Settle();
   EXPECT_EQ(sink.Text(), "");
   EXPECT_EQ(bench.app.Current_Mode.load(), &menu.Record());
   EXPECT_EQ(bench.app.Side_Mode.load(), bench.app.Modes[Zem::Pos(Mode_Enum::NONE)]);
   EXPECT_EQ(bench.app.Selected_Mode.load(), Mode_Enum::MENU);
   EXPECT_EQ(log.Take(), Events{});
}

TEST_F(Menu_Test, Every_Wake_Up_Shows_The_Main_Menu_With_Line_One_Selected) {
   Down(4);
   menu->Wake_Up(0);
   Settle();
   EXPECT_EQ(Bold_Lines(13), (std::vector<int>{1}));
   // The bold line alone could be mere drawing. Opening the projects page proves that the
   // selection itself went back to 1.
   Enter();  // acts on line 1
   EXPECT_EQ(Title(), Padded("Projects menu"));
   // Waking also leaves the projects page, not only a moved selection.
   menu->Wake_Up(0);
   EXPECT_EQ(Title(), Padded("Main menu"));
   EXPECT_EQ(Bold_Lines(13), (std::vector<int>{1}));
}

TEST_F(Menu_Test, Projects_Page_Lists_Every_Project_But_The_Last_Element) {
   const struct {
      const char* name;
      std::vector<std::pair<const char*, Zem::Versions::Version_Record>>
          projects;  // the default follows
      // Whether the list ends with the blank record. The empty list, without even that, has to
      // give the same page as the blank record alone.
      bool default_entry;
      std::vector<std::string> lines;
   } cases[] = {
       {"empty list", {}, false, {"Main menu"}},
       {"only the default project", {}, true, {"Main menu"}},
       {"two projects",
        {{"tool", {1, 2, 3, 'a'}}, {"my-tool", {2, 0, 1, 'b'}}},
        true,
        {"Main menu", "tool-1.2.3a", "my-tool-2.0.1b"}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      auto& list = bench.app.Projects.Projects;
      list.clear();
      for (const auto& [name, version] : c.projects) list.push_back(Project(name, version));
      if (c.default_entry) list.push_back(std::make_shared<Zem::Project::Project_Record>());
      Make_Current();
      Enter();
      // The page opens even without projects, with "Main menu" as its one line.
      EXPECT_EQ(Title(), Padded("Projects menu"));
      const int count = static_cast<int>(c.lines.size());
      for (int k = 1; k <= count; ++k) EXPECT_EQ(Line(k), Padded(c.lines[k - 1]));
      EXPECT_EQ(Line(count + 1), std::string(48, ' '));
      EXPECT_EQ(Bold_Lines(count), (std::vector<int>{1}));
      Down(count + 2);
      EXPECT_EQ(Bold_Lines(count), (std::vector<int>{count}));
      menu->Line_Up();
      Settle();
      // One line up from the last. On a page of one line there is nowhere to go, hence at least 1.
      EXPECT_EQ(Bold_Lines(count), (std::vector<int>{std::max(count - 1, 1)}));
   }
   // Enter on "Main menu" goes back to the main menu.
   menu->Line_Up();
   Enter();
   EXPECT_EQ(Title(), Padded("Main menu"));
   EXPECT_EQ(Bold_Lines(13), (std::vector<int>{1}));
   EXPECT_TRUE(runs.empty());
}

TEST_F(Menu_Test, Enter_On_A_Project_Asks_For_Arguments_And_Runs_Its_Program) {
   Add_Projects({{"tool", {1, 2, 3, 'a'}}, {"my-tool", {2, 0, 1, 'b'}}});
   Make_Current();
   Enter();
   const struct {
      int line;
      std::u16string typed;
      // The program is named relative to the project's directory, and the same name is argument 0.
      // Typed words are split at runs of blanks. A quoted part stays whole and keeps its quotes,
      // so -x "a b" c makes three arguments.
      std::optional<Program_Run> run;
   } cases[] = {
       {3, u"-x  \"a b\" c\n",
        Program_Run{"my-tool-2.0.1b", "bin/my-tool", {"bin/my-tool", "-x", "\"a b\"", "c"}}},
       {2, u"\n", Program_Run{"tool-1.2.3a", "bin/tool", {"bin/tool"}}},
       {2, u"cut short", std::nullopt},  // standard input ends before the line does
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      // Steps towards the wanted line from wherever the last case stopped. Settling after each
      // step matters, since the condition reads the screen.
      while (Bold_Lines(3) != std::vector<int>{c.line}) {
         c.line > Bold_Lines(3).at(0) ? menu->Line_Down() : menu->Line_Up();
         Settle();
      }
      runs.clear();
      // Typed beforehand, because the menu reads the whole line while it handles the Enter below.
      keys.Type(c.typed);
      std::string sink_text;
      {
         // Takes the output for the length of the block. Its text has to be read before it goes.
         Test_Support::Recording_Sink sink;
         menu->Handle_Key(u'\n');
         Settle();
         sink_text = sink.Text();
      }
      const std::string entry = c.line == 2 ? "tool-1.2.3a" : "my-tool-2.0.1b";
      const std::string program = c.line == 2 ? "bin/tool" : "bin/my-tool";
      // Position 0: the prompt comes before all other output.
      EXPECT_EQ(sink_text.find("\nProgram name : " + entry + "/" + program + "\nArguments :"), 0u);
      if (c.run) {
         EXPECT_EQ(runs, std::vector<Program_Run>{*c.run});
         EXPECT_EQ(log.Take(), (Events{"saved terminal mode", "run", "workbench terminal mode"}));
      } else {
         EXPECT_TRUE(runs.empty());
         // The terminal mode is changed for the reading of the arguments, so it is put back even
         // when no program runs.
         EXPECT_EQ(log.Take(), (Events{"saved terminal mode", "workbench terminal mode"}));
      }
      // The projects page again, the same line bold; the menu still current.
      Screen_Grid page(67, 240, Screen_Grid::Output::Apart);
      // The redrawn page went to the sink and not to the grid, so it is drawn here on a terminal
      // of its own. "Arguments :" has 11 characters, and what follows them is the page.
      page.Feed(sink_text.substr(sink_text.find("Arguments :") + 11));
      EXPECT_EQ(page.Text(4, column, 48), Padded("Projects menu"));
      EXPECT_TRUE(page.At(6 + 2 * c.line, column).Bold);
      EXPECT_EQ(bench.app.Current_Mode.load(), &menu.Record());
   }
}

// The menu's window is 56 x 80 under the fallback geometry: texts from
// column 32 are cut at the frame, and a page longer than the window is shown
// a windowful at a time.
class Menu_Fallback_Geometry_Test : public Menu_Test {
 protected:
   Menu_Fallback_Geometry_Test() : Menu_Test(56, 160) {}
};

TEST_F(Menu_Fallback_Geometry_Test,
       Texts_Are_Cut_To_The_Window_And_Long_Pages_Follow_The_Bold_Line) {
   EXPECT_EQ(column, 33);
   // The texts start in column 33 and the frame stands in column 80, so 47 characters fit before
   // it.
   EXPECT_EQ(Title(), Padded("Main menu").substr(0, 47) + "|");
   EXPECT_EQ(Line(13), Padded("LIBRARY").substr(0, 47) + "|");

   auto& list = bench.app.Projects.Projects;
   // With "Main menu" these make 31 lines, more than the window holds.
   for (int i = 1; i <= 30; ++i) list.push_back(Project("p" + std::to_string(i), {1, 0, 0, 'a'}));
   list.push_back(std::make_shared<Zem::Project::Project_Record>());
   Make_Current();
   Enter();
   // 24 lines fit, from window line 7 to window line 53.
   EXPECT_EQ(Line(1).substr(0, 9), "Main menu");
   // Line k shows project k - 1. The 24th line stands on row 54.
   EXPECT_EQ(Line(24).substr(0, 10), "p23-1.0.0a");
   // The row between the last line and the frame's bottom on row 56 stays blank.
   EXPECT_EQ(grid.Text(55, column, 10), std::string(10, ' '));
   Down(30);
   EXPECT_EQ(Line(1).substr(0, 10), "p24-1.0.0a");
   EXPECT_EQ(Line(7).substr(0, 10), "p30-1.0.0a");
   EXPECT_EQ(Bold_Lines(24), (std::vector<int>{7}));
   // Rows the shorter windowful does not need are blanked, and the frame beside them stays.
   EXPECT_EQ(Line(8), std::string(47, ' ') + "|");
   Down(1);  // the last line: nothing changes
   EXPECT_EQ(Bold_Lines(24), (std::vector<int>{7}));
   menu->Line_Up();
   Settle();
   EXPECT_EQ(Bold_Lines(24), (std::vector<int>{6}));
}

// An entry takes 48 display columns as it is drawn: colour sequences take
// none, a caret form and a Tab theirs; a longer one is cut there. What a
// name switched on ends with it: the version after it and the blanks to the
// 48th column are drawn as the title is.
TEST_F(Menu_Test, Entries_Take_48_Display_Columns_And_Follow_A_Name_S_Colour_As_Plain_Names) {
   // Twenty columns: "A" and two of these are 41, and the version with its dash adds 7, which
   // makes 48 exactly.
   const std::string q20(20, 'q');
   const struct {
      const char* Why;
      std::string Name;
      std::string Shown;  // the 48 columns
      // Counted from 0. The coloured name fills columns 0 to 40, so the plain part starts at 41.
      // At 48 no column is left to compare, and 0 compares the whole entry.
      int Plain_From;     // the columns from which on it is drawn as the title
   } cases[] = {
       {"plain, 48 columns whole", "A" + q20 + q20, "A" + q20 + q20 + "-1.0.0a", 0},
       {"colours, a reset of its own and a colour after it",
        "A\x1b[01;31m\x1b[44m\x1b[4m" + q20 + "\x1b[0m\x1b[35m" + q20, "A" + q20 + q20 + "-1.0.0a",
        41},
       {"colour sequences in a name cut at 48 columns", "\x1b[7m" + std::string(60, 'c'),
        std::string(48, 'c'), 48},
       {"caret forms and a Tab", "a\x9b\x01\tb", "aM-^[^A    b-1.0.0a" + std::string(29, ' '), 0},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Why);
      auto& list = bench.app.Projects.Projects;
      list.clear();
      Add_Projects({{"first", {1, 0, 0, 'a'}}, {"tool", {1, 0, 0, 'a'}}});
      (*std::next(list.begin()))->Name = c.Name;
      Make_Current();
      Enter();
      Down(1);  // the bold line off the entry
      EXPECT_EQ(Line(3), c.Shown);
      // The title serves as the sample of plain drawing, so no colours are written down here.
      const auto& title = grid.At(4, column);
      for (int k = c.Plain_From; k < 48; ++k) {
         EXPECT_TRUE(grid.At(12, column + k).Same_Rendition(title))
             << "column " << k + 1
             << " of the entry: " << testing::PrintToString(grid.At(12, column + k));
      }
      // Nothing past the 48th column, where the frame is no nearer.
      EXPECT_EQ(grid.Text(12, column + 48, 4), "    ");
   }
}

// Project names come from the project list: each menu line is cut to the
// window, the frame stays whole and the menu keeps serving.
TEST_F(Menu_Fallback_Geometry_Test, Hostile_Project_Names_Are_Cut_To_The_Window) {
   for (const auto& hostile : Test_Support::Hostile_Texts()) {
      SCOPED_TRACE(hostile.Why);
      auto& list = bench.app.Projects.Projects;
      list.clear();
      Add_Projects({{"tool", {1, 0, 0, 'a'}}});
      // The name is stored in its narrow form, as project names are, and the menu has to deal with
      // whatever that holds.
      list.front()->Name = Runtime::Narrow(hostile.Text);
      Make_Current();
      Enter();
      Down(1);
      // The bold line moved on (a name's own sequences may leave more bold).
      EXPECT_TRUE(grid.At(6 + 2 * 2, column).Bold);
      // The whole frame of 56 rows by 80 columns is checked, since an uncut name or a stray cursor
      // movement could damage it anywhere.
      EXPECT_TRUE(Test_Support::Frame_Is_Whole(grid, {1, 1, 56, 80}));
      // A control character in a name must not reach the terminal as a bell.
      EXPECT_EQ(grid.Bells(), 0);
   }
}

// Projects' programs run for real, from a workbench directory holding their
// directories.
class Menu_Run_Test : public Menu_Test {
 protected:
   Menu_Run_Test() : Menu_Test(67, 240, true) {}

   // The permission is set last: a script without it counts as missing and would not run.
   static void Make_Program(const std::filesystem::path& path, const std::string& body) {
      std::filesystem::create_directories(path.parent_path());
      Test_Support::Write_File(path, "#!/bin/sh\n" + body);
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
   }

   // The menu names project directories relative to the current one, so they are found only while
   // this directory is current.
   Test_Support::Temp_Dir workbench{true};
};

TEST_F(Menu_Run_Test, Program_Runs_In_Its_Own_Directory_And_The_Workbench_Stays_Where_It_Is) {
   // The script notes where it runs and then each argument in brackets on its own line, which
   // shows how the typed line was split.
   Make_Program(workbench / "tool-1.2.3a/bin/tool",
                "pwd > ran.txt\nfor word in \"$@\"; do echo \"[$word]\" >> ran.txt; done\n");
   // A directory without a program. The project named gone has not even a directory.
   std::filesystem::create_directories(workbench / "empty-1.0.0a");
   Add_Projects({{"tool", {1, 2, 3, 'a'}}, {"gone", {1, 0, 0, 'a'}}, {"empty", {1, 0, 0, 'a'}}});
   const auto home = std::filesystem::current_path();
   Make_Current();
   Enter();
   Down(1);
   keys.Type(u"-v \"two words\"\n");
   Enter();
   // The quoted words arrive as one argument with the quotes still on it.
   EXPECT_EQ(Test_Support::Read_File(workbench / "tool-1.2.3a/ran.txt"),
             std::filesystem::canonical(workbench / "tool-1.2.3a").string() +
                 "\n[-v]\n[\"two words\"]\n");
   EXPECT_EQ(std::filesystem::current_path(), home);

   // A project whose directory or program is missing runs nothing.
   for (int line : {3, 4}) {
      SCOPED_TRACE(line);
      Down(1);
      keys.Type(u"x\n");
      Enter();
      EXPECT_EQ(std::filesystem::current_path(), home);
      EXPECT_EQ(Bold_Lines(4), (std::vector<int>{line}));
   }
   // An attempt in the empty project leaves no file behind, such as an output or a log.
   EXPECT_EQ(Test_Support::Entries(workbench / "empty-1.0.0a"), std::vector<std::string>{});
}

// A program the system cannot tell about is named with the reason on the
// screen, for the user would otherwise take it for a project with none;
// nothing runs and the projects page comes back.
TEST_F(Menu_Run_Test, A_Program_That_Cannot_Be_Told_About_Is_Named_With_The_Reason) {
   namespace Testing = Runtime::Files::Testing;
   Make_Program(workbench / "tool-1.2.3a/bin/tool", "touch ran\n");
   Add_Projects({{"tool", {1, 2, 3, 'a'}}});
   Make_Current();
   Enter();
   Down(1);
   // The hook is global, so it has to be taken away however the test ends, or later tests would
   // meet the failures.
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   for (const auto call : {Testing::File_Call::Stat, Testing::File_Call::Access}) {
      SCOPED_TRACE(static_cast<int>(call));
      // The value returned is the error the call is to fail with, and 0 lets the call go on. Only
      // the named call on this one path fails.
      Testing::Call_Hook = [call](Testing::File_Call made, const std::string& name) {
         return made == call && name == "tool-1.2.3a/bin/tool" ? EIO : 0;
      };
      keys.Type(u"\n");
      std::string sink_text;
      {
         Test_Support::Recording_Sink sink;
         menu->Handle_Key(u'\n');
         Settle();
         sink_text = sink.Text();
      }
      // The reason stands directly after the prompt, on a line that begins with the program's
      // path.
      EXPECT_NE(sink_text.find("Arguments :\ntool-1.2.3a/bin/tool: Input/output error\n"),
                std::string::npos)
          << sink_text;
      EXPECT_FALSE(std::filesystem::exists(workbench / "tool-1.2.3a/ran"));
      // The page is back with the project's line still selected, so the second round can press
      // Enter again without moving.
      EXPECT_EQ(Bold_Lines(2), (std::vector<int>{2}));
   }
}

// Standard error as a file, for the length of a test.
class Captured_Standard_Error {
 public:
   // Keeps a duplicate of the real standard error before the file takes its place. Working on the
   // descriptor catches the output of child processes too, not only that of this program's
   // streams.
   explicit Captured_Standard_Error(const std::filesystem::path& file)
       : saved_(::dup(STDERR_FILENO)) {
      int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, STDERR_FILENO);
      ::close(fd);
   }
   // Puts the kept descriptor back and closes the duplicate.
   ~Captured_Standard_Error() {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
   }

 private:
   // Duplicate of the standard error found at construction, owned by this object.
   int saved_;
};

TEST(Run_Project_Program, Missing_Directory_Or_Program_Runs_Nothing_And_Says_Nothing) {
   Test_Support::Temp_Dir dir;
   std::filesystem::create_directories(dir / "empty-1.0.0a");
   std::filesystem::create_directories(dir / "plain-1.0.0a/bin");
   Test_Support::Write_File(dir / "plain-1.0.0a/bin/plain", "#!/bin/sh\ntouch ran\n");
   // Readable and writable but not executable: the file is there, yet it counts as no program.
   std::filesystem::permissions(
       dir / "plain-1.0.0a/bin/plain",
       std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
   const auto home = std::filesystem::current_path();
   {
      // Lives only for the three calls, so a failed check below is reported on the real standard
      // error.
      Captured_Standard_Error error(dir / "errors.txt");
      // In turn a missing directory, a directory without the program, and a program that may not
      // be executed.
      Brackmoor::Run_Project_Program((dir / "gone-1.0.0a").string(), "bin/gone", {"bin/gone"});
      Brackmoor::Run_Project_Program((dir / "empty-1.0.0a").string(), "bin/empty", {"bin/empty"});
      Brackmoor::Run_Project_Program((dir / "plain-1.0.0a").string(), "bin/plain", {"bin/plain"});
   }
   EXPECT_EQ(Test_Support::Read_File(dir / "errors.txt"), "");
   // The script would have made this file, so its absence shows that it did not run.
   EXPECT_FALSE(std::filesystem::exists(dir / "plain-1.0.0a/ran"));
   EXPECT_EQ(std::filesystem::current_path(), home);
}

// A project's directory or program the system cannot tell about is a
// failed run naming it with the reason, never a silent "not there".
TEST(Run_Project_Program, A_Path_That_Cannot_Be_Told_About_Fails_The_Run_Naming_It) {
   Test_Support::Temp_Dir dir;
   std::filesystem::create_directories(dir / "tool-1.0.0a/bin");
   Test_Support::Write_File(dir / "tool-1.0.0a/bin/tool", "#!/bin/sh\ntouch ran\n");
   std::filesystem::permissions(dir / "tool-1.0.0a/bin/tool", std::filesystem::perms::owner_all);
   const std::string directory = (dir / "tool-1.0.0a").string();
   namespace Testing = Runtime::Files::Testing;
   // Clears the global hook at the end of the test, also when a check or an exception ends it
   // early. The hook refers to locals, so it must not outlast them.
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   // The three questions asked before a run: whether the directory is there, whether the program
   // is there, and whether it may be executed. Each has to fail with the path it asked about.
   const struct {
      Testing::File_Call Call;
      std::string Failing;
   } cases[] = {{Testing::File_Call::Stat, directory},
                {Testing::File_Call::Stat, directory + "/bin/tool"},
                {Testing::File_Call::Access, directory + "/bin/tool"}};
   for (const auto& [call, failing] : cases) {
      SCOPED_TRACE(failing);
      // Set anew in each round, since it refers to that round's call and path.
      Testing::Call_Hook = [&](Testing::File_Call made, const std::string& name) {
         return made == call && name == failing ? EIO : 0;
      };
      std::string message;
      // If nothing is thrown the message stays empty and the comparison below fails, so a silent
      // return cannot pass.
      try {
         Brackmoor::Run_Project_Program(directory, "bin/tool", {"bin/tool"});
      } catch (const Runtime::Use_Error& error) {
         message = error.what();
      }
      EXPECT_EQ(message, failing + ": Input/output error");
      // The program itself is in order and would have made this file, so only the failed question
      // kept it from running.
      EXPECT_FALSE(std::filesystem::exists(dir / "tool-1.0.0a/ran"));
   }
}

}  // namespace
