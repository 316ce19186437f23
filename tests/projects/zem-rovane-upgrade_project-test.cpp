#include "projects/zem-rovane-upgrade_project.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "recording-runner.hpp"
#include "runtime/errors.hpp"
#include "support/environment-set.hpp"
#include "support/project-fixture.hpp"
#include "support/recording-sink.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Project_Fixture::Tree_Of;
using Projects_Test::Recording_Runner;
using Projects_Test::Run_Record;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Logs::Log_Enum;
using Zem::Logs::Pos;
using Zem::Versions::Version_Record;

using Vectors = std::vector<std::vector<std::string>>;

constexpr Version_Record Old_Version{1, 4, 12, 'b'};
constexpr Version_Record New_Version{1, 4, 13, 'a'};

// tools-1.4.12b as a version update finds it: its to-do list, its source,
// notes, manual page and Makefile.
void Make_Tools(const fs::path& where) {
   Project_Fixture::Make_Project(where, "tools", "1.4.12b", "lib1\n");
   const fs::path dir = where / "tools-1.4.12b";
   fs::create_directories(dir / "log");
   fs::create_directories(dir / "tools/tools/src");
   fs::create_directories(dir / "doc/man/man1");
   Write_File(dir / "log/Todo.lst-1.4.12b", "finish the parser\n");
   Write_File(dir / "tools/tools/src/tools.adb", "procedure Tools is begin null; end;\n");
   Write_File(dir / "HOWTO", "how\n");
   Write_File(dir / "HISTORY", "history\n");
   Write_File(dir / "Makefile", "all:\n");
   Write_File(dir / "doc/man/man1/tools.1", ".TH TOOLS 1\n");
   ASSERT_EQ(Test_Support::Run_Program("/usr/bin/gzip", {"tools.1"}, dir / "doc/man/man1").Status,
             0);
}

Zem::Project::Project_Info_Record Tools() {
   Zem::Project::Project_Info_Record tools;
   tools.Name = "tools";
   tools.Version = Old_Version;
   return tools;
}

// The timers of a workbench, on a clock that moves only when told.
struct Timers_Fixture {
   std::mutex lock;
   Zem::Logs::Timers_Array times{};
   Zem::Logs::Statistics_Array statistics{};
   Runtime::Calendar::Time now =
       Runtime::Calendar::Time_Of(std::chrono::sys_days{std::chrono::year{2026} / 12 / 15});
   Zem::Rovane::Activity_Timers timers{lock, times, statistics, [this] { return now; }};
};

// What "cp -r" leaves in the directory it copies to, for the runners that
// run no real cp.
void Fake_Copy(const Run_Record& run) {
   if (run.Arguments[1] == "-r") Write_File(fs::path(run.Arguments.back()) / "copied", "");
}

// The real cp, gunzip and gzip, with an editor and a make on PATH before
// them that note their arguments in emacs.log and make.log.
struct Real_Programs {
   Real_Programs() {
      fs::create_directory(bin);
      for (const char* stub : {"emacs", "make"}) {
         Write_File(bin / stub, std::string("#!/bin/sh\necho \"$#:$*\" >> ") +
                                    (workbench / stub).string() + ".log\n");
         fs::permissions(bin / stub, fs::perms::owner_all);
      }
      runner.Delegate = &real;
   }
   Temp_Dir workbench{true};
   fs::path bin = workbench / "bin";
   Test_Support::Environment_Set path{"PATH", bin.string() + ":/usr/bin:/bin"};
   Zem::Rovane::Terminal_Runner real{false};
   Recording_Runner runner;
};

const Vectors Upgrade_Runs{
    {"cp", "-r", "--", "tools-1.4.12b/.", "tools-1.4.13a"},
    {"cp", "--", "tools-1.4.12b/log/Todo.lst-1.4.12b", "tools-1.4.13a/log/Todo.lst-1.4.13a"},
    {"emacs", "tools-1.4.13a/log/Todo.lst-1.4.13a"},
    {"emacs", "tools-1.4.13a/tools/tools/src/tools.adb"},
    {"emacs", "tools-1.4.13a/HOWTO"},
    {"emacs", "tools-1.4.13a/HISTORY"},
    {"gunzip", "--", "tools-1.4.13a/doc/man/man1/tools.1.gz"},
    {"emacs", "tools-1.4.13a/doc/man/man1/tools.1"},
    {"gzip", "--", "tools-1.4.13a/doc/man/man1/tools.1"},
    {"emacs", "tools-1.4.13a/Makefile"},
    {"make", "-C", "tools-1.4.13a", "head", "tail", "msg", "all", "enlight-sources", "clean"},
};

TEST(Zem_Rovane_Upgrade_Project, Copies_The_Project_And_Takes_The_User_Through_Its_Files) {
   Real_Programs programs;
   Make_Tools(programs.workbench.Path());
   // The copy is made with the old directory's permission bits, as cp
   // makes a directory.
   fs::permissions("tools-1.4.12b", fs::perms::owner_all);
   const auto before = Tree_Of("tools-1.4.12b");
   Timers_Fixture timers;
   auto& runner = programs.runner;
   Test_Support::Recording_Sink output;

   EXPECT_EQ(Zem::Rovane::Upgrade_Project(Tools(), New_Version, timers.timers, runner), 0);

   EXPECT_EQ(output.Text(),
             "version 1 4 12 b\n"
             "Upgrade 1 4 13 a\n"
             "cp -r tools-1.4.12b tools-1.4.13a\n"
             "cp tools-1.4.12b/log/Todo.lst-1.4.12b tools-1.4.13a/log/Todo.lst-1.4.13a\n"
             "emacs tools-1.4.13a/log/Todo.lst-1.4.13a\n");
   EXPECT_EQ(runner.Argument_Vectors(), Upgrade_Runs);
   EXPECT_EQ(Read_File("tools-1.4.13a/Versions.lst"), "1.4.13a\n");
   EXPECT_EQ(Read_File("tools-1.4.12b/Versions.lst"), "1.4.12b\n");
   EXPECT_EQ(Read_File("tools-1.4.13a/log/Todo.lst-1.4.13a"), "finish the parser\n");
   EXPECT_EQ(Read_File("tools-1.4.13a/tools/tools/src/tools.adb"),
             "procedure Tools is begin null; end;\n");
   // The manual page was unpacked for the editor and packed again.
   EXPECT_TRUE(fs::is_regular_file("tools-1.4.13a/doc/man/man1/tools.1.gz"));
   EXPECT_FALSE(fs::exists("tools-1.4.13a/doc/man/man1/tools.1"));
   EXPECT_EQ(Read_File("emacs.log"),
             "1:tools-1.4.13a/log/Todo.lst-1.4.13a\n"
             "1:tools-1.4.13a/tools/tools/src/tools.adb\n"
             "1:tools-1.4.13a/HOWTO\n"
             "1:tools-1.4.13a/HISTORY\n"
             "1:tools-1.4.13a/doc/man/man1/tools.1\n"
             "1:tools-1.4.13a/Makefile\n");
   EXPECT_EQ(Read_File("make.log"), "8:-C tools-1.4.13a head tail msg all enlight-sources clean\n");
   EXPECT_EQ(fs::status("tools-1.4.13a").permissions(), fs::perms::owner_all);
   // The copy holds the old version's files, and no directory of its own
   // name; the old version is as it was.
   auto copied = Tree_Of("tools-1.4.13a");
   EXPECT_EQ(copied.count("tools-1.4.12b"), 0U);
   EXPECT_EQ(copied.at("HOWTO"), "how\n");
   EXPECT_EQ(Tree_Of("tools-1.4.12b"), before);
}

// An update that keeps the version upgrades the project where it is: its
// copy line is written as for any version, nothing is copied (the project
// would go inside itself), and the other steps run on it.
TEST(Zem_Rovane_Upgrade_Project, The_Same_Version_Is_Not_Copied_Into_Itself) {
   Real_Programs programs;
   Make_Tools(programs.workbench.Path());
   Timers_Fixture timers;
   auto& runner = programs.runner;
   Test_Support::Recording_Sink output;

   EXPECT_EQ(Zem::Rovane::Upgrade_Project(Tools(), Old_Version, timers.timers, runner), 0);

   EXPECT_EQ(output.Text().substr(0, output.Text().find("emacs")),
             "version 1 4 12 b\n"
             "Upgrade 1 4 12 b\n"
             "cp -r tools-1.4.12b tools-1.4.12b\n"
             "cp tools-1.4.12b/log/Todo.lst-1.4.12b tools-1.4.12b/log/Todo.lst-1.4.12b\n");
   const auto runs = runner.Argument_Vectors();
   ASSERT_FALSE(runs.empty());
   EXPECT_EQ(runs.size(), Upgrade_Runs.size() - 1);
   EXPECT_EQ(runs.front(),
             (std::vector<std::string>{"cp", "--", "tools-1.4.12b/log/Todo.lst-1.4.12b",
                                       "tools-1.4.12b/log/Todo.lst-1.4.12b"}));
   EXPECT_EQ(runs.back()[2], "tools-1.4.12b");  // make -C
   const auto tree = Tree_Of("tools-1.4.12b");
   EXPECT_EQ(tree.count("tools-1.4.12b"), 0U);
   EXPECT_EQ(tree.at("log/Todo.lst-1.4.12b"), "finish the parser\n");
   EXPECT_EQ(tree.at("Versions.lst"), "1.4.12b\n");
   EXPECT_EQ(Test_Support::Entries(programs.workbench.Path()),
             (std::vector<std::string>{"bin", "emacs.log", "make.log", "tools-1.4.12b"}));
}

// Anything at the new version's name (another version's directory, a
// file, a link, one that leads nowhere) stops the upgrade before its copy:
// the failure names it with the system's reason, nothing runs, and every
// file stays as it was. So does a name the system refuses.
TEST(Zem_Rovane_Upgrade_Project, A_New_Directory_Name_Taken_Stops_It_Before_The_Copy) {
   struct Case {
      const char* What;
      void (*Plant)(const fs::path& taken);
      std::string Name = "tools";
      const char* Reason = "File exists";
   } const cases[] = {
       {"another version's directory",
        [](const fs::path& taken) {
           Project_Fixture::Make_Project(taken.parent_path(), "tools", "1.4.13a");
           Write_File(taken / "HOWTO", "its own\n");
        }},
       {"a file", [](const fs::path& taken) { Write_File(taken, "a file\n"); }},
       {"a link to a directory",
        [](const fs::path& taken) {
           fs::create_directory("elsewhere");
           fs::create_directory_symlink("elsewhere", taken);
        }},
       {"a link that leads nowhere",
        [](const fs::path& taken) { fs::create_symlink("nowhere", taken); }},
       {"a name too long", nullptr, std::string(300, 't'), "File name too long"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Real_Programs programs;
      Make_Tools(programs.workbench.Path());
      const std::string taken = c.Name + "-1.4.13a";
      if (c.Plant) c.Plant(programs.workbench / taken);
      const auto before = Tree_Of(programs.workbench.Path());
      Timers_Fixture timers;
      auto project = Tools();
      project.Name = c.Name;
      Test_Support::Recording_Sink output;
      std::string message;
      try {
         Zem::Rovane::Upgrade_Project(project, New_Version, timers.timers, programs.runner);
      } catch (const Runtime::Use_Error& error) {
         message = error.what();
      }
      EXPECT_EQ(message, taken + ": " + c.Reason);
      EXPECT_EQ(output.Text(), "version 1 4 12 b\nUpgrade 1 4 13 a\n");
      EXPECT_TRUE(programs.runner.Runs.empty());
      EXPECT_EQ(Tree_Of(programs.workbench.Path()), before);
   }
}

// Each run takes ten seconds of the fake clock; the timer of a kind runs
// exactly while the runs of its kind do.
TEST(Zem_Rovane_Upgrade_Project, Each_Kind_Counts_The_Time_Of_Its_Own_Runs) {
   Temp_Dir workbench(true);
   Timers_Fixture timers;
   timers.statistics[Pos(Log_Enum::TEST)].Seconds = 50.0L;  // another kind's time stays
   Recording_Runner runner;
   std::vector<std::vector<Log_Enum>> running;  // the timers running during each run
   runner.Action = [&](const Run_Record& run) {
      Fake_Copy(run);
      std::vector<Log_Enum> kinds;
      {
         std::lock_guard lock(timers.lock);
         for (std::size_t k = 0; k < Zem::Logs::Log_Count; ++k) {
            if (timers.times[k].Start != Zem::Logs::Not_Running) {
               kinds.push_back(static_cast<Log_Enum>(k));
            }
         }
      }
      running.push_back(kinds);
      timers.now += 10s;
      return 0;
   };

   EXPECT_EQ(Zem::Rovane::Upgrade_Project(Tools(), New_Version, timers.timers, runner), 0);

   ASSERT_EQ(runner.Argument_Vectors(), Upgrade_Runs);
   const std::vector<std::vector<Log_Enum>> expected{
       {},
       {},
       {},  // the copies and the to-do list
       {Log_Enum::PROJECT},
       {Log_Enum::HOWTO},
       {Log_Enum::HISTORY},
       {},  // gunzip
       {Log_Enum::MANPAGE},
       {Log_Enum::MANPAGE},  // the editor, then gzip
       {Log_Enum::MAKEFILE},
       {},  // make
   };
   EXPECT_EQ(running, expected);
   struct Kind_Seconds {
      Log_Enum Kind;
      long double Seconds;
   } const seconds[] = {
       {Log_Enum::PROJECT, 10}, {Log_Enum::HOWTO, 10},    {Log_Enum::HISTORY, 10},
       {Log_Enum::MANPAGE, 20}, {Log_Enum::MAKEFILE, 10}, {Log_Enum::TEST, 50},
       {Log_Enum::NONE, 0},
   };
   for (const auto& s : seconds) {
      SCOPED_TRACE(static_cast<int>(s.Kind));
      EXPECT_EQ(timers.statistics[Pos(s.Kind)].Seconds, s.Seconds);
      EXPECT_EQ(timers.times[Pos(s.Kind)].Start, Zem::Logs::Not_Running);
   }
   EXPECT_EQ(timers.statistics[Pos(Log_Enum::TEST)].Percent, 4545);  // 50 of 110 s
}

TEST(Zem_Rovane_Upgrade_Project, The_First_Failing_Step_Ends_The_Upgrade) {
   struct Case {
      const char* What;
      std::string Missing;  // a program the search does not find
      bool Copy_Made;       // whether "cp -r" makes the new directory
      std::size_t Runs;     // how many programs ran
      bool Constraint;      // Constraint_Error, else Use_Error
   } const cases[] = {
       {"no cp", "cp", true, 0, true},
       {"no copy made", "", false, 3, false},
       {"no gunzip", "gunzip", true, 6, true},
       {"no make", "make", true, 10, true},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir workbench(true);
      Timers_Fixture timers;
      Recording_Runner runner;
      if (!c.Missing.empty()) runner.Missing = {c.Missing};
      runner.Action = [&](const Run_Record& run) {
         if (c.Copy_Made) Fake_Copy(run);
         return 1;  // a failing program does not stop the upgrade
      };
      Test_Support::Recording_Sink output;
      try {
         Zem::Rovane::Upgrade_Project(Tools(), New_Version, timers.timers, runner);
         ADD_FAILURE() << "no failure";
      } catch (const Runtime::Constraint_Error&) {
         EXPECT_TRUE(c.Constraint);
      } catch (const Runtime::Use_Error&) {
         EXPECT_FALSE(c.Constraint);
      }
      EXPECT_EQ(runner.Runs.size(), c.Runs);
      EXPECT_EQ(fs::exists("tools-1.4.13a/Versions.lst"), c.Copy_Made && c.Runs >= 3);
      // A copy that made nothing, or never ran, leaves no new directory.
      EXPECT_EQ(fs::exists("tools-1.4.13a"), c.Copy_Made && c.Runs > 0);
   }
}

TEST(Zem_Rovane_Upgrade_Project, An_Editor_Path_That_Starts_With_A_Dash_Is_No_Switch) {
   Temp_Dir workbench(true);
   Timers_Fixture timers;
   Recording_Runner runner;
   runner.Action = [](const Run_Record& run) {
      Fake_Copy(run);
      return 0;
   };
   Test_Support::Recording_Sink output;
   auto project = Tools();
   project.Name = "-x";
   Zem::Rovane::Upgrade_Project(project, New_Version, timers.timers, runner);

   const auto runs = runner.Argument_Vectors();
   ASSERT_EQ(runs.size(), Upgrade_Runs.size());
   EXPECT_EQ(runs[0], (std::vector<std::string>{"cp", "-r", "--", "-x-1.4.12b/.", "-x-1.4.13a"}));
   EXPECT_EQ(runs[2], (std::vector<std::string>{"emacs", "./-x-1.4.13a/log/Todo.lst-1.4.13a"}));
   EXPECT_EQ(runs[10][2], "-x-1.4.13a");  // the value of make's -C
   // The announced lines stay as the commands read.
   EXPECT_NE(output.Text().find("\nemacs -x-1.4.13a/log/Todo.lst-1.4.13a\n"), std::string::npos);
}

}  // namespace
