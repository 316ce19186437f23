#include "projects/zem-rovane-upgrade_project.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/zem-versions-version_io.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "terminal/ansi_windows.hpp"

namespace Zem::Rovane {

namespace {

using Logs::Log_Enum;

void Start(Activity_Timers& timers, Log_Enum kind) {
   std::lock_guard lock(timers.Lock);
   auto& timer = timers.Times[Logs::Pos(kind)];
   timer = Logs::Start_Timer(timer, timers.Now());
}

void Stop_And_Fold(Activity_Timers& timers, Log_Enum kind) {
   std::lock_guard lock(timers.Lock);
   auto& timer = timers.Times[Logs::Pos(kind)];
   timer = Logs::Stop_Timer(timer, timers.Now());
   Logs::Update_Statistics(timers.Times, timers.Statistics);
}

// Major, minor, revision and letter, each after a blank: " 1 4 12 b".
std::string Four_Parts(const Versions::Version_Record& version) {
   return ' ' + std::to_string(version.Major) + ' ' + std::to_string(version.Minor) + ' ' +
          std::to_string(version.Revision) + ' ' + version.Release;
}

// The editor takes a path that starts with "-" for a switch.
void Edit(Program_Runner& runner, const std::string& path) {
   Run_Found_Program(runner, {"emacs", path.starts_with('-') ? "./" + path : path});
}

// The copy of the old directory to the new one. "cp -r OLD NEW" would put
// OLD inside a NEW that is there already, so NEW is made here, exclusively,
// with OLD's permission bits as cp gives a directory it makes: a name taken
// (another version's directory, a file, a link) fails before anything is
// copied, and cp copies OLD's content into the directory made. A copy that
// makes nothing (OLD gone; cp not on PATH) gives the directory back, so
// that a failed copy leaves no new directory, as the steps after it expect.
void Copy_Directory(Program_Runner& runner, const std::string& old_directory,
                    const std::string& new_directory, const std::string& line) {
   namespace Files = Runtime::Files;
   struct stat old_info {};
   // An old directory the system cannot tell about cannot be copied either:
   // cp then says why.
   const mode_t mode =
       Files::Stat_Of(old_directory, old_info) == 0 ? old_info.st_mode & 07777 : 0777;
   if (::mkdir(new_directory.c_str(), mode) != 0) {
      throw Runtime::Use_Error(Files::Error_Message(new_directory, errno));
   }
   Runtime::Put_Line(line);
   try {
      Run_Found_Program(runner, {"cp", "-r", "--", old_directory + "/.", new_directory});
   } catch (...) {
      ::rmdir(new_directory.c_str());
      throw;
   }
   // Removes only an empty directory: a copy that made anything stays.
   ::rmdir(new_directory.c_str());
}

}  // namespace

int Upgrade_Project(const Project::Project_Info_Record& Project,
                    const Versions::Version_Record& New_Version, Activity_Timers& Timers,
                    Program_Runner& Runner) {
   const std::string& name = Project.Name;
   const std::string old_image = Versions::Version_IO::Image(Project.Version, '.');
   const std::string new_image = Versions::Version_IO::Image(New_Version, '.');
   const std::string old_directory = Project::Directory_Name(Project);
   const std::string new_directory = Project::Formed_Directory_Name(name, New_Version);

   Runtime::Put_Line("version" + Four_Parts(Project.Version));
   Runtime::Put_Line("Upgrade" + Four_Parts(New_Version));

   // The directories are named after the project, from its file: each
   // shown as data texts are, so that a colour in one ends with it.
   using Project::Shown_Directory_Name;
   const std::string old_shown =
       Shown_Directory_Name(Runtime::Shown_On_Enum::OUTPUT, old_directory);
   const std::string new_shown =
       Shown_Directory_Name(Runtime::Shown_On_Enum::OUTPUT, new_directory);
   const std::string copy_line = "cp -r " + old_shown + " " + new_shown;
   if (new_directory == old_directory) {
      // The version stays: the project is where its copy would go.
      Runtime::Put_Line(copy_line);
   } else {
      Copy_Directory(Runner, old_directory, new_directory, copy_line);
   }

   const std::string old_todo = old_directory + "/log/Todo.lst-" + old_image;
   const std::string new_todo = new_directory + "/log/Todo.lst-" + new_image;
   Runtime::Put_Line("cp " + old_shown + "/log/Todo.lst-" + old_image + " " + new_shown +
                     "/log/Todo.lst-" + new_image);
   Run_Found_Program(Runner, {"cp", "--", old_todo, new_todo});

   Runtime::Put_Line("emacs " + new_shown + "/log/Todo.lst-" + new_image);
   Edit(Runner, new_todo);

   Runtime::Files::Write_Whole(new_directory + "/Versions.lst", new_image + '\n');

   Start(Timers, Log_Enum::PROJECT);
   Edit(Runner, new_directory + "/" + name + "/" + name + "/src/" + name + ".adb");
   Stop_And_Fold(Timers, Log_Enum::PROJECT);

   Start(Timers, Log_Enum::HOWTO);
   Edit(Runner, new_directory + "/HOWTO");
   Stop_And_Fold(Timers, Log_Enum::HOWTO);

   Start(Timers, Log_Enum::HISTORY);
   Edit(Runner, new_directory + "/HISTORY");
   Stop_And_Fold(Timers, Log_Enum::HISTORY);

   const std::string manual_page = new_directory + "/doc/man/man1/" + name + ".1";
   Run_Found_Program(Runner, {"gunzip", "--", manual_page + ".gz"});
   Start(Timers, Log_Enum::MANPAGE);
   Edit(Runner, manual_page);
   Run_Found_Program(Runner, {"gzip", "--", manual_page});
   Stop_And_Fold(Timers, Log_Enum::MANPAGE);

   Start(Timers, Log_Enum::MAKEFILE);
   Edit(Runner, new_directory + "/Makefile");
   Stop_And_Fold(Timers, Log_Enum::MAKEFILE);

   Run_Found_Program(Runner, {"make", "-C", new_directory, "head", "tail", "msg", "all",
                              "enlight-sources", "clean"});
   return 0;
}

}  // namespace Zem::Rovane
