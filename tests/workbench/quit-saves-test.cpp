/*
 * Checks that saving the workbench goes on past a file that cannot be written and then raises the
 * first error. Each case blocks some target files by putting directories in their place, fills a
 * workbench with a project, an archived project and stock counts, and runs the save. The error
 * text and the files left on disk are then compared with the case.
 */
#include "workbench/quit-saves.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "accounts/zem-stocks_manager.hpp"
#include "mode-fixture.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Temp_Dir;

const std::vector<std::string> Saved_Files = {"Projects.lst", "Archives/Projects.lst",
                                              "hardstock.txt", "softstock.txt", "zem-logs.txt"};

std::shared_ptr<Zem::Project::Project_Record> Project(const std::string& name) {
   auto project = std::make_shared<Zem::Project::Project_Record>();
   project->Name = name;
   return project;
}

// One file that cannot be written costs no other save, and the first
// failure, named with its file, is what the caller hears of.
TEST(Quit_Saves, Every_Save_Is_Attempted_And_The_First_Failure_Is_Raised) {
   // The last case blocks three files but expects only the Projects.lst message, though
   // softstock.txt is listed first: the order of saving decides, not the order here.
   struct Case {
      std::vector<std::string> Directories;  // made where these files go
      std::string Message;
   } cases[] = {
       {{"Projects.lst"}, "Projects.lst: Is a directory"},
       {{"Archives/Projects.lst"}, "Archives/Projects.lst: Is a directory"},
       {{"hardstock.txt"}, "hardstock.txt: Is a directory"},
       {{"zem-logs.txt"}, "zem-logs.txt: Is a directory"},
       {{"softstock.txt", "Projects.lst", "zem-logs.txt"}, "Projects.lst: Is a directory"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Message);
      Temp_Dir dir(true);
      // Must come first, since create_directory makes no missing parents and one case creates
      // Archives/Projects.lst inside it.
      fs::create_directory("Archives");
      for (const auto& name : c.Directories) fs::create_directory(name);
      Test_Support::Test_Workbench workbench(24, 80);
      workbench.app.Projects.Projects.push_back(Project("tools"));
      workbench.app.Archives.Projects.push_back(Project("old"));
      Zem::Stocks_Manager::Hardware_Stocks.Last = 1;
      Zem::Stocks_Manager::Software_Stocks.Last = 1;

      try {
         Brackmoor::Save_Workbench_Data(workbench.app);
         ADD_FAILURE() << "no error raised";
      } catch (const Runtime::Use_Error& error) {
         EXPECT_EQ(error.Message(), c.Message);
      }
      for (const auto& name : Saved_Files) {
         // A blocked name is still a directory, so is_regular_file must be false for it and true
         // for the others.
         bool broken =
             std::find(c.Directories.begin(), c.Directories.end(), name) != c.Directories.end();
         EXPECT_EQ(fs::is_regular_file(name), !broken) << name;
      }
      // These stocks outlive the loop pass, so they are reset by hand; the non-fatal EXPECT checks
      // above let a failed case still get here.
      Zem::Stocks_Manager::Hardware_Stocks.Last = 0;
      Zem::Stocks_Manager::Software_Stocks.Last = 0;
   }
}

}  // namespace
