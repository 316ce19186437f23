// A child process for the kill test of the quit's saves: in the directory
// it is given, it saves a workbench state of fixed contents as a confirmed
// quit does, and kills itself with SIGKILL just before the N-th step of the
// whole-file rewrites (counting from 0), or never when N is negative.
//
//    quit-saves-child DIRECTORY N

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "accounts/zem-stocks_manager.hpp"
#include "app/quit-saves.hpp"
#include "runtime/files.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/windows.hpp"

namespace {

std::shared_ptr<Zem::Project::Project_Record> Project(const std::string& name, int minor,
                                                      int days) {
   auto project = std::make_shared<Zem::Project::Project_Record>();
   project->Name = name;
   project->Version = {1, minor, 0, 'b'};
   project->Days = days;
   return project;
}

void Fill_Stocks(Zem::Stocks_Manager::Stock_Table_Record& table, int count) {
   for (int i = 0; i < count; ++i) {
      auto& item = table.Items[static_cast<std::size_t>(i)];
      item.N = i + 1;
      item.Quantity = static_cast<float>(i) + 0.5F;
      item.Unit_HT = 100 * (i + 1);
      item.TVA_Rate = 2000;
   }
   table.Last = count;
}

}  // namespace

int main(int argc, char* argv[]) {
   if (argc != 3 || ::chdir(argv[1]) != 0) return 2;
   const long kill_at = std::strtol(argv[2], nullptr, 10);
   long step = 0;
   Runtime::Files::Testing::Rewrite_Hook = [&](Runtime::Files::Testing::Rewrite_Step,
                                               const std::string&) {
      if (step++ == kill_at) ::raise(SIGKILL);
      return 0;
   };

   Zem::ANSI::Windows::Instance ansi_windows(24, 80);
   Zem::Windows::Instance windows(ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR);
   Brackmoor::Application_Record app(windows);
   for (int i = 0; i < 40; ++i) app.Projects.Projects.push_back(Project("project", i, i * 3));
   app.Archives.Projects.push_back(Project("archived", 7, 1));
   Fill_Stocks(Zem::Stocks_Manager::Hardware_Stocks, 100);
   Fill_Stocks(Zem::Stocks_Manager::Software_Stocks, 200);
   for (std::size_t i = 0; i < app.Logs.size(); ++i) {
      app.Logs[i].Seconds = 1000.0L * static_cast<long double>(i);
      app.Logs[i].Percent = static_cast<std::uint16_t>(i * 7);
   }
   try {
      Brackmoor::Save_Workbench_Data(app);
   } catch (...) {
      return 1;
   }
   return 0;
}
