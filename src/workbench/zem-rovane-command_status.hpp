#pragma once
// The status of the last command the workbench ran, through the system
// shell or started itself: the console's clearing of the screen at a mode
// switch and every program the projects manager runs write it. Nothing
// reads it but the tests; tasks on other threads write it, so it is atomic.

#include <atomic>

namespace Zem::Rovane {

extern std::atomic<int> Command_Status;

}  // namespace Zem::Rovane
