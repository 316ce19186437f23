/*
 * Checks where the manager's windows are placed and what its panels write to the terminal. A
 * fixture joins a window layer of a chosen size with a sink that records the writes. Tests place
 * windows when the panel needs them, draw, and then look at the result in two ways: replayed into
 * a character grid for what the user sees, or as single writes for byte order and cut texts.
 * Cursor defaults and the hours calculation are checked directly, without drawing.
 */
#include "projects/zem-rovane-manager_panels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "runtime/errors.hpp"
#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"

namespace {

using namespace std::chrono_literals;
using Test_Support::Recording_Sink;
using Test_Support::Screen_Grid;
using Zem::ANSI::Console::Color_Enum;
using Zem::Project::Project_Record;
using Zem::Projects_Manager::Projects_List_Record;
using Zem::Rovane::Language_Enum;
using Zem::Rovane::Manager_Windows_Record;

// The member order matters: windows is built from ansi_windows, which must therefore be
// constructed first.
struct Panels_Fixture {
   Panels_Fixture(int lines, int columns) : ansi_windows(lines, columns) {}
   Zem::ANSI::Windows::Instance ansi_windows;
   Zem::Windows::Instance windows{ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR};
   Recording_Sink sink;

   // What a terminal of the same size shows after everything written so far.
   std::unique_ptr<Screen_Grid> Grid() const {
      auto grid = std::make_unique<Screen_Grid>(ansi_windows.Lines(), ansi_windows.Columns(),
                                                Screen_Grid::Output::Apart);
      grid->Feed(sink.Text());
      return grid;
   }
   // Where a write of exactly these bytes lies among the writes; -1 when none.
   int Write_Index(const std::string& bytes) const {
      const auto writes = sink.Writes();
      const auto at = std::find(writes.begin(), writes.end(), bytes);
      return at == writes.end() ? -1 : static_cast<int>(at - writes.begin());
   }
   // Where a placement of exactly this text lies among the writes, whatever
   // its colour and place; -1 when none.
   int Placement_Index(const std::string& text) const {
      // The part before the text must be exactly one colour sequence and one cursor sequence. A
      // longer text that merely ends the same way does not match, because its extra characters
      // would fall into that part.
      static const std::regex colour_and_cursor("\x1b\\[[0-9;]*m\x1b\\[[0-9]+;[0-9]+H");
      const auto writes = sink.Writes();
      for (std::size_t i = 0; i < writes.size(); ++i) {
         const std::string& write = writes[i];
         if (write.ends_with(text) &&
             std::regex_match(write.begin(), write.end() - static_cast<std::ptrdiff_t>(text.size()),
                              colour_and_cursor)) {
            return static_cast<int>(i);
         }
      }
      return -1;
   }
};

// A white text placed at this line and column of the terminal: its colour,
// its cursor and the text, in one write.
std::string Placed(int line, int column, const std::string& text) {
   return "\x1b[37m\x1b[" + std::to_string(line) + ";" + std::to_string(column) + "H" + text;
}

// The fixed values reappear in the expected screens: version 1.2.3b, the path /p/ plus the name,
// and one day and 30 minutes, shown as 24 hours. Components are named c1, c2 and so on, so a drawn
// name tells its position.
std::shared_ptr<Project_Record> Project(int number, const std::string& name, int components = 0) {
   auto project = std::make_shared<Project_Record>(256);
   project->Number = number;
   project->Name = name;
   project->Version = {1, 2, 3, 'b'};
   project->Project_Path = "/p/" + name;
   project->Days = 1;
   project->Elapsed = 30min;
   for (int i = 1; i <= components; ++i)
      Zem::Project::Add_Component(*project, "c" + std::to_string(i));
   return project;
}

Projects_List_Record List_Of(int count) {
   Projects_List_Record list;
   Zem::Projects_Manager::Init_Projects_List(list, 4096);
   for (int i = 1; i <= count; ++i) list.Projects.push_back(Project(i, "p" + std::to_string(i)));
   // The projects are pushed straight into the container, so the count is set separately.
   list.Count = count;
   return list;
}

// The stacked windows must meet without gaps. At 67 lines the components window starts at 7 and is
// 52 high, so the version window starts at 59; at 40 lines it is 25 high and the version window
// starts at 32. In the same way the output window starts right below the console components, at 6
// + 30 = 36 or 6 + 17 = 23.
TEST(Manager_Panels, Placement_Puts_The_Sixteen_Windows_At_Their_Lines_And_Column) {
   struct Expected {
      const char* name;
      // A pointer to member lets one table row pick the same window out of each record built in
      // the loop below.
      Zem::Windows::Window_Record Manager_Windows_Record::*window;
      int line;    // for 67 lines
      int height;  // for 67 lines
      int line_40;
      int height_40;
      Color_Enum frame;
      Color_Enum mark;
   };
   using enum Color_Enum;
   using W = Manager_Windows_Record;
   const Expected table[] = {
       {"form abstract", &W::Form_Abstract_Window, 1, 3, 1, 3, BLUE, WHITE},
       {"form name", &W::Form_Name_Window, 4, 3, 4, 3, BLUE, WHITE},
       {"form version", &W::Form_Version_Window, 59, 3, 32, 3, BLUE, WHITE},
       {"form author", &W::Form_Author_Window, 62, 3, 35, 3, BLUE, WHITE},
       {"form components", &W::Form_Components_Window, 7, 52, 7, 25, BLUE, WHITE},
       {"form library", &W::Form_Library_Window, 65, 3, 38, 3, BLUE, WHITE},
       {"details abstract", &W::Details_Abstract_Window, 1, 3, 1, 3, BLUE, WHITE},
       {"details name", &W::Details_Name_Window, 4, 3, 4, 3, BLUE, WHITE},
       {"details version", &W::Details_Version_Window, 59, 3, 32, 3, BLUE, WHITE},
       {"details author", &W::Details_Author_Window, 62, 3, 35, 3, BLUE, WHITE},
       {"details components", &W::Details_Components_Window, 7, 52, 7, 25, BLUE, WHITE},
       {"command", &W::Command_Window, 65, 3, 38, 3, BLUE, WHITE},
       {"header", &W::Header_Window, 1, 5, 1, 5, BLUE, WHITE},
       {"list", &W::List_Window, 6, 62, 6, 35, BLUE, WHITE},
       {"console components", &W::Console_Components_Window, 6, 30, 6, 17, BLUE, RED},
       {"output", &W::Output_Window, 36, 29, 23, 16, WHITE, MAGENTA},
   };
   struct Size {
      int lines, columns;
   };
   for (const Size size : {Size{67, 240}, Size{40, 160}}) {
      Panels_Fixture f(size.lines, size.columns);
      Manager_Windows_Record windows(f.windows);
      // The two offsets are the left and the right half of the screen. Offsets count from 0 and
      // terminal columns from 1, hence the column + 1 expected below.
      for (const int column : {0, size.columns / 2}) {
         Zem::Rovane::Place_Manager_Windows(windows, column);
         for (const auto& e : table) {
            SCOPED_TRACE(std::string(e.name) + " at " + std::to_string(size.lines) + " x " +
                         std::to_string(size.columns) + " from " + std::to_string(column));
            const auto& m = (windows.*e.window).Metrics;
            EXPECT_EQ(m.Line, size.lines == 67 ? e.line : e.line_40);
            EXPECT_EQ(m.Height, size.lines == 67 ? e.height : e.height_40);
            EXPECT_EQ(m.Column, column + 1);
            EXPECT_EQ(m.Width, size.columns / 2);
            EXPECT_EQ(m.Frame_Colour, e.frame);
            EXPECT_EQ(m.Mark_Colour, e.mark);
         }
      }
      EXPECT_TRUE(f.sink.Writes().empty()) << "placement draws nothing";
      // Column 340 lies beyond the right edge of both sizes, 240 and 160, and must raise an error.
      EXPECT_THROW(Zem::Rovane::Place_Manager_Windows(windows, 340), Runtime::Constraint_Error);
   }
}

TEST(Manager_Panels, Missing_Cursors_Go_To_The_First_Entries_And_Set_Ones_Stay) {
   auto projects = List_Of(3);
   auto archives = List_Of(2);
   // The number 7 differs from the position 1, so the check below proves that the selected archive
   // is taken from the project under the cursor and not from its place in the list.
   archives.Projects.front()->Number = 7;
   Zem::Rovane::Manager_Selection_Record selection;
   Zem::Rovane::Set_Missing_Cursors(selection, projects, archives);
   ASSERT_TRUE(selection.Projects_Cursor && selection.Archives_Cursor);
   EXPECT_EQ(*selection.Projects_Cursor, projects.Projects.begin());
   EXPECT_EQ(selection.Selected_Number, 1);
   EXPECT_EQ(selection.Current_Project, projects.Projects.front());
   EXPECT_EQ(*selection.Archives_Cursor, archives.Projects.begin());
   EXPECT_EQ(selection.Selected_Archive, 7) << "the bold archive is the one under the cursor";

   // A second wake keeps what is selected.
   selection.Projects_Cursor = std::next(projects.Projects.begin(), 2);
   selection.Selected_Number = 3;
   selection.Current_Project = projects.Projects.back();
   selection.Archives_Cursor = std::next(archives.Projects.begin());
   selection.Selected_Archive = 2;
   // A copy taken before the second call, so that iterators and the project pointer can be
   // compared with what they were.
   const auto kept = selection;
   Zem::Rovane::Set_Missing_Cursors(selection, projects, archives);
   EXPECT_EQ(selection.Projects_Cursor, kept.Projects_Cursor);
   EXPECT_EQ(selection.Selected_Number, 3);
   EXPECT_EQ(selection.Current_Project, kept.Current_Project);
   EXPECT_EQ(selection.Archives_Cursor, kept.Archives_Cursor);
   EXPECT_EQ(selection.Selected_Archive, 2);

   // Empty lists leave the cursors designating nothing and no project selected.
   Projects_List_Record none = List_Of(0);
   Projects_List_Record no_archives = List_Of(0);
   Zem::Rovane::Manager_Selection_Record fresh;
   // The two stale numbers fare differently: with empty lists the selected project number is reset
   // to 0, while the selected archive keeps its 4.
   fresh.Selected_Number = 5;
   fresh.Selected_Archive = 4;
   Zem::Rovane::Set_Missing_Cursors(fresh, none, no_archives);
   EXPECT_FALSE(fresh.Projects_Cursor || fresh.Archives_Cursor);
   EXPECT_EQ(fresh.Selected_Number, 0);
   EXPECT_EQ(fresh.Current_Project, nullptr);
   EXPECT_EQ(fresh.Selected_Archive, 4);
}

TEST(Manager_Panels, Elapsed_Hours_Rounds_The_Seconds_Then_Truncates) {
   struct Case {
      std::int32_t days;
      std::chrono::nanoseconds elapsed;
      std::int64_t hours;
   };
   // Days count 24 hours each. 3599.5 seconds round to 3600 and give 1 hour, while 3599.499 round
   // to 3599 and give 0. Negative times mirror this: -3599.5 rounds away from zero to -1 hour, and
   // -3599.499 truncates to 0, where rounding down would give -1.
   const Case cases[] = {
       {1, 30min, 24},        {0, 3'599'500ms, 1},  {0, 3'599'499ms, 0}, {1, -12h, 12},
       {0, -3'599'500ms, -1}, {0, -3'599'499ms, 0}, {0, 7'199'999ms, 2}, {2, 0ns, 48},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.days) + " days " + std::to_string(c.elapsed.count()) + " ns");
      Zem::Project::Project_Info_Record project;
      project.Days = c.days;
      project.Elapsed = c.elapsed;
      EXPECT_EQ(Zem::Rovane::Elapsed_Hours(project), c.hours);
   }
}

// The header's layout depends on the width of the user name in columns, not in bytes: the dashed
// lines and the project summary to the right both shift with it.
TEST(Manager_Panels, Header_Greets_The_User_And_Sums_Up_The_Project) {
   struct Case {
      std::string user;
      Language_Enum language;
      std::string greeting;  // as written, the user name as shown
      std::string shown;     // the name as the grid holds it
      int columns;           // the columns it takes
   };
   // In the last case the two escaped sequences show as ^[ and their remaining characters, which
   // take 6 and 7 columns after the letter a, while the reverse-video sequence takes none; with
   // the final b that makes 1 + 5 + 7 + 1 = 14.
   const Case cases[] = {
       {"ann", Language_Enum::EN, "-- Hello \x1b[01;36mann\x1b[00m\x1b[37m !  --", "ann", 3},
       {"", Language_Enum::FR, "-- Salut \x1b[01;36m\x1b[00m\x1b[37m !  --", "", 0},
       {"bob", Language_Enum::C, "-- Error \x1b[01;36mbob\x1b[00m\x1b[37m !  --", "bob", 3},
       // Three wide characters, nine bytes of UTF-8: six columns.
       {"\u4e2d\u6587\u5b57", Language_Enum::EN,
        "-- Hello \x1b[01;36m\u4e2d\u6587\u5b57\x1b[00m\x1b[37m !  --", "\u4e2d\u6587\u5b57", 6},
       // Sequences that would reprogram the terminal show as text; a colour
       // of the name's own ends at its reset, where the placement's white
       // comes back.
       {"a\x1b[2J\x1b[?25l\x1b[7mb", Language_Enum::EN,
        "-- Hello \x1b[01;36ma^[[2J^[[?25l\x1b[7mb\x1b[00m\x1b[37m !  --", "a^[[2J^[[?25lb", 14},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.user);
      Panels_Fixture f(67, 240);
      Manager_Windows_Record windows(f.windows);
      Zem::Rovane::Place_Manager_Windows(windows, 0);
      Zem::Rovane::Draw_Header_Panel(*Project(1, "tools"), windows.Header_Window, c.user,
                                     c.language);
      const int n = c.columns;
      // The fixed text around the name takes 15 columns, 9 before it and 6 after it. For ann that
      // gives 18 dashes in columns 2 to 19, a blank in column 20 and the project name from column
      // 21, which is n + 18.
      const std::string dashes(static_cast<std::size_t>(n) + 15, '-');
      // The greeting goes out whole, in the write that places it on line 2,
      // and, since it carries colours, ends with the reset and the
      // placement's colour again.
      EXPECT_GE(f.Write_Index(Placed(3, 2, c.greeting) + "\x1b[0m\x1b[37m"), 0);
      const auto grid = f.Grid();
      EXPECT_EQ(grid->Text(2, 2, n + 16), dashes + " ");
      EXPECT_EQ(grid->Text(4, 2, n + 16), dashes + " ");
      EXPECT_EQ(grid->Text(3, 2, n + 15), c.greeting.substr(0, 9) + c.shown + " !  --");
      EXPECT_EQ(grid->Text(2, n + 18, 21), "Project name  : tools");
      EXPECT_EQ(grid->Text(3, n + 18, 25), "Elapsed       :  24 hours");
      // The name starts in column 11, after the 9 columns of greeting that begin at column 2. With
      // an empty name that cell holds the blank after it, which must not be bold.
      EXPECT_EQ(grid->At(3, 11).Bold, !c.user.empty());
      EXPECT_EQ(grid->At(3, 12 + n).Foreground, 7) << "the placement's white after the name";
      // The last case switches reverse video on inside the name, so this shows that it does not
      // leak into the rest of the greeting.
      EXPECT_FALSE(grid->At(3, 12 + n).Reversed);
   }
}

// Lines of the grid where a box's first text line starts with this label.
std::vector<int> Box_Rows(const Screen_Grid& grid, const std::string& label) {
   // The search looks at column 3, where the text starts in boxes drawn from offset 0. Boxes in
   // the right half need their own scan.
   std::vector<int> rows;
   for (int line = 1; line <= grid.Lines(); ++line) {
      if (grid.Text(line, 3, static_cast<int>(label.size())) == label) rows.push_back(line);
   }
   return rows;
}

TEST(Manager_Panels, Projects_List_Draws_Twelve_Boxes_At_67_Lines_The_Selected_One_Bold) {
   Panels_Fixture f(67, 240);
   auto list = List_Of(15);
   list.Projects.push_back(nullptr);  // an entry that refers to no project takes no box
   // Moves the null entry to the front, so the drawing meets it before the first project. p1 must
   // still get the first box, and p12 the twelfth.
   list.Projects.splice(list.Projects.begin(), list.Projects, std::prev(list.Projects.end()));
   Zem::Rovane::Draw_Projects_List(f.windows, list, 0, 2, 67, 240, 0);
   const auto grid = f.Grid();
   const std::vector<int> rows{8, 13, 18, 23, 28, 33, 38, 43, 48, 53, 58, 63};
   EXPECT_EQ(Box_Rows(*grid, "Project Name : "), rows);
   EXPECT_EQ(grid->Text(8, 3, 17), "Project Name : p1");
   EXPECT_EQ(grid->Text(9, 3, 21), "Version      : 1.2.3b");
   EXPECT_EQ(grid->Text(10, 3, 20), "Project path : /p/p1");
   EXPECT_EQ(grid->Text(63, 3, 18), "Project Name : p12");
   EXPECT_EQ(grid->Text(11, 2, 1), "+");  // a box is five lines high
   EXPECT_FALSE(grid->At(7, 2).Bold);
   EXPECT_TRUE(grid->At(12, 2).Bold);
   EXPECT_FALSE(grid->At(17, 2).Bold);
   EXPECT_EQ(grid->At(12, 2).Foreground, static_cast<int>(Color_Enum::CYAN));
   // Normal colour and the saved cursor after the bold frame and again after
   // the selected box's last line; nowhere else.
   const auto writes = f.sink.Writes();
   std::vector<std::size_t> resets;
   // The bound stops one short of the end because the body also reads the write that follows.
   for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
      if (writes[i] == "\x1b[0m") {
         EXPECT_EQ(writes[i + 1], "\x1b[u");
         resets.push_back(i);
      }
   }
   ASSERT_EQ(resets.size(), 2U);
   // The selected box is written as bold frame, reset, cursor restore, three text lines, reset,
   // cursor restore. So the path line comes just before the second reset, and the name line two
   // writes after the first.
   EXPECT_EQ(writes[resets[1] - 1], Placed(15, 3, "Project path : /p/p2"));
   EXPECT_EQ(writes[resets[0] + 2], Placed(13, 3, "Project Name : p2"));
}

TEST(Manager_Panels, Archives_List_Shows_Hours_And_Resets_Once_After_The_Bold_Frame) {
   Panels_Fixture f(40, 160);
   auto list = List_Of(12);
   // Drawing starts after three entries, so p4 takes the first box and p5, the selected one, the
   // second. The offset of 80 puts the frames in column 82 and the text in column 83.
   Zem::Rovane::Draw_Archives_List(f.windows, list, 3, 5, 40, 160, 80);
   const auto grid = f.Grid();
   // From the fourth entry on; at 40 lines the box at line 37 would pass the end.
   std::vector<int> rows;
   for (int line = 1; line <= 40; ++line) {
      if (grid->Text(line, 83, 15) == "Project Name : ") rows.push_back(line);
   }
   EXPECT_EQ(rows, (std::vector<int>{8, 13, 18, 23, 28, 33}));
   EXPECT_EQ(grid->Text(8, 83, 17), "Project Name : p4");
   EXPECT_EQ(grid->Text(10, 83, 24), "Elapsed      :  24 hours");
   EXPECT_EQ(grid->At(12, 82).Foreground, static_cast<int>(Color_Enum::BLUE));
   EXPECT_TRUE(grid->At(12, 82).Bold);  // number 5 is the second box
   const auto writes = f.sink.Writes();
   // Unlike the projects list, this one writes no second reset after the selected box's text.
   EXPECT_EQ(std::count(writes.begin(), writes.end(), "\x1b[0m"), 1);
   EXPECT_EQ(std::count(writes.begin(), writes.end(), "\x1b[u"), 1);
}

TEST(Manager_Panels, Component_List_Draws_Nine_Boxes_Within_Its_Window_At_67_Lines) {
   Panels_Fixture f(67, 240);
   auto project = Project(1, "tools", 14);
   // Component 2 loses its name and must leave no gap: c3 moves up into the second box, and the
   // nine boxes end with c10.
   project->Components.Change(2).Name.reset();  // no name: no box
   Zem::Rovane::Draw_Component_List(f.windows, *project, 0, 4, (67 - 8) / 2 - 2, 240, 0);
   const auto grid = f.Grid();
   EXPECT_EQ(Box_Rows(*grid, "Library name : "),
             (std::vector<int>{8, 11, 14, 17, 20, 23, 26, 29, 32}));
   EXPECT_EQ(grid->Text(8, 3, 17), "Library name : c1");
   EXPECT_EQ(grid->Text(11, 3, 17), "Library name : c3");
   EXPECT_EQ(grid->Text(32, 3, 18), "Library name : c10");
   EXPECT_EQ(grid->Text(33, 2, 1), "+");
   EXPECT_EQ(grid->Text(34, 2, 1), " ");
   EXPECT_TRUE(grid->At(13, 2).Bold);  // component 4, the third box
   EXPECT_FALSE(grid->At(10, 2).Bold);
   EXPECT_EQ(grid->At(10, 2).Foreground, static_cast<int>(Color_Enum::CYAN));

   // Cleared so that the emptiness check below sees just the second call, which starts after the
   // last of the 14 components.
   f.sink.Clear();
   Zem::Rovane::Draw_Component_List(f.windows, *project, 14, 0, 27, 240, 0);
   EXPECT_TRUE(f.sink.Writes().empty()) << "nothing after the last component";
}

TEST(Manager_Panels, Component_Lines_Are_Numbered_From_First_Plus_One_Within_The_Window) {
   Panels_Fixture f(20, 80);
   Manager_Windows_Record windows(f.windows);
   Zem::Rovane::Place_Manager_Windows(windows, 0);  // components window: lines 7 .. 11
   auto project = Project(1, "tools", 12);
   Zem::Rovane::Draw_Component_Lines(*project, windows.Details_Components_Window, 2);
   const auto grid = f.Grid();
   EXPECT_EQ(grid->Text(8, 2, 8), " 3 - c3 ");
   EXPECT_EQ(grid->Text(9, 2, 8), " 4 - c4 ");
   EXPECT_EQ(grid->Text(10, 2, 8), " 5 - c5 ");
   EXPECT_EQ(grid->Text(11, 1, 3), "+--");
   EXPECT_GE(f.Placement_Index(" 5 - c5"), 0);
   // The grid shows just the final picture, where a later write could cover an earlier one.
   // Searching the writes proves that the sixth line was never placed at all.
   EXPECT_EQ(f.Placement_Index(" 6 - c6"), -1);
}

TEST(Manager_Panels, Form_Fields_Show_Labels_And_The_Used_Part_Of_Each_Value) {
   Panels_Fixture f(67, 240);
   Manager_Windows_Record windows(f.windows);
   Zem::Rovane::Place_Manager_Windows(windows, 120);
   auto form = Zem::Rovane::Default_Project_Form(
       windows.Form_Abstract_Window, windows.Form_Name_Window, windows.Form_Version_Window,
       windows.Form_Author_Window, windows.Form_Library_Window);
   // The value holds more than its used part: five characters are stored but the length says 3, so
   // "first" must appear as "fir". The trailing blank in the expected text shows that nothing
   // follows.
   form.Fields[1].Field_Value.replace(0, 5, u"first");
   form.Fields[1].Field_Length = 3;
   form.Fields[2].Field_Value.replace(0, 5, u"tools");
   form.Fields[2].Field_Length = 5;
   // Drawing goes up to the current field, so fields 1 and 2 appear and the later ones wait.
   form.Current_Field = 2;
   Zem::Rovane::Draw_Form_Fields(form);
   const auto grid = f.Grid();
   EXPECT_EQ(grid->Text(2, 122, 16), "Abstract  : fir ");
   EXPECT_EQ(grid->Text(5, 122, 18), "Name      : tools ");
   EXPECT_EQ(grid->Text(59, 121, 3), "   ") << "field 3 is not drawn yet";
   EXPECT_EQ(f.Placement_Index("            "), -1) << "field 0 is never drawn";
}

TEST(Manager_Panels, Long_Texts_Are_Cut_To_Their_Window_And_Tiny_Terminals_Get_Nothing) {
   {
      Panels_Fixture f(20, 22);  // boxes 9 wide: 7 columns inside, the header 9
      Projects_List_Record list = List_Of(0);
      // The project is added without touching the count, which stays 0, and its box is still
      // expected on the screen.
      list.Projects.push_back(Project(1, "a-very-long-name"));
      EXPECT_NO_THROW(Zem::Rovane::Draw_Projects_List(f.windows, list, 0, 1, 20, 22, 0));
      // Seven columns inside the box hold just the first word of the "Project Name : " label.
      EXPECT_GE(f.Write_Index(Placed(8, 3, "Project")), 0);
      Manager_Windows_Record windows(f.windows);
      Zem::Rovane::Place_Manager_Windows(windows, 0);
      // Cleared so that the write searched for below can come from the header alone.
      f.sink.Clear();
      EXPECT_NO_THROW(Zem::Rovane::Draw_Header_Panel(*list.Projects.front(), windows.Header_Window,
                                                     "ann", Language_Enum::EN));
      // The greeting keeps its escape sequences whole while its text is cut.
      EXPECT_GE(f.Write_Index(Placed(3, 2, "-- Hello \x1b[01;36m\x1b[00m\x1b[37m")), 0);
   }
   {
      // The width is ample here, so the 16 lines alone keep the header from being placed. Both
      // drawing calls must then stay silent, even with projects to show.
      Panels_Fixture f(16, 240);
      Manager_Windows_Record windows(f.windows);
      Zem::Rovane::Place_Manager_Windows(windows, 0);
      Zem::Rovane::Draw_Projects_List(f.windows, List_Of(3), 0, 1, 16, 240, 0);
      Zem::Rovane::Draw_Header_Panel(*Project(1, "x"), windows.Header_Window, "ann",
                                     Language_Enum::EN);
      EXPECT_TRUE(f.sink.Writes().empty());
      EXPECT_EQ(windows.Header_Window.Metrics.Height, 0) << "not placed";
   }
}

}  // namespace
