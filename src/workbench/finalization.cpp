/*
 * Runs the stacked steps from the back, reporting failure only after the last.
 */
#include "workbench/finalization.hpp"

#include "runtime/errors.hpp"

namespace Brackmoor {

void Finalization_List::Finalize_All() {
   bool failed = false;
   while (!steps_.empty()) {
      auto step = std::move(steps_.back());
      // Removed before it runs, so a throwing step is not met again.
      steps_.pop_back();
      try {
         step();
      } catch (...) {
         failed = true;
      }
   }
   if (failed) throw Runtime::Program_Error(place_);
}

}  // namespace Brackmoor
