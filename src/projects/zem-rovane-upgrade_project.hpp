#pragma once
// The upgrade of a project to a new version: its directory copied to the
// new version's, the user taken through its files in the editor with the
// time of each kind counted, and the new version built.

#include <functional>
#include <mutex>

#include "base/zem-logs.hpp"
#include "base/zem-versions.hpp"
#include "projects/zem-project.hpp"
#include "projects/zem-rovane-program_runs.hpp"

namespace Zem::Rovane {

// The workbench's activity timers and statistics as the upgrade reaches
// them: each start, stop and fold holds Lock, and none is held while a
// program runs.
struct Activity_Timers {
   std::mutex& Lock;
   Logs::Timers_Array& Times;
   Logs::Statistics_Array& Statistics;
   std::function<Runtime::Calendar::Time()> Now = [] { return Runtime::Calendar::Clock::now(); };
};

// With N the project's name, O and V the images of its version and of
// New_Version, old = its directory and new = N "-" V:
// - writes the lines "version" and "Upgrade" with the old and the new
//   version in four parts ("version 1 4 12 b"), then copies old to new
//   (cp -r) and old/log/Todo.lst-O to new/log/Todo.lst-V, each announced
//   by its command line. The copy goes only to a new directory that is not
//   there yet: new is made first, exclusively, with old's permission bits,
//   and cp copies old's content into it; when new is old (the version
//   stays) its line is written and nothing is copied;
// - runs the editor on new/log/Todo.lst-V (announced too), rewrites
//   new/Versions.lst to hold V, then runs it on the source new/N/N/src/N.adb
//   (PROJECT time), new/HOWTO (HOWTO), new/HISTORY (HISTORY), the manual
//   page new/doc/man/man1/N.1, unpacked before and packed after (MANPAGE),
//   and new/Makefile (MAKEFILE), each kind's timer started before its run
//   and stopped and folded into the statistics after it;
// - builds with make -C new head tail msg all enlight-sources clean.
// Every program is found on PATH and run on the terminal with an argument
// vector, its exit status not looked at; an editor's path that starts with
// "-" gets "./" before it. Returns 0.
//
// The first failing step ends the upgrade, the steps before it staying
// done: Use_Error "new: reason" when new cannot be made, "File exists" for
// any entry of that name (nothing copied, run or written, no copy line);
// Constraint_Error for a program not on PATH, before it runs; Use_Error
// for a "Versions.lst" that cannot be written (no new directory, the copy
// having made nothing: the directory made for it is then removed again).
int Upgrade_Project(const Project::Project_Info_Record& Project,
                    const Versions::Version_Record& New_Version, Activity_Timers& Timers,
                    Program_Runner& Runner);

}  // namespace Zem::Rovane
