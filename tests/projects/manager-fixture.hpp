#pragma once
// A projects manager over two small lists in a fresh working directory,
// its output recorded and its programs noted instead of run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/zem-versions-version_io.hpp"
#include "kest/kest-keste.hpp"
#include "kest/kest-projects.hpp"
#include "projects/manager-process.hpp"
#include "projects/recording-runner.hpp"
#include "support/environment-set.hpp"
#include "support/project-fixture.hpp"
#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"
#include "support/temp-dir.hpp"
#include "support/test-workbench.hpp"

namespace Manager_Tests {

using Brackmoor::Manager_Process;
using Brackmoor::Manager_State_Enum;
using Test_Support::Environment_Set;
using Test_Support::Read_File;
using Test_Support::Recording_Sink;
using Test_Support::Screen_Grid;
using Test_Support::Temp_Dir;
using Zem::Mode_Enum;
using Zem::Project::Project_Record;
namespace fs = std::filesystem;

constexpr char16_t Tab = 9;
constexpr char16_t Enter = 10;
constexpr char16_t Ctrl_R = 18;
constexpr char16_t Backspace = 127;

inline std::shared_ptr<Project_Record> Project(int number, const std::string& name,
                                               const std::string& version = "1.0.0a") {
   auto project = std::make_shared<Project_Record>(Zem::Project::Project_Components);
   project->Number = number;
   project->Name = name;
   project->Version = Zem::Versions::Version_IO::Value(version);
   project->Directory = name + "-" + version;
   return project;
}

inline void Wait_Pending(const Runtime::Task& task, std::size_t count) {
   while (task.Pending_Calls() != count) std::this_thread::yield();
}

// A manager over two lists in a fresh working directory: the projects
// "tools" and "gear" with the trailing new-project entry, and the archives
// "old" and "older", whose directories lie in "Archives". The workbench's
// two Kest project layers are there, as in the program.
class Manager_Test : public ::testing::Test {
 protected:
   explicit Manager_Test(int lines = 67, int columns = 240) : bench(lines, columns) {
      auto& app = bench.app;
      app.Kest_Projects = &kest_projects;
      app.Akeste_Projects = &akeste.Akeste_Projects();
      Zem::Projects_Manager::Init_Projects_List(app.Projects, 4096);
      Zem::Projects_Manager::Init_Projects_List(app.Archives, 4096);
      app.Projects.Projects = {Project(1, "tools"), Project(2, "gear"),
                               std::make_shared<Project_Record>(Zem::Project::Default_Project)};
      app.Projects.Count = 2;
      auto old = Project(1, "old", "0.9.0a");
      old->Days = 1;
      old->Elapsed = std::chrono::minutes(30);
      app.Archives.Projects = {old, Project(2, "older", "0.1.0b")};
      app.Archives.Count = 2;
      fs::create_directories(dir / "Archives");
      Project_Fixture::Make_Project(dir / "Archives", "old", "0.9.0a", "Unit_A\n");
      Project_Fixture::Make_Project(dir / "Archives", "older", "0.1.0b");
   }

   Manager_Process& Start() {
      manager.emplace(bench.app, Mode_Enum::MANAGER, &runner);
      return **manager;
   }
   // Started, woken at column 0, and moved to the trailing entry: what Tab
   // and Enter there open.
   Manager_Process& Start_On_New_Entry() {
      auto& task = Start();
      task.Wake_Up(0);
      task.Move_End();
      return task;
   }
   // The same, then in the archives view.
   Manager_Process& Start_In_Archives() {
      auto& task = Start_On_New_Entry();
      task.Handle_Key(Tab);
      return task;
   }
   // Started and woken with project Number open in View, as opening it
   // leaves the manager: the project current and under the cursor, the
   // details form on its windows, filled for the details view.
   Manager_Process& Start_In(Manager_State_Enum view, int number = 1) {
      auto& task = Start();
      auto& vars = task.Variables();
      auto& list = bench.app.Projects.Projects;
      const auto at = std::find_if(list.begin(), list.end(),
                                   [number](const auto& p) { return p->Number == number; });
      vars.Selection.Projects_Cursor = at;
      vars.Selection.Selected_Number = number;
      vars.Selection.Current_Project = *at;
      const auto& w = vars.Windows;
      vars.Details_Form = Zem::Rovane::Default_Project_Form(
          w.Details_Abstract_Window, w.Details_Name_Window, w.Details_Version_Window,
          w.Details_Author_Window, w.Command_Window);
      if (view == Manager_State_Enum::PROJECT_DETAILS) {
         Zem::Rovane::Fill_Project_Form(vars.Details_Form, **at);
      }
      vars.State = view;
      task.Wake_Up(0);
      return task;
   }
   const Brackmoor::Manager_Variables& Vars() { return (*manager)->Variables(); }
   std::unique_ptr<Screen_Grid> Grid_Of_Output() const {
      auto grid = std::make_unique<Screen_Grid>(bench.app.Lines, bench.app.Columns,
                                                Screen_Grid::Output::Apart);
      grid->Feed(sink.Text());
      return grid;
   }
   const Screen_Grid& Grid() {
      grid_ = Grid_Of_Output();
      return *grid_;
   }
   static bool Has(const std::string& text, const std::string& part) {
      return text.find(part) != std::string::npos;
   }
   int Bells() const { return Grid_Of_Output()->Bells(); }

   Temp_Dir dir{true};
   Environment_Set user{"USER", "ann"};
   Environment_Set lang{"LANG", "en_US.UTF-8"};
   Kest::Projects::Instance kest_projects{Kest::Parameters::Projects_Parameters_Type{}};
   Kest::Keste::Instance akeste{Kest::Parameters::Keste_Parameters_Type{}};
   Test_Support::Test_Workbench_Of<Brackmoor::Projects_State> bench;
   Recording_Sink sink;
   Projects_Test::Recording_Runner runner;
   std::optional<Test_Support::Installed_Mode<Manager_Process>> manager;

 private:
   std::unique_ptr<Screen_Grid> grid_;
};

}  // namespace Manager_Tests
