#include "projects/zem-rovane-update_project_version.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/zem-versions-version_io.hpp"
#include "kest/kest-projects.hpp"
#include "projects/zem-rovane-next_version.hpp"
#include "recording-runner.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/event-log.hpp"
#include "support/project-fixture.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using Projects_Test::Recording_Runner;
using Projects_Test::Run_Record;
using Test_Support::Read_File;
using Test_Support::Recording_Sink;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Rovane::Update_Variant_Enum;
using V = Update_Variant_Enum;

const char* Variant_Name(V variant) {
   switch (variant) {
      case V::CONSOLE_KEY:
         return "console Ctrl-U";
      case V::CONSOLE_COMMAND:
         return "console UPGRADE";
      case V::DETAILS_KEY:
         return "details Ctrl-U";
      case V::DETAILS_COMMAND:
         return "details UPGRADE";
   }
   return "";
}

// Checks that answer as told and list the files they are given; the Kest
// version step is only counted.
class Fake_Checks final : public Zem::Rovane::Version_Checks {
 public:
   Fake_Checks(Kest::Results::Spawn_Result_Type& specifications,
               Kest::Results::Spawn_Result_Type& implementations)
       : specifications_(specifications), implementations_(implementations) {}
   bool S = false;
   bool I = false;
   std::vector<std::u16string> Specification_Files;
   std::vector<std::u16string> Body_Files;
   int Kest_Steps = 0;
   std::int32_t Kest_Status = 0;

   bool New_Specifications() override {
      if (S)
         specifications_.Lines = std::make_shared<Kest::Results::Lines_Array>(Specification_Files);
      return S;
   }
   bool New_Implementations() override {
      if (I) implementations_.Lines = std::make_shared<Kest::Results::Lines_Array>(Body_Files);
      return I;
   }
   std::int32_t Update_Kest_Version() override {
      ++Kest_Steps;
      return Kest_Status;
   }

 private:
   Kest::Results::Spawn_Result_Type& specifications_;
   Kest::Results::Spawn_Result_Type& implementations_;
};

// A workbench directory holding tools-1.2.3a and the list naming it, with
// the manager's state after the project was opened. Its runner copies a
// directory for "cp -r" and does nothing else but move the clock on.
struct Update_Fixture {
   explicit Update_Fixture(bool with_prefix, const std::string& version = "1.2.3a") {
      Project_Fixture::Make_Project(dir.Path(), "tools", version, "lib1\n");
      Write_File(dir / "Projects.lst", "tools-" + version + "  0.00000000000000000E+00\n");
      Zem::Projects_Manager::Init_Projects_List(projects, 4096);
      Zem::Projects_Manager::Load_Projects_List(projects, "./Projects.lst", clock);
      projects.Projects.push_back(
          std::make_shared<Zem::Project::Project_Record>(Zem::Project::Default_Project));
      current = projects.Projects.front();
      context.Context_Project =
          std::make_shared<Kest::Projects::Project_With_Ada_Record_Type>(instance, false);
      context.Context_Project->Main_Name = std::make_shared<std::string>("tools");
      if (with_prefix)
         context.Context_Project->Library_Name = std::make_shared<std::string>("tool");
      timers.Times[Zem::Logs::Pos(Zem::Logs::Log_Enum::PROJECT)] =
          Zem::Logs::Start_Timer({}, now - std::chrono::hours(1));
      // Each program takes a minute.
      runner.Action = [this](const Run_Record& run) {
         now += std::chrono::minutes(1);
         if (run.Arguments.size() == 5 && run.Arguments[1] == "-r" &&
             run.Arguments[3] != run.Arguments[4])
            fs::copy(run.Arguments[3], run.Arguments[4], fs::copy_options::recursive);
         return 0;
      };
   }

   std::optional<Zem::Rovane::Version_Update_Result> Run(V variant) {
      sink.Clear();
      return Zem::Rovane::Update_Project_Version(update, variant);
   }

   std::vector<std::string> Lines() const {
      std::vector<std::string> lines;
      std::string text = sink.Text();
      std::size_t start = 0;
      for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
         lines.push_back(text.substr(start, end - start));
      return lines;
   }
   int Count(const std::string& line_start) const {
      auto lines = Lines();
      return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
         return line.starts_with(line_start);
      }));
   }
   // The directories the list names, in order.
   std::vector<std::string> Listed() const {
      std::vector<std::string> names;
      for (const auto& project : projects.Projects) names.push_back(project->Directory);
      return names;
   }

   Temp_Dir dir{true};
   Recording_Sink sink;
   Test_Support::Fake_Clock clock;
   Zem::Projects_Manager::Projects_List_Record projects;
   std::shared_ptr<Zem::Project::Project_Record> current;
   Kest::Projects::Instance instance{Kest::Parameters::Projects_Parameters_Type{}};
   Kest::Projects::Projects_Context_Record context{instance};
   Kest::Results::Spawn_Result_Type specifications;
   Kest::Results::Spawn_Result_Type implementations;
   Fake_Checks checks{specifications, implementations};
   std::mutex lock;
   Zem::Logs::Timers_Array times{};
   Zem::Logs::Statistics_Array statistics{};
   Runtime::Calendar::Time now =
       Runtime::Calendar::Time_Of(std::chrono::sys_days{std::chrono::year{2026} / 12 / 15});
   Zem::Rovane::Activity_Timers timers{lock, times, statistics, [this] { return now; }};
   Recording_Runner runner;
   Zem::Rovane::Version_Update_Record update{
       projects, current, context, checks, specifications, implementations, timers, runner, clock};
};

TEST(Zem_Rovane_Update_Project_Version, Each_Variant_Prefix_And_Change_Steps_And_Prints_Its_Way) {
   struct Case {
      V Variant;
      bool Prefix, S, I;
      const char* New_Version;  // from 1.2.3a
      int Version_Lines;        // "Current version is : " lines
      int Kest_Steps;
   } cases[] = {
       // With a prefix every block steps; lines everywhere but the console's
       // UPGRADE, and around the release step only with Ctrl-U in the details.
       {V::CONSOLE_KEY, true, false, false, "1.3.0b", 0, 0},
       {V::CONSOLE_KEY, true, true, false, "1.4.0a", 2, 0},
       {V::CONSOLE_KEY, true, false, true, "1.2.5a", 2, 0},
       {V::CONSOLE_KEY, true, true, true, "1.5.0a", 3, 0},
       {V::CONSOLE_COMMAND, true, false, false, "1.3.0b", 0, 0},
       {V::CONSOLE_COMMAND, true, true, false, "1.4.0a", 0, 0},
       {V::CONSOLE_COMMAND, true, false, true, "1.2.5a", 0, 0},
       {V::CONSOLE_COMMAND, true, true, true, "1.5.0a", 0, 0},
       {V::DETAILS_KEY, true, false, false, "1.3.0b", 1, 0},
       {V::DETAILS_KEY, true, true, false, "1.4.0a", 2, 0},
       {V::DETAILS_KEY, true, false, true, "1.2.5a", 2, 0},
       {V::DETAILS_KEY, true, true, true, "1.5.0a", 3, 0},
       {V::DETAILS_COMMAND, true, false, false, "1.3.0b", 0, 0},
       {V::DETAILS_COMMAND, true, true, false, "1.4.0a", 2, 0},
       {V::DETAILS_COMMAND, true, false, true, "1.2.5a", 2, 0},
       {V::DETAILS_COMMAND, true, true, true, "1.5.0a", 3, 0},
       // Without one the S-or-I block does not step; with nothing changed
       // Ctrl-U in the console and UPGRADE in the details step the Kest
       // version and keep the project's.
       {V::CONSOLE_KEY, false, false, false, "1.2.3a", 0, 1},
       {V::CONSOLE_KEY, false, true, false, "1.3.0a", 1, 0},
       {V::CONSOLE_KEY, false, false, true, "1.2.4a", 1, 0},
       {V::CONSOLE_KEY, false, true, true, "1.4.0a", 2, 0},
       {V::CONSOLE_COMMAND, false, false, false, "1.3.0b", 0, 0},
       {V::CONSOLE_COMMAND, false, true, false, "1.3.0a", 0, 0},
       {V::CONSOLE_COMMAND, false, false, true, "1.2.4a", 0, 0},
       {V::CONSOLE_COMMAND, false, true, true, "1.4.0a", 0, 0},
       {V::DETAILS_KEY, false, false, false, "1.3.0b", 1, 0},
       {V::DETAILS_KEY, false, true, false, "1.3.0a", 1, 0},
       {V::DETAILS_KEY, false, false, true, "1.2.4a", 1, 0},
       {V::DETAILS_KEY, false, true, true, "1.4.0a", 2, 0},
       {V::DETAILS_COMMAND, false, false, false, "1.2.3a", 0, 1},
       {V::DETAILS_COMMAND, false, true, false, "1.3.0a", 1, 0},
       {V::DETAILS_COMMAND, false, false, true, "1.2.4a", 1, 0},
       {V::DETAILS_COMMAND, false, true, true, "1.4.0a", 2, 0},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(Variant_Name(c.Variant)) + (c.Prefix ? ", prefix" : ", none") +
                   (c.S ? ", S" : "") + (c.I ? ", I" : ""));
      Update_Fixture f(c.Prefix);
      f.checks.S = c.S;
      f.checks.I = c.I;
      const auto opened = f.current;
      auto result = f.Run(c.Variant);
      ASSERT_TRUE(result.has_value());

      const auto lines = f.Lines();
      ASSERT_GE(lines.size(), 4u);
      const bool details_command = c.Variant == V::DETAILS_COMMAND;
      std::vector<std::string> head{"Update version...", "-- check for New Specifications..."};
      if (details_command)
         head.push_back(std::string("New Description : ") + (c.S ? "TRUE" : "FALSE"));
      head.push_back("-- check for New Implementation...");
      if (details_command)
         head.push_back(std::string("New Implementation : ") + (c.I ? "TRUE" : "FALSE"));
      head.push_back("-- Version Update...");
      if (c.Prefix) head.push_back("Project prefix : tool");
      head.push_back("Project name : tools");
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);

      EXPECT_EQ(f.Count("Current version is : "), c.Version_Lines);
      EXPECT_EQ(f.Count("version is updated :"), c.Version_Lines);
      EXPECT_EQ(f.checks.Kest_Steps, c.Kest_Steps);
      const bool changed = c.S || c.I;
      EXPECT_EQ(f.Count("-- Editting release version..."), changed ? 0 : 1);
      EXPECT_EQ(f.Count("-- Editting major version..."), changed ? 1 : 0);
      EXPECT_EQ(f.Count("-- Editting minor version..."), c.Prefix ? int(c.S) : int(changed));
      EXPECT_EQ(f.Count("-- Editting revision version..."), c.Prefix ? int(c.I) : int(changed));
      EXPECT_FALSE(Zem::Rovane::New_Specifications_Flag);
      EXPECT_FALSE(Zem::Rovane::New_Implementations_Flag);

      // The new version joined the list, the worker copied to its directory,
      // the list was read back with the trailing entry after it. A version
      // that did not step names the directory listed already: the worker
      // runs all the same, and the directory stays listed once.
      const std::string new_directory = std::string("tools-") + c.New_Version;
      ASSERT_FALSE(f.runner.Runs.empty());
      const std::vector<std::string> first =
          new_directory == "tools-1.2.3a"
              ? std::vector<std::string>{"cp", "--", "tools-1.2.3a/log/Todo.lst-1.2.3a",
                                         "tools-1.2.3a/log/Todo.lst-1.2.3a"}
              : std::vector<std::string>{"cp", "-r", "--", "tools-1.2.3a/.", new_directory};
      EXPECT_EQ(f.runner.Runs.front().Arguments, first);
      std::vector<std::string> listed{"tools-1.2.3a"};
      if (new_directory != listed.front()) listed.push_back(new_directory);
      std::string file;
      for (const auto& directory : listed) file += directory + "  0.00000000000000000E+00\n";
      EXPECT_EQ(Read_File(f.dir / "Projects.lst"), file);
      listed.emplace_back();
      EXPECT_EQ(f.Listed(), listed);
      EXPECT_EQ(f.projects.Count, static_cast<int>(listed.size()));
      if (listed.size() == 3) {
         EXPECT_EQ(result->Upgraded_Project->Number, 2);
      }
      EXPECT_EQ(Zem::Versions::Version_IO::Image(result->Upgraded_Project->Version, '.'),
                c.New_Version);
      // Back on the first project, a record read anew; the work period went
      // to the one that was open and the PROJECT timer is stopped.
      EXPECT_EQ(result->Selected_Number, 1);
      EXPECT_EQ(f.current, f.projects.Projects.front());
      EXPECT_NE(f.current, opened);
      EXPECT_EQ(opened->Elapsed, std::chrono::nanoseconds(0) + (f.now - opened->Start_Time));
      EXPECT_EQ(f.times[Zem::Logs::Pos(Zem::Logs::Log_Enum::PROJECT)].Start,
                Zem::Logs::Not_Running);
   }
}

// The project's own body file, as the edits name it for name tools and
// prefix tool, and a changed file of each kind.
constexpr const char* Project_Body = "tools/tools/src/tools.adb";
constexpr const char* Changed_Spec = "tools-1.2.3a/src/a.ads";
constexpr const char* Changed_Body = "tools-1.2.3a/src/a.adb";
constexpr const char* Source =
    "   Date : constant String := \"?\";\n   Version : constant String := \"?\";\n";

TEST(Zem_Rovane_Update_Project_Version, The_Examples_Write_Each_Step_Where_It_Belongs) {
   struct Case {
      const char* Name;
      bool S, I;
      std::vector<std::string> Head;  // the first lines written
      const char* Spec_Version;       // written into the changed file, or nothing
      const char* Body_Version;
      const char* Project_Body_Version;
      const char* Listed;
   } cases[] = {
       {"nothing changed",
        false,
        false,
        {"Update version...", "-- check for New Specifications...",
         "-- check for New Implementation...", "-- Version Update...", "Project prefix : tool",
         "Project name : tools", "Current version is : 1.2.3a", "version is updated :1.3.0b",
         "-- Editting release version..."},
        nullptr,
        nullptr,
        nullptr,
        "tools-1.3.0b"},
       {"bodies only",
        false,
        true,
        {"Update version...", "-- check for New Specifications...",
         "-- check for New Implementation...", "-- Version Update...", "Project prefix : tool",
         "Project name : tools", "Current version is : 1.2.3a", "version is updated :1.2.4a",
         "-- Editting revision version..."},
        nullptr,
        "1.2.4a",
        "1.2.4a",
        "tools-1.2.5a"},
       {"both",
        true,
        true,
        {"Update version...", "-- check for New Specifications...",
         "-- check for New Implementation...", "-- Version Update...", "Project prefix : tool",
         "Project name : tools", "Current version is : 1.2.3a", "version is updated :1.3.0a",
         "-- Editting minor version..."},
        "1.3.0a",
        "1.4.0a",
        "1.4.0a",
        "tools-1.5.0a"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      Update_Fixture f(true);
      fs::create_directories(f.dir / "tools/tools/src");
      fs::create_directories(f.dir / "tools-1.2.3a/src");
      for (const char* file : {Project_Body, Changed_Spec, Changed_Body})
         Write_File(f.dir / file, Source);
      f.checks.S = c.S;
      f.checks.I = c.I;
      f.checks.Specification_Files = {u"tools-1.2.3a/src/a.ads"};
      f.checks.Body_Files = {u"tools-1.2.3a/src/a.adb"};
      ASSERT_TRUE(f.Run(V::DETAILS_KEY).has_value());

      const auto lines = f.Lines();
      ASSERT_GE(lines.size(), c.Head.size());
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.Head.size()), c.Head);
      auto holds = [&](const char* file, const char* version) {
         const std::string text = Read_File(f.dir / file);
         if (version == nullptr) return text == Source;
         return text ==
                "   Date : constant String := 2026-12-15 00:00:00 ; \n"
                "   Version : constant String := " +
                    std::string(version) + " ; \n";
      };
      EXPECT_TRUE(holds(Changed_Spec, c.Spec_Version)) << Read_File(f.dir / Changed_Spec);
      EXPECT_TRUE(holds(Changed_Body, c.Body_Version)) << Read_File(f.dir / Changed_Body);
      EXPECT_TRUE(holds(Project_Body, c.Project_Body_Version)) << Read_File(f.dir / Project_Body);
      EXPECT_EQ(f.Listed(), (std::vector<std::string>{"tools-1.2.3a", c.Listed, ""}));
   }
}

// A failure once the list is being changed leaves a list that names only
// directories that are there, saved, and the rest of the manager's state
// as it was.
TEST(Zem_Rovane_Update_Project_Version, A_Failure_After_The_Save_Lists_Only_What_Was_Made) {
   struct Case {
      const char* Name;
      const char* Missing;  // the program the worker cannot find
      bool Copied;          // whether cp -r made the new directory
      std::vector<std::string> Listed;
   } cases[] = {
       {"no copy made", "cp", false, {"tools-1.2.3a", ""}},
       {"the copy still of the old version", "emacs", true, {"tools-1.2.3a", ""}},
       {"the copy of the new version", "gunzip", true, {"tools-1.2.3a", "tools-1.3.0b", ""}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      Update_Fixture f(true);
      f.runner.Missing = {c.Missing};
      const auto opened = f.current;
      EXPECT_THROW(f.Run(V::DETAILS_COMMAND), Runtime::Constraint_Error);
      EXPECT_EQ(fs::exists(f.dir / "tools-1.3.0b"), c.Copied);
      EXPECT_EQ(f.Listed(), c.Listed);
      EXPECT_EQ(f.projects.Count, static_cast<int>(c.Listed.size()) - 1);
      std::string file;
      for (std::size_t n = 0; n + 1 < c.Listed.size(); ++n)
         file += c.Listed[n] + "  0.00000000000000000E+00\n";
      EXPECT_EQ(Read_File(f.dir / "Projects.lst"), file);
      EXPECT_EQ(f.current, opened);
      EXPECT_EQ(opened->Elapsed, std::chrono::nanoseconds(0));
   }
}

// When the system cannot tell whether the new version's directory is
// there, the list put back does not name it, and the update fails with
// the directory's name and the system's reason in place of deciding.
TEST(Zem_Rovane_Update_Project_Version, A_Directory_That_Cannot_Be_Told_About_Fails_The_Update) {
   namespace Testing = Runtime::Files::Testing;
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   Update_Fixture f(true);
   f.runner.Missing = {"gunzip"};
   // Only once the copy is made: before, the update asks whether the name
   // is free.
   bool copied = false;
   const auto copy = f.runner.Action;
   f.runner.Action = [&](const Run_Record& run) {
      copied = copied || run.Arguments[1] == "-r";
      return copy(run);
   };
   Testing::Call_Hook = [&](Testing::File_Call call, const std::string& name) {
      return copied && call == Testing::File_Call::Stat && name == "tools-1.3.0b" ? EIO : 0;
   };
   std::string message;
   try {
      f.Run(V::DETAILS_COMMAND);
   } catch (const Runtime::Use_Error& error) {
      message = error.what();
   }
   Testing::Call_Hook = nullptr;
   EXPECT_EQ(message, "tools-1.3.0b: Input/output error");
   EXPECT_TRUE(fs::is_directory(f.dir / "tools-1.3.0b"));
   EXPECT_EQ(f.Listed(), (std::vector<std::string>{"tools-1.2.3a", ""}));
   EXPECT_EQ(Read_File(f.dir / "Projects.lst"), "tools-1.2.3a  0.00000000000000000E+00\n");
}

// A new version's directory that is there already, made by no one in this
// update (another version's, anything else of that name), or one the system
// cannot tell about: the update stops once the sources are edited, before
// the list changes, with the name and the system's reason. Nothing runs,
// the list and its file stay as they were, and so does what is at the name,
// even a directory that reads as the new version and is listed nowhere.
TEST(Zem_Rovane_Update_Project_Version, A_New_Version_Whose_Directory_Is_There_Stops_It) {
   namespace Testing = Runtime::Files::Testing;
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   struct Case {
      const char* What;
      void (*Plant)(const fs::path& workbench);
      const char* Message;
   } const cases[] = {
       {"another version's directory",
        [](const fs::path& workbench) {
           Project_Fixture::Make_Project(workbench, "tools", "1.3.0b", "lib1\n");
           Write_File(workbench / "tools-1.3.0b" / "HOWTO", "its own\n");
        },
        "tools-1.3.0b: File exists"},
       {"a link that leads nowhere",
        [](const fs::path& workbench) {
           fs::create_symlink("nowhere", workbench / "tools-1.3.0b");
        },
        "tools-1.3.0b: File exists"},
       {"a name the system cannot tell about",
        [](const fs::path&) {
           Testing::Call_Hook = [](Testing::File_Call call, const std::string& name) {
              return call == Testing::File_Call::Stat && name == "tools-1.3.0b" ? EIO : 0;
           };
        },
        "tools-1.3.0b: Input/output error"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Update_Fixture f(true);
      c.Plant(f.dir.Path());
      const auto before = Project_Fixture::Tree_Of(f.dir.Path());
      const auto opened = f.current;
      const int count = f.projects.Count;
      std::string message;
      try {
         f.Run(V::DETAILS_KEY);
      } catch (const Runtime::Use_Error& error) {
         message = error.what();
      }
      Testing::Call_Hook = nullptr;
      EXPECT_EQ(message, c.Message);
      // The update ran up to its new version.
      EXPECT_EQ(f.Count("-- Editting release version..."), 1);
      EXPECT_TRUE(f.runner.Runs.empty());
      EXPECT_EQ(f.Listed(), (std::vector<std::string>{"tools-1.2.3a", ""}));
      EXPECT_EQ(f.projects.Count, count);
      EXPECT_EQ(Project_Fixture::Tree_Of(f.dir.Path()), before);
      EXPECT_EQ(f.current, opened);
      EXPECT_NE(f.times[Zem::Logs::Pos(Zem::Logs::Log_Enum::PROJECT)].Start,
                Zem::Logs::Not_Running);
   }
}

// The update that keeps the project's version fails after the save: the
// list put back names the project's directory once.
TEST(Zem_Rovane_Update_Project_Version, A_Failure_Of_An_Update_Without_A_Step_Lists_It_Once) {
   Update_Fixture f(false);
   f.runner.Missing = {"emacs"};
   EXPECT_THROW(f.Run(V::CONSOLE_KEY), Runtime::Constraint_Error);
   EXPECT_EQ(f.checks.Kest_Steps, 1);
   EXPECT_EQ(f.Listed(), (std::vector<std::string>{"tools-1.2.3a", ""}));
   EXPECT_EQ(Read_File(f.dir / "Projects.lst"), "tools-1.2.3a  0.00000000000000000E+00\n");
}

// Every path of the update holds the project's name or one of its Kest
// names: one that would lead out of its level refuses the whole update,
// in every variant, before anything is written or run.
TEST(Zem_Rovane_Update_Project_Version, A_Name_That_Leaves_Its_Level_Refuses_The_Update) {
   struct Case {
      const char* What;
      const char* Name;    // the project's, line 1 of its "Project.lst"
      const char* Main;    // the Kest project's main name
      const char* Prefix;  // its library prefix, or none
   } cases[] = {
       {"the project's name climbs", "../evil", "evil", nullptr},
       {"the project's name is a path", "a/b", "b", "tool"},
       {"the project's name is ..", "..", "tools", nullptr},
       {"the main name is .", "tools", ".", nullptr},
       {"the prefix holds a backslash", "tools", "tools", "to\\ol"},
   };
   for (const auto& c : cases) {
      for (V variant : {V::CONSOLE_KEY, V::CONSOLE_COMMAND, V::DETAILS_KEY, V::DETAILS_COMMAND}) {
         SCOPED_TRACE(std::string(c.What) + ", " + Variant_Name(variant));
         Update_Fixture f(c.Prefix != nullptr);
         f.current->Name = c.Name;
         *f.context.Context_Project->Main_Name = c.Main;
         if (c.Prefix) *f.context.Context_Project->Library_Name = c.Prefix;
         f.checks.S = true;
         f.checks.I = true;
         const auto opened = f.current;
         EXPECT_FALSE(f.Run(variant).has_value());
         EXPECT_EQ(f.sink.Text(), "");
         EXPECT_TRUE(f.runner.Runs.empty());
         EXPECT_EQ(f.checks.Kest_Steps, 0);
         EXPECT_EQ(f.Listed(), (std::vector<std::string>{"tools-1.2.3a", ""}));
         EXPECT_EQ(Read_File(f.dir / "Projects.lst"), "tools-1.2.3a  0.00000000000000000E+00\n");
         EXPECT_EQ(f.current, opened);
      }
   }
}

TEST(Zem_Rovane_Update_Project_Version, A_Refused_Kest_Step_Stops_Before_The_Release_Edit) {
   Update_Fixture f(false);
   f.checks.Kest_Status = -1;
   EXPECT_THROW(f.Run(V::CONSOLE_KEY), Runtime::Program_Error);
   EXPECT_EQ(f.Count("-- Editting release version..."), 0);
   EXPECT_TRUE(f.runner.Runs.empty());
   EXPECT_EQ(f.Listed(), (std::vector<std::string>{"tools-1.2.3a", ""}));
   EXPECT_EQ(Read_File(f.dir / "Projects.lst"), "tools-1.2.3a  0.00000000000000000E+00\n");
}

TEST(Zem_Rovane_Update_Project_Version, Without_A_Project_Name_Nothing_Is_Done) {
   Update_Fixture f(true);
   f.context.Context_Project->Main_Name = nullptr;
   EXPECT_FALSE(f.Run(V::DETAILS_KEY).has_value());
   EXPECT_EQ(f.sink.Text(), "");
   EXPECT_TRUE(f.runner.Runs.empty());
   EXPECT_EQ(f.Listed(), (std::vector<std::string>{"tools-1.2.3a", ""}));

   f.current = nullptr;
   EXPECT_THROW(f.Run(V::DETAILS_KEY), Runtime::Constraint_Error);
}

}  // namespace
