/*
 * Checks how lists of projects are read from and written back to text files, where a line holds a
 * project's directory name and its seconds. A load splits the seconds into days and a rest, reads
 * the project from the directory beside the list file, then numbers and appends the record; a save
 * turns the records back into lines. The tests cover this round trip, the entries that end a load,
 * the limit of the list and the handling of empty lists. Lists start from New_List, which sets the
 * limit, and a Recording_Sink catches the line feed that a finished load of the projects list puts
 * out.
 */
#include "projects/zem-projects_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/errors.hpp"
#include "support/project-fixture.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono_literals;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Project::Project_Record;
using Zem::Projects_Manager::Projects_List_Record;

using Project_Fixture::Make_Project;
using Project_Fixture::No_Wait;

// Gives an empty list with room for 4096 projects. The limit has to be set before a load, which
// refuses the project that would go beyond it.
Projects_List_Record New_List() {
   Projects_List_Record list;
   Zem::Projects_Manager::Init_Projects_List(list, 4096);
   return list;
}

// Four projects whose seconds cover a plain hour, the exact half day (which
// rounds up to a day and keeps a negative rest), more than half a day and
// nothing, loaded by each loader and saved back byte for byte.
TEST(Zem_Projects_Manager, A_List_Survives_A_Load_And_Save_Round_Trip) {
   struct Case {
      const char* What;
      const char* List_File;
      const char* Where;  // the project directories
      bool Archives;
   } cases[] = {
       {"the projects list", "Projects.lst", ".", false},
       {"the archived list", "Archives/Projects.lst", "Archives", true},
   };
   // The number has a fixed form, with 17 decimals and a two-digit exponent, because the saved
   // file is compared with this text byte for byte.
   const std::string list_file =
       "tools-1.4.12b  3.60000000000000000E+03\n"
       "half-2.0.0z  4.32000000000000000E+04\n"
       "more-0.1.0a  5.00000000000000000E+04\n"
       "idle-10.255.1023a  0.00000000000000000E+00\n";
   // Days is the seconds divided by 86400 and rounded, and Elapsed is what remains. For "more",
   // 50000 / 86400 is about 0.58, which gives 1 day and 50000 - 86400 = -36400 seconds; for
   // "half", exactly 0.5 gives 1 day and -43200.
   struct Expected {
      const char* Name;
      Zem::Versions::Version_Record Version;
      std::int32_t Days;
      std::chrono::nanoseconds Elapsed;
   } expected[] = {
       {"tools", {1, 4, 12, 'b'}, 0, 3600s},
       {"half", {2, 0, 0, 'z'}, 1, -43200s},
       {"more", {0, 1, 0, 'a'}, 1, -36400s},
       {"idle", {10, 255, 1023, 'a'}, 0, 0s},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir(true);
      std::filesystem::create_directory("Archives");
      Make_Project(c.Where, "tools", "1.4.12b", "Tools.Files\nTools.Text\n");
      Make_Project(c.Where, "half", "2.0.0z");
      Make_Project(c.Where, "more", "0.1.0a");
      Make_Project(c.Where, "idle", "10.255.1023a");
      Write_File(c.List_File, list_file);

      Test_Support::Recording_Sink out;
      Test_Support::Fake_Clock clock;
      auto list = New_List();
      if (c.Archives) {
         Zem::Projects_Manager::Load_Archives_List(list, c.List_File, clock);
      } else {
         Zem::Projects_Manager::Load_Projects_List(list, c.List_File, clock);
      }
      // The projects list puts out one line feed once it is loaded; the archived list puts out
      // nothing.
      EXPECT_EQ(out.Text(), c.Archives ? "" : "\n");
      // Loading a project pauses once, so the number of pauses tells how many projects were read.
      EXPECT_EQ(clock.Pauses().size(), 4U);
      EXPECT_EQ(list.Count, 4);
      ASSERT_EQ(list.Projects.size(), 4U);
      int number = 0;
      auto project = list.Projects.begin();
      for (const auto& e : expected) {
         SCOPED_TRACE(e.Name);
         ++number;
         EXPECT_EQ((*project)->Name, e.Name);
         EXPECT_EQ((*project)->Version, e.Version);
         EXPECT_EQ((*project)->Number, number);
         EXPECT_EQ((*project)->Days, e.Days);
         EXPECT_EQ((*project)->Elapsed, e.Elapsed);
         // The remembered directory is the bare name even for an archive, without the "Archives"
         // part in front.
         EXPECT_EQ((*project)->Directory, Zem::Project::Formed_Directory_Name(e.Name, e.Version));
         ++project;
      }
      EXPECT_EQ(list.Projects.front()->Last, 2);

      // A default record at the end stands for the new-project entry. The save must pass over it,
      // so the file is still expected to hold just the four lines.
      list.Projects.push_back(std::make_shared<Project_Record>(Zem::Project::Default_Project));
      // With the old file gone, the comparison below can only succeed on what the save has
      // written.
      std::filesystem::remove(c.List_File);
      if (c.Archives) {
         Zem::Projects_Manager::Save_Archives_List(list, c.List_File);
      } else {
         Zem::Projects_Manager::Save_Projects_List(list, c.List_File);
      }
      EXPECT_EQ(Read_File(c.List_File), list_file);
   }
}

// A name or "Versions.lst" changed by hand since the list was written must
// not move the entry to a directory that does not exist: it is written back
// under the directory it came from, its bare name for an archive too.
TEST(Zem_Projects_Manager, An_Entry_Keeps_The_Directory_It_Was_Loaded_From) {
   // The rows replace the files of a directory that keeps its name, so that the project's contents
   // and its list entry disagree in one way at a time.
   struct Case {
      const char* What;
      const char* Versions;
      const char* Project;
   } cases[] = {
       {"a version that no longer reads", "1.4.12b\r\n", "tools\ntools\n"},
       {"another version", "2.0.0a\n", "tools\ntools\n"},
       {"another name", "1.4.12b\n", "gear\ngear\n"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir(true);
      Make_Project("Archives", "tools", "1.4.12b");
      Write_File("Archives/tools-1.4.12b/Versions.lst", c.Versions);
      Write_File("Archives/tools-1.4.12b/Project.lst", c.Project);
      const std::string line = "tools-1.4.12b  7.20000000000000000E+03\n";
      Write_File("Archives/Projects.lst", line);
      auto list = New_List();
      Zem::Projects_Manager::Load_Archives_List(list, "Archives/Projects.lst", No_Wait());
      ASSERT_EQ(list.Projects.size(), 1U);
      // Directory_Name must give the remembered directory here. Formed from the changed files it
      // would be "tools-2.0.0a" in the second case and "gear-1.4.12b" in the third.
      EXPECT_EQ(Zem::Project::Directory_Name(*list.Projects.front()), "tools-1.4.12b");
      Zem::Projects_Manager::Save_Archives_List(list, "Archives/Projects.lst");
      EXPECT_EQ(Read_File("Archives/Projects.lst"), line);
   }
}

// A "Versions.lst" damaged since the list was written reads as 0.0.0a; the
// entry must still be written back under the directory it came from, or
// the next start looks for a directory that does not exist.
TEST(Zem_Projects_Manager, An_Entry_Is_Written_Back_Under_The_Directory_It_Was_Loaded_From) {
   struct Case {
      const char* What;
      const char* List_File;
      const char* Where;  // the project directories, relative to the test's
      bool Archives;
   } cases[] = {
       {"the projects list", "Projects.lst", ".", false},
       {"the archived list", "Archives/Projects.lst", "Archives", true},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir(true);
      std::filesystem::create_directory("Archives");
      Make_Project(c.Where, "tools", "1.4.12b");
      Make_Project(c.Where, "kept", "0.2.0a");
      // Only the first project is damaged; the second shows that the entry after it is still
      // loaded and saved as usual.
      Write_File(std::filesystem::path(c.Where) / "tools-1.4.12b" / "Versions.lst", "garbage\n");
      const std::string list_file =
          "tools-1.4.12b  3.60000000000000000E+03\n"
          "kept-0.2.0a  7.20000000000000000E+03\n";
      Write_File(c.List_File, list_file);

      Test_Support::Recording_Sink out;
      auto list = New_List();
      if (c.Archives) {
         Zem::Projects_Manager::Load_Archives_List(list, c.List_File);
      } else {
         Zem::Projects_Manager::Load_Projects_List(list, c.List_File);
      }
      ASSERT_EQ(list.Projects.size(), 2U);
      // The version that could not be read becomes the default one, so a name formed from it would
      // end in 0.0.0a. The saved file must show 1.4.12b all the same.
      EXPECT_EQ(list.Projects.front()->Version, Zem::Versions::Version_Record{});
      std::filesystem::remove(c.List_File);
      if (c.Archives) {
         Zem::Projects_Manager::Save_Archives_List(list, c.List_File);
      } else {
         Zem::Projects_Manager::Save_Projects_List(list, c.List_File);
      }
      EXPECT_EQ(Read_File(c.List_File), list_file);
   }
}

TEST(Zem_Projects_Manager, Seconds_Split_Into_Rounded_Days_And_A_Rest) {
   // The seconds equal Days * 86400 + Elapsed. The last row is 2147483647 * 86400 =
   // 185542587100800, the largest day count that 32 bits hold, with nothing left over. The third
   // row shows that blanks around the number are accepted.
   struct Case {
      const char* Seconds;
      std::int32_t Days;
      std::chrono::nanoseconds Elapsed;
   } cases[] = {
       {"0.0", 0, 0s},
       {"5.00000000000000000E+04", 1, -36400s},
       {"  1.5E+00  ", 0, 1500ms},
       {"-4.31990000000000000E+04", 0, -43199s},   // less than half a day below zero
       {"1.855425871008E+14", 2'147'483'647, 0s},  // the last whole day
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Seconds);
      Temp_Dir dir(true);
      Make_Project(".", "p", "1.0.0a");
      // The text adds one blank after the name, which is enough to part it from the number; the
      // list's own form has two before a positive number.
      Write_File("Projects.lst", std::string("p-1.0.0a ") + c.Seconds + "\n");
      Test_Support::Recording_Sink out;
      auto list = New_List();
      Zem::Projects_Manager::Load_Projects_List(list, "Projects.lst", No_Wait());
      ASSERT_EQ(list.Projects.size(), 1U);
      EXPECT_EQ(list.Projects.front()->Days, c.Days);
      EXPECT_EQ(list.Projects.front()->Elapsed, c.Elapsed);
   }
}

TEST(Zem_Projects_Manager, The_First_Line_That_Fails_Ends_The_Load) {
   // The limits lie right beside accepted values. -43200 seconds rounds to -1 day and is refused,
   // while -43199 rounds to 0 and passes. 1.85542587144E+14 is 2147483647.5 days, which rounds to
   // one more than 32 bits hold.
   struct Case {
      const char* What;
      std::string Bad_Line;
      bool End_Error;  // else Constraint_Error or Name_Error below
      bool Name_Error;
   } cases[] = {
       {"half a day below zero", "p-1.0.0a -4.32000000000000000E+04", false, false},
       {"a day below zero", "p-1.0.0a -5.00000000000000000E+04", false, false},
       {"too many days", "p-1.0.0a  1.85542587144E+14", false, false},
       {"no blank", "p-1.0.0a", false, false},
       {"no number", "p-1.0.0a  soon", false, false},
       {"empty line in the middle", "", false, false},
       {"missing directory", "q-1.0.0a  0.0", false, true},
       {"short Project.lst", "short-1.0.0a  0.0", true, false},
       {"empty Versions.lst", "empty-1.0.0a  0.0", true, false},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir(true);
      Make_Project(".", "p", "1.0.0a");
      std::filesystem::create_directory("short-1.0.0a");
      Write_File("short-1.0.0a/Versions.lst", "1.0.0a\n");
      Write_File("short-1.0.0a/Project.lst", "short\n");
      std::filesystem::create_directory("empty-1.0.0a");
      Write_File("empty-1.0.0a/Versions.lst", "");
      Write_File("empty-1.0.0a/Project.lst", "empty\nempty\n");
      // The failing line stands between two good ones, so the checks can tell apart a load that
      // stops there from one that skips the line and goes on.
      Write_File("Projects.lst", "p-1.0.0a  0.0\n" + c.Bad_Line + "\np-1.0.0a  0.0\n");
      Test_Support::Recording_Sink out;
      auto list = New_List();
      auto load = [&] {
         Zem::Projects_Manager::Load_Projects_List(list, "Projects.lst", No_Wait());
      };
      if (c.End_Error) {
         EXPECT_THROW(load(), Runtime::End_Error);
      } else if (c.Name_Error) {
         EXPECT_THROW(load(), Runtime::Name_Error);
      } else {
         EXPECT_THROW(load(), Runtime::Constraint_Error);
      }
      // The entry before the failing line stays in the list and is counted, and the one after it
      // is not reached. As the load did not finish, no line feed is put out.
      EXPECT_EQ(list.Projects.size(), 1U);
      EXPECT_EQ(list.Count, 1);
      EXPECT_EQ(out.Text(), "");
   }
}

// Every path the manager builds from an entry (the load, archiving, moving
// back, the builds, the list's own rewrite) stays in the work directory only
// while the entry names one directory of it, or of "Archives". An entry
// naming anything else is refused as a malformed line is, before a file is
// read through it; the directory beside the work directory stays untouched.
TEST(Zem_Projects_Manager, An_Entry_That_Names_No_Plain_Directory_Is_Refused_Unread) {
   namespace fs = std::filesystem;
   // Each directory named here holds a project that would load, so the refusal must come from the
   // name itself and not from a file that is missing.
   struct Case {
      const char* What;
      const char* List_File;
      std::string Directory;  // the entry's name; each one reaches a project
   } cases[] = {
       {"a project beside the work directory", "Projects.lst", "../x-1.0.0a"},
       {"an archive beside the work directory", "Archives/Projects.lst", "../../x-1.0.0a"},
       // Inside, but moving it back would land beside the work directory.
       {"an archive among the active projects", "Archives/Projects.lst", "../x-1.0.0a"},
       {"a project below another directory", "Projects.lst", "Archives/x-1.0.0a"},
       {"the work directory's parent", "Projects.lst", ".."},
       {"no name at all", "Projects.lst", ""},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir outer(true);
      // This project and the three files after it lie outside the work directory, as targets for
      // the entries that lead there. They must exist before the first snapshot is taken.
      Make_Project(".", "x", "1.0.0a");
      Write_File("Versions.lst", "1.0.0a\n");  // ".." as a project
      Write_File("Project.lst", "x\nx\n");
      Write_File("Copyright", "(C) the author\n");
      // Takes a snapshot of the paths and file contents outside "work". It walks the current
      // directory, so it must be called from the outer one. The result is sorted because a
      // directory walk has no fixed order, and two snapshots could otherwise differ without any
      // change.
      auto outside = [] {
         std::vector<std::pair<std::string, std::string>> files;
         for (const auto& entry : fs::recursive_directory_iterator(".")) {
            if (entry.path().string().starts_with("./work")) continue;
            files.emplace_back(entry.path().string(),
                               entry.is_regular_file() ? Read_File(entry.path()) : "");
         }
         std::sort(files.begin(), files.end());
         return files;
      };
      const auto before = outside();
      fs::create_directory("work");
      fs::current_path("work");
      Make_Project(".", "p", "1.0.0a");
      // A project of the same name inside the work directory and one in "Archives" give the
      // remaining entries something to reach.
      Make_Project(".", "x", "1.0.0a");
      Make_Project("Archives", "p", "1.0.0a");
      Make_Project("Archives", "x", "1.0.0a");
      const std::string list_file = "p-1.0.0a  0.0\n" + c.Directory + "  0.0\np-1.0.0a  0.0\n";
      Write_File(c.List_File, list_file);

      Test_Support::Recording_Sink out;
      Test_Support::Fake_Clock clock;
      auto list = New_List();
      try {
         if (std::string_view(c.List_File) == "Projects.lst") {
            Zem::Projects_Manager::Load_Projects_List(list, c.List_File, clock);
         } else {
            Zem::Projects_Manager::Load_Archives_List(list, c.List_File, clock);
         }
         ADD_FAILURE() << "the entry was loaded";
      } catch (const Runtime::Constraint_Error& error) {
         EXPECT_TRUE(std::string_view(error.what()).starts_with(std::string(c.List_File) + ":2: "))
             << error.what();
      }
      EXPECT_EQ(clock.Pauses().size(), 1U);  // only the first entry's "Versions.lst" was read
      EXPECT_EQ(list.Projects.size(), 1U);
      // A refused load must leave the list file as it was, with the bad entry still in it.
      EXPECT_EQ(Read_File(c.List_File), list_file);
      // Back to the outer directory, so that the second snapshot walks the same tree as the first.
      fs::current_path("..");
      EXPECT_EQ(outside(), before);
   }
}

TEST(Zem_Projects_Manager, A_Version_Line_That_Is_No_Version_Gives_The_Default) {
   Temp_Dir dir(true);
   Make_Project(".", "w", "1.0.0a");
   // The second line would be a valid version, but only the first one counts, so the result is the
   // default and not 2.0.0b.
   Write_File("w-1.0.0a/Versions.lst", "latest\n2.0.0b\n");
   Write_File("Projects.lst", "w-1.0.0a  0.0\n");
   Test_Support::Recording_Sink out;
   auto list = New_List();
   Zem::Projects_Manager::Load_Projects_List(list, "Projects.lst", No_Wait());
   ASSERT_EQ(list.Projects.size(), 1U);
   EXPECT_EQ(list.Projects.front()->Version, Zem::Versions::Version_Record{});
}

TEST(Zem_Projects_Manager, Loading_Appends_And_Numbers_From_One_Again) {
   Temp_Dir dir(true);
   Make_Project(".", "a", "1.0.0a");
   Make_Project(".", "b", "1.0.0a");
   // The empty line at the end of the list is accepted, unlike one between entries, which ends the
   // load with an error.
   Write_File("Projects.lst", "a-1.0.0a  0.0\nb-1.0.0a  0.0\n\n");
   Test_Support::Recording_Sink out;
   auto list = New_List();
   Zem::Projects_Manager::Load_Projects_List(list, "Projects.lst", No_Wait());
   Zem::Projects_Manager::Load_Projects_List(list, "Projects.lst", No_Wait());
   // Count tells how many projects the latest load brought in, not the size of the list: after two
   // loads of two entries it is 2 while Projects holds 4. Each finished load puts out its own line
   // feed.
   EXPECT_EQ(list.Count, 2);
   ASSERT_EQ(list.Projects.size(), 4U);
   std::vector<int> numbers;
   for (const auto& p : list.Projects) numbers.push_back(p->Number);
   EXPECT_EQ(numbers, (std::vector<int>{1, 2, 1, 2}));
   EXPECT_EQ(out.Text(), "\n\n");
}

TEST(Zem_Projects_Manager, A_Name_That_Is_No_Regular_File_Changes_Nothing) {
   Temp_Dir dir(true);
   std::filesystem::create_directory("Projects.lst");
   Test_Support::Recording_Sink out;
   auto list = New_List();
   // A value that no load here would produce, so that a reset of the count would be noticed. The
   // first name is a directory and the second does not exist; both must be passed over without an
   // error.
   list.Count = 7;
   Zem::Projects_Manager::Load_Projects_List(list, "Projects.lst", No_Wait());
   Zem::Projects_Manager::Load_Archives_List(list, "Archives/Projects.lst", No_Wait());
   EXPECT_EQ(list.Count, 7);
   EXPECT_TRUE(list.Projects.empty());
   EXPECT_EQ(out.Text(), "");
}

TEST(Zem_Projects_Manager, Archived_Projects_Are_Looked_Up_Beside_Their_List) {
   Temp_Dir dir(true);
   Make_Project("Archives", "tools", "1.4.12b");
   // The version in the loaded record shows which directory was read, as this one would give
   // 9.9.9z.
   Make_Project(".", "tools", "9.9.9z");  // must not be taken
   Write_File("Archives/Projects.lst", "tools-1.4.12b  3.60000000000000000E+03\n");
   Test_Support::Recording_Sink out;
   auto archives = New_List();
   Zem::Projects_Manager::Load_Archives_List(archives, "Archives/Projects.lst", No_Wait());
   ASSERT_EQ(archives.Projects.size(), 1U);
   EXPECT_EQ(archives.Projects.front()->Version, (Zem::Versions::Version_Record{1, 4, 12, 'b'}));
   EXPECT_EQ(archives.Projects.front()->Elapsed, 3600s);
   EXPECT_EQ(out.Text(), "");

   std::filesystem::remove("Archives/Projects.lst");
   Zem::Projects_Manager::Save_Archives_List(archives, "Archives/Projects.lst");
   EXPECT_EQ(Read_File("Archives/Projects.lst"), "tools-1.4.12b  3.60000000000000000E+03\n");

   // Without a directory part the list's own directory is the current one.
   std::filesystem::current_path("Archives");
   // The current directory is now "Archives", so the bare list name must lead to the project
   // directory right beside it.
   auto again = New_List();
   Zem::Projects_Manager::Load_Archives_List(again, "Projects.lst", No_Wait());
   ASSERT_EQ(again.Projects.size(), 1U);
   EXPECT_EQ(again.Projects.front()->Name, "tools");
}

// An empty list leaves no stale entry behind (the last archive taken out
// must not be found in "Archives/Projects.lst" at the next start) and
// creates no file; the new-project entry alone writes nothing.
TEST(Zem_Projects_Manager, An_Empty_List_Empties_An_Existing_File_And_Creates_None) {
   Temp_Dir dir(true);
   Write_File("Archives.lst", "gone-1.0.0a  0.0\n");
   auto list = New_List();
   Zem::Projects_Manager::Save_Archives_List(list, "Archives.lst");
   Zem::Projects_Manager::Save_Projects_List(list, "Fresh.lst");
   // The stale file is emptied and not removed, while no file is made for the name that did not
   // exist.
   EXPECT_EQ(Read_File("Archives.lst"), "");
   EXPECT_FALSE(std::filesystem::exists("Fresh.lst"));
   std::filesystem::create_directory("Directory.lst");
   // A directory under the list's name is left alone and raises no error.
   EXPECT_NO_THROW(Zem::Projects_Manager::Save_Projects_List(list, "Directory.lst"));
   EXPECT_TRUE(std::filesystem::is_directory("Directory.lst"));

   Write_File("Projects.lst", "old-1.0.0a  0.0\n");
   list.Projects.push_back(std::make_shared<Project_Record>(Zem::Project::Default_Project));
   // Adding a record by hand does not change Count; only the manager's own functions keep it up to
   // date.
   EXPECT_EQ(list.Count, 0);
   Zem::Projects_Manager::Save_Projects_List(list, "Projects.lst");
   Zem::Projects_Manager::Save_Projects_List(list, "New.lst");
   EXPECT_EQ(Read_File("Projects.lst"), "");
   // The list now holds an entry, so a missing file is created even though that entry writes no
   // line. A list without entries creates none, as "Fresh.lst" showed.
   EXPECT_TRUE(std::filesystem::is_regular_file("New.lst"));
   EXPECT_EQ(std::filesystem::file_size("New.lst"), 0U);
}

TEST(Zem_Projects_Manager, Init_And_Finalize_Empty_The_List_Without_Freeing_Shared_Records) {
   auto record = std::make_shared<Project_Record>();
   record->Name = "kept";
   Projects_List_Record list;
   // Old contents that Init_Projects_List has to clear: a count that does not match and a record
   // that is also held outside the list.
   list.Count = 3;
   list.Projects.push_back(record);
   Zem::Projects_Manager::Init_Projects_List(list, 4096);
   EXPECT_EQ(list.Max, 4096);
   EXPECT_EQ(list.Count, 0);
   EXPECT_TRUE(list.Projects.empty());

   list.Projects.push_back(record);
   Zem::Projects_Manager::Finalize_Projects_List(list);
   EXPECT_TRUE(list.Projects.empty());
   // The list shares ownership of its records. Once it has let go, the test's own pointer is the
   // only one left, and the record is still intact.
   EXPECT_EQ(record.use_count(), 1);
   EXPECT_EQ(record->Name, "kept");
}

TEST(Zem_Project, Default_Project_Writes_No_Line_And_Names_Its_Directory) {
   std::string text;
   Zem::Project::Put_Line(Zem::Project::Default_Project, text);
   EXPECT_EQ(text, "");
   EXPECT_EQ(Zem::Project::Directory_Name(Zem::Project::Default_Project), "-0.0.0a");
   EXPECT_EQ(Zem::Project::Default_Project.Number, 0);

   Project_Record late;
   late.Name = "late";
   late.Days = 2;
   // Two days are 172800 seconds, and 172800 - 90000 = 82800, written as 8.28E+04.
   late.Elapsed = -90000s;  // the sum is what counts
   Zem::Project::Put_Line(late, text);
   EXPECT_EQ(text, "late-0.0.0a  8.28000000000000000E+04\n");
   // Without the days the sum is -90000. The minus sign takes the place of the second blank, so
   // the numbers stay in line. Put_Line appends to the text, which is why both lines are expected.
   late.Days = 0;
   Zem::Project::Put_Line(late, text);
   EXPECT_EQ(text, "late-0.0.0a  8.28000000000000000E+04\nlate-0.0.0a -9.00000000000000000E+04\n");
}

}  // namespace

namespace {

// One directory listed 4097 times is enough to go past the limit of 4096, since an entry that
// repeats an earlier one is not refused.
TEST(Zem_Projects_Manager, A_4097th_Project_Fails_After_Its_Load_With_The_List_Kept) {
   Temp_Dir dir(true);
   Make_Project(".", "p", "1.0.0a");
   std::string lines;
   for (int i = 0; i < 4097; ++i) lines += "p-1.0.0a  1.0\n";
   Write_File("Projects.lst", lines);
   Test_Support::Fake_Clock clock;
   Test_Support::Recording_Sink out;
   auto list = New_List();
   EXPECT_THROW(Zem::Projects_Manager::Load_Projects_List(list, "Projects.lst", clock),
                Runtime::Constraint_Error);
   // The 4096 projects loaded before the failure stay in the list with their numbers, and the
   // refused one is neither counted nor appended.
   EXPECT_EQ(list.Count, 4096);
   EXPECT_EQ(list.Projects.size(), 4096U);
   EXPECT_EQ(list.Projects.back()->Number, 4096);
   EXPECT_EQ(clock.Pauses().size(), 4097U);  // the 4097th was loaded before it was refused
   EXPECT_EQ(out.Text(), "");
}

}  // namespace
