/*
 * Drives New_Project from a filled form and project record to the files it leaves in a temporary
 * workbench. The fixture enters that directory, so relative names such as
 * "demo-1.0.0a/Project.lst" resolve inside it, and every test that calls New_Project calls Fill
 * first. The first two tests let real programs do the work, through a recorder that hands each run
 * on; the later ones use the recorder alone, with an action playing tar where the template's files
 * are needed. The recorded runs then tell how far the work got before it ended or threw.
 */
#include "projects/zem-rovane-new_project.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/zem.hpp"
#include "projects/zem-project.hpp"
#include "recording-runner.hpp"
#include "runtime/errors.hpp"
#include "support/project-fixture.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using Projects_Test::Recording_Runner;
using Projects_Test::Run_Record;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Project::Project_Record;
using Zem::Rovane::Project_Form_Record;

using Vectors = std::vector<std::vector<std::string>>;

using Project_Fixture::Template_Files;

// The form and the record as the new-project keys leave them: the texts
// typed, the record's name, version and author taken from them, and its
// components added.
struct New_Project_Fixture : ::testing::Test {
   // The order of these members matters: the windows are built on ansi_windows and the form on the
   // windows, and members are initialized in the order they are declared.
   Zem::ANSI::Windows::Instance ansi_windows{67, 240};
   Zem::Windows::Instance windows{ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR};
   Project_Form_Record form = Blank_Form(windows);
   Project_Record project{Zem::Project::Project_Components};
   Temp_Dir workbench{true};  // the workbench directory, entered

   // Called from the initializer of form, while later members do not exist yet, so it is static
   // and uses only the windows passed in. One window serves all five places, as these tests look
   // at the texts alone.
   static Project_Form_Record Blank_Form(const Zem::Windows::Instance& windows) {
      const Zem::Windows::Window_Record w(windows);
      return Zem::Rovane::Default_Project_Form(w, w, w, w, w);
   }

   // Leaves a field as typing would: "demo" gives length 4 and is then padded with blanks to
   // Field_Value_Last. The text must not be longer than that, or the value would be cut while the
   // length still counted all of it.
   void Type(std::size_t field, const std::u16string& text) {
      auto& f = form.Fields[field];
      f.Field_Value = text;
      f.Field_Length = static_cast<int>(text.size());
      f.Field_Value.resize(Zem::Rovane::Field_Value_Last, u' ');
   }
   // Sets the same data twice, as form texts and in the record, with the version fixed at 1.0.0a;
   // a project named "demo" therefore belongs in "demo-1.0.0a". Components are added to those
   // already in the record, so a second call needs a fresh record first. Name and author are
   // widened char by char, which suits plain ASCII.
   void Fill(const std::u16string& abstract, const std::string& name, const std::string& author,
             const std::vector<std::string>& components) {
      Type(1, abstract);
      Type(2, std::u16string(name.begin(), name.end()));
      Type(3, u"1.0.0a");
      Type(4, std::u16string(author.begin(), author.end()));
      project.Name = name;
      project.Version = {1, 0, 0, 'a'};
      project.Author_Line = author;
      for (const auto& c : components) Zem::Project::Add_Component(project, c);
   }

   void Make_Template(const std::vector<std::string>& files = Template_Files) {
      Project_Fixture::Make_Template(workbench.Path(), files);
   }
};

// With the real gunzip, tar, gzip and make.
TEST_F(New_Project_Fixture, Makes_The_Project_From_The_Template_With_The_Programs_In_It) {
   Make_Template();
   Fill(u"My abstract", "demo", "Ann", {"lib1", "lib2"});
   const fs::path started_in = fs::current_path();
   Zem::Rovane::Terminal_Runner real(false);
   // The recorder notes each run and passes it to the real runner, so both the effects on disk and
   // the argument vectors can be checked.
   Recording_Runner runner;
   runner.Delegate = &real;

   Zem::Rovane::New_Project(form, project, runner);

   // The programs run inside the new directory, but the caller's own current directory must be the
   // same afterwards.
   EXPECT_EQ(fs::current_path(), started_in);
   EXPECT_EQ(Read_File("demo-1.0.0a/Abstract.txt"), "My abstract\n");
   // The project's name fills the first two lines and the components follow, one a line, in the
   // order they were added.
   EXPECT_EQ(Read_File("demo-1.0.0a/Project.lst"), "demo\ndemo\nlib1\nlib2\n");
   EXPECT_EQ(Read_File("demo-1.0.0a/Versions.lst"), "1.0.0a\n");
   EXPECT_EQ(Read_File("demo-1.0.0a/Copyright"), "Ann\n");
   // make ran twice inside the new directory, with its targets in order.
   EXPECT_EQ(Read_File("demo-1.0.0a/make.log"),
             "demo-1.0.0a pre\ndemo-1.0.0a tail\ndemo-1.0.0a head\n"
             "demo-1.0.0a prepare\ndemo-1.0.0a project\ndemo-1.0.0a all\n");
   // gunzip replaces the archive by the plain tar file and gzip turns it back, so finding only the
   // compressed one shows that the template was packed again after use.
   EXPECT_TRUE(fs::is_regular_file(".Ada/Ada_Empty-6.4.0.tar.gz"));
   EXPECT_FALSE(fs::exists(".Ada/Ada_Empty-6.4.0.tar"));
   // The paths start with "../" because each program runs in the new directory, one level below
   // the workbench that holds ".Ada".
   EXPECT_EQ(runner.Argument_Vectors(),
             (Vectors{{"gunzip", "../.Ada/Ada_Empty-6.4.0.tar.gz"},
                      {"tar", "-x", "-v", "-f", "../.Ada/Ada_Empty-6.4.0.tar"},
                      {"gzip", "../.Ada/Ada_Empty-6.4.0.tar"},
                      {"make", "pre", "tail", "head"},
                      {"make", "prepare", "project", "all"}}));
   for (const auto& run : runner.Runs) {
      EXPECT_EQ(run.Directory, "demo-1.0.0a");
      // The program is started by its full path, while its first argument stays the bare name seen
      // in the vectors above.
      EXPECT_TRUE(fs::path(run.Program).is_absolute()) << run.Program;
   }

   // Loading the directory back proves that the lines written are laid out as the loader expects
   // them: two components, counted from 1.
   auto loaded = Zem::Project::Load_Project("demo-1.0.0a", Project_Fixture::No_Wait());
   EXPECT_EQ(loaded->Name, "demo");
   EXPECT_EQ(loaded->Version, project.Version);
   EXPECT_EQ(loaded->Author_Line, "Ann");
   ASSERT_EQ(loaded->Last, 2);
   EXPECT_EQ(loaded->Components.Item(2).Name, "lib2");
}

TEST_F(New_Project_Fixture, A_Template_Without_A_File_Fails_Where_It_Is_Appended_To) {
   Make_Template({"Abstract.txt", "Project.lst", "Versions.lst"});
   Fill(u"My abstract", "demo", "Ann", {"lib1"});
   Zem::Rovane::Terminal_Runner real(false);
   Recording_Runner runner;
   runner.Delegate = &real;

   EXPECT_THROW(Zem::Rovane::New_Project(form, project, runner), Runtime::Name_Error);
   // What came before stays; no "Copyright" is made and the last make never runs.
   EXPECT_EQ(Read_File("demo-1.0.0a/Versions.lst"), "1.0.0a\n");
   EXPECT_FALSE(fs::exists("demo-1.0.0a/Copyright"));
   // The four are gunzip, tar, gzip and the first make; the fifth would be the make that follows
   // the appending.
   EXPECT_EQ(runner.Runs.size(), 4U);
   EXPECT_EQ(Read_File("demo-1.0.0a/make.log"),
             "demo-1.0.0a pre\ndemo-1.0.0a tail\ndemo-1.0.0a head\n");
}

TEST_F(New_Project_Fixture, An_Existing_Directory_Fails_At_Once) {
   Make_Template();
   const std::string template_bytes = Read_File(".Ada/Ada_Empty-6.4.0.tar.gz");
   Fill(u"My abstract", "demo", "Ann", {});
   fs::create_directory("demo-1.0.0a");
   Write_File("demo-1.0.0a/Project.lst", "old\n");
   // Without a delegate or an action this runner starts nothing real, and a run attempted by
   // mistake would still show in Runs.
   Recording_Runner runner;

   EXPECT_THROW(Zem::Rovane::New_Project(form, project, runner), Runtime::Use_Error);
   EXPECT_TRUE(runner.Runs.empty());
   EXPECT_EQ(Read_File("demo-1.0.0a/Project.lst"), "old\n");
   EXPECT_EQ(Test_Support::Entries("demo-1.0.0a"), std::vector<std::string>{"Project.lst"});
   EXPECT_EQ(Read_File(".Ada/Ada_Empty-6.4.0.tar.gz"), template_bytes);
}

TEST_F(New_Project_Fixture, A_Name_That_Is_No_Plain_Directory_Name_Is_Refused_Before_Anything) {
   // Each would be more than one plain level or be misread: a separator leads elsewhere, "-rf"
   // looks like an option to a program, and "." and ".." name directories that exist already.
   const char* refused[] = {"", "../x", "a/b", "a\\b", "a b", "-rf", ".", ".."};
   for (const char* name : refused) {
      SCOPED_TRACE(std::string("\"") + name + "\"");
      EXPECT_FALSE(Zem::Rovane::Acceptable_Project_Name(name));
      project = Project_Record(Zem::Project::Project_Components);
      Fill(u"", name, "Ann", {});
      Recording_Runner runner;
      EXPECT_THROW(Zem::Rovane::New_Project(form, project, runner), Zem::Spec_Error);
      EXPECT_TRUE(runner.Runs.empty());
      // No template is made in this test, so the workbench starts empty and anything found here
      // would come from New_Project.
      EXPECT_TRUE(Test_Support::Entries(workbench.Path()).empty());
   }
   // Dots are refused only when they are the whole name, so "..a" passes, as do an inner hyphen
   // and Latin-1 letters.
   for (const char* name : {"demo", "x.y", "a-b", "..a", "\xe9t\xe9"}) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(Zem::Rovane::Acceptable_Project_Name(name));
   }
}

// With the template's extraction stood in for (the four files made empty),
// the lines appended follow the form exactly.
TEST_F(New_Project_Fixture, The_Files_Hold_The_Forms_Texts_Line_By_Line) {
   struct Case {
      const char* Label;
      std::u16string Abstract;
      std::vector<std::string> Components;
      std::string Abstract_File;
      std::string Project_File;
   };
   // The euro sign does not fit in 8 bits and is written as a blank. The file thus holds 77 x's,
   // one space and a line feed: the blank counts as text and is not trimmed.
   const std::u16string long_abstract = std::u16string(77, u'x') + u"\u20ac";  // 78, the last wide
   const Case cases[] = {
       {"no component", u"A", {}, "A\n", "demo\ndemo\n"},
       {"empty abstract", u"", {"src"}, "\n", "demo\ndemo\nsrc\n"},
       {"78 characters, one beyond 8 bits",
        long_abstract,
        {},
        std::string(77, 'x') + " \n",
        "demo\ndemo\n"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Label);
      // The directory left by the case before would make New_Project fail with Use_Error.
      fs::remove_all("demo-1.0.0a");
      // Fill only adds components, so without a new record "src" of the second case would turn up
      // in the third.
      project = Project_Record(Zem::Project::Project_Components);
      Fill(c.Abstract, "demo", "Ann", c.Components);
      Recording_Runner runner;
      // Plays tar alone: it puts the empty files in the directory the run was given, so that there
      // is something to append to.
      runner.Action = [](const Run_Record& run) {
         if (run.Arguments.front() == "tar") {
            for (const auto& file : Template_Files) Write_File(fs::path(*run.Directory) / file, "");
         }
         return 1;  // a failing program does not stop the work
      };
      Zem::Rovane::New_Project(form, project, runner);
      EXPECT_EQ(Read_File("demo-1.0.0a/Abstract.txt"), c.Abstract_File);
      EXPECT_EQ(Read_File("demo-1.0.0a/Project.lst"), c.Project_File);
      EXPECT_EQ(Read_File("demo-1.0.0a/Copyright"), "Ann\n");
      // All five programs are run although each of them reported status 1.
      EXPECT_EQ(runner.Runs.size(), 5U);
   }
}

TEST_F(New_Project_Fixture, A_Program_Not_On_The_Path_Stops_The_Work_Before_It) {
   Fill(u"My abstract", "demo", "Ann", {});
   Recording_Runner runner;
   runner.Missing = {"make"};
   runner.Action = [](const Run_Record& run) {
      if (run.Arguments.front() == "tar") {
         for (const auto& file : Template_Files) Write_File(fs::path(*run.Directory) / file, "");
      }
      return 0;
   };
   // Programs are looked up one at a time, each when its turn comes: the first three have run by
   // the time make is found missing.
   EXPECT_THROW(Zem::Rovane::New_Project(form, project, runner), Runtime::Constraint_Error);
   EXPECT_EQ(runner.Argument_Vectors(),
             (Vectors{{"gunzip", "../.Ada/Ada_Empty-6.4.0.tar.gz"},
                      {"tar", "-x", "-v", "-f", "../.Ada/Ada_Empty-6.4.0.tar"},
                      {"gzip", "../.Ada/Ada_Empty-6.4.0.tar"}}));
   EXPECT_EQ(Read_File("demo-1.0.0a/Project.lst"), "");  // nothing appended yet
}

}  // namespace
