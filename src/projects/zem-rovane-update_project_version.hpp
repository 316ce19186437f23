#pragma once
// The version update of the open project: which of its declaration and
// body files changed since it was opened, the version stepped accordingly,
// the date and version written into its sources and the version numbers
// into its versions package declaration, the new version entered into the
// projects list, the upgrade of the project's directory, and the list read
// back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kest/kest-projects.hpp"
#include "kest/kest-results.hpp"
#include "projects/zem-project.hpp"
#include "projects/zem-projects_manager.hpp"
#include "projects/zem-rovane-program_runs.hpp"
#include "projects/zem-rovane-upgrade_project.hpp"
#include "runtime/clock.hpp"

namespace Zem::Rovane {

// Where the update was asked for: the view (console or details) and the
// trigger (Ctrl-U or the command UPGRADE). They differ in the lines they
// print, in what steps the version of a project without a library prefix
// whose files did not change, and in a second save of the list.
enum class Update_Variant_Enum : std::uint8_t {
   CONSOLE_KEY,      // the console, Ctrl-U
   CONSOLE_COMMAND,  // the console, UPGRADE
   DETAILS_KEY,      // the details, Ctrl-U
   DETAILS_COMMAND   // the details, UPGRADE
};

// What the update asks of the version environment. The manager gives the
// one on its Kest context and results; tests give their own.
class Version_Checks {
 public:
   virtual ~Version_Checks() = default;
   // Whether package declaration files changed; their names then stand in
   // the declarations result's lines.
   virtual bool New_Specifications() = 0;
   // The same for body files and the implementations result.
   virtual bool New_Implementations() = 0;
   // Steps the persistent Kest version; 0 when it could.
   virtual std::int32_t Update_Kest_Version() = 0;
};

// The checks of the Kest version environment on Context, filling the two
// results.
class Kest_Version_Checks final : public Version_Checks {
 public:
   Kest_Version_Checks(const Kest::Projects::Projects_Context_Record& Context,
                       Kest::Results::Spawn_Result_Type& Specifications_Result,
                       Kest::Results::Spawn_Result_Type& Implementations_Result)
       : context_(Context),
         specifications_(Specifications_Result),
         implementations_(Implementations_Result) {}
   bool New_Specifications() override;
   bool New_Implementations() override;
   std::int32_t Update_Kest_Version() override;

 private:
   const Kest::Projects::Projects_Context_Record& context_;
   Kest::Results::Spawn_Result_Type& specifications_;
   Kest::Results::Spawn_Result_Type& implementations_;
};

// What the update works on, all of it the manager's.
struct Version_Update_Record {
   Projects_Manager::Projects_List_Record& Projects;  // the active list
   // The open project; on success, the first project of the reloaded list.
   std::shared_ptr<Project::Project_Record>& Current_Project;
   // Gives the project's name (main unit) and library prefix.
   const Kest::Projects::Projects_Context_Record& Akeste_Context;
   Version_Checks& Checks;
   // The names of the changed files, as the checks left them.
   const Kest::Results::Spawn_Result_Type& Specifications_Result;
   const Kest::Results::Spawn_Result_Type& Implementations_Result;
   // The activity timers; their Now also gives the date written into the
   // sources and the end of the work period.
   Activity_Timers& Timers;
   Program_Runner& Runner;
   // The pauses of the source edits and of the list's reload.
   Runtime::Clock& Clock = Runtime::Real_Clock();
   std::string List_File = "./Projects.lst";
};

struct Version_Update_Result {
   std::shared_ptr<Project::Project_Record> Upgraded_Project;  // the new version's record
   // The number of the first project of the reloaded list, now current.
   std::int32_t Selected_Number = 0;
};

// The update, in order:
// - "Update version..."; the two checks, each announced (the details view
//   with UPGRADE also prints "New Description : " and "New Implementation : "
//   with TRUE or FALSE), then "-- Version Update...";
// - with a prefix: "Project prefix : ", "Project name : "; each of
//   declarations and bodies changed steps the version and writes Date
//   (UTC, taken anew for each file) and Version into the project's body file
//   and every changed file of that kind ("-- Editting minor version..." /
//   "-- Editting revision version..."); then, when any changed, one more
//   step and the major, minor and revision numbers of the persistent Kest
//   version written, else one step and its release letter;
// - without a prefix: "Project name : "; the same file edits without their
//   "-- Editting" lines, then revision, minor and major written each after
//   its line when any changed (no further step), else a step (or, with
//   Ctrl-U in the console and UPGRADE in the details, the Kest version's own
//   step, which must give 0, else Program_Error) and the release letter;
// - the version lines "Current version is : " / "version is updated :"
//   around each step, except: none with UPGRADE in the console, and around
//   the step when nothing changed only with Ctrl-U in the details;
// - the change flags false again; the list numbered on by one with the new
//   version in place of the trailing new-project entry (the trailing entry
//   only taken out when the new version's directory is listed already: a
//   directory is listed once), saved to List_File,
//   the project's directory upgraded, and on its success the list emptied
//   and read back; the trailing entry appended again (and, Ctrl-U in the
//   console, the list saved once more);
// - the work period added to the project that was open, the PROJECT timer
//   stopped and folded into the statistics, and the first project of the
//   list made current.
// Nothing, no line written, when the context has no project name, or when
// the project's name, its Kest name or its prefix is no plain name
// (Kest::Projects::Is_Plain_Name): a path made of it could lead out of the
// workbench's directory.
// Constraint_Error for no open project, or a list already holding 4096.
// A new version whose directory is there already, other than the open
// project's own (an entry of any kind at its name), stops the update once
// the sources are edited, before the list changes: Use_Error "name: File
// exists", or "name: reason" when the system cannot tell.
// Any failure ends the update at its step, what was done before staying
// done; a failure once the list is being changed puts the list back as it
// was, with the new version before the trailing entry only when its
// directory reads as that version, saves it, and is raised again.
std::optional<Version_Update_Result> Update_Project_Version(Version_Update_Record& Update,
                                                            Update_Variant_Enum Variant);

}  // namespace Zem::Rovane
