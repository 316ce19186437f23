#pragma once
// Makes the task of a mode record: every kind has its own task type.

#include <functional>
#include <memory>

#include "app/application-record.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

using Mode_Factory = std::function<Mode_Pointer<>(All_Mode&, Application_Record&)>;

Mode_Pointer<> Make_Mode_Task(All_Mode& record, Application_Record& state);

}  // namespace Brackmoor
