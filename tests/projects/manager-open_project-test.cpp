// Opening a project from the projects view, and moving one into "Archives".

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "kest/kest-versions.hpp"
#include "projects/manager-fixture.hpp"
#include "workbench/zem-rovane-command_status.hpp"

namespace {

using namespace Manager_Tests;
using Runtime::Calendar::Clock;
using Zem::Logs::Log_Enum;

// The local date and the seconds since its midnight, now.
Kest::Versions::Date_Type Local_Date_Now() {
   // One reading of the clock supplies both the date and the seconds, so the two parts cannot come
   // from different sides of midnight.
   const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
   std::tm local{};
   ::localtime_r(&now, &local);
   // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. The clock time becomes
   // seconds since midnight: 01:02:03 gives 3600 + 120 + 3 = 3723.
   return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
           std::chrono::seconds(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec)};
}

// Gives the listed projects "tools" and "gear" real directories, because opening a project needs
// its Project.lst on disk and archiving moves the directory itself. Tests change the lists in
// bench before Start_On and then send one key to the woken manager.
class Open_Project_Test : public Manager_Test {
 protected:
   Open_Project_Test() {
      Project_Fixture::Make_Project(dir.Path(), "tools", "1.0.0a", "", "(C) Ann");
      Project_Fixture::Make_Project(dir.Path(), "gear", "1.0.0a", "Unit_A\nUnit_B\n");
      // Without this source file the opened "gear" would have no unit for the source check to
      // find. The nesting matters too: the test expects the unit's path to end in exactly these
      // directories.
      fs::create_directories(dir / "gear-1.0.0a" / "gear" / "gear" / "src");
      Test_Support::Write_File(dir / "gear-1.0.0a" / "gear" / "gear" / "src" / "gear.adb", "");
   }
   // Woken, with the cursor on the project at that line of the list.
   Manager_Process& Start_On(int line) {
      auto& task = Start();
      task.Wake_Up(0);
      for (int i = 1; i < line; ++i) task.Line_Down();
      return task;
   }
   // Returns a copy taken under Logs_Lock, so the caller compares a settled record and holds no
   // lock while its expectations run.
   Zem::Logs::Timer_Record Project_Timer() {
      std::lock_guard lock(bench.app.Logs_Lock);
      return bench.app.Times[Zem::Logs::Pos(Log_Enum::PROJECT)];
   }
   static std::string Field(const Zem::Rovane::Form_Field_Record& field) {
      return Zem::Rovane::Field_Text(field);
   }
};

// The clock is read on both sides of the key, and every time the opening stores must lie between
// the two readings. That checks "now" without a fixed tolerance.
TEST_F(Open_Project_Test, Enter_Opens_The_Details_With_Its_Sources_From_Now) {
   // Copies the list's handle and not the project, so the component and author set through it are
   // the ones the manager shows, and Current_Project can be compared with it directly.
   const auto gear = *std::next(bench.app.Projects.Projects.begin());
   Zem::Project::Add_Component(*gear, "Unit_A");
   gear->Author_Line = "(C) Ann";
   auto& task = Start_On(2);
   // Drops what the wake-up and the cursor move wrote, so the screen and bell checks below concern
   // Enter alone.
   sink.Clear();
   const auto first = Local_Date_Now();
   const auto before = Clock::now();
   task.Handle_Key(Enter);
   const auto after = Clock::now();
   const auto last = Local_Date_Now();

   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECT_DETAILS);
   EXPECT_EQ(Vars().Selection.Current_Project, gear);
   EXPECT_GE(gear->Start_Time, before);
   EXPECT_LE(gear->Start_Time, after);
   const auto timer = Project_Timer();
   EXPECT_GE(timer.Start, before);
   EXPECT_LE(timer.Start, after);

   // The details form holds the project, on the details windows.
   const auto& form = Vars().Details_Form;
   // The cursor starts in field 5, which sits on the command window, while fields 2 to 4 hold the
   // name, version and author of the project.
   EXPECT_EQ(form.Current_Field, 5);
   EXPECT_EQ(Field(form.Fields[2]), "gear");
   EXPECT_EQ(Field(form.Fields[3]), "1.0.0a");
   EXPECT_EQ(Field(form.Fields[4]), "(C) Ann");
   EXPECT_EQ(form.Fields[2].Field_Window.Metrics, Vars().Windows.Details_Name_Window.Metrics);
   EXPECT_EQ(form.Fields[5].Field_Window.Metrics, Vars().Windows.Command_Window.Metrics);

   // The sources of "gear-1.0.0a" are the ones a version update looks at.
   const auto& sources = Vars().Akeste_Context->Context_Project;
   // An assertion rather than an expectation, since the lines after it dereference the pointer.
   ASSERT_TRUE(sources);
   EXPECT_TRUE(sources->With_Ada());
   // Compares addresses: the project must belong to this very Akeste instance, and an equal one
   // elsewhere would not do.
   EXPECT_EQ(&sources->Owner(), &akeste.Akeste_Projects());
   ASSERT_TRUE(sources->Main_Name);
   EXPECT_EQ(*sources->Main_Name, "gear");
   // Units are numbered from 1, so Last() is also their count. It is asserted before unit 1 is
   // read.
   ASSERT_EQ(sources->Units.Last(), 1);
   // Only the end of the path is compared, because the front is the test's own directory, which
   // the expected text does not know.
   EXPECT_TRUE(sources->Units.Units(1).Path.Text().ends_with("gear-1.0.0a/gear/gear/src/gear.adb"))
       << sources->Units.Units(1).Path.Text();

   // Changes count from the moment of opening, stored in the working
   // directory as the Kest library keeps it.
   EXPECT_EQ(fs::file_size(dir / "kest.versions.start_date"), 20u);
   // Loads the date from the file again, so the comparison concerns what was stored on disk.
   Kest::Versions::Read_Start_Date();
   const auto stored = Kest::Versions::Start_Date().Value();
   // Seconds restart at midnight: with first at 86399 and last at 0 no stored value could lie
   // between them. The comparison is therefore left out when the day changed during the test.
   if (first.Day == last.Day) {
      EXPECT_EQ(stored.Year, first.Year);
      EXPECT_EQ(stored.Month, first.Month);
      EXPECT_EQ(stored.Day, first.Day);
      EXPECT_GE(stored.Seconds, first.Seconds);
      // last.Seconds is cut to whole seconds while the stored value may carry a fraction. With
      // last at 3723, a stored 3723.4 is still right, so the bound is anything below 3724.
      EXPECT_LT(stored.Seconds, last.Seconds + std::chrono::seconds(1));
   }

   const auto& grid = Grid();
   EXPECT_TRUE(Has(grid.Row(5), "Name      : gear")) << grid.Row(5);
   EXPECT_TRUE(Has(grid.Row(8), " 1 - Unit_A")) << grid.Row(8);
   EXPECT_TRUE(Has(grid.Row(60), "Version   : 1.0.0a")) << grid.Row(60);
   EXPECT_TRUE(Has(grid.Row(63), "Author    : (C) Ann")) << grid.Row(63);
   EXPECT_TRUE(Has(grid.Row(66), "Command   : ")) << grid.Row(66);
   EXPECT_EQ(Bells(), 0);
}

// Tab opens the same project as Enter would, with the same start time, timer, sources and stored
// date, but goes to the console and leaves the details form blank.
TEST_F(Open_Project_Test, Tab_Opens_The_Console_With_An_Empty_Form) {
   auto& task = Start_On(1);
   sink.Clear();
   const auto before = Clock::now();
   task.Handle_Key(Tab);
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECT_CONSOLE);
   ASSERT_TRUE(Vars().Selection.Current_Project);
   EXPECT_EQ(Vars().Selection.Current_Project->Name, "tools");
   EXPECT_GE(Vars().Selection.Current_Project->Start_Time, before);
   EXPECT_GE(Project_Timer().Start, before);
   EXPECT_EQ(Vars().Selected_Component, 0);
   EXPECT_EQ(Vars().Details_Form.Current_Field, 1);
   // Fields are numbered from 1. A length of 0 in all five shows that the project's name, version
   // and author were not filled in, and the cursor waits in field 1.
   for (int field = 1; field <= 5; ++field) {
      EXPECT_EQ(Vars().Details_Form.Fields[field].Field_Length, 0);
   }
   ASSERT_TRUE(Vars().Akeste_Context->Context_Project);
   EXPECT_EQ(*Vars().Akeste_Context->Context_Project->Main_Name, "tools");
   EXPECT_EQ(fs::file_size(dir / "kest.versions.start_date"), 20u);
   // The console: components, the output window's frame, the command line.
   const auto& grid = Grid();
   EXPECT_TRUE(Has(grid.Row(66), "Command   : ")) << grid.Row(66);
   // Row 5 is where the details view draws the name box, so its absence tells the console from the
   // details.
   EXPECT_FALSE(Has(grid.Row(5), "Name      : ")) << grid.Row(5);
   EXPECT_EQ(Bells(), 0);
}

// A refused opening rings once and leaves no trace: the view, the sources, the form, the start
// time, the timer and the stored date all stay as they were before the key.
TEST_F(Open_Project_Test, A_Project_Without_Its_List_File_Is_Not_Opened) {
   struct Case {
      const char* What;
      std::function<void(const fs::path&)> Prepare;
   } cases[] = {
       {"no directory", [](const fs::path& d) { fs::remove_all(d / "tools-1.0.0a"); }},
       {"no Project.lst",
        [](const fs::path& d) { fs::remove(d / "tools-1.0.0a" / "Project.lst"); }},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      c.Prepare(dir.Path());
      for (char16_t key : {Enter, Tab}) {
         auto& task = Start_On(1);
         sink.Clear();
         task.Handle_Key(key);
         EXPECT_EQ(Bells(), 1);
         EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
         EXPECT_FALSE(Vars().Akeste_Context->Context_Project);
         EXPECT_EQ(Vars().Details_Form.Current_Field, 0);
         // Time_Origin is the start time of a project that was never opened, so the refusal has to
         // come before the start time is set.
         EXPECT_EQ(Vars().Selection.Current_Project->Start_Time, Zem::Project::Time_Origin);
         EXPECT_FALSE(fs::exists(dir / "kest.versions.start_date"));
         // Compared with a default-made record, which shows that the timer was not started at all.
         EXPECT_EQ(Project_Timer().Start, Zem::Logs::Timer_Record{}.Start);
         // Ends this manager so that the next key meets one freshly started, with no state left
         // from the round before.
         manager.reset();
      }
   }
}

// ------------------------------------------------------------ archiving

class Archive_Test : public Open_Project_Test {
 protected:
   // The lists as the manager holds them: the names in order.
   static std::string Names(const Zem::Projects_Manager::Projects_List_Record& list) {
      std::string names;
      for (const auto& project : list.Projects) {
         // The parentheses keep the number in both branches, for without them it would be added to
         // the real name only. A nameless entry prints as "(new)", and the starting list reads
         // "tools:1 gear:2 (new):0 " with a space after each entry.
         names += (project->Name.empty() ? "(new)" : project->Name) + ':' +
                  std::to_string(project->Number) + ' ';
      }
      return names;
   }
};

TEST_F(Archive_Test, Backspace_Moves_The_Project_Under_The_Cursor) {
   // A reference to the list's own element, so it may be used only until the key takes that
   // element out of the list.
   auto& gear = *std::next(bench.app.Projects.Projects.begin());
   // One day is 86400 seconds, which the saved archives list must show as 8.64000000000000000E+04.
   gear->Days = 1;
   // The three texts are joined before the move and again after it, so one comparison shows that
   // the files arrived unchanged.
   const std::string files = Read_File(dir / "gear-1.0.0a" / "Project.lst") +
                             Read_File(dir / "gear-1.0.0a" / "Copyright") +
                             Read_File(dir / "gear-1.0.0a" / "Versions.lst");
   auto& task = Start_On(2);
   // A value the move does not produce: the 0 expected later must have been written by this key
   // and cannot be left over from earlier.
   Zem::Rovane::Command_Status = 99;
   sink.Clear();
   task.Handle_Key(Backspace);

   EXPECT_EQ(Zem::Rovane::Command_Status, 0);
   EXPECT_FALSE(fs::exists(dir / "gear-1.0.0a"));
   const auto moved = dir / "Archives" / "gear-1.0.0a";
   EXPECT_EQ(Read_File(moved / "Project.lst") + Read_File(moved / "Copyright") +
                 Read_File(moved / "Versions.lst"),
             files);
   EXPECT_TRUE(fs::exists(moved / "gear" / "gear" / "src" / "gear.adb"));
   EXPECT_TRUE(fs::is_directory(dir / "tools-1.0.0a"));

   // The archive gets a new number from the archives' own count, 2 + 1 = 3, and does not keep its
   // project number 2.
   EXPECT_EQ(Names(bench.app.Archives), "old:1 older:2 gear:3 ");
   EXPECT_EQ(bench.app.Archives.Count, 3);
   EXPECT_EQ(Names(bench.app.Projects), "tools:1 (new):0 ");
   EXPECT_EQ(bench.app.Projects.Count, 2);  // numbers are never given twice
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"),
             "old-0.9.0a  8.82000000000000000E+04\n"
             "older-0.1.0b  0.00000000000000000E+00\n"
             "gear-1.0.0a  8.64000000000000000E+04\n");
   // The new-project entry lives in memory only, so the saved list has a line for "tools" and none
   // for it.
   EXPECT_EQ(Read_File(dir / "Projects.lst"), "tools-1.0.0a  0.00000000000000000E+00\n");

   // The first project is selected, at the top of the page.
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
   // The cursor stood on the entry that left the list, so it must be set again, here to the first
   // entry.
   EXPECT_EQ(*Vars().Selection.Projects_Cursor, bench.app.Projects.Projects.begin());
   EXPECT_EQ(Vars().Selection.Selected_Number, 1);
   EXPECT_EQ(Vars().Selection.Current_Project->Name, "tools");
   EXPECT_EQ(Vars().List_Top, 0);
   EXPECT_EQ(Vars().List_Row, 0);
   EXPECT_TRUE(Has(Grid().Row(8), "Project Name : tools"));
   // Boxes are five rows apart, so row 13 is where the second project's name was drawn before the
   // move.
   EXPECT_FALSE(Has(Grid().Row(13), "Project Name : gear"));
   EXPECT_EQ(Bells(), 0);
}

// A directory named by two entries (as an update that did not step the
// version once listed it): moving it takes every entry naming it out of
// the list it leaves, so no entry is left naming a directory that is gone.
TEST_F(Archive_Test, A_Moved_Directory_Leaves_Every_Entry_Naming_It) {
   auto& projects = bench.app.Projects;
   // Inserted before the last element, because the new-project entry has to stay at the end. The
   // list becomes tools:1 gear:2 tools:3 (new):0.
   projects.Projects.insert(std::prev(projects.Projects.end()), Project(3, "tools"));
   projects.Count = 3;
   bench.app.Archives.Projects.push_back(Project(3, "old", "0.9.0a"));
   // The count follows the highest number in use, so the archived "tools" becomes 4 and does not
   // share 3 with the second "old".
   bench.app.Archives.Count = 3;
   auto& task = Start_On(1);
   task.Handle_Key(Backspace);
   EXPECT_TRUE(fs::is_directory(dir / "Archives" / "tools-1.0.0a"));
   EXPECT_EQ(Names(projects), "gear:2 (new):0 ");
   EXPECT_EQ(Read_File(dir / "Projects.lst"), "gear-1.0.0a  0.00000000000000000E+00\n");
   EXPECT_EQ(Names(bench.app.Archives), "old:1 older:2 old:3 tools:4 ");

   // Back from the archives: the first archive, named twice there.
   task.Move_End();
   task.Handle_Key(Tab);
   ASSERT_EQ(Vars().State, Manager_State_Enum::ARCHIVES_VIEW);
   task.Handle_Key(Tab);
   EXPECT_TRUE(fs::is_directory(dir / "old-0.9.0a"));
   // Entries 1 and 3 both named old-0.9.0a, so both are gone after the one move.
   EXPECT_EQ(Names(bench.app.Archives), "older:2 tools:4 ");
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"),
             "older-0.1.0b  0.00000000000000000E+00\n"
             "tools-1.0.0a  0.00000000000000000E+00\n");
   // The returned project goes to the front. Its number is 4 although only "gear" was left, since
   // the count stayed at 3 when both "tools" entries went.
   EXPECT_EQ(Names(projects), "old:4 gear:2 (new):0 ");
   EXPECT_EQ(Bells(), 0);
}

TEST_F(Archive_Test, The_Only_Project_Leaves_An_Empty_List_File) {
   // Takes out "gear", which leaves "tools" and the new-project entry.
   bench.app.Projects.Projects.erase(std::next(bench.app.Projects.Projects.begin()));
   bench.app.Archives.Projects.clear();
   auto& task = Start_On(1);
   task.Handle_Key(Backspace);
   EXPECT_TRUE(fs::is_directory(dir / "Archives" / "tools-1.0.0a"));
   EXPECT_EQ(Read_File(dir / "Projects.lst"), "");
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"),
             "tools-1.0.0a  0.00000000000000000E+00\n");
   EXPECT_EQ(Names(bench.app.Projects), "(new):0 ");
   // Number 0 belongs to the new-project entry, which is now first in the list and so becomes the
   // selection.
   EXPECT_EQ(Vars().Selection.Selected_Number, 0);
   EXPECT_EQ(Vars().Selection.Current_Project, bench.app.Projects.Projects.front());
}

// "Archives" on another file system, where no rename reaches: the
// directory is moved by mv, and moved back the same way.
TEST_F(Archive_Test, A_Project_Moves_To_And_From_Another_File_System) {
   // A writable array and not a pointer to a literal, because mkdtemp puts the directory's real
   // name over the X characters in place.
   char name[] = "/dev/shm/archives-XXXXXX";
   struct stat here {
   }, there{};
   // The order matters: the directory must exist before stat can read its device. Equal device
   // numbers mean one file system, where a plain rename would succeed and the test would show
   // nothing.
   if (::mkdtemp(name) == nullptr || ::stat(dir.Path().c_str(), &here) != 0 ||
       ::stat(name, &there) != 0 || here.st_dev == there.st_dev) {
      if (name[std::string_view(name).size() - 1] != 'X') fs::remove_all(name);
      GTEST_SKIP() << "no second file system at /dev/shm";
   }
   // Its destructor removes the directory however the test ends, also when a failed assertion
   // returns early.
   struct Removed {
      fs::path Path;
      ~Removed() { fs::remove_all(Path); }
   } elsewhere{name};
   fs::copy(dir / "Archives", elsewhere.Path, fs::copy_options::recursive);
   fs::remove_all(dir / "Archives");
   // The manager goes on using "Archives" under the test directory, and the link leads it to the
   // other device.
   fs::create_directory_symlink(elsewhere.Path, dir / "Archives");

   auto& task = Start_On(2);
   Zem::Rovane::Command_Status = 99;
   task.Handle_Key(Backspace);
   EXPECT_EQ(Zem::Rovane::Command_Status, 0);
   EXPECT_FALSE(fs::exists(dir / "gear-1.0.0a"));
   EXPECT_TRUE(fs::exists(elsewhere.Path / "gear-1.0.0a" / "gear" / "gear" / "src" / "gear.adb"));
   EXPECT_EQ(Names(bench.app.Archives), "old:1 older:2 gear:3 ");
   // The first entry's directory name has ten characters and two spaces follow it, which makes the
   // twelve compared here.
   EXPECT_EQ(Read_File(elsewhere.Path / "Projects.lst").substr(0, 12), "old-0.9.0a  ");

   // Back: Tab on the first archive of the archives view.
   task.Move_End();
   task.Handle_Key(Tab);
   ASSERT_EQ(Vars().State, Manager_State_Enum::ARCHIVES_VIEW);
   task.Handle_Key(Tab);
   EXPECT_TRUE(fs::exists(dir / "old-0.9.0a" / "Project.lst"));
   EXPECT_FALSE(fs::exists(elsewhere.Path / "old-0.9.0a"));
   EXPECT_EQ(Bells(), 0);
}

// A failed move sets the status to 1, rings once and leaves the lists, the archive count and the
// selection as they were.
TEST_F(Archive_Test, A_Move_That_Fails_Rings_And_Changes_Neither_List) {
   struct Case {
      const char* What;
      std::function<void(const fs::path&)> Prepare;
   } cases[] = {
       {"its directory is missing", [](const fs::path& d) { fs::remove_all(d / "gear-1.0.0a"); }},
       {"the archives hold its name",
        [](const fs::path& d) { fs::create_directories(d / "Archives" / "gear-1.0.0a"); }},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      c.Prepare(dir.Path());
      auto& task = Start_On(2);
      sink.Clear();
      task.Handle_Key(Backspace);
      EXPECT_EQ(Bells(), 1);
      EXPECT_EQ(Zem::Rovane::Command_Status, 1);
      EXPECT_EQ(Names(bench.app.Projects), "tools:1 gear:2 (new):0 ");
      EXPECT_EQ(Names(bench.app.Archives), "old:1 older:2 ");
      EXPECT_EQ(bench.app.Archives.Count, 2);
      // Neither list file exists when the test begins, so finding none afterwards shows that
      // nothing was saved.
      EXPECT_FALSE(fs::exists(dir / "Projects.lst"));
      EXPECT_FALSE(fs::exists(dir / "Archives" / "Projects.lst"));
      EXPECT_EQ(Vars().Selection.Selected_Number, 2);
      manager.reset();
   }
}

// These refusals are silent, unlike a move that was tried and failed: no bell, no saved list and
// no directory moved. The archives are full at a count of 4096, and 4097 shows that a count beyond
// the limit is refused too.
TEST_F(Archive_Test, Nothing_Moves_When_It_Must_Not) {
   struct Case {
      const char* What;
      int Line;
      std::function<void(Zem::Projects_Manager::Projects_List_Record&,
                         Zem::Projects_Manager::Projects_List_Record&)>
          Prepare;
   } cases[] = {
       {"4096 archives", 1, [](auto&, auto& archives) { archives.Count = 4096; }},
       {"4097 archives", 1, [](auto&, auto& archives) { archives.Count = 4097; }},
       {"the new-project entry", 3, [](auto&, auto&) {}},
       {"a project without a name", 1,
        [](auto& projects, auto&) { projects.Projects.front()->Name.clear(); }},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      // The lists outlive each manager, so the count and the name that an earlier case changed are
      // put back before the next one is prepared.
      bench.app.Archives.Count = 2;
      bench.app.Projects.Projects.front()->Name = "tools";
      c.Prepare(bench.app.Projects, bench.app.Archives);
      auto& task = Start_On(c.Line);
      // Taken after Prepare, since the last case clears a name and the list then reads "(new):1
      // gear:2 (new):0 ".
      const std::string projects = Names(bench.app.Projects);
      sink.Clear();
      task.Handle_Key(Backspace);
      EXPECT_EQ(Names(bench.app.Projects), projects);
      // Names walks the entries and does not look at Count, so the text is the same in the cases
      // that raise the count.
      EXPECT_EQ(Names(bench.app.Archives), "old:1 older:2 ");
      EXPECT_TRUE(fs::is_directory(dir / "tools-1.0.0a"));
      EXPECT_FALSE(fs::exists(dir / "Projects.lst"));
      EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
      EXPECT_EQ(Bells(), 0);
      manager.reset();
   }
}

}  // namespace
