#pragma once
// The program's workbench state: the state of every mode with the data of
// each subsystem's modes, the organizer tree, the accounts' windows and the
// projects lists, in one object that every mode task is handed.

#include "accounts/accounts-state.hpp"
#include "organizer/organizer-state.hpp"
#include "projects/projects-state.hpp"
#include "runtime/errors.hpp"
#include "terminal/windows.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

// Where the state is declared: the place a failed finalisation of it reports.
inline constexpr Runtime::Source_Place App_Record_Place = Runtime::Source_Place::Current();
struct Application_Record final : Organizer_State, Accounts_State, Projects_State {
   explicit Application_Record(const Zem::Windows::Instance& windows)
       : App_Record(windows),
         Organizer_State(windows),
         Accounts_State(windows),
         Projects_State(windows) {}
};

}  // namespace Brackmoor
