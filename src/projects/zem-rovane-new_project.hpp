#pragma once
// Making a new project's directory from the template archive kept in the
// workbench directory's ".Ada", and writing into it what the new-project
// form holds.

#include <string_view>

#include "projects/zem-project.hpp"
#include "projects/zem-rovane-program_runs.hpp"
#include "projects/zem-rovane-project_form.hpp"

namespace Zem::Rovane {

// The template, as its programs reach it from inside the new directory.
inline constexpr std::string_view Template_Archive = "../.Ada/Ada_Empty-6.4.0.tar.gz";
inline constexpr std::string_view Template_Tar = "../.Ada/Ada_Empty-6.4.0.tar";

// Whether a typed name can name a project directory of the workbench's own:
// not empty, without "/", "\" or a blank, not starting with "-", and not
// "." or "..".
bool Acceptable_Project_Name(std::string_view Name);

// Makes the directory D = Project's name "-" version image in the working
// directory and, with D as their working directory, runs gunzip on the
// template, tar -x -v -f on the unpacked archive, gzip on it again and
// make pre tail head. Then appends one line each to the template's files
// in D: to "Abstract.txt" the form's abstract; to "Project.lst" the form's
// name twice and the name of each component 1 .. Last; to "Versions.lst"
// the version image; to "Copyright" the form's author. Last comes make
// prepare project all. The programs write on the terminal and their exit
// status is not looked at. The working directory never changes.
//
// The first failing step ends the work, what was done staying done:
// Zem::Spec_Error for a name Acceptable_Project_Name refuses and Use_Error
// for a D that exists or cannot be made (nothing done in either case);
// Constraint_Error for a program not on PATH, before it would run;
// Name_Error for a template file missing after the extraction (the appends
// make no file).
void New_Project(const Project_Form_Record& Form, const Project::Project_Record& Project,
                 Program_Runner& Runner);

}  // namespace Zem::Rovane
