/*
 * Gathers the list's whole text in memory, then replaces the file in one call.
 */
#include "projects/zem-rovane-write_project_list.hpp"

#include <string>

#include "runtime/files.hpp"

namespace Zem::Rovane {

void Write_Project_List(const Project::Project_Record& Project) {
   if (Project.Last == 0) return;
   std::string text = Project.Name + '\n' + Project.Name + '\n';
   for (int slot = 1; slot <= Project.Last; ++slot) {
      text += Project.Components.Item(slot).Name.value_or("");
      text += '\n';
   }
   Runtime::Files::Write_Whole(Project::Directory_Name(Project) + "/Project.lst", text);
}

}  // namespace Zem::Rovane
