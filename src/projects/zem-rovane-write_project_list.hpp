#pragma once
// Rewriting a project's component list file from its record.

#include "projects/zem-project.hpp"

namespace Zem::Rovane {

// Rewrites "Project.lst" in the project's directory whole: the name twice
// (the second line names the main unit), then one line per component 1 ..
// Last. A project without components leaves the file as it is. Use_Error
// when the file cannot be written (a missing directory included).
void Write_Project_List(const Project::Project_Record& Project);

}  // namespace Zem::Rovane
