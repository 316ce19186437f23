/*
 * Attaches a private copy of a project description to a data object, between Initialize and
 * Finalize. Abstracts must be initialized too, as its storage area owns the copy.
 */
#include "kest/kest-engineering.hpp"

#include <atomic>

#include "runtime/errors.hpp"

namespace Kest::Engineering {

namespace {
std::atomic<bool> Ready = false;
}  // namespace

void Initialize() {
   Ready = true;
}

void Finalize() noexcept {
   Ready = false;
}

void Set_Project(Abstracts::Abstract_Data_Type& data, const Keste_Project_Type& project) {
   if (!Ready) throw Runtime::Program_Error();
   auto copy = std::make_unique<Keste_Project_Type>();
   copy->First_Text = project.First_Text;
   copy->Second_Text = project.Second_Text;
   copy->Third_Text = project.Third_Text;
   copy->Fourth_Text = project.Fourth_Text;
   // Assigned only once Keep has returned, so Data keeps its former description if Keep throws.
   data.Project = Abstracts::Keep(std::move(copy));
}

}  // namespace Kest::Engineering
