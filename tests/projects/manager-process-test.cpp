/*
 * Drives a Manager_Process through start, wake-ups, cursor moves and keys, and checks its state,
 * both project lists, the files on disk and what it draws. A started manager is dormant: keys wait
 * until Wake_Up, which draws the projects view. From there Enter or Tab opens what the cursor
 * stands on, and on the last entry, which stands for a new project, they lead to the new-project
 * form and to the archives. Drawing collects in sink, so a test clears it before a request to see
 * that request's output alone. The lists belong to bench and outlive a manager, so changes to them
 * carry over when a test starts another.
 */
#include "projects/manager-process.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "kest/kest-keste.hpp"
#include "projects/manager-fixture.hpp"
#include "support/hostile-texts.hpp"
#include "workbench/zem-rovane-command_status.hpp"

namespace {

using namespace Manager_Tests;

TEST_F(Manager_Test, Start_Reads_The_Language_And_The_User_And_Finds_Make) {
   struct Case {
      // No value means that LANG is unset, which is treated like an unknown language: EN is chosen
      // and a complaint written. "C" followed by a space is accepted, while a bare "C" is not.
      std::optional<std::string> Lang;
      Zem::Rovane::Language_Enum Language;
      bool Complains;
   } cases[] = {
       {"fr_FR.UTF-8", Zem::Rovane::Language_Enum::FR, false},
       {"C ", Zem::Rovane::Language_Enum::C, false},
       {"C", Zem::Rovane::Language_Enum::EN, true},
       {"C.UTF-8", Zem::Rovane::Language_Enum::EN, true},
       {std::nullopt, Zem::Rovane::Language_Enum::EN, true},
   };
   fs::create_directories(dir / "bin");
   Test_Support::Write_File(dir / "bin" / "make", "#!/bin/sh\n");
   // The file must be executable, or a search of PATH for a program would pass over it.
   fs::permissions(dir / "bin" / "make", fs::perms::owner_all);
   // PATH holds this one directory, so a make installed on the machine cannot be found in its
   // place.
   Environment_Set path("PATH", (dir / "bin").string());
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Lang.value_or("(unset)"));
      Environment_Set lang_now("LANG", c.Lang);
      sink.Clear();
      Start();
      EXPECT_EQ(Vars().Greeting_Language, c.Language);
      EXPECT_EQ(sink.Text(), c.Complains ? "Uncknow language ; \n" : "");
      EXPECT_EQ(Vars().User_Name, "ann");
      // The expected path is made canonical because the temporary directory may itself be reached
      // through a link.
      EXPECT_EQ(Vars().Make_Program, fs::canonical(dir / "bin" / "make").string());
      EXPECT_EQ(Vars().Make_Arguments, Runtime::Argument_List{"all"});
      EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
      EXPECT_EQ(Vars().Output_Text.Max(), 65'536);
      manager.reset();
   }
   Environment_Set no_user("USER", std::nullopt);
   // "Archives" exists but holds no make. The manager still starts, and the missing program shows
   // as an empty optional, whereas a missing user gives an empty name.
   Environment_Set no_make("PATH", (dir / "Archives").string());
   Start();
   EXPECT_EQ(Vars().User_Name, "");
   EXPECT_EQ(Vars().Make_Program, std::nullopt);
}

TEST_F(Manager_Test, Start_Makes_Both_Kest_Contexts_Of_The_Workbench_Layers) {
   Kest::Projects::Instance kest_projects(Kest::Parameters::Projects_Parameters_Type{});
   Kest::Keste::Instance akeste(Kest::Parameters::Keste_Parameters_Type{});
   // Both pointers are set before Start, because the contexts are made there and take their owners
   // from them.
   bench.app.Kest_Projects = &kest_projects;
   bench.app.Akeste_Projects = &akeste.Akeste_Projects();
   Start();
   ASSERT_TRUE(Vars().Kest_Context);
   ASSERT_TRUE(Vars().Akeste_Context);
   // Addresses are compared, so each context must belong to the instance of its own layer and not
   // to an equal one.
   EXPECT_EQ(&Vars().Kest_Context->Owner(), &kest_projects);
   EXPECT_EQ(&Vars().Akeste_Context->Owner(), &akeste.Akeste_Projects());
   EXPECT_EQ(Vars().Kest_Context->Parameters, kest_projects.Parameters());
   // A fresh context has no project yet. Opening a project from the list is what fills in the
   // Akeste one.
   EXPECT_FALSE(Vars().Kest_Context->Context_Project);
   EXPECT_FALSE(Vars().Akeste_Context->Context_Project);
}

TEST_F(Manager_Test, A_Key_Sent_While_Dormant_Waits_For_The_Next_Wake_Up) {
   bench.app.Projects.Projects.pop_front();
   bench.app.Projects.Projects.pop_front();  // only the new-project entry is left
   auto& task = Start();
   // Handle_Key does not return before the key is served, and this key is served only after the
   // wake-up. Sent from the test's own thread it would block the very call that has to wake the
   // manager.
   auto key = std::async(std::launch::async, [&] { task.Handle_Key(Enter); });
   // Waits until the key is queued. Without this the checks below could pass merely because the
   // other thread had not sent it yet.
   Wait_Pending(task, 1);
   EXPECT_EQ(sink.Text(), "");
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
   task.Wake_Up(0);
   // Returns once the key has been served, so the state read next is the one it left.
   key.get();
   EXPECT_EQ(Vars().State, Manager_State_Enum::NEW_PROJECT_FORM);
   // The wake-up drew the projects view, and the key the form over it.
   const std::string out = sink.Text();
   EXPECT_LT(out.find("-- Hello "), out.find("Abstract  : "));
}

TEST_F(Manager_Test, A_Wake_Up_From_Dormant_Draws_The_Projects_View_And_An_Active_One_Only_Places) {
   auto& task = Start();
   task.Wake_Up(0);
   const auto& grid = Grid();
   EXPECT_TRUE(Has(grid.Row(3), "-- Hello ann !  --")) << grid.Row(3);
   EXPECT_TRUE(Has(grid.Row(2), "Project name  : tools")) << grid.Row(2);
   EXPECT_TRUE(Has(grid.Row(3), "Elapsed       :  0 hours"));
   EXPECT_TRUE(Has(grid.Row(8), "Project Name : tools"));
   EXPECT_TRUE(Has(grid.Row(13), "Project Name : gear"));
   EXPECT_TRUE(Has(grid.Row(19), "Version      : 0.0.0a"));
   EXPECT_TRUE(grid.At(7, 2).Bold);  // the selected box: the first
   EXPECT_FALSE(grid.At(12, 2).Bold);
   EXPECT_EQ(Vars().Selection.Selected_Number, 1);
   ASSERT_TRUE(Vars().Selection.Archives_Cursor);
   EXPECT_EQ(Vars().Selection.Selected_Archive, 1);

   sink.Clear();
   // The manager is already active, so this wake-up moves its windows and writes nothing. What is
   // on the screen stays until the next request draws.
   task.Wake_Up(120);
   EXPECT_EQ(sink.Text(), "");
   // The argument is an offset in columns: 120 puts the list window at column 121, and the text
   // inside the boxes begins two columns further, at 123.
   EXPECT_EQ(Vars().Windows.List_Window.Metrics.Column, 121);
   task.Line_Down();  // the next drawing is at the new column
   EXPECT_TRUE(Has(Grid().Text(13, 123, 40), "Project Name : gear"));
}

TEST_F(Manager_Test, Lines_Move_The_Bold_Box_And_The_Header_Name) {
   auto& task = Start();
   task.Wake_Up(0);
   struct Step {
      const char* What;
      // A pointer to the member function, so that the table can name the request each step makes.
      // The steps share one manager, and each starts where the one before it ended.
      void (Manager_Process::*Request)();
      int Selected;
      const char* Header;
   } steps[] = {
       {"down", &Manager_Process::Line_Down, 2, "Project name  : gear"},
       {"down to the trailing entry", &Manager_Process::Line_Down, 0, "Project name  : "},
       {"down at the end stays", &Manager_Process::Line_Down, 0, "Project name  : "},
       {"up", &Manager_Process::Line_Up, 2, "Project name  : gear"},
       {"home", &Manager_Process::Move_Home, 1, "Project name  : tools"},
       {"up at the start stays", &Manager_Process::Line_Up, 1, "Project name  : tools"},
       {"end", &Manager_Process::Move_End, 0, "Project name  : "},
   };
   for (const auto& step : steps) {
      SCOPED_TRACE(step.What);
      // Each step is judged by its own drawing. The two steps that stay in place must therefore
      // draw the list again as well.
      sink.Clear();
      (task.*step.Request)();
      EXPECT_EQ(Vars().Selection.Selected_Number, step.Selected);
      const auto& grid = Grid();
      EXPECT_EQ(grid.Text(2, 21, 30).substr(0, std::string(step.Header).size()), step.Header);
      const int bold_line = 7 + 5 * (step.Selected == 0 ? 2 : step.Selected - 1);
      EXPECT_TRUE(grid.At(bold_line, 2).Bold);
   }
   EXPECT_EQ(Vars().List_Top, 0);
   // Rows count from 0, so the third box is row 2, and with three entries the page never had to
   // scroll.
   EXPECT_EQ(Vars().List_Row, 2);
}

TEST_F(Manager_Test, Tab_On_The_New_Project_Entry_Lists_The_Archives_With_Their_Hours) {
   auto& task = Start_On_New_Entry();
   task.Move_End();
   sink.Clear();
   task.Handle_Key(Tab);
   EXPECT_EQ(Vars().State, Manager_State_Enum::ARCHIVES_VIEW);
   const auto& grid = Grid();
   EXPECT_TRUE(Has(grid.Row(8), "Project Name : old"));
   // The archive has 88200 seconds, which is 24.5 hours, and the view shows whole hours only.
   EXPECT_TRUE(Has(grid.Row(10), "Elapsed      :  24 hours"));
   EXPECT_TRUE(Has(grid.Row(13), "Project Name : older"));
   EXPECT_TRUE(grid.At(7, 2).Bold);
   task.Line_Down();
   EXPECT_EQ(Vars().Selection.Selected_Archive, 2);
   EXPECT_TRUE(Grid().At(12, 2).Bold);
   // Any other key draws the list again; Ctrl-R and Backspace go back.
   for (char16_t key : {u'x', Ctrl_R}) task.Handle_Key(key);
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
   // The projects cursor still stands on the new-project entry after the return, so Tab opens the
   // archives again.
   task.Handle_Key(Tab);
   EXPECT_EQ(Vars().Selection.Selected_Archive, 1);  // the cursor starts again at the first
   task.Handle_Key(Backspace);
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
}

TEST_F(Manager_Test, Tab_In_The_Archives_Moves_The_Archive_Back_As_The_First_Project) {
   auto& task = Start_In_Archives();
   task.Line_Down();
   task.Line_Up();  // "old" again, the archive drawn bold
   sink.Clear();
   {
      // Sets the running timer back by ten seconds, which gives the log a known minimum without a
      // wait. The block ends before the key is sent, so the lock is not held while the manager
      // serves it.
      std::lock_guard lock(bench.app.Logs_Lock);
      auto& timer = bench.app.Times[Zem::Logs::Pos(Zem::Logs::Log_Enum::PROJECT)];
      timer.Start = Runtime::Calendar::Clock::now() - std::chrono::seconds(10);
   }
   Zem::Rovane::Command_Status = 99;
   task.Handle_Key(Tab);

   EXPECT_TRUE(Has(sink.Text(), "Arch_Num :  1\n"));
   EXPECT_EQ(Zem::Rovane::Command_Status, 0);
   EXPECT_TRUE(fs::is_directory(dir / "old-0.9.0a"));
   EXPECT_FALSE(fs::exists(dir / "Archives" / "old-0.9.0a"));
   EXPECT_EQ(Read_File(dir / "old-0.9.0a" / "Project.lst"), "old\nold\nUnit_A\n");
   const auto& projects = bench.app.Projects;
   // Three entries and the returned one, with the new-project entry counted. Asserted because the
   // front element is read next.
   ASSERT_EQ(projects.Projects.size(), 4u);
   EXPECT_EQ(projects.Projects.front()->Name, "old");
   // The project gets the next number of the list it enters, 2 + 1 = 3, although it stands first
   // there.
   EXPECT_EQ(projects.Projects.front()->Number, 3);
   EXPECT_EQ(projects.Count, 3);
   // The returned project keeps its elapsed time and is saved first, in the order of the list in
   // memory.
   EXPECT_EQ(Read_File(dir / "Projects.lst"),
             "old-0.9.0a  8.82000000000000000E+04\n"
             "tools-1.0.0a  0.00000000000000000E+00\n"
             "gear-1.0.0a  0.00000000000000000E+00\n");
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"),
             "older-0.1.0b  0.00000000000000000E+00\n");
   // Back in the projects view with the moved project selected at the top.
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
   EXPECT_EQ(Vars().Selection.Selected_Number, 3);
   EXPECT_EQ(Vars().Selection.Current_Project, projects.Projects.front());
   EXPECT_EQ(*Vars().Selection.Projects_Cursor, projects.Projects.begin());
   EXPECT_EQ(Vars().List_Top, 0);
   EXPECT_EQ(Vars().List_Row, 0);
   // "older" keeps its number 2 when it becomes the first archive, since entries are not numbered
   // again after a removal.
   EXPECT_EQ(Vars().Selection.Selected_Archive, 2);
   EXPECT_TRUE(Has(Grid().Row(8), "Project Name : old"));
   {
      std::lock_guard lock(bench.app.Logs_Lock);
      // Leaving for another project closes the running time into the PROJECT log, so at least the
      // ten seconds set above must be there.
      EXPECT_GE(bench.app.Logs[Zem::Logs::Pos(Zem::Logs::Log_Enum::PROJECT)].Seconds, 10.0);
   }
}

TEST_F(Manager_Test, An_Archive_That_Cannot_Move_Stays_With_A_Bell) {
   struct Case {
      const char* What;
      std::function<void(const fs::path&)> Prepare;
   } cases[] = {
       {"its directory is missing",
        [](const fs::path& d) { fs::remove_all(d / "Archives" / "old-0.9.0a"); }},
       {"its name is taken", [](const fs::path& d) { fs::create_directories(d / "old-0.9.0a"); }},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      // Clears the name that a case may have taken, so each round begins with only its own
      // obstacle.
      fs::remove_all(dir / "old-0.9.0a");
      c.Prepare(dir.Path());
      auto& task = Start_In_Archives();
      sink.Clear();
      task.Handle_Key(Tab);
      EXPECT_EQ(Bells(), 1);
      EXPECT_EQ(Zem::Rovane::Command_Status, 1);
      EXPECT_EQ(bench.app.Projects.Projects.size(), 3u);
      EXPECT_EQ(bench.app.Archives.Projects.size(), 2u);
      EXPECT_FALSE(fs::exists(dir / "Projects.lst"));
      // The view goes back to the projects even though the move failed, with the first project
      // selected as before.
      EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
      EXPECT_EQ(Vars().Selection.Selected_Number, 1);
      manager.reset();
      // Puts the archive's directory back on disk for the next round, since the first case removes
      // it.
      Project_Fixture::Make_Project(dir / "Archives", "old", "0.9.0a", "Unit_A\n");
   }
}

TEST_F(Manager_Test, No_Shell_Reads_An_Archived_Name) {
   auto& archives = bench.app.Archives;
   archives.Projects.front() = Project(1, "a;touch pwned", "1.0.0a");
   // The directory has to carry the entry's name and version, here "a;touch pwned-1.0.0a", for the
   // move to find it.
   Project_Fixture::Make_Project(dir / "Archives", "a;touch pwned", "1.0.0a");
   auto& task = Start_In_Archives();
   task.Handle_Key(Tab);
   // The semicolon and the space are part of one path, so the directory must arrive under its
   // whole name.
   EXPECT_TRUE(fs::is_directory(dir / "a;touch pwned-1.0.0a"));
   EXPECT_FALSE(fs::exists(dir / "pwned"));
   EXPECT_FALSE(fs::exists(dir / "Archives" / "pwned"));
}

TEST_F(Manager_Test, A_Failure_Nobody_Handles_Rings_And_The_Manager_Serves_On) {
   fs::create_directories(dir / "Projects.lst");  // the save cannot replace a directory
   auto& task = Start_In_Archives();
   sink.Clear();
   task.Handle_Key(Tab);
   EXPECT_EQ(Bells(), 1);
   // The working directory belongs to the whole process, and relative file names are resolved from
   // it, so the failure must leave it as it was.
   EXPECT_EQ(fs::current_path(), dir.Path());
   task.Move_Home();
   // The lists in memory changed before the save failed, so the first project is now the returned
   // archive with number 3.
   EXPECT_EQ(Vars().Selection.Selected_Number, 3);
}

// Project and archive names come from the project lists: in the boxes and
// the header each is cut to its window, every frame stays whole and the
// manager serves on.
TEST_F(Manager_Test, Hostile_Project_Names_Are_Cut_To_Their_Windows_And_The_Manager_Serves_On) {
   for (const auto& hostile : Test_Support::Hostile_Texts()) {
      SCOPED_TRACE(hostile.Why);
      const std::string name = Runtime::Narrow(hostile.Text);
      auto& projects = bench.app.Projects.Projects;
      // Name and path are set together so that both hold the long or odd text. The next round
      // writes over them.
      projects.front()->Name = projects.front()->Project_Path = name;
      bench.app.Archives.Projects.front()->Name = name;
      // Takes the lines on which boxes begin and checks that each frame, 5 lines by 118 columns
      // from column 2, is unbroken, together with the header's. A bell would mean that a control
      // character of the name had reached the terminal.
      auto expect_frames = [&](std::initializer_list<int> box_lines) {
         const auto& grid = Grid();
         for (int line : box_lines) {
            EXPECT_TRUE(Test_Support::Frame_Is_Whole(grid, {line, 2, 5, 118}));
         }
         EXPECT_TRUE(Test_Support::Frame_Is_Whole(grid, Vars().Windows.Header_Window.Metrics));
         EXPECT_EQ(grid.Bells(), 0);
      };
      sink.Clear();
      auto& task = Start();
      task.Wake_Up(0);
      task.Line_Down();
      task.Line_Up();
      // Two projects and the new-project entry make three boxes, five lines apart. The archives
      // later show two.
      expect_frames({7, 12, 17});
      task.Move_End();
      task.Handle_Key(Tab);
      EXPECT_EQ(Vars().State, Manager_State_Enum::ARCHIVES_VIEW);
      expect_frames({7, 12});

      // The project's details: its name, author and components.
      projects.front()->Author_Line = name;
      projects.front()->Components.Change(1).Name = name;
      // Last is the number of components in use, so without it the entry just written would not be
      // listed.
      projects.front()->Last = 1;
      sink.Clear();
      Start_In(Manager_State_Enum::PROJECT_DETAILS);
      const auto& grid = Grid();
      const auto& windows = Vars().Windows;
      for (const auto* window : {&windows.Details_Name_Window, &windows.Details_Author_Window,
                                 &windows.Details_Components_Window, &windows.Command_Window}) {
         EXPECT_TRUE(Test_Support::Frame_Is_Whole(grid, window->Metrics));
      }
      const auto& components = windows.Details_Components_Window.Metrics;
      // The component's number stands before its name and must survive however the name is cut.
      EXPECT_EQ(grid.Text(components.Line + 1, components.Column + 1, 4), " 1 -");
      EXPECT_EQ(grid.Bells(), 0);
      // Empties the component list again, since the project is shared by the rounds.
      projects.front()->Last = 0;
   }
}

TEST_F(Manager_Test, Enter_On_The_New_Project_Entry_Opens_A_Fresh_Form) {
   auto& task = Start_On_New_Entry();
   sink.Clear();
   task.Handle_Key(Enter);
   EXPECT_EQ(Vars().State, Manager_State_Enum::NEW_PROJECT_FORM);
   ASSERT_TRUE(Vars().New_Project);
   EXPECT_EQ(Vars().New_Project->Max_Components(), 256);
   EXPECT_EQ(Vars().New_Project_Form.Current_Field, 1);
   const auto& grid = Grid();
   EXPECT_TRUE(Has(grid.Row(2), "Abstract  : "));
   EXPECT_TRUE(Has(grid.Row(5), "Name      : "));
   EXPECT_TRUE(Has(grid.Row(66), "Library   : "));
   // Paging an empty component list writes the byte 0 and moves nothing.
   sink.Clear();
   task.Page_Down();
   task.Page_Up();
   // Built from a count, because a literal would end at its first zero byte. The two bytes are one
   // for each page request.
   EXPECT_EQ(sink.Text(), std::string(2, '\0'));
   EXPECT_EQ(Vars().Text_First, 0);
}

TEST_F(Manager_Test, Keys_On_The_Projects_Other_Than_Tab_Enter_And_Backspace_Do_Nothing) {
   // With the directory on disk, a key that wrongly opened or archived "tools" would succeed and
   // be seen in the checks below.
   Project_Fixture::Make_Project(dir.Path(), "tools", "1.0.0a");
   auto& task = Start();
   task.Wake_Up(0);
   sink.Clear();
   for (char16_t key : {u'a', u'7', u' ', Ctrl_R, char16_t{20}}) task.Handle_Key(key);
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
   EXPECT_EQ(Vars().Selection.Selected_Number, 1);
   EXPECT_EQ(bench.app.Projects.Projects.size(), 3u);
   EXPECT_EQ(bench.app.Archives.Projects.size(), 2u);
   EXPECT_TRUE(fs::is_directory(dir / "tools-1.0.0a"));
   EXPECT_FALSE(fs::exists(dir / "kest.versions.start_date"));
   EXPECT_EQ(Bells(), 0);
}

class Small_Manager_Test : public Manager_Test {
 protected:
   // Sixteen lines by 240 columns, one line fewer than drawing needs.
   Small_Manager_Test() : Manager_Test(16, 240) {}
};

TEST_F(Small_Manager_Test, Nothing_Is_Drawn_Below_Seventeen_Lines) {
   // Opening is refused without the project's list file, so "gear" needs its directory for the
   // state to change.
   Project_Fixture::Make_Project(dir.Path(), "gear", "1.0.0a");
   auto& task = Start();
   task.Wake_Up(0);
   task.Line_Down();
   task.Handle_Key(Tab);
   EXPECT_EQ(sink.Text(), "");
   // Only the drawing is left out: the cursor still moves and Tab still opens the project under
   // it.
   EXPECT_EQ(Vars().Selection.Selected_Number, 2);
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECT_CONSOLE);
}

}  // namespace
