#pragma once
// Makes the task of a mode record: every kind has its own task type.

#include <functional>
#include <memory>

#include "workbench/workbench-state.hpp"

namespace Brackmoor {

using Mode_Factory = std::function<std::unique_ptr<Mode_Task>(All_Mode&, App_Record&)>;

std::unique_ptr<Mode_Task> Make_Mode_Task(All_Mode& record, App_Record& state);

}  // namespace Brackmoor
