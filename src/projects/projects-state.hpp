#pragma once
// The workbench state as the projects manager sees it: the state of every
// mode, the projects list and the archived one, and the Kest layers and
// results the manager works with. It hands the menu, which lists the
// projects, their directory names.

#include "projects/zem-projects_manager.hpp"
#include "terminal/windows.hpp"
#include "workbench/workbench-state.hpp"

namespace Kest::Projects {
class Instance;
}
namespace Kest::Results {
struct Spawn_Result_Type;
}

namespace Brackmoor {

struct alignas(App_Record) Projects_State : virtual App_Record {
   // Both lists with room for 4096 projects each.
   explicit Projects_State(const Zem::Windows::Instance& windows);

   Zem::Projects_Manager::Projects_List_Record Projects;
   Zem::Projects_Manager::Projects_List_Record Archives;
   // The two Kest project layers the projects manager makes its contexts
   // of: the workbench's own and the one at the end of its Akeste chain.
   // None in a state made without a workbench.
   const Kest::Projects::Instance* Kest_Projects = nullptr;
   const Kest::Projects::Instance* Akeste_Projects = nullptr;
   // The workbench's two results that the version update's checks fill
   // with the names of the changed declaration and body files.
   Kest::Results::Spawn_Result_Type* Specifications_Result = nullptr;
   Kest::Results::Spawn_Result_Type* Implementations_Result = nullptr;
};

}  // namespace Brackmoor
