/*
 * Defines the shared status, which reads 0 until something writes it.
 */
#include "workbench/zem-rovane-command_status.hpp"

namespace Zem::Rovane {

std::atomic<int> Command_Status{0};

}  // namespace Zem::Rovane
