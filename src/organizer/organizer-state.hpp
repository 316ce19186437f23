#pragma once
// The workbench state as the organizer's modes see it: the state of every
// mode, and the item tree the organizer, the contacts and the planning work
// on.

#include <atomic>

#include "organizer/zem-rovane.hpp"
#include "terminal/windows.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

struct alignas(App_Record) Organizer_State : virtual App_Record {
   explicit Organizer_State(const Zem::Windows::Instance& windows) : App_Record(windows) {}

   Zem::Rovane::Organizer_Tree Organizer;  // its Current is the organizer's current item
   // A rewrite of the organizer's file was refused since the file last held
   // the tree: the change is shown but not on disk, and the quit writes it.
   std::atomic<bool> Organizer_Unsaved{false};
};

}  // namespace Brackmoor
