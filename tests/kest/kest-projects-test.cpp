/*
 * Exercises the search for a project's source files and the limited tables that receive them.
 * Reading a project takes names from its Project.lst, uses them as directory levels and adds an
 * entry to Units for a matching file, main files before library files. Records come from an
 * Instance, whose parameters fix the width of a name and the size of a table, and one record can
 * be assigned to another only within the same instance and kind. The first tests look at fresh
 * records and contexts; those on the fixture search small trees in a temporary current directory.
 */
#include "kest/kest-projects.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kest/kest-keste.hpp"
#include "support/temp-dir.hpp"

namespace {

using Kest::Projects::Project_Record_Type;
using Test_Support::Write_File;

// The name length bounds the characters of a path and the unit maximum bounds the entries of a
// table; the other parameters keep their defaults.
Kest::Parameters::Projects_Parameters_Type Sized(std::int32_t name_length, std::int32_t unit_max) {
   Kest::Parameters::Projects_Parameters_Type parameters;
   parameters.Name_Length = name_length;
   parameters.Unit_Max = unit_max;
   return parameters;
}

// The paths of a table, entries 1 .. Last.
std::vector<std::string> Paths(const Kest::Projects::Library_Record_Type& table) {
   std::vector<std::string> paths;
   // Tables count from 1, and Last is 0 for an empty one, so the loop then does not run.
   for (std::int32_t i = 1; i <= table.Last(); ++i) paths.push_back(table.Units(i).Path.Text());
   return paths;
}

// Takes its argument by value and sorts that copy. The order in which a directory yields its files
// is not fixed, so lists with several files from one directory are compared sorted.
std::vector<std::string> Sorted(std::vector<std::string> paths) {
   std::sort(paths.begin(), paths.end());
   return paths;
}

// A tree of empty files under the current directory.
void Touch(std::initializer_list<const char*> paths) {
   for (const char* path : paths) {
      // Directories that already exist are accepted, so several paths may share a parent.
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      Write_File(path, "");
   }
}

// ============================================================ fresh records

TEST(Kest_Instances, Fresh_Project_Records_As_Made) {
   Kest::Projects::Instance instance(Kest::Parameters::Projects_Parameters_Type{});
   for (bool gtk : {false, true}) {
      SCOPED_TRACE(gtk);
      auto with = instance.New_Project_With_Ada(gtk);
      auto without = instance.New_Project_Without_Ada(gtk);
      EXPECT_TRUE(with->With_Ada());
      EXPECT_FALSE(without->With_Ada());
      EXPECT_EQ(with->With_Gtk(), gtk);
      EXPECT_EQ(without->With_Gtk(), gtk);
      EXPECT_EQ(with->Ada_Specs().Last(), 0);
      // A record of the kind without Ada has no such table, and asking for it throws instead of
      // giving an empty one.
      EXPECT_THROW(without->Ada_Specs(), Runtime::Constraint_Error);
      // The casts to the common base give both pointers one type, which the braced list needs.
      for (const Project_Record_Type* p : {static_cast<Project_Record_Type*>(with.get()),
                                           static_cast<Project_Record_Type*>(without.get())}) {
         EXPECT_EQ(p->Units.Last(), 0);
         EXPECT_EQ(p->Gtk_Specs.Last(), 0);
         EXPECT_EQ(p->Aws_Specs.Last(), 0);
         EXPECT_EQ(p->Units.Unit_Max(), 1024);
         EXPECT_EQ(p->Library_Name, nullptr);
         EXPECT_EQ(p->Main_Name, nullptr);
         EXPECT_EQ(p->Project, nullptr);
         ASSERT_NE(p->Directory, nullptr);
         EXPECT_EQ(*p->Directory, ".");
      }
   }
}

TEST(Kest_Instances, Copying_Across_Kinds_Is_Refused_And_Leaves_The_Target) {
   Kest::Projects::Instance instance(Kest::Parameters::Projects_Parameters_Type{});
   Kest::Projects::Instance other_instance(Kest::Parameters::Projects_Parameters_Type{});
   auto source = instance.New_Project(true);
   // Marks the source: a target whose Main_Name is still null after the refused assignment shows
   // that nothing was copied before the throw.
   source->Main_Name = std::make_shared<std::string>("toto");

   auto without = instance.New_Project(false);
   EXPECT_THROW(*without = *source, Runtime::Constraint_Error);
   EXPECT_EQ(without->Main_Name, nullptr);
   // The same kind of record, but from another instance, which is enough to refuse the assignment.
   auto elsewhere = other_instance.New_Project(true);
   EXPECT_THROW(*elsewhere = *source, Runtime::Constraint_Error);
   EXPECT_EQ(elsewhere->Main_Name, nullptr);

   // Both have the Ada part and the same owner; only the Gtk flag differs, and that alone counts
   // as another kind.
   auto gtk = instance.New_Project_With_Ada(true);
   auto no_gtk = instance.New_Project_With_Ada(false);
   gtk->Main_Name = source->Main_Name;
   EXPECT_THROW(*no_gtk = *gtk, Runtime::Constraint_Error);
   EXPECT_EQ(no_gtk->Main_Name, nullptr);

   // A copy of the same kind shares the texts and compares equal.
   auto same = instance.New_Project(true);
   EXPECT_FALSE(*same == *source);  // each record has its own "." text
   *same = *source;
   EXPECT_TRUE(*same == *source);
   EXPECT_EQ(same->Main_Name, source->Main_Name);
}

TEST(Kest_Instances, Fresh_Contexts_Of_Both_Chains) {
   Kest::Projects::Instance kest_projects(Kest::Parameters::Projects_Parameters_Type{});
   Kest::Keste::Instance akeste(Kest::Parameters::Keste_Parameters_Type{});
   Kest::Projects::Projects_Context_Record kest_context(kest_projects);
   Kest::Projects::Projects_Context_Record akeste_context(akeste.Akeste_Projects());
   // The context built on the projects layer inside the Keste instance must start exactly like the
   // one built on a stand-alone projects instance.
   for (const auto* context : {&kest_context, &akeste_context}) {
      EXPECT_EQ(context->Context_Name, nullptr);
      EXPECT_EQ(context->Context_Description, nullptr);
      EXPECT_EQ(context->Context_Author, nullptr);
      EXPECT_EQ(context->Context_Location, nullptr);
      EXPECT_EQ(context->Parameters.Name_Length, 1024);
      EXPECT_EQ(context->Parameters.Unit_Max, 1024);
      EXPECT_FALSE(context->Parameters.With_Gtk || context->Parameters.With_Ada ||
                   context->Parameters.With_Aws);
      EXPECT_EQ(context->Context_Project, nullptr);
   }
   EXPECT_EQ(&akeste_context.Owner(), &akeste.Akeste_Projects());

   Kest::Keste::Keste_Context_Record deepest(akeste);
   EXPECT_EQ(deepest.Objects_Max(), 65536);
   EXPECT_EQ(deepest.Objects_Last, 0u);
   // Valid indexes run from 1 to Objects_Max, both included: 1 and 65536 give an empty slot, while
   // 0 and 65537 throw.
   EXPECT_EQ(deepest.Objects(1), nullptr);
   EXPECT_EQ(deepest.Objects(65536), nullptr);
   EXPECT_THROW(deepest.Objects(65537), Runtime::Constraint_Error);
   EXPECT_THROW(deepest.Objects(0), Runtime::Constraint_Error);
   // A fresh context starts with parameters equal to those of the instance at each of these
   // layers.
   EXPECT_TRUE(deepest.Keste_Parameters == akeste.Parameters());
   EXPECT_TRUE(deepest.Neural_Parameters == akeste.Neural.Parameters());
   EXPECT_TRUE(deepest.System_Parameters == akeste.Neural.Objects_System.Parameters());
   EXPECT_TRUE(deepest.Objects_Parameters == akeste.Objects_Layer().Parameters());
   EXPECT_EQ(deepest.Language_Parameters.Version, 2016);
   EXPECT_EQ(&deepest.Owner(), &akeste.Akeste_Projects());

   Kest::Parameters::Objects_Parameters_Type negative;
   negative.Objects_Max = -1;
   // The negative maximum is accepted here; it is refused only when a context that needs the size
   // is made.
   Kest::Objects::Instance objects(negative);
   // The braces matter: with parentheses the statement would declare a new variable called objects
   // and not build a context from the existing one.
   EXPECT_THROW(Kest::Objects::Objects_Context_Record{objects}, Runtime::Constraint_Error);
}

TEST(Kest_Instances, An_Ended_Instance_Makes_No_Record) {
   Kest::Projects::Instance instance(Kest::Parameters::Projects_Parameters_Type{});
   auto kept = instance.New_Project(false);
   // Ending the instance stops it from making records, but one made earlier can still be read.
   instance.Finalize();
   EXPECT_THROW(instance.New_Project(false), Runtime::Program_Error);
   EXPECT_EQ(kept->Units.Last(), 0);
}

TEST(Kest_Instances, A_Name_Holds_Its_Width_Exactly) {
   Kest::Projects::Name_Text name;
   std::string full(1024, 'x');
   name.Set(full, 1024);
   EXPECT_EQ(name.Image(1024), full);
   // Image fills up to the width asked for, so two letters at width 4 come back with two blanks,
   // whereas Text leaves the padding out.
   name.Set("ab", 4);
   EXPECT_EQ(name.Image(4), "ab  ");
   name.Set("abcd   ", 4);  // only blanks past the width
   EXPECT_EQ(name.Text(), "abcd");
   // The fifth character is not a blank, so it cannot be dropped as the blanks above were; the
   // refused call leaves the earlier text in place.
   EXPECT_THROW(name.Set("abcde", 4), Runtime::Length_Error);
   EXPECT_EQ(name.Text(), "abcd");
}

// ============================================================ source lists

class Kest_Source_Lists : public ::testing::Test {
 protected:
   Kest_Source_Lists() : directory_(true) {}

   Test_Support::Temp_Dir directory_;
   Kest::Projects::Instance instance_{Kest::Parameters::Projects_Parameters_Type{}};
   // Room for 21 characters in a name and 3 entries in a table, small enough for a handful of
   // files to pass either limit.
   Kest::Projects::Instance small_{Sized(21, 3)};
};

TEST_F(Kest_Source_Lists, The_Toto_Project) {
   Touch({"toto-1.0.0a/toto/toto/src/main.adb", "toto-1.0.0a/toto/toto/src/util.adb",
          "toto-1.0.0a/toto/toto/src/notes.txt", "toto-1.0.0a/toto/lib1/src/lib/toto-lib1.ads",
          "toto-1.0.0a/toto/lib1/src/lib/readme"});
   Write_File("toto-1.0.0a/Project.lst", "toto\ntoto\nlib1\n");
   auto project = instance_.New_Project(true);
   // The list's first line gives two levels, toto/toto/src, searched for .adb files. The third
   // names a library below the first, toto/lib1/src/lib. The files notes.txt and readme match
   // neither search.
   Kest::Projects::Read_Project_Sources(*project, "toto-1.0.0a");
   ASSERT_NE(project->Main_Name, nullptr);
   EXPECT_EQ(*project->Main_Name, "toto");
   auto paths = Paths(project->Units);
   ASSERT_EQ(paths.size(), 3u);
   EXPECT_EQ(Sorted({paths[0], paths[1]}),
             (std::vector<std::string>{"./toto-1.0.0a/toto/toto/src/main.adb",
                                       "./toto-1.0.0a/toto/toto/src/util.adb"}));
   // Library files are appended after the main files, so the position is certain here although the
   // order of the two main files is not.
   EXPECT_EQ(paths[2], "./toto-1.0.0a/toto/lib1/src/lib/toto-lib1.ads");
   EXPECT_EQ(project->Units.Units(3).Name.Text(), "toto-lib1.ads");
   EXPECT_EQ(project->Units.Units(3).Path.Image(1024).size(), 1024u);
   ASSERT_NE(project->Library_Name, nullptr);
   // Taken from the file name toto-lib1.ads with its ending removed.
   EXPECT_EQ(*project->Library_Name, "toto-lib1");
   EXPECT_NE(project->Project, nullptr);

   // Reading again gives the same table, not a doubled one.
   auto first = Paths(project->Units);
   Kest::Projects::Read_Project_Sources(*project, "toto-1.0.0a");
   EXPECT_EQ(Paths(project->Units), first);
}

TEST_F(Kest_Source_Lists, List_File_Forms) {
   // The first line serves as both levels of the main path, so "p.adb" leads to d/p.adb/p.adb/src.
   // A list that ends before its second line throws End_Error, while a directory without a list is
   // simply left empty. When the first library line is empty or refused, the library name comes
   // from the last main file, and the x.ads found through the later lib2 does not replace it.
   struct Case {
      const char* name;
      const char* list;                // nullptr: no list file
      std::vector<std::string> units;  // sorted
      const char* main_name;           // nullptr: left absent
      const char* library_name;        // nullptr: left absent
      bool fails;
   } cases[] = {
       {"first line with .adb", "p.adb\np\n", {"./d/p.adb/p.adb/src/m.adb"}, "p", nullptr, false},
       {"empty first line", "\n\n", {}, "", nullptr, false},
       {"two lines only",
        "p\np\n",
        {"./d/p/p/src/a.adb", "./d/p/p/src/b.adb"},
        "p",
        nullptr,
        false},
       {"empty third line then lib2",
        "p\np\n\nlib2\n",
        {"./d/p/lib2/src/lib/x.ads", "./d/p/p/src/a.adb", "./d/p/p/src/b.adb"},
        "p",
        "?",  // the last main file, ".adb" kept
        false},
       {"one main file, empty library",
        "q\nq\nnolib\n",
        {"./d/q/q/src/m.adb"},
        "q",
        nullptr,
        false},
       {"no list file", nullptr, {}, nullptr, nullptr, false},
       {"one line only", "p\n", {}, nullptr, nullptr, true},
       {"library line ../x refused",
        "p\np\n../x\n",
        {"./d/p/p/src/a.adb", "./d/p/p/src/b.adb"},
        "p",
        "?",
        false},
   };
   // The file evil.ads lies where the line "../x" would lead, d/p/../x/src/lib, so its absence
   // from the units shows that the name was refused.
   Touch({"d/p.adb/p.adb/src/m.adb", "d/p/p/src/a.adb", "d/p/p/src/b.adb", "d/p/lib2/src/lib/x.ads",
          "d/q/q/src/m.adb", "d/x/src/lib/evil.ads"});
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // Clears the list of the previous row, which the row without a list depends on; removing a
      // file that is not there is no error.
      std::filesystem::remove("d/Project.lst");
      if (c.list) Write_File("d/Project.lst", c.list);
      auto project = instance_.New_Project(false);
      if (c.fails) {
         EXPECT_THROW(Kest::Projects::Read_Project_Sources(*project, "d"), Runtime::End_Error);
      } else {
         Kest::Projects::Read_Project_Sources(*project, "d");
      }
      auto units = Paths(project->Units);
      EXPECT_EQ(Sorted(units), c.units);
      if (c.main_name) {
         ASSERT_NE(project->Main_Name, nullptr);
         EXPECT_EQ(*project->Main_Name, c.main_name);
      } else {
         EXPECT_EQ(project->Main_Name, nullptr);
      }
      if (!c.library_name) {
         EXPECT_EQ(project->Library_Name, nullptr);
      } else {
         // "?" stands for the base name of the last main file, which
         // depends on the directory's order.
         ASSERT_NE(project->Library_Name, nullptr);
         // Rows with "?" find two main files, which fill entries 1 and 2; a library file can only
         // come after them.
         std::string last_main = project->Units.Units(2).Name.Text();
         EXPECT_EQ(*project->Library_Name, last_main);
         EXPECT_TRUE(last_main.ends_with(".adb"));
      }
   }
}

TEST_F(Kest_Source_Lists, Names_Are_Matched_Literally) {
   // Read as patterns, "t*" would also match tx and "l[1]" would match l1. The files placed there
   // must stay out of the result.
   Touch({"d/t*/t*/src/m.adb", "d/tx/tx/src/other.adb", "d/t*/l[1]/src/lib/l.ads",
          "d/t*/l1/src/lib/no.ads"});
   Write_File("d/Project.lst", "t*\nt*\nl[1]\n");
   auto project = instance_.New_Project(false);
   Kest::Projects::Read_Project_Sources(*project, "d");
   EXPECT_EQ(Paths(project->Units),
             (std::vector<std::string>{"./d/t*/t*/src/m.adb", "./d/t*/l[1]/src/lib/l.ads"}));

   // The project's own directory is no pattern either.
   Touch({"e?/p/p/src/m.adb", "ex/p/p/src/other.adb"});
   Write_File("e?/Project.lst", "p\np\n");
   Kest::Projects::Read_Project_Sources(*project, "e?");
   EXPECT_EQ(Paths(project->Units), (std::vector<std::string>{"./e?/p/p/src/m.adb"}));
}

TEST_F(Kest_Source_Lists, A_Name_Leaving_Its_Level_Collects_Nothing) {
   // Files that each refused name would reach if it were used as a level.
   Touch({"src/m.adb", "w/x/src/lib/x.ads", "w/d/src/m.adb", "w/d/x/src/lib/x.ads",
          "w/d/p/p/p/p/src/m.adb", "w/d/p/p/x/src/lib/x.ads"});
   // With ".." the main path w/d/../../src would reach src/m.adb, and the library path
   // w/d/../x/src/lib would reach w/x. With "." both stay inside w/d, and "p/p" would add two
   // levels where one is meant. The backslash form counts as well, because the traversal cuts at
   // both separators.
   for (const char* first_line : {"..", ".", "p/p", "p\\p"}) {
      SCOPED_TRACE(first_line);
      Write_File("w/d/Project.lst", std::string(first_line) + "\np\nx\n");
      auto project = instance_.New_Project(false);
      Kest::Projects::Read_Project_Sources(*project, "w/d");
      EXPECT_EQ(project->Units.Last(), 0);
      // The name is still recorded, even though no file was collected under it.
      ASSERT_NE(project->Main_Name, nullptr);
   }
   EXPECT_FALSE(Kest::Projects::Is_Plain_Name("a/b"));
   EXPECT_FALSE(Kest::Projects::Is_Plain_Name(".."));
   // Leading dots do not disqualify a longer name, and neither does a wildcard character, since
   // names are matched literally.
   EXPECT_TRUE(Kest::Projects::Is_Plain_Name("..a"));
   EXPECT_TRUE(Kest::Projects::Is_Plain_Name("t*"));
}

TEST_F(Kest_Source_Lists, Limits_Of_A_Small_Instance) {
   // Name_Length 21, Unit_Max 3: "./d/q/q/src/1.adb" fits, so does
   // "./d/q/l/src/lib/l.ads" exactly.
   struct Case {
      // The first row's path has 27 characters and the second row's library path 24, both over the
      // 21 allowed. Trouble with main files ends their search quietly, keeping the entries that
      // fitted; trouble with library files is passed on to the caller.
      const char* name;
      std::vector<const char*> files;
      const char* list;
      std::size_t units;  // entries left
      bool fails;         // a library error reaches the caller
   } cases[] = {
       {"main path too long: no main file, ignored",
        {"d/pppppp/pppppp/src/a.adb"},
        "pppppp\npppppp\n",
        0,
        false},
       {"library path too long: error, mains kept",
        {"d/q/q/src/a.adb", "d/q/long/src/lib/b.ads"},
        "q\nq\nlong\n",
        1,
        true},
       {"four mains: three kept, ignored",
        {"d/q/q/src/1.adb", "d/q/q/src/2.adb", "d/q/q/src/3.adb", "d/q/q/src/4.adb"},
        "q\nq\n",
        3,
        false},
       {"full table then a library file: error",
        {"d/q/q/src/1.adb", "d/q/q/src/2.adb", "d/q/q/src/3.adb", "d/q/l/src/lib/l.ads"},
        "q\nq\nl\n",
        3,
        true},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // Files of the previous row would otherwise be found again under the same names.
      std::filesystem::remove_all("d");
      for (const char* file : c.files) Touch({file});
      Write_File("d/Project.lst", c.list);
      auto project = small_.New_Project(false);
      if (c.fails) {
         // The base type is used because a path that is too wide and a full table raise different
         // errors.
         EXPECT_THROW(Kest::Projects::Read_Project_Sources(*project, "d"), Runtime::Error);
      } else {
         Kest::Projects::Read_Project_Sources(*project, "d");
      }
      EXPECT_EQ(project->Units.Last(), static_cast<std::int32_t>(c.units));
   }
}

TEST_F(Kest_Source_Lists, The_Searches_Directly) {
   Touch({"x/a.ads", "x/b.ads", "x/c.adb", "lib/s.ads", "lib/t.adb"});
   auto project = small_.New_Project(true);

   // The declaration (.ads) searches empty their table first.
   Kest::Projects::Read_Ada_Specs(*project, "x/");
   // The repeated call would give four entries if the table were not emptied first.
   Kest::Projects::Read_Ada_Specs(*project, "x/");
   EXPECT_EQ(Sorted(Paths(project->Ada_Specs())),
             (std::vector<std::string>{"./x/a.ads", "./x/b.ads"}));
   Kest::Projects::Read_Gtk_Specs(*project, "");
   EXPECT_EQ(project->Gtk_Specs.Last(), 0);
   Kest::Projects::Read_Aws_Specs(*project, "lib/");
   EXPECT_EQ(Paths(project->Aws_Specs), (std::vector<std::string>{"./lib/s.ads"}));
   EXPECT_EQ(project->Aws_Specs.Units(1).Name.Text(), "s.ads");

   // The library search appends; past Unit_Max the index error follows the
   // entries that fitted.
   Kest::Projects::Read_Library_Sources(*project, "lib/");
   // Unlike the declaration searches, this one takes .ads and .adb files alike, so lib/ gives two
   // entries. The second call fits one more, 2 + 1 = 3, and throws on the next.
   EXPECT_EQ(project->Units.Last(), 2);
   EXPECT_THROW(Kest::Projects::Read_Library_Sources(*project, "lib/"), Runtime::Constraint_Error);
   EXPECT_EQ(project->Units.Last(), 3);

   // A path wider than the names appends nothing.
   Touch({"averyverylongdirectory/z.ads"});
   // "./averyverylongdirectory/z.ads" has 30 characters against 21. The entry left from lib/ is
   // gone as well, because the table was emptied before the search failed.
   EXPECT_THROW(Kest::Projects::Read_Aws_Specs(*project, "averyverylongdirectory/"),
                Runtime::Length_Error);
   EXPECT_EQ(project->Aws_Specs.Last(), 0);
   // A missing level finds nothing.
   Kest::Projects::Read_Gtk_Specs(*project, "nowhere/at/all/");
   EXPECT_EQ(project->Gtk_Specs.Last(), 0);
}

TEST_F(Kest_Source_Lists, The_Traversal_Cuts_At_Both_Separators) {
   Touch({"a/b/c.txt", "a/b/d.txt", "a/e/c.txt"});
   std::vector<std::string> found;
   // The escaped backslash is a single separator in the text, so the pattern has the levels a, *
   // and c.txt. Matches are reported with forward slashes and, for a relative pattern, with "./"
   // in front.
   Kest::Projects::Traverse("a\\*/c.txt", [&](const std::string& path) { found.push_back(path); });
   EXPECT_EQ(Sorted(found), (std::vector<std::string>{"./a/b/c.txt", "./a/e/c.txt"}));
   found.clear();
   // An absolute path is reported as it was given, without the leading "./".
   Kest::Projects::Traverse((directory_.Path() / "a/b/d.txt").string(),
                            [&](const std::string& path) { found.push_back(path); });
   EXPECT_EQ(found, (std::vector<std::string>{(directory_.Path() / "a/b/d.txt").string()}));
}

TEST_F(Kest_Source_Lists, Scan_Project_Makes_The_Kind_The_Flags_Ask_For) {
   Touch({"ada/a.ads", "gtk/g.ads", "aws/w.ads", "d/p/p/src/m.adb"});
   Write_File("d/Project.lst", "p\np\n");
   Kest::Keste::Instance akeste(Kest::Parameters::Keste_Parameters_Type{});
   for (bool ada : {false, true}) {
      for (bool gtk : {false, true}) {
         SCOPED_TRACE(std::to_string(ada) + std::to_string(gtk));
         Kest::Keste::Keste_Context_Record context(akeste);
         // The flags must be set before Scan_Project, which picks the kind of project record from
         // them.
         context.Language_Parameters.With_Ada = ada;
         context.Language_Parameters.With_Gtk = gtk;
         context.Language_Parameters.With_Aws = true;
         context.Scan_Project("ada/", "gtk/", "aws/", "d");
         auto& project = *context.Context_Project;
         EXPECT_EQ(project.With_Ada(), ada);
         EXPECT_EQ(&project.Owner(), &akeste.Akeste_Projects());
         // The specification table is asked for only in this branch, because a record without Ada
         // throws when asked.
         if (ada) {
            auto* kind = dynamic_cast<Kest::Projects::Project_With_Ada_Record_Type*>(&project);
            ASSERT_NE(kind, nullptr);
            EXPECT_EQ(kind->With_Gtk(), gtk);
            EXPECT_EQ(project.Ada_Specs().Last(), 1);
         } else {
            auto* kind = dynamic_cast<Kest::Projects::Project_Without_Ada_Record_Type*>(&project);
            ASSERT_NE(kind, nullptr);
            EXPECT_EQ(kind->With_Gtk(), gtk);
         }
         // The directory gtk/ holds a file in all four rounds, so 0 means that the search was left
         // out because the flag was off.
         EXPECT_EQ(project.Gtk_Specs.Last(), gtk ? 1 : 0);
         EXPECT_EQ(project.Aws_Specs.Last(), 1);
         EXPECT_EQ(Paths(project.Units), (std::vector<std::string>{"./d/p/p/src/m.adb"}));
      }
   }
}

}  // namespace
