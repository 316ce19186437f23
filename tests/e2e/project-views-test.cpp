// One project's console and details in the real program: its command line,
// the version update, the real make, cp, gzip and gunzip, and a stub editor
// that notes its arguments.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e-fixture.hpp"
#include "support/project-fixture.hpp"

namespace {

using Project_Fixture::Tree_Of;
using Test_Support::Read_File;
using Test_Support::Run_Program;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;
namespace fs = std::filesystem;

// The project tools 1.4.12b with the component lib1, whose Makefile and the
// workbench's own print where they ran; a stub emacs first on PATH that
// writes the count of its arguments, then each on a line, into emacs.log.
struct Project_Session {
   explicit Project_Session(const Workbench_Fixture& fixture) : dir(fixture.Directory()) {
      Project_Fixture::Make_Project(dir, "tools", "1.4.12b", "lib1\n");
      Write_File(dir / "tools-1.4.12b" / "Makefile",
                 "all:\n\t@echo made $@ in $(notdir $(CURDIR))\n");
      Write_File(dir / "Makefile", "all:\n\t@echo made in the workbench\n");
      Write_File(dir / "Projects.lst", "tools-1.4.12b  3.60000000000000000E+03\n");
      const fs::path bin = fixture.Home() / "stubs";
      fs::create_directories(bin);
      Write_File(bin / "emacs",
                 "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } >> " +
                     (dir / "emacs.log").string() + "\n");
      fs::permissions(bin / "emacs", fs::perms::owner_all);
      options = fixture.Session();
      options.Environment["USER"] = "ann";
      options.Environment["LANG"] = "en_US.UTF-8";
      const char* path = std::getenv("PATH");
      options.Environment["PATH"] = bin.string() + ":" + (path ? path : "/usr/bin:/bin");
   }
   fs::path dir;
   Tmux_Session::Options options;
};

// The command line as the command window shows it (none of the commands
// typed here holds two blanks in a row).
std::string Command_Text(const std::string& screen) {
   for (const auto& line : Workbench_Fixture::Lines(screen)) {
      const auto at = line.find("Command   : ");
      if (at == std::string::npos) continue;
      const std::string rest = line.substr(at + 12);
      return rest.substr(0, rest.find("  "));
   }
   return "(no command window)";
}

// From the shell's greeting to the project Name open in its console (Tab)
// or its details (Enter), once the view shows Shown.
void Open_Project(Tmux_Session& session, const std::string& name, const std::string& key,
                  const std::string& shown) {
   ASSERT_TRUE(session.Wait_For_Text("Greetings ann!")) << session.Screen();
   Workbench_Fixture::Switch(session, "F4", "Project Name : " + name);
   session.Send_Keys({key});
   ASSERT_TRUE(session.Wait_For_Text(shown)) << session.Screen();
}

TEST(Project_Views, Commands_Builds_And_The_Editor_Through_A_Session) {
   Workbench_Fixture fixture;
   Project_Session project(fixture);
   const auto& dir = project.dir;
   {
      Tmux_Session session(project.options);
      ASSERT_NO_FATAL_FAILURE(Open_Project(session, "tools", "Tab", "Library name : lib1"));

      session.Type("ADD lib2");
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For_Text("Library name : lib2")) << session.Screen();
      EXPECT_EQ(Read_File(dir / "tools-1.4.12b" / "Project.lst"), "tools\ntools\nlib1\nlib2\n");

      // The second component in the editor: one argument, its directory.
      session.Send_Keys({"Down", "Down", "Enter"});
      ASSERT_TRUE(session.Wait_For([&](const std::string&) {
         return fs::exists(dir / "emacs.log");
      })) << session.Screen();
      ASSERT_TRUE(session.Wait_For_Text("Library name : lib2")) << session.Screen();
      EXPECT_EQ(Read_File(dir / "emacs.log"), "1\ntools-1.4.12b/tools/lib2/\n");

      session.Type("REMOVE 1");
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For([](const std::string& screen) {
         return !Workbench_Fixture::Has(screen, "Library name : lib1") &&
                Workbench_Fixture::Has(screen, "Library name : lib2");
      })) << session.Screen();
      // The screen also shows lib1 gone while the view, drawn again after
      // the editor, is being cleared: the list itself is waited for.
      const auto list = dir / "tools-1.4.12b" / "Project.lst";
      EXPECT_TRUE(session.Wait_For([&](const std::string&) {
         return Read_File(list) == "tools\ntools\nlib2\n";
      })) << Read_File(list);

      // In the project's directory, then in the workbench's.
      session.Type("MAKE all");
      session.Send_Keys({"Enter"});
      // The output is drawn before the command's window.
      const auto made = Test_Support::Wait_For_Settled(session, [](const std::string& s) {
         return Workbench_Fixture::Has(s, "made all in tools-1.4.12b");
      });
      ASSERT_TRUE(made) << session.Screen();
      EXPECT_EQ(Read_File(dir / "tools-1.4.12b" / "zem-spawn.stdout"),
                "made all in tools-1.4.12b\n");
      EXPECT_EQ(Command_Text(*made), "");
      session.Type("MAKE");
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For_Text("made in the workbench")) << session.Screen();
      EXPECT_EQ(Read_File(dir / "zem-spawn.stdout"), "made in the workbench\n");

      // The project's directory gone: named, and the line blanked.
      fs::rename(dir / "tools-1.4.12b", dir / "moved");
      session.Type("MAKE all");
      ASSERT_TRUE(session.Wait_For([](const std::string& screen) {
         return Command_Text(screen) == "MAKE all";
      })) << session.Screen();
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For_Raw_Text("others error")) << session.Raw_Output();
      ASSERT_TRUE(session.Wait_For([](const std::string& screen) {
         return Command_Text(screen).empty();
      })) << session.Screen();
      fs::rename(dir / "moved", dir / "tools-1.4.12b");

      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   // The workbench's directory never changed: the list is saved there.
   EXPECT_EQ(Read_File(dir / "Projects.lst").substr(0, 14), "tools-1.4.12b ");
   EXPECT_FALSE(fs::exists(dir / "tools-1.4.12b" / "Projects.lst"));
}

// A project for the version update: a main body whose Date and Version
// lines the update rewrites, a library (so the update has its prefix), the
// to-do list of its version, the manual page packed, and a Makefile whose
// targets note themselves in make.log.
void Make_Upgradable(const fs::path& dir) {
   const fs::path project = dir / "tools-1.4.12b";
   Write_File(project / "Project.lst", "tools\ntools\nlib1\n");
   fs::create_directories(project / "tools" / "tools" / "src");
   Write_File(project / "tools" / "tools" / "src" / "tools.adb",
              "package body Tools is\n"
              "   Date : constant String := \"2020-01-01 00:00:00\";\n"
              "   Version : constant String := \"1.4.12b\";\n"
              "end Tools;\n");
   fs::create_directories(project / "tools" / "lib1" / "src" / "lib");
   Write_File(project / "tools" / "lib1" / "src" / "lib" / "tools-lib1.ads",
              "package Tools.Lib1 is\nend Tools.Lib1;\n");
   fs::create_directories(project / "log");
   Write_File(project / "log" / "Todo.lst-1.4.12b", "- the next step\n");
   Write_File(project / "HOWTO", "how\n");
   Write_File(project / "HISTORY", "history\n");
   fs::create_directories(project / "doc" / "man" / "man1");
   Write_File(project / "doc" / "man" / "man1" / "tools.1", ".TH TOOLS 1\n");
   ASSERT_EQ(Run_Program("/usr/bin/gzip", {"doc/man/man1/tools.1"}, project).Status, 0);
   Write_File(project / "Makefile",
              ".PHONY: head tail msg all enlight-sources clean\n"
              "head tail msg all enlight-sources clean:\n\t@echo $@ >> make.log\n");
}

// How many times Text holds Part.
int Count(const std::string& text, const std::string& part) {
   int count = 0;
   for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
      ++count;
   return count;
}

// Whether Text holds the lines in this order.
bool In_Order(const std::string& text, const std::vector<std::string>& lines) {
   std::size_t at = 0;
   for (const auto& line : lines) {
      at = text.find(line, at);
      if (at == std::string::npos) return false;
      at += line.size();
   }
   return true;
}

TEST(Project_Views, Ctrl_U_In_The_Details_Makes_The_Next_Version_Once_And_Lists_Both) {
   Workbench_Fixture fixture;
   Project_Session project(fixture);
   const auto& dir = project.dir;
   Make_Upgradable(dir);
   {
      Tmux_Session session(project.options);
      ASSERT_NO_FATAL_FAILURE(Open_Project(session, "tools", "Enter", "Name      : tools"));
      session.Send_Keys({"C-u"});
      ASSERT_TRUE(session.Wait_For_Text("Version      : 1.4.13r")) << session.Screen();
      EXPECT_TRUE(In_Order(
          session.Raw_Output(),
          {"Update version...", "-- check for New Specifications...",
           "-- check for New Implementation...", "-- Version Update...",
           "Project prefix : tools-lib1", "Project name : tools", "Current version is : 1.4.12b",
           "version is updated :1.4.13r", "-- Editting release version...", "version 1 4 12 b",
           "Upgrade 1 4 13 r", "cp -r tools-1.4.12b tools-1.4.13r",
           "cp tools-1.4.12b/log/Todo.lst-1.4.12b "
           "tools-1.4.13r/log/Todo.lst-1.4.13r",
           "emacs tools-1.4.13r/log/Todo.lst-1.4.13r"}))
          << session.Raw_Output();
      EXPECT_TRUE(Workbench_Fixture::Has(session.Screen(), "Version      : 1.4.12b"))
          << session.Screen();

      // Both versions listed, the new one with a file of its own: the same
      // update of 1.4.12b names tools-1.4.13r again and stops before its
      // copy, by UPGRADE in silence, by Ctrl-U on its error line.
      Write_File(dir / "tools-1.4.13r" / "HOWTO", "the new version's own\n");
      const auto made_tree = Tree_Of(dir / "tools-1.4.13r");
      const auto old_tree = Tree_Of(dir / "tools-1.4.12b");
      const std::string list = Read_File(dir / "Projects.lst");
      ASSERT_TRUE(In_Order(list, {"tools-1.4.12b ", "tools-1.4.13r "})) << list;
      session.Send_Keys({"Tab"});
      ASSERT_TRUE(session.Wait_For_Text("Library name : lib1")) << session.Screen();
      session.Type("UPGRADE");
      ASSERT_TRUE(session.Wait_For([](const std::string& screen) {
         return Command_Text(screen) == "UPGRADE";
      })) << session.Screen();
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For_Raw([](const std::string& raw) {
         return Count(raw, "-- Editting release version...") == 2;
      })) << session.Raw_Output();
      // The view and its command line stay.
      ASSERT_TRUE(Test_Support::Wait_For_Settled(session, [](const std::string& screen) {
         return Workbench_Fixture::Has(screen, "Library name : lib1") &&
                Command_Text(screen) == "UPGRADE";
      })) << session.Screen();
      session.Send_Keys(std::vector<std::string>(7, "BSpace"));
      session.Send_Keys({"C-u"});
      ASSERT_TRUE(session.Wait_For_Raw([](const std::string& raw) {
         return Count(raw, "-- Editting release version...") == 3;
      })) << session.Raw_Output();
      ASSERT_TRUE(session.Wait_For_Raw_Text("update error: ")) << session.Raw_Output();
      const std::string output = session.Raw_Output();
      const std::string said = output.substr(output.find("update error: "));
      EXPECT_EQ(said.substr(0, said.find_first_of("\r\n")),
                "update error: tools-1.4.13r: File exists");
      EXPECT_EQ(Count(output, "update error: "), 1);
      EXPECT_EQ(Count(output, "Upgrade 1 4 13 r"), 1);
      EXPECT_EQ(Tree_Of(dir / "tools-1.4.13r"), made_tree);
      EXPECT_EQ(Tree_Of(dir / "tools-1.4.12b"), old_tree);
      EXPECT_EQ(Read_File(dir / "Projects.lst"), list);
      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   const fs::path made = dir / "tools-1.4.13r";
   EXPECT_EQ(Read_File(made / "Versions.lst"), "1.4.13r\n");
   EXPECT_EQ(Read_File(made / "log" / "Todo.lst-1.4.13r"), "- the next step\n");
   EXPECT_EQ(Read_File(dir / "emacs.log"),
             "1\ntools-1.4.13r/log/Todo.lst-1.4.13r\n"
             "1\ntools-1.4.13r/tools/tools/src/tools.adb\n"
             "1\ntools-1.4.13r/HOWTO\n"
             "1\ntools-1.4.13r/HISTORY\n"
             "1\ntools-1.4.13r/doc/man/man1/tools.1\n"
             "1\ntools-1.4.13r/Makefile\n");
   EXPECT_TRUE(fs::exists(made / "doc" / "man" / "man1" / "tools.1.gz"));
   EXPECT_FALSE(fs::exists(made / "doc" / "man" / "man1" / "tools.1"));
   EXPECT_EQ(Read_File(made / "make.log"), "head\ntail\nmsg\nall\nenlight-sources\nclean\n");
   const std::string list = Read_File(dir / "Projects.lst");
   EXPECT_TRUE(In_Order(list, {"tools-1.4.12b ", "tools-1.4.13r "})) << list;
}

TEST(Project_Views, Ctrl_U_In_The_Console_Writes_The_Version_Into_A_Changed_Body) {
   Workbench_Fixture fixture;
   Project_Session project(fixture);
   const auto& dir = project.dir;
   Make_Upgradable(dir);
   const fs::path body = dir / "tools-1.4.12b" / "tools" / "tools" / "src" / "tools.adb";
   {
      Tmux_Session session(project.options);
      ASSERT_NO_FATAL_FAILURE(Open_Project(session, "tools", "Tab", "Library name : lib1"));
      fs::last_write_time(body, fs::file_time_type::clock::now() + std::chrono::hours(1));
      session.Send_Keys({"C-u"});
      ASSERT_TRUE(session.Wait_For_Text("Version      : 1.4.14b")) << session.Screen();
      EXPECT_TRUE(Workbench_Fixture::Has(session.Raw_Output(), "Modified filename : "))
          << session.Raw_Output();
      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   const std::string edited = Read_File(body);
   EXPECT_TRUE(Workbench_Fixture::Has(edited, "Version : constant String := 1.4.13b ; \n"))
       << edited;
   EXPECT_FALSE(fs::exists(body.string() + ".tmp"));
   EXPECT_EQ(Read_File(dir / "tools-1.4.14b" / "Versions.lst"), "1.4.14b\n");
   const std::string list = Read_File(dir / "Projects.lst");
   EXPECT_TRUE(In_Order(list, {"tools-1.4.12b ", "tools-1.4.14b "})) << list;
}

// The update rewrites a changed body through its fixed temporary, the
// body's name and ".tmp". Something else already there at that name (a
// link to a file outside the project, a directory) fails the update: said
// on the update's error line, no new version, the project's files and the
// link's target as they were.
TEST(Project_Views, Ctrl_U_With_The_Temporary_Name_Taken_Says_So_And_Writes_Nothing) {
   struct Case {
      const char* Name;
      void (*Plant)(const fs::path& temporary, const fs::path& outside);
   };
   const Case cases[] = {
       {"a link to a file outside the project",
        [](const fs::path& temporary, const fs::path& outside) {
           fs::create_symlink(outside, temporary);
        }},
       {"a directory",
        [](const fs::path& temporary, const fs::path&) { fs::create_directory(temporary); }},
   };
   for (const auto& row : cases) {
      SCOPED_TRACE(row.Name);
      Workbench_Fixture fixture;
      Project_Session project(fixture);
      const auto& dir = project.dir;
      Make_Upgradable(dir);
      const fs::path body = dir / "tools-1.4.12b" / "tools" / "tools" / "src" / "tools.adb";
      const fs::path outside = dir / "outside.adb";
      const std::string kept = "-- not the project's\n";
      Write_File(outside, kept);
      row.Plant(body.string() + ".tmp", outside);
      const auto before = Tree_Of(dir / "tools-1.4.12b");
      const std::string list = Read_File(dir / "Projects.lst");
      {
         Tmux_Session session(project.options);
         ASSERT_NO_FATAL_FAILURE(Open_Project(session, "tools", "Tab", "Library name : lib1"));
         fs::last_write_time(body, fs::file_time_type::clock::now() + std::chrono::hours(1));
         session.Send_Keys({"C-u"});
         ASSERT_TRUE(session.Wait_For_Raw_Text("update error: ")) << session.Raw_Output();
         const std::string output = session.Raw_Output();
         const std::string said = output.substr(output.find("update error: "));
         EXPECT_TRUE(
             Workbench_Fixture::Has(said.substr(0, said.find('\n')), "tools.adb.tmp: File exists"))
             << said;
         Workbench_Fixture::Back_To_Shell(session);
         Workbench_Fixture::Quit(session);
      }
      EXPECT_EQ(Tree_Of(dir / "tools-1.4.12b"), before);
      EXPECT_EQ(Read_File(outside), kept);
      std::vector<std::string> versions;
      for (const auto& entry : Test_Support::Entries(dir)) {
         if (entry.starts_with("tools-")) versions.push_back(entry);
      }
      EXPECT_EQ(versions, std::vector<std::string>{"tools-1.4.12b"});
      EXPECT_EQ(Read_File(dir / "Projects.lst"), list);
   }
}

// The row of the screen where the projects view draws the project box of
// list line N (from 1).
std::string Project_Box(const std::string& screen, int n) {
   return Workbench_Fixture::Row(screen, 8 + 5 * (n - 1), 3, 40);
}

// Ctrl-U in the console of a project without a library, nothing changed:
// the Kest version steps and the project's does not, so the update names
// the directory already listed, twice in a row. Its lines are those of
// any update, the copy's too, but nothing is copied: the project holds no
// copy of itself. It stays listed once; archiving it leaves no line naming
// it, and the next start runs.
TEST(Project_Views, An_Update_That_Keeps_The_Version_Lists_The_Project_Once) {
   Workbench_Fixture fixture;
   Project_Session project(fixture);
   const auto& dir = project.dir;
   Write_File(dir / "tools-1.4.12b" / "Project.lst", "tools\ntools\n");
   const auto before = Tree_Of(dir / "tools-1.4.12b");
   {
      Tmux_Session session(project.options);
      ASSERT_NO_FATAL_FAILURE(Open_Project(session, "tools", "Tab", "Command   :"));
      for (int round = 1; round <= 2; ++round) {
         SCOPED_TRACE(round);
         if (round == 2) {
            session.Send_Keys({"Tab"});
            ASSERT_TRUE(session.Wait_For_Text("Command   :")) << session.Screen();
         }
         const std::size_t start = session.Raw_Output().size();
         session.Send_Keys({"C-u"});
         ASSERT_TRUE(session.Wait_For_Raw([round](const std::string& raw) {
            return Count(raw, "Upgrade 1 4 12 b") == round;
         })) << session.Raw_Output();
         ASSERT_TRUE(session.Wait_For([](const std::string& screen) {
            return Project_Box(screen, 1) == "Project Name : tools" &&
                   Project_Box(screen, 2) == "Project Name :";
         })) << session.Screen();
         const std::string output = session.Raw_Output().substr(start);
         EXPECT_TRUE(
             In_Order(output, {"Update version...", "-- Version Update...", "Project name : tools",
                               "-- Editting release version...", "version 1 4 12 b",
                               "Upgrade 1 4 12 b", "cp -r tools-1.4.12b tools-1.4.12b",
                               "cp tools-1.4.12b/log/Todo.lst-1.4.12b "
                               "tools-1.4.12b/log/Todo.lst-1.4.12b",
                               "emacs tools-1.4.12b/log/Todo.lst-1.4.12b"}))
             << output;
         EXPECT_FALSE(Workbench_Fixture::Has(output, "update error")) << output;
         EXPECT_FALSE(fs::exists(dir / "tools-1.4.12b" / "tools-1.4.12b"));
         EXPECT_EQ(Tree_Of(dir / "tools-1.4.12b"), before);
         EXPECT_EQ(Read_File(dir / "Projects.lst"), "tools-1.4.12b  3.60000000000000000E+03\n");
      }

      session.Send_Keys({"BSpace"});
      ASSERT_TRUE(session.Wait_For([](const std::string& screen) {
         return Project_Box(screen, 1) == "Project Name :";
      })) << session.Screen();
      session.Send_Keys({"BSpace"});
      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   EXPECT_TRUE(fs::is_directory(dir / "Archives" / "tools-1.4.12b"));
   EXPECT_EQ(Read_File(dir / "Projects.lst"), "");
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"),
             "tools-1.4.12b  3.60000000000000000E+03\n");

   // The next start runs, the project among the archives.
   Tmux_Session again(project.options);
   ASSERT_TRUE(again.Wait_For_Text("Greetings ann!")) << again.Screen();
   Workbench_Fixture::Switch(again, "F4", "Project Name :");
   again.Send_Keys({"Tab"});
   ASSERT_TRUE(again.Wait_For([](const std::string& screen) {
      return Project_Box(screen, 1) == "Project Name : tools";
   })) << again.Screen();
   Workbench_Fixture::Back_To_Shell(again);
   Workbench_Fixture::Quit(again);
}

// A project whose "Project.lst" names it "../evil": the version update
// would copy it beside the workbench's directory. It opens and shows, and
// Ctrl-U rings the bell and makes nothing.
TEST(Project_Views, A_Project_Name_That_Climbs_Out_Refuses_The_Update) {
   Workbench_Fixture fixture;
   Project_Session project(fixture);
   const auto& dir = project.dir;
   const fs::path evil = dir / "evil-1.0.0a";
   fs::create_directories(evil);
   Write_File(evil / "Versions.lst", "1.0.0a\n");
   Write_File(evil / "Copyright", "(C) the author\n");
   Write_File(evil / "Project.lst", "../evil\n../evil\n");
   const std::string list = "evil-1.0.0a  0.0\n";
   Write_File(dir / "Projects.lst", list);
   const fs::path outside = dir.parent_path() / "evil-1.1.0b";
   {
      Tmux_Session session(project.options);
      ASSERT_NO_FATAL_FAILURE(Open_Project(session, "../evil", "Enter", "Name      : ../evil"));
      session.Send_Keys({"C-u"});
      EXPECT_TRUE(session.Wait_For_Raw_Text("\a")) << session.Raw_Output();
      EXPECT_FALSE(Workbench_Fixture::Has(session.Raw_Output(), "Update version..."));
      EXPECT_TRUE(Workbench_Fixture::Has(session.Screen(), "Name      : ../evil"))
          << session.Screen();
      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   const bool made_outside = fs::exists(outside);
   fs::remove_all(outside);
   EXPECT_FALSE(made_outside);
   EXPECT_FALSE(fs::exists(dir / "evil-1.1.0b"));
   EXPECT_FALSE(fs::exists(dir / "emacs.log"));
   const std::string saved = Read_File(dir / "Projects.lst");
   EXPECT_EQ(saved.substr(0, 12), "evil-1.0.0a ");
   EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1) << saved;
}

TEST(Project_Views, Upgrade_At_The_Last_Version_Changes_Nothing_And_Keeps_The_Command) {
   Workbench_Fixture fixture;
   Project_Session project(fixture);
   const auto& dir = project.dir;
   Project_Fixture::Make_Project(dir, "edge", "2398.254.1022b", "lib1\n");
   const std::string list = "edge-2398.254.1022b  0.00000000000000000E+00\n";
   Write_File(dir / "Projects.lst", list);
   {
      Tmux_Session session(project.options);
      ASSERT_NO_FATAL_FAILURE(Open_Project(session, "edge", "Tab", "Library name : lib1"));
      session.Type("UPGRADE");
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For_Raw_Text("Project name : edge")) << session.Raw_Output();
      ASSERT_TRUE(session.Wait_For([](const std::string& screen) {
         return Workbench_Fixture::Has(screen, "Library name : lib1") &&
                Command_Text(screen) == "UPGRADE";
      })) << session.Screen();
      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   // No new version's directory, and the list as it was.
   std::vector<std::string> projects;
   for (const auto& entry : Test_Support::Entries(dir)) {
      if (entry.starts_with("edge")) projects.push_back(entry);
   }
   EXPECT_EQ(projects, std::vector<std::string>{"edge-2398.254.1022b"});
   EXPECT_EQ(Read_File(dir / "Projects.lst"), list);
}

}  // namespace
