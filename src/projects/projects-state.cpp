/*
 * Sets up the projects manager's state over the shared application record: it prepares both lists
 * and installs the callbacks that give project entries and their shown form.
 */
#include "projects/projects-state.hpp"

#include "projects/zem-project.hpp"

namespace Brackmoor {

Projects_State::Projects_State(const Zem::Windows::Instance& windows) : App_Record(windows) {
   Zem::Projects_Manager::Init_Projects_List(Projects, 4096);
   Zem::Projects_Manager::Init_Projects_List(Archives, 4096);
   // Reads Projects at each call, so the names follow the list; holding this, it must not outlive
   // the state.
   Project_Entries = [this] {
      std::vector<std::string> names;
      names.reserve(Projects.Projects.size());
      for (const auto& project : Projects.Projects) {
         names.push_back(Zem::Project::Directory_Name(*project));
      }
      return names;
   };
   Shown_Project_Entry = [](std::string_view entry) {
      return Zem::Project::Shown_Directory_Name(Runtime::Shown_On_Enum::OUTPUT, entry);
   };
}

}  // namespace Brackmoor
