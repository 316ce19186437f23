/*
 * Presses keys in the project console and details views and checks what each key leaves behind:
 * the command line, the components and their list file, the timer, the runs asked of the runner
 * and the view itself. The base fixture prepares the projects on disk and in the bench. A round
 * then opens a view, which empties the sink, types into it, checks, and destroys the manager so
 * that the next round starts a new one. The bench and the files outlive the manager, so a round
 * that changes them has to put them back. Derived fixtures give the runner an action that stands
 * for a build, an editor or a directory copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kest/kest-results.hpp"
#include "projects/manager-fixture.hpp"
#include "runtime/calendar.hpp"
#include "runtime/wide-text.hpp"
#include "support/event-log.hpp"
#include "support/fake-modes.hpp"
#include "support/scripted-keys.hpp"
#include "workbench/zem-rovane-command_status.hpp"

namespace {

using namespace Manager_Tests;
using Projects_Test::Run_Record;
using Test_Support::Write_File;

// A control key's code is its letter's place in the alphabet, and U is the 21st.
constexpr char16_t Ctrl_U = 21;
constexpr auto CONSOLE = Manager_State_Enum::PROJECT_CONSOLE;
constexpr auto DETAILS = Manager_State_Enum::PROJECT_DETAILS;
constexpr auto PROJECTS = Manager_State_Enum::PROJECTS_VIEW;

// Names a view for SCOPED_TRACE. Whatever is not the console comes out as "details", so it fits
// only these two views.
const char* View_Name(Manager_State_Enum view) {
   return view == CONSOLE ? "console" : "details";
}

// The manager with the project tools 1.0.0a (components lib1 and lib2, in
// its record and in its directory's "Project.lst") open in one of its two
// views, the PROJECT timer running for an hour. "make" is found in the
// test's own bin directory.
class Project_Keys_Test : public Manager_Test {
 protected:
   // The base class is constructed first, so dir exists here. The files have to be in place before
   // a test opens a view.
   Project_Keys_Test() {
      fs::create_directories(dir / "bin");
      Write_File(dir / "bin" / "make", "#!/bin/sh\n");
      fs::permissions(dir / "bin" / "make", fs::perms::owner_all);
      Project_Fixture::Make_Project(dir.Path(), "tools", "1.0.0a", "lib1\nlib2\n", "(C) Ann");
      Project_Fixture::Make_Project(dir.Path(), "gear", "1.0.0a");
      Reset_Projects();
   }
   // The two projects and the trailing entry, tools opened an hour ago.
   void Reset_Projects() {
      // Builds fresh records instead of mending the old ones, so components added or removed and
      // time added by an earlier round are gone.
      auto tools = Project(1, "tools");
      Zem::Project::Add_Component(*tools, "lib1");
      Zem::Project::Add_Component(*tools, "lib2");
      tools->Author_Line = "(C) Ann";
      tools->Start_Time = now - std::chrono::hours(1);
      bench.app.Projects.Projects = {
          tools, Project(2, "gear"),
          std::make_shared<Project_Record>(Zem::Project::Default_Project)};
      // The list holds three elements but counts two: the trailing entry is not counted.
      bench.app.Projects.Count = 2;
      // Logs_Lock guards the timers and the logs. It is held to the end of the function, past the
      // assignment below.
      std::lock_guard lock(bench.app.Logs_Lock);
      bench.app.Times[Zem::Logs::Pos(Zem::Logs::Log_Enum::PROJECT)] =
          Zem::Logs::Start_Timer({}, now - std::chrono::hours(1));
   }
   // Destroys the manager while the members declared below still exist, so it ends with this
   // test's PATH in force.
   ~Project_Keys_Test() override { manager.reset(); }

   // Clears the sink after the start, so a test sees only what its own keys print. The reference
   // is good until manager.reset().
   Manager_Process& Open(Manager_State_Enum view) {
      auto& task = Start_In(view);
      sink.Clear();
      return task;
   }
   static void Type(Manager_Process& task, const std::u16string& text) {
      for (char32_t key : Test_Support::Keys_Of(text)) task.Handle_Key(key);
   }
   // The text is widened and ended with Enter, so the line is carried out and not just typed.
   static void Command(Manager_Process& task, const std::string& line) {
      Type(task, Runtime::Widen(line) + Enter);
   }
   // Command_Line keeps its full width, padded with blanks. Only its first Command_Length
   // characters were typed.
   std::u16string Line() {
      return Vars().Command_Line.substr(0, static_cast<std::size_t>(Vars().Command_Length));
   }
   // The first element is tools once Reset_Projects has run. An update may put another record in
   // its place.
   const Project_Record& Tools() { return *bench.app.Projects.Projects.front(); }
   // Components are numbered from 1 to Last. One without a name is listed as an empty string, so
   // it still shows up in a comparison.
   std::vector<std::string> Components() {
      std::vector<std::string> names;
      for (int i = 1; i <= Tools().Last; ++i)
         names.push_back(Tools().Components.Item(i).Name.value_or(""));
      return names;
   }
   std::string Project_List() { return Read_File(dir / "tools-1.0.0a" / "Project.lst"); }
   // Reads the seconds booked in the log. Time on a timer that is still running is not among them
   // until the timer is stopped.
   long double Project_Seconds() {
      std::lock_guard lock(bench.app.Logs_Lock);
      return bench.app.Logs[Zem::Logs::Pos(Zem::Logs::Log_Enum::PROJECT)].Seconds;
   }
   // A stopped timer is marked by the start value Not_Running, so comparing the start is enough.
   bool Project_Timer_Running() {
      std::lock_guard lock(bench.app.Logs_Lock);
      return bench.app.Times[Zem::Logs::Pos(Zem::Logs::Log_Enum::PROJECT)].Start !=
             Zem::Logs::Not_Running;
   }
   std::string Screen() {
      std::string text;
      for (const auto& row : Grid().Trimmed_Rows()) text += row + "\n";
      return text;
   }
   // Copies the output lines, numbered from 1, into a vector that can be compared whole.
   std::vector<std::u16string> Output() {
      std::vector<std::u16string> lines;
      for (int i = 1; i <= Vars().Output_Text.Last(); ++i)
         lines.push_back(*Vars().Output_Text.Item(i));
      return lines;
   }

   // Taken once, so the project's opening and the timer's start lie exactly one hour before the
   // same moment. Members are initialised before the constructor's body, which uses it through
   // Reset_Projects.
   const Runtime::Calendar::Time now = Runtime::Calendar::Clock::now();
   Environment_Set path{"PATH", (dir / "bin").string()};
};

TEST_F(Project_Keys_Test, The_Command_Line_Takes_256_Characters_And_Backspace_Erases) {
   for (auto view : {CONSOLE, DETAILS}) {
      SCOPED_TRACE(View_Name(view));
      auto& task = Open(view);
      // 255 letters and one accented letter make 256 characters: the limit counts characters, not
      // the bytes of an encoding.
      Type(task, std::u16string(255, u'a') + u"é");
      EXPECT_EQ(Bells(), 0);
      // The 257th character is refused with a bell and the line stays as it was.
      task.Handle_Key(u'b');
      EXPECT_EQ(Bells(), 1);
      EXPECT_EQ(Line(), std::u16string(255, u'a') + u"é");
      task.Handle_Key(Backspace);
      task.Handle_Key(Backspace);
      EXPECT_EQ(Line(), std::u16string(254, u'a'));
      // The two erased places hold blanks again: from index 254 to the end of the 256 there are
      // exactly two.
      EXPECT_EQ(Vars().Command_Line.substr(254), u"  ");
      // Other control keys do nothing.
      task.Handle_Key(1);
      task.Handle_Key(Tab);
      EXPECT_EQ(Line(), std::u16string(254, u'a'));
      EXPECT_EQ(Vars().State, view);
      // Still the one bell of the refused character: the control keys above were silent.
      EXPECT_EQ(Bells(), 1);
      // task refers to the manager destroyed here, so each view opens its own.
      manager.reset();
   }
}

TEST_F(Project_Keys_Test, Backspace_On_An_Empty_Line_Leaves_The_Console_And_Rings_In_The_Details) {
   auto& details = Open(DETAILS);
   details.Handle_Key(Backspace);
   EXPECT_EQ(Bells(), 1);
   EXPECT_EQ(Vars().State, DETAILS);
   EXPECT_TRUE(Project_Timer_Running());
   manager.reset();

   // The details did not close the project, so the timer is still running when the console opens
   // on it.
   auto& console = Open(CONSOLE);
   console.Handle_Key(Backspace);
   EXPECT_EQ(Bells(), 0);
   EXPECT_EQ(Vars().State, PROJECTS);
   EXPECT_FALSE(Project_Timer_Running());
   // The timer started an hour before the test, so stopping it books at least 3600 seconds.
   EXPECT_GE(Project_Seconds(), 3600.0L);
   EXPECT_TRUE(Has(Screen(), "tools"));
}

TEST_F(Project_Keys_Test, Ctrl_R_Goes_From_The_Console_To_The_Details_And_Back_To_The_List) {
   auto& task = Open(CONSOLE);
   // Typed without Enter, so that the unfinished line can be followed through both changes of
   // view.
   Type(task, u"HEL");
   task.Handle_Key(Ctrl_R);
   EXPECT_EQ(Vars().State, DETAILS);
   const auto& fields = Vars().Details_Form.Fields;
   EXPECT_EQ(Zem::Rovane::Field_Text(fields[2]), "tools");
   EXPECT_EQ(Zem::Rovane::Field_Text(fields[3]), "1.0.0a");
   EXPECT_EQ(Zem::Rovane::Field_Text(fields[4]), "(C) Ann");
   EXPECT_TRUE(Has(Screen(), "Name      : tools"));
   EXPECT_TRUE(Has(Screen(), "Command   : HEL"));
   // The work period counts from the opening each time it is added.
   EXPECT_GE(Tools().Elapsed, std::chrono::hours(1));
   // The project was opened one hour ago, so the first change of view adds a little over one hour
   // and stays below two.
   EXPECT_LT(Tools().Elapsed, std::chrono::hours(2));
   // Going from the console to the details keeps the project open, so the timer goes on. It stops
   // on the way to the list below.
   EXPECT_TRUE(Project_Timer_Running());

   task.Handle_Key(Ctrl_R);
   EXPECT_EQ(Vars().State, PROJECTS);
   // The second Ctrl-R adds the period from the same opening again: one hour and one hour make at
   // least two, though only one has passed.
   EXPECT_GE(Tools().Elapsed, std::chrono::hours(2));
   EXPECT_FALSE(Project_Timer_Running());
   EXPECT_GE(Project_Seconds(), 3600.0L);
   EXPECT_EQ(Line(), u"HEL");
   EXPECT_EQ(Bells(), 0);
}

TEST_F(Project_Keys_Test, The_Commands_Edit_The_Components_Or_Leave_The_Line_As_Their_Table_Says) {
   // The file as it is written with both components: two lines of the project, then one line for
   // each component.
   const std::string listed = "tools\ntools\nlib1\nlib2\n";
   // ADD takes the rest of the line as one component, blanks included. REMOVE with a number past
   // the end drops the last one: 9 of two components leaves lib1, and so does 1_0, which is ten.
   // Zero removes nothing yet writes the file. A number too large, a negative one or a word leaves
   // the file alone. A command counts only at the start of the line and followed by a blank or the
   // end, so " ADD lib3" and "ADDlib3" stay on the line.
   struct Case {
      const char* Typed;
      // The names left in the record, in order, which is checked apart from the file.
      std::vector<std::string> Components;
      std::string File;  // "Project.lst" afterwards
      // True when the line is emptied. An unknown command stays on the line for the user to
      // correct, without a bell.
      bool Blanked;
      int Bells;
   } cases[] = {
       {"ADD lib3", {"lib1", "lib2", "lib3"}, listed + "lib3\n", true, 0},
       {"add x -l evil.el y",
        {"lib1", "lib2", "x -l evil.el y"},
        listed + "x -l evil.el y\n",
        true,
        0},
       {"ADD", {"lib1", "lib2"}, "stale", true, 1},
       {"ADD ", {"lib1", "lib2"}, "stale", true, 1},
       {"ADD ../x", {"lib1", "lib2"}, "stale", true, 1},
       {"ADD ..", {"lib1", "lib2"}, "stale", true, 1},
       {"REMOVE 0", {"lib1", "lib2"}, listed, true, 0},
       {"REMOVE  1 ", {"lib2"}, "tools\ntools\nlib2\n", true, 0},
       {"REMOVE 9", {"lib1"}, "tools\ntools\nlib1\n", true, 0},
       // Any integer literal: a sign, underscores, a base, an exponent.
       {"REMOVE +1", {"lib2"}, "tools\ntools\nlib2\n", true, 0},
       {"REMOVE 1_0", {"lib1"}, "tools\ntools\nlib1\n", true, 0},
       {"REMOVE 16#1#", {"lib2"}, "tools\ntools\nlib2\n", true, 0},
       {"REMOVE 99999999999", {"lib1", "lib2"}, "stale", true, 0},
       {"REMOVE x", {"lib1", "lib2"}, "stale", true, 0},
       {"REMOVE -1", {"lib1", "lib2"}, "stale", true, 0},
       {"REMOVE", {"lib1", "lib2"}, "stale", true, 0},
       {"HELP", {"lib1", "lib2"}, "stale", true, 0},
       {"quit me", {"lib1", "lib2"}, "stale", true, 0},
       {"NONE", {"lib1", "lib2"}, "stale", true, 0},
       {"compile", {"lib1", "lib2"}, "stale", false, 0},
       {" ADD lib3", {"lib1", "lib2"}, "stale", false, 0},
       {"ADDlib3", {"lib1", "lib2"}, "stale", false, 0},
   };
   for (auto view : {CONSOLE, DETAILS}) {
      for (const auto& c : cases) {
         SCOPED_TRACE(std::string(View_Name(view)) + ": " + c.Typed);
         // The record outlives the manager, so without this an ADD would still be there in the
         // next case.
         Reset_Projects();
         // A marker no command would write: finding it afterwards proves that the file was not
         // written, which an unchanged list could not show.
         Write_File(dir / "tools-1.0.0a" / "Project.lst", "stale");
         auto& task = Open(view);
         Command(task, c.Typed);
         EXPECT_EQ(Components(), c.Components);
         EXPECT_EQ(Project_List(), c.File);
         EXPECT_EQ(Line(), c.Blanked ? u"" : Runtime::Widen(c.Typed));
         EXPECT_EQ(Bells(), c.Bells);
         EXPECT_EQ(Vars().State, view);
         EXPECT_TRUE(runner.Runs.empty());
         manager.reset();
      }
   }
}

TEST_F(Project_Keys_Test, An_Empty_Line_In_The_Details_Changes_Nothing) {
   auto& task = Open(DETAILS);
   // In the console the same key would start the editor on the selected component.
   task.Handle_Key(Enter);
   EXPECT_EQ(Vars().State, DETAILS);
   // The same text the fixture's constructor wrote.
   EXPECT_EQ(Project_List(), "tools\ntools\nlib1\nlib2\n");
   EXPECT_TRUE(runner.Runs.empty());
   EXPECT_EQ(Bells(), 0);
}

// The runner writes two lines into the output file it is given and ends
// with status 3.
class Make_Test : public Project_Keys_Test {
 protected:
   Make_Test() {
      // The action looks at write_output when a run happens, so a test can switch it after the
      // fixture is built.
      runner.Action = [this](const Run_Record& run) {
         // A run without an output file, such as the shell's, writes nothing. A relative name is
         // resolved against the test's current directory.
         if (run.Output_File && write_output) Write_File(*run.Output_File, "made\nall done\n");
         // Not zero, so a status that was kept can be told from the 0 a test sets beforehand.
         return 3;
      };
   }
   // Set to false, it makes a run that happens but leaves no output to read back.
   bool write_output = true;
};

TEST_F(Make_Test, Make_Builds_Where_Its_View_And_Its_Arguments_Say) {
   // The program is expected by its resolved path, which differs from the joined one when the
   // temporary directory lies behind a link.
   const std::string make = fs::canonical(dir / "bin" / "make").string();
   // MAKE alone builds in the workbench directory from the console, but goes to the shell from the
   // details. With a blank after it the console runs nothing, while the details build in the
   // project's directory. Arguments are split at runs of blanks, and a quoted part stays one
   // argument with its quotes: all, "a b" and -k are three.
   struct Case {
      Manager_State_Enum View;
      const char* Typed;
      std::optional<Run_Record> Run;  // none: nothing run
      // Whether the output file is read into the view's output lines. The shell's run has none.
      bool Read_Back;
   } cases[] = {
       {CONSOLE, "MAKE", Run_Record{make, {"make"}, std::nullopt, "zem-spawn.stdout"}, true},
       {DETAILS, "make",
        Run_Record{"/usr/bin/sh", {"sh", "-c", "make"}, std::nullopt, std::nullopt}, false},
       {CONSOLE, "MAKE ", std::nullopt, false},
       {DETAILS, "MAKE ",
        Run_Record{make, {"make"}, "tools-1.0.0a", "tools-1.0.0a/zem-spawn.stdout"}, true},
       {CONSOLE, "MAKE all  \"a b\" -k",
        Run_Record{make,
                   {"make", "all", "\"a b\"", "-k"},
                   "tools-1.0.0a",
                   "tools-1.0.0a/zem-spawn.stdout"},
        true},
       {DETAILS, "Make all",
        Run_Record{make, {"make", "all"}, "tools-1.0.0a", "tools-1.0.0a/zem-spawn.stdout"}, true},
   };
   const fs::path workbench = fs::current_path();
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(View_Name(c.View)) + ": " + c.Typed);
      runner.Runs.clear();
      // The status is a global: the shell's case leaves 3 there, and a later build with an output
      // file expects 0.
      Zem::Rovane::Command_Status = 0;
      auto& task = Open(c.View);
      Command(task, c.Typed);
      if (c.Run) {
         // Has to stop the test on failure, since front() of an empty vector is undefined.
         ASSERT_EQ(runner.Runs.size(), 1U);
         const auto& run = runner.Runs.front();
         EXPECT_EQ(run.Program, c.Run->Program);
         EXPECT_EQ(run.Arguments, c.Run->Arguments);
         EXPECT_EQ(run.Directory, c.Run->Directory);
         EXPECT_EQ(run.Output_File, c.Run->Output_File);
         // Only the shell's status is kept.
         EXPECT_EQ(Zem::Rovane::Command_Status, c.Run->Output_File ? 0 : 3);
         // Drops the program's own name, which Make_Arguments does not hold.
         std::vector<std::string> arguments(run.Arguments.begin() + 1, run.Arguments.end());
         if (run.Output_File) {
            EXPECT_EQ(Vars().Make_Arguments, arguments);
         }
      } else {
         EXPECT_TRUE(runner.Runs.empty());
      }
      if (c.Read_Back) {
         EXPECT_EQ(Output(), (std::vector<std::u16string>{u"made", u"all done"}));
         EXPECT_EQ(Vars().Output_Line_Count, 2);
      } else {
         EXPECT_EQ(Vars().Output_Line_Count, 0);
      }
      EXPECT_EQ(Line(), u"");
      EXPECT_EQ(Vars().State, c.View);
      // The project's directory is handed to the runner in the record. The workbench itself must
      // not stay there.
      EXPECT_EQ(fs::current_path(), workbench);
      EXPECT_EQ(Bells(), 0);
      manager.reset();
      // Removes both possible output files, so a later case cannot read back this one's. Removing
      // a file that is not there is no error.
      fs::remove(dir / "zem-spawn.stdout");
      fs::remove(dir / "tools-1.0.0a" / "zem-spawn.stdout");
   }
}

TEST_F(Make_Test, A_Failed_Build_Is_Named_In_The_Console_And_Silent_In_The_Details) {
   struct Case {
      const char* Name;
      const char* Typed;
      // Makes the failure before the view is opened. The end of the loop undoes each of the three.
      std::function<void()> Arrange;
      // Each cause has its own message: a missing project directory, a program not found, and an
      // output file that cannot be read.
      const char* Message;  // in the console, the line then blanked
   } cases[] = {
       {"no project directory", "MAKE all",
        [this] { fs::rename(dir / "tools-1.0.0a", dir / "moved"); }, "others error\n"},
       {"no make on PATH", "MAKE all", [this] { fs::remove(dir / "bin" / "make"); },
        "constraint error\n"},
       {"no output written", "MAKE all", [this] { write_output = false; }, "name error\n"},
   };
   for (auto view : {CONSOLE, DETAILS}) {
      for (const auto& c : cases) {
         SCOPED_TRACE(std::string(View_Name(view)) + ": " + c.Name);
         c.Arrange();
         auto& task = Open(view);
         Type(task, Runtime::Widen(c.Typed));
         // The echo of the typed line is dropped, so the text compared begins with what Enter
         // printed.
         sink.Clear();
         task.Handle_Key(Enter);
         const std::string printed = sink.Text();
         if (view == CONSOLE) {
            // Only the beginning is compared, since the view may be drawn after the message.
            EXPECT_EQ(printed.substr(0, std::string(c.Message).size()), c.Message);
         } else {
            EXPECT_FALSE(Has(printed, "error"));
         }
         // The console empties the line once it has named the error. The details say nothing and
         // keep the line.
         EXPECT_EQ(Line(), view == CONSOLE ? u"" : Runtime::Widen(c.Typed));
         EXPECT_EQ(Bells(), 0);
         EXPECT_EQ(Vars().Output_Line_Count, 0);
         EXPECT_EQ(fs::current_path(), dir.Path());
         manager.reset();
         // Put back what was changed.
         if (fs::exists(dir / "moved")) fs::rename(dir / "moved", dir / "tools-1.0.0a");
         // Written after every case, needed or not. The permission below has to follow, because a
         // file made anew is not executable.
         Write_File(dir / "bin" / "make", "#!/bin/sh\n");
         fs::permissions(dir / "bin" / "make", fs::perms::owner_all);
         write_output = true;
      }
   }
}

TEST_F(Make_Test, Make_Alone_In_The_Console_Keeps_The_Line_When_It_Cannot_Build) {
   fs::remove(dir / "bin" / "make");
   auto& task = Open(CONSOLE);
   // Without arguments a failure is silent and keeps the line, unlike "MAKE all" in the console,
   // which prints an error and empties it.
   Command(task, "MAKE");
   EXPECT_TRUE(runner.Runs.empty());
   EXPECT_EQ(Line(), u"MAKE");
   EXPECT_EQ(Bells(), 0);
   manager.reset();
   Write_File(dir / "bin" / "make", "#!/bin/sh\n");
   fs::permissions(dir / "bin" / "make", fs::perms::owner_all);
   write_output = false;
   auto& again = Open(CONSOLE);
   Command(again, "MAKE");
   // This time the program was found and run. The failure is the missing output file, and the line
   // is kept just the same.
   EXPECT_EQ(runner.Runs.size(), 1U);
   EXPECT_EQ(Line(), u"MAKE");
   EXPECT_EQ(Bells(), 0);
}

// Enter on an empty console line: the selected component in the editor.
class Component_Edit_Test : public Make_Test {
 protected:
   // Opens the console and steps down to the numbered component: 2 presses down twice, and 0
   // leaves nothing selected. The sink is cleared last, so the drawing of those steps is not taken
   // for the editor's.
   Manager_Process& Select(int component) {
      auto& task = Open(CONSOLE);
      for (int i = 0; i < component; ++i) task.Line_Down();
      sink.Clear();
      return task;
   }
};

TEST_F(Component_Edit_Test, The_Component_Directory_Is_The_Editor_s_One_Argument) {
   // The argument is the project directory, the project name and the component, with a slash at
   // the end. Blanks and option-like words inside a component stay in the one argument. A path
   // beginning with a dash gets "./" before it, so the editor cannot read it as an option.
   struct Case {
      std::string Name;
      std::string Component;
      std::string Argument;
   } cases[] = {
       {"tools", "lib2", "tools-1.0.0a/tools/lib2/"},
       {"tools", "x -l evil.el y", "tools-1.0.0a/tools/x -l evil.el y/"},
       {"-x", "lib2", "./-x-1.0.0a/-x/lib2/"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Component + " of " + c.Name);
      // The bench's record is changed in place before the view opens. Every case sets all three
      // names, so nothing is left over from the one before.
      auto& tools = *bench.app.Projects.Projects.front();
      tools.Name = c.Name;
      tools.Directory = c.Name + "-1.0.0a";
      tools.Components.Change(2).Name = c.Component;
      runner.Runs.clear();
      Zem::Rovane::Command_Status = 0;
      auto& task = Select(2);
      task.Handle_Key(Enter);
      ASSERT_EQ(runner.Runs.size(), 1U);
      const auto& run = runner.Runs.front();
      EXPECT_EQ(run.Program, "/fake/bin/emacs");
      EXPECT_EQ(run.Arguments, (std::vector<std::string>{"emacs", c.Argument}));
      EXPECT_EQ(run.Directory, std::nullopt);
      EXPECT_EQ(run.Output_File, "zem-spawn.stdout");
      EXPECT_EQ(Vars().Make_Arguments, std::vector<std::string>{c.Argument});
      // The editor's status is kept, unlike that of a build with an output file.
      EXPECT_EQ(Zem::Rovane::Command_Status, 3);
      // Eight characters: four move the cursor home and four clear the screen, before anything
      // else is printed.
      EXPECT_EQ(sink.Text().substr(0, 8), "\x1b[;H\x1b[2J");
      EXPECT_EQ(Output(), (std::vector<std::u16string>{u"made", u"all done"}));
      EXPECT_EQ(Vars().Output_Line_Count, 2);
      EXPECT_EQ(Vars().State, CONSOLE);
      EXPECT_EQ(Vars().Selected_Component, 2);
      EXPECT_EQ(Line(), u"");
      EXPECT_EQ(Bells(), 0);
      manager.reset();
   }
}

// The editor's argument is a path made of the names of "Project.lst": one
// that would lead out of its level rings and runs nothing.
TEST_F(Component_Edit_Test, A_Name_That_Leaves_Its_Level_Rings_And_Runs_Nothing) {
   // Both the project's name and the component are parts of the path, so each is tried. In
   // "lib/../../x" the first ".." only undoes lib, and the second leaves the level.
   struct Case {
      std::string Name;
      std::string Component;
   } cases[] = {
       {"tools", "../../.."},
       {"tools", "lib/../../x"},
       {"..", "lib2"},
       {"../tools", "lib2"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Component + " of " + c.Name);
      auto& tools = *bench.app.Projects.Projects.front();
      tools.Name = c.Name;
      tools.Components.Change(2).Name = c.Component;
      runner.Runs.clear();
      auto& task = Select(2);
      // A copy taken before the key, to show that the refused edit does not even change the stored
      // arguments.
      const auto arguments = Vars().Make_Arguments;
      task.Handle_Key(Enter);
      EXPECT_TRUE(runner.Runs.empty());
      EXPECT_EQ(Vars().Make_Arguments, arguments);
      EXPECT_EQ(Bells(), 1);
      EXPECT_EQ(Vars().State, CONSOLE);
      manager.reset();
   }
}

TEST_F(Component_Edit_Test, Without_A_Selection_Nothing_Runs_And_A_Failed_Edit_Rings) {
   // No component is selected: Enter does nothing at all, with neither a cleared screen nor a
   // bell.
   auto& none = Select(0);
   none.Handle_Key(Enter);
   EXPECT_TRUE(runner.Runs.empty());
   EXPECT_EQ(sink.Text().find("\x1b[2J"), std::string::npos);
   EXPECT_EQ(Bells(), 0);
   manager.reset();

   // The runner is told that emacs is not to be found, so the edit fails before a run is recorded.
   runner.Missing.insert("emacs");
   auto& no_editor = Select(1);
   no_editor.Handle_Key(Enter);
   EXPECT_TRUE(runner.Runs.empty());
   EXPECT_EQ(Bells(), 1);
   EXPECT_EQ(Vars().State, CONSOLE);
   manager.reset();

   // The selected component removed: it names nothing to edit.
   runner.Missing.clear();
   auto& removed = Select(2);
   // The selection stays on number 2 while only lib1 is left. The command empties the line, so the
   // Enter below is one on an empty line.
   Command(removed, "REMOVE 2");
   removed.Handle_Key(Enter);
   EXPECT_TRUE(runner.Runs.empty());
   EXPECT_EQ(sink.Text().find("\x1b[2J"), std::string::npos);
   EXPECT_EQ(Bells(), 1);
   EXPECT_EQ(Vars().State, CONSOLE);
   manager.reset();

   // The editor wrote no output file: the read fails and rings.
   write_output = false;
   // lib1 is still there to select. The three parts above ran nothing, so no output file of theirs
   // can be read by mistake.
   auto& no_output = Select(1);
   no_output.Handle_Key(Enter);
   EXPECT_EQ(runner.Runs.size(), 1U);
   EXPECT_EQ(Bells(), 1);
   EXPECT_EQ(Vars().State, CONSOLE);
   EXPECT_EQ(fs::current_path(), dir.Path());
}

TEST_F(Component_Edit_Test, The_Side_Mode_Is_Woken_At_Half_The_Columns_Unless_It_Draws_Nothing) {
   // Declared before the fakes that write into it, so it outlives them.
   Test_Support::Event_Log log;
   Test_Support::Fake_Modes fakes(bench.app, log);
   Brackmoor::All_Mode quit(Mode_Enum::QUIT, bench.app);
   // QUIT gets a working fake of its own, so an empty log shows that it was passed over and not
   // that it had no process to wake.
   quit.Proc = Brackmoor::Make_Mode<Test_Support::Fake_Mode>(quit, bench.app, log);
   quit.Proc->Activate();
   struct Case {
      Mode_Enum Side;
      bool Woken;
   } cases[] = {
       {Mode_Enum::ORGANIZER, true}, {Mode_Enum::LOG, true},   {Mode_Enum::NONE, false},
       {Mode_Enum::MENU, false},     {Mode_Enum::QUIT, false}, {Mode_Enum::MANAGER, false},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(Zem::Image(c.Side));
      auto& task = Select(1);
      // Set once the view is open, and the log is emptied right after, so only what Enter does is
      // counted.
      bench.app.Side_Mode = c.Side == Mode_Enum::QUIT ? &quit : bench.app.Modes[Zem::Pos(c.Side)];
      (void)log.Take();
      task.Handle_Key(Enter);
      const auto events = log.Take();
      if (c.Woken) {
         // The side mode starts at column 120, half of 240.
         EXPECT_EQ(events, std::vector<std::string>{Zem::Image(c.Side) + ".Wake_Up(120)"});
      } else {
         EXPECT_TRUE(events.empty());
      }
      // The editor runs in every case: the side mode decides only whether something is woken
      // besides.
      EXPECT_EQ(runner.Runs.size(), 1U);
      runner.Runs.clear();
      manager.reset();
   }
   // Side_Mode may point at the local quit, so it is cleared before quit goes out of scope.
   bench.app.Side_Mode = nullptr;
   quit.Proc->Halt();
}

// The version update, on a project opened by its key, with the
// workbench's results. The runner copies a directory for "cp -r" and runs
// nothing else.
class Update_Test : public Project_Keys_Test {
 protected:
   Update_Test() {
      // Both results are initialised before the bench gets their addresses.
      Kest::Results::Init_Spawn_Result(specifications);
      Kest::Results::Init_Spawn_Result(implementations);
      bench.app.Specifications_Result = &specifications;
      bench.app.Implementations_Result = &implementations;
      // Copies from the fourth argument to the fifth when there are five and the second is "-r".
      // Equal paths are skipped, since copying a directory onto itself would fail. Any other run
      // does nothing and succeeds too.
      runner.Action = [](const Run_Record& run) {
         if (run.Arguments.size() == 5 && run.Arguments[1] == "-r" &&
             run.Arguments[3] != run.Arguments[4])
            fs::copy(run.Arguments[3], run.Arguments[4],
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
         return 0;
      };
   }
   // The results below are members of this class and go before the base's part, so the manager
   // that may use them has to go first.
   ~Update_Test() override { manager.reset(); }

   // Goes through the project list as a user does: Tab opens the console and Enter the details.
   // Opened this way the project has the name an update needs, which Open does not give it.
   Manager_Process& Open_By_Key(Manager_State_Enum view) {
      auto& task = Start();
      task.Wake_Up(0);
      task.Handle_Key(view == CONSOLE ? Tab : Enter);
      EXPECT_EQ(Vars().State, view);
      sink.Clear();
      return task;
   }

   Kest::Results::Spawn_Result_Type specifications;
   Kest::Results::Spawn_Result_Type implementations;
};

TEST_F(Update_Test, Ctrl_U_And_Upgrade_Run_Their_View_s_Update_And_Show_The_List) {
   struct Case {
      Manager_State_Enum View;
      bool By_Command;
      bool Description_Lines;  // only UPGRADE in the details
      bool Version_Lines;      // only Ctrl-U in the details, nothing having changed
      // The two ways are crossed between the views: the console steps the project's version by
      // UPGRADE, the details by Ctrl-U.
      bool Stepped;            // the project's version, not the Kest version
   } cases[] = {
       {CONSOLE, false, false, false, false},
       {CONSOLE, true, false, false, true},
       {DETAILS, false, false, true, true},
       {DETAILS, true, true, false, false},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(View_Name(c.View)) + (c.By_Command ? " UPGRADE" : " Ctrl-U"));
      // The update of the round before changed the list and its first project.
      Reset_Projects();
      auto& task = Open_By_Key(c.View);
      if (c.By_Command) {
         Command(task, "upgrade");
      } else {
         // Ctrl-U acts whatever is on the line and leaves it there, while UPGRADE is itself the
         // line and is emptied.
         Type(task, u"abc");
         task.Handle_Key(Ctrl_U);
      }
      const std::string printed = sink.Text();
      EXPECT_TRUE(Has(printed, "Update version...\n"));
      EXPECT_EQ(Has(printed, "New Description : FALSE\n"), c.Description_Lines);
      EXPECT_EQ(Has(printed, "Current version is : 1.0.0a\n"), c.Version_Lines);
      EXPECT_EQ(Vars().State, PROJECTS);
      // Stops the test on failure, since the lines below read through it.
      ASSERT_TRUE(Vars().Upgraded_Project);
      EXPECT_EQ(Zem::Versions::Version_IO::Image(Vars().Upgraded_Project->Version, '.') != "1.0.0a",
                c.Stepped);
      EXPECT_EQ(Line(), c.By_Command ? u"" : u"abc");
      const auto& list = bench.app.Projects.Projects;
      ASSERT_TRUE(Vars().Selection.Projects_Cursor);
      // The list is shown with the updated project first and selected: cursor, project and number
      // have to agree.
      EXPECT_EQ(*Vars().Selection.Projects_Cursor, list.begin());
      EXPECT_EQ(Vars().Selection.Current_Project, list.front());
      EXPECT_EQ(Vars().Selection.Selected_Number, list.front()->Number);
      // The blank after the name makes it match a whole entry and not the beginning of a longer
      // one.
      EXPECT_TRUE(Has(Read_File(dir / "Projects.lst"),
                      Zem::Project::Directory_Name(*Vars().Upgraded_Project) + " "));
      EXPECT_FALSE(Project_Timer_Running());
      EXPECT_EQ(Bells(), 0);
      // A copy, taken while the manager and its variables still exist.
      const std::string made = Zem::Project::Directory_Name(*Vars().Upgraded_Project);
      manager.reset();
      // The directory made by a stepped version goes, but the original one is needed by the next
      // round.
      if (made != "tools-1.0.0a") fs::remove_all(dir / made);
      fs::remove(dir / "Projects.lst");
   }
}

TEST_F(Update_Test, A_Project_Without_A_Name_Or_A_Failed_Update_Keeps_The_View) {
   // No name read from the project's "Project.lst": the update cannot start.
   for (auto view : {CONSOLE, DETAILS}) {
      SCOPED_TRACE(View_Name(view));
      auto& task = Open(view);
      task.Handle_Key(Ctrl_U);
      Command(task, "UPGRADE");
      // One bell for Ctrl-U and one for UPGRADE: neither can start, and both ring.
      EXPECT_EQ(Bells(), 2);
      EXPECT_EQ(Line(), u"UPGRADE");
      EXPECT_EQ(Vars().State, view);
      EXPECT_FALSE(Vars().Upgraded_Project);
      manager.reset();
   }
   // The list is full: the update fails once it has begun changing the
   // list, which is put back. UPGRADE ends in silence, Ctrl-U says it and
   // rings; the
   // cursor still finds the open project. A library gives the update its
   // prefix, so that every variant steps the project's version, whose new
   // directory needs a place in the list.
   const fs::path library = dir / "tools-1.0.0a" / "tools" / "lib1" / "src" / "lib";
   fs::create_directories(library);
   for (const char* file : {"tools-lib1.adb", "tools-lib1.ads"}) Write_File(library / file, "");
   // Only the count says the list is full. The elements stay three, so a list not put back would
   // show in its size.
   bench.app.Projects.Count = 4096;
   for (auto view : {CONSOLE, DETAILS}) {
      SCOPED_TRACE(View_Name(view));
      auto& task = Open_By_Key(view);
      Command(task, "UPGRADE");
      EXPECT_EQ(Bells(), 0);
      EXPECT_EQ(Line(), u"UPGRADE");
      EXPECT_EQ(Vars().State, view);
      EXPECT_FALSE(Has(sink.Text(), "update error"));
      // Exactly the seven letters of UPGRADE. One more in the console would be a Backspace on an
      // empty line and leave the view.
      Type(task, std::u16string(7, Backspace));
      task.Handle_Key(Ctrl_U);
      EXPECT_EQ(Bells(), 1);
      // Ctrl-U says its failure on a line of its own, after the update's.
      EXPECT_TRUE(Has(sink.Text(), "\nupdate error: "));
      EXPECT_EQ(Vars().State, view);
      ASSERT_TRUE(Vars().Selection.Projects_Cursor);
      // Two steps: through the optional to the cursor, then through the cursor to the project.
      EXPECT_EQ(**Vars().Selection.Projects_Cursor, Vars().Selection.Current_Project);
      EXPECT_EQ(Vars().Selection.Current_Project->Name, "tools");
      // tools, gear and the trailing entry: the place begun for the new version is gone again.
      EXPECT_EQ(bench.app.Projects.Projects.size(), 3U);
      // The failure comes before the copying, so no directory was asked for.
      EXPECT_TRUE(runner.Runs.empty());
      manager.reset();
   }
}

}  // namespace
