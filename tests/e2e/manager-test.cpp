// The projects manager in the real program: its lists, moves and archives,
// and the opening of a project.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "support/e2e-fixture.hpp"
#include "support/project-fixture.hpp"

namespace {

using Test_Support::Read_File;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;
namespace fs = std::filesystem;

// Two projects, and two archives, the second with a name a shell would
// take for two commands.
void Make_Lists(const fs::path& dir) {
   using Project_Fixture::Make_Project;
   Make_Project(dir, "tools", "1.4.12b", "Unit_A\nUnit_B\n");
   Make_Project(dir, "gear", "0.2.0c", "Unit_A\n");
   Make_Project(dir / "Archives", "old", "0.9.0a", "Old_Unit\n", "(C) Ann");
   Make_Project(dir / "Archives", "x;touch pwned", "1.0.0a");
   // Each row is a project's directory name, name and version joined by "-", then two spaces and
   // its elapsed seconds. The seconds show up on the screen: the 7.2E+03 of "old" is the "2 hours"
   // that the first test waits for. The order of the rows is the order of the boxes, so "tools"
   // comes first.
   Write_File(dir / "Projects.lst",
              "tools-1.4.12b  3.60000000000000000E+03\n"
              "gear-0.2.0c  9.00000000000000000E+04\n");
   Write_File(dir / "Archives" / "Projects.lst",
              "old-0.9.0a  7.20000000000000000E+03\n"
              "x;touch pwned-1.0.0a  0.00000000000000000E+00\n");
}

Tmux_Session::Options Session_Of(const Workbench_Fixture& fixture) {
   auto options = fixture.Session();
   // The greetings that the tests look for, "Greetings ann!" and "-- Hello ann !  --", are made
   // from this name, so the two must change together.
   options.Environment["USER"] = "ann";
   options.Environment["LANG"] = "en_US.UTF-8";
   return options;
}

// Home and End as an xterm sends them.
void Home(Tmux_Session& session) {
   session.Type("\x1b[H");
}
void End(Tmux_Session& session) {
   session.Type("\x1b[F");
}

// These helpers return void because a fatal gtest assertion needs it. A failure here ends the
// helper and not the test that called it.
void Wait_For_Shell(const Tmux_Session& session) {
   ASSERT_TRUE(session.Wait_For_Text("Greetings ann!")) << session.Screen();
}

// The name in the header panel, for the user "ann".
std::string Header_Name(const Tmux_Session& session) {
   // Row 2 from column 21, at most 40 columns, without the blanks after the text. Comparing the
   // whole cut means that a longer name with the same beginning does not match.
   return Workbench_Fixture::Row(session.Screen(), 2, 21, 40);
}

void Wait_For_Header(const Tmux_Session& session, const std::string& name) {
   ASSERT_TRUE(session.Wait_For([&](const std::string& screen) {
      return Workbench_Fixture::Row(screen, 2, 21, 40) == "Project name  : " + name;
   })) << session.Screen();
}

// Follows two archives back into the project list, first on the screen, then in the directories,
// and last in the two list files once the program has ended.
TEST(Manager, Lists_Moves_And_Archives_Through_A_Session) {
   Workbench_Fixture fixture;
   const auto dir = fixture.Directory();
   Make_Lists(dir);
   // Taken before the move, since the directory is gone from the archives afterwards. The same two
   // files are read in the same order at the new place and must give the same bytes.
   const std::string old_files = Read_File(dir / "Archives" / "old-0.9.0a" / "Project.lst") +
                                 Read_File(dir / "Archives" / "old-0.9.0a" / "Copyright");
   {
      Tmux_Session session(Session_Of(fixture));
      Wait_For_Shell(session);
      // None of the listed projects or archives has the version 0.0.0a, so this text cannot come
      // from one of them. It belongs to the entry for a new project that ends the list, and seeing
      // it means the boxes before it can be checked.
      Workbench_Fixture::Switch(session, "F4", "Version      : 0.0.0a");
      auto screen = session.Screen();
      EXPECT_TRUE(Workbench_Fixture::Has(screen, "-- Hello ann !  --")) << screen;
      EXPECT_EQ(Header_Name(session), "Project name  : tools");
      EXPECT_EQ(Workbench_Fixture::Row(screen, 8, 3, 40), "Project Name : tools");

      session.Send_Keys({"Down"});
      Wait_For_Header(session, "gear");
      session.Send_Keys({"Up"});
      Wait_For_Header(session, "tools");
      // Home needs somewhere to come back from, so the cursor is put on the second project first.
      session.Send_Keys({"Down"});
      Wait_For_Header(session, "gear");
      Home(session);
      Wait_For_Header(session, "tools");

      // The archives, from the trailing entry.
      End(session);
      // Tab depends on where it is pressed: on the trailing entry it opens the archives, and on an
      // archive it moves that one back among the projects.
      session.Send_Keys({"Tab"});
      // The header is drawn before the list.
      const auto archives = Test_Support::Wait_For_Settled(session, [](const std::string& s) {
         return Workbench_Fixture::Has(s, "Elapsed      :  2 hours");
      });
      ASSERT_TRUE(archives) << session.Screen();
      EXPECT_EQ(Workbench_Fixture::Row(*archives, 8, 3, 40), "Project Name : old");

      // Tab moves the first archive back, as the first project.
      session.Send_Keys({"Tab"});
      // Looked for in the raw output and not on the screen, because a later drawing may already
      // have covered it.
      ASSERT_TRUE(session.Wait_For_Raw_Text("Arch_Num :  1")) << session.Raw_Output();
      const auto moved = Test_Support::Wait_For_Settled(session, [](const std::string& s) {
         return Workbench_Fixture::Row(s, 2, 21, 40) == "Project name  : old";
      });
      ASSERT_TRUE(moved) << session.Screen();
      EXPECT_EQ(Workbench_Fixture::Row(*moved, 8, 3, 40), "Project Name : old");
      EXPECT_TRUE(fs::is_directory(dir / "old-0.9.0a"));
      EXPECT_FALSE(fs::exists(dir / "Archives" / "old-0.9.0a"));
      EXPECT_EQ(Read_File(dir / "old-0.9.0a" / "Project.lst") +
                    Read_File(dir / "old-0.9.0a" / "Copyright"),
                old_files);

      // The archive whose name holds ";" moves without running anything.
      End(session);
      session.Send_Keys({"Tab"});
      // The second Tab must not be sent before the archives are shown, as the same key means
      // something else in the project list. With "old" gone, this archive is the first one and
      // needs no cursor key.
      ASSERT_TRUE(session.Wait_For_Text("Project Name : x;touch pwned")) << session.Screen();
      session.Send_Keys({"Tab"});
      Wait_For_Header(session, "x;touch pwned");
      EXPECT_TRUE(fs::is_directory(dir / "x;touch pwned-1.0.0a"));
      EXPECT_FALSE(fs::exists(dir / "pwned"));
      EXPECT_FALSE(fs::exists(dir / "Archives" / "pwned"));

      // F1 puts the manager beside the organizer, from the middle column.
      session.Send_Keys({"F1"});
      ASSERT_TRUE(session.Wait_For([](const std::string& s) {
         // The first box, at column 3 until now, is expected 120 columns further right, at 123, on
         // the same row.
         return Workbench_Fixture::Row(s, 8, 123, 40) == "Project Name : x;touch pwned";
      })) << session.Screen();
      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"), "");
   // A project moved back goes to the front, so the one moved last stands first, and "tools" and
   // "gear" keep their order behind them. The elapsed seconds travel with the name: "old" still
   // has its 7200.
   EXPECT_EQ(Read_File(dir / "Projects.lst"),
             "x;touch pwned-1.0.0a  0.00000000000000000E+00\n"
             "old-0.9.0a  7.20000000000000000E+03\n"
             "tools-1.4.12b  3.60000000000000000E+03\n"
             "gear-0.2.0c  9.00000000000000000E+04\n");
   // The next start loads what the last one saved.
   Tmux_Session again(Session_Of(fixture));
   Wait_For_Shell(again);
   // "gear" is the last of the four saved rows, so seeing it means the list was loaded to its end.
   Workbench_Fixture::Switch(again, "F4", "Project Name : gear");
   Workbench_Fixture::Back_To_Shell(again);
   Workbench_Fixture::Quit(again);
}

// The four files a project directory keeps, one after the other.
std::string Project_Files(const fs::path& project) {
   return Read_File(project / "Versions.lst") + Read_File(project / "Project.lst") +
          Read_File(project / "Copyright");
}

void Wait_For_First_Box(const Tmux_Session& session, const std::string& text) {
   ASSERT_TRUE(session.Wait_For([&](const std::string& screen) {
      // The whole cut is compared because the new-project entry reads "Project Name :" with
      // nothing after it. A search for that text anywhere on the screen would also match the box
      // of a named project.
      return Workbench_Fixture::Row(screen, 8, 3, 40) == text;
   })) << session.Screen();
}

TEST(Manager, Backspace_Archives_The_Project_Under_The_Cursor) {
   Workbench_Fixture fixture;
   const auto dir = fixture.Directory();
   Make_Lists(dir);
   Project_Fixture::Make_Project(dir, "a;touch pwned", "2.0.0a", "Unit_C\n");
   // Replaces the list that Make_Lists wrote, with the new project in the middle. Archiving it
   // then shows both that the cursor returns to the first project and that "gear" moves up into
   // the second box.
   Write_File(dir / "Projects.lst",
              "tools-1.4.12b  3.60000000000000000E+03\n"
              "a;touch pwned-2.0.0a  1.80000000000000000E+03\n"
              "gear-0.2.0c  9.00000000000000000E+04\n");
   const std::string files = Project_Files(dir / "a;touch pwned-2.0.0a");
   {
      Tmux_Session session(Session_Of(fixture));
      Wait_For_Shell(session);
      Workbench_Fixture::Switch(session, "F4", "Version      : 0.0.0a");
      session.Send_Keys({"Down"});
      Wait_For_Header(session, "a;touch pwned");
      // The project under the cursor goes, by no shell; the first is selected.
      session.Send_Keys({"BSpace"});
      Wait_For_Header(session, "tools");
      // The header is drawn before the list, so the second box, five rows below the first, needs a
      // wait of its own.
      ASSERT_TRUE(session.Wait_For([](const std::string& screen) {
         return Workbench_Fixture::Row(screen, 13, 3, 40) == "Project Name : gear";
      })) << session.Screen();
      EXPECT_FALSE(fs::exists(dir / "a;touch pwned-2.0.0a"));
      EXPECT_EQ(Project_Files(dir / "Archives" / "a;touch pwned-2.0.0a"), files);
      EXPECT_FALSE(fs::exists(dir / "pwned"));
      EXPECT_FALSE(fs::exists(dir / "Archives" / "pwned"));
      // Read while the program still runs: the list is saved with the move and does not wait for
      // the quit.
      EXPECT_EQ(Read_File(dir / "Projects.lst"),
                "tools-1.4.12b  3.60000000000000000E+03\n"
                "gear-0.2.0c  9.00000000000000000E+04\n");

      // The others, each the first in its turn, until only the new-project
      // entry is left.
      session.Send_Keys({"BSpace"});
      Wait_For_Header(session, "gear");
      session.Send_Keys({"BSpace"});
      Wait_For_First_Box(session, "Project Name :");
      EXPECT_TRUE(fs::is_directory(dir / "Archives" / "tools-1.4.12b"));
      EXPECT_TRUE(fs::is_directory(dir / "Archives" / "gear-0.2.0c"));
      EXPECT_EQ(Read_File(dir / "Projects.lst"), "");
      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   EXPECT_EQ(Read_File(dir / "Projects.lst"), "");
   // Archived projects are added at the end, in the order they were archived, unlike projects
   // moved back, which go to the front.
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"),
             "old-0.9.0a  7.20000000000000000E+03\n"
             "x;touch pwned-1.0.0a  0.00000000000000000E+00\n"
             "a;touch pwned-2.0.0a  1.80000000000000000E+03\n"
             "tools-1.4.12b  3.60000000000000000E+03\n"
             "gear-0.2.0c  9.00000000000000000E+04\n");
}

// Year, month and day of the local date now.
std::array<std::int32_t, 3> Today() {
   const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
   std::tm local{};
   ::localtime_r(&now, &local);
   // The C library counts years from 1900 and months from 0, so a tm_year of 125 and a tm_mon of 0
   // give 2025 and 1.
   return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Year, month and day of a stored Kest date: three 32-bit little-endian
// integers before its seconds.
std::array<std::int32_t, 3> Stored_Day(const std::string& image) {
   std::array<std::int32_t, 3> day{};
   // The highest index read is 4 * 2 + 3 = 11, hence the 12 bytes. A shorter image leaves the day
   // at 0, 0, 0, which equals no real date, so the caller's comparison fails without reading past
   // the end.
   for (std::size_t i = 0; i < day.size() && image.size() >= 12; ++i) {
      std::uint32_t value = 0;
      for (std::size_t b = 0; b < 4; ++b) {
         // The bytes E9 07 00 00 give 233 + 7 * 256 = 2025. Without the cast to unsigned char, E9
         // would be negative where char is signed.
         value |= std::uint32_t{static_cast<unsigned char>(image[4 * i + b])} << (8 * b);
      }
      day[i] = static_cast<std::int32_t>(value);
   }
   return day;
}

TEST(Manager, A_New_Project_Then_Backspace_Then_Enter_On_The_New_One) {
   Workbench_Fixture fixture;
   const auto dir = fixture.Directory();
   Project_Fixture::Make_Template(dir);
   Project_Fixture::Make_Project(dir, "tools", "1.4.12b");
   Write_File(dir / "Projects.lst", "tools-1.4.12b  3.60000000000000000E+03\n");
   {
      Tmux_Session session(Session_Of(fixture));
      Wait_For_Shell(session);
      Workbench_Fixture::Switch(session, "F4", "Version      : 0.0.0a");
      End(session);
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For_Text("Abstract  : ")) << session.Screen();
      for (const char* text : {"Demo", "demo", "1.0.0a", "Ann"}) {
         session.Type(text);
         session.Send_Keys({"Enter"});
      }
      session.Send_Keys({"C-t"});
      ASSERT_TRUE(session.Wait_For_Text("Project Name : demo")) << session.Screen();
      // The cursor is on the first project: that one, and its directory, go.
      Wait_For_Header(session, "tools");
      session.Send_Keys({"BSpace"});
      Wait_For_Header(session, "demo");
      EXPECT_TRUE(fs::is_directory(dir / "demo-1.0.0a"));
      EXPECT_TRUE(fs::is_directory(dir / "Archives" / "tools-1.4.12b"));
      EXPECT_FALSE(fs::exists(dir / "tools-1.4.12b"));

      // Enter opens the details from today.
      const auto before = Today();
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For([](const std::string& screen) {
         // The name near the top and the command line at row 66 are both awaited, so that the
         // details are drawn down to there before the file is read.
         return Workbench_Fixture::Row(screen, 5, 2, 40) == "Name      : demo" &&
                Workbench_Fixture::Row(screen, 66, 2, 40) == "Command   :";
      })) << session.Screen();
      const auto after = Today();
      EXPECT_TRUE(Workbench_Fixture::Has(session.Screen(), "Version   : 1.0.0a"));
      const std::string stored = Read_File(dir / "kest.versions.start_date");
      // Three integers of 4 bytes make 12, which leaves 8 for the seconds.
      EXPECT_EQ(stored.size(), 20u);
      const auto day = Stored_Day(stored);
      EXPECT_TRUE(day == before || day == after) << day[0] << '-' << day[1] << '-' << day[2];
      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   EXPECT_EQ(Read_File(dir / "Projects.lst"), "demo-1.0.0a  0.00000000000000000E+00\n");
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"),
             "tools-1.4.12b  3.60000000000000000E+03\n");
}

TEST(Manager, A_New_Project_From_The_Template_Joins_The_List) {
   Workbench_Fixture fixture;
   const auto dir = fixture.Directory();
   Project_Fixture::Make_Template(dir);
   {
      Tmux_Session session(Session_Of(fixture));
      Wait_For_Shell(session);
      Workbench_Fixture::Switch(session, "F4", "Version      : 0.0.0a");
      // With no project in the list, the cursor is already on the new-project entry. Further down,
      // where "demo" exists, End is needed first.
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For_Text("Abstract  : ")) << session.Screen();
      for (const char* text : {"My abstract", "demo", "1.0.0a", "Ann", "lib1", "lib2"}) {
         session.Type(text);
         session.Send_Keys({"Enter"});
      }
      session.Send_Keys({"C-t"});
      ASSERT_TRUE(session.Wait_For_Text("Project Name : demo")) << session.Screen();
      const auto project = dir / "demo-1.0.0a";
      EXPECT_EQ(Read_File(project / "Abstract.txt"), "My abstract\n");
      EXPECT_EQ(Read_File(project / "Project.lst"), "demo\ndemo\nlib1\nlib2\n");
      EXPECT_EQ(Read_File(project / "Versions.lst"), "1.0.0a\n");
      EXPECT_EQ(Read_File(project / "Copyright"), "Ann\n");
      // The log is compared whole, so a step left out, repeated or run in another order fails
      // here.
      EXPECT_EQ(Read_File(project / "make.log"),
                "demo-1.0.0a pre\ndemo-1.0.0a tail\ndemo-1.0.0a head\n"
                "demo-1.0.0a prepare\ndemo-1.0.0a project\ndemo-1.0.0a all\n");

      // A name that leads out of the directory makes nothing; keys go on.
      End(session);
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For_Text("Abstract  : ")) << session.Screen();
      session.Send_Keys({"Enter"});
      // The abstract was left empty and no version is typed, so the default 0.0.0a would apply and
      // the directory would be x-0.0.0a, one level above the fixture's own.
      session.Type("../x");
      session.Send_Keys({"C-t", "C-r"});
      ASSERT_TRUE(session.Wait_For_Text("Project Name : demo")) << session.Screen();
      EXPECT_FALSE(fs::exists(dir.parent_path() / "x-0.0.0a"));
      // A bell leaves nothing on the screen, so it can be found in the raw output alone.
      EXPECT_TRUE(session.Wait_For_Raw_Text("\a")) << session.Raw_Output();
      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   // The refused project left no row behind, and "demo" is saved with no elapsed time.
   EXPECT_EQ(Read_File(dir / "Projects.lst"), "demo-1.0.0a  0.00000000000000000E+00\n");
}

}  // namespace
