#pragma once
// What a confirmed quit writes of the data the workbench holds in memory.

#include "app/application-record.hpp"

namespace Brackmoor {

// Saves, in this order, the projects list to "Projects.lst", the archived
// list to "Archives/Projects.lst", the stock tables (through the booking's
// journal when it holds them, booking-journal.hpp) and the activity
// statistics to "zem-logs.txt", then the organizer's file when a rewrite of
// it was refused since it last held the tree. Every save is attempted even when one
// before it failed, so one file that cannot be written costs no other; the
// first failure is raised once the last save has been attempted.
void Save_Workbench_Data(Application_Record& App);

}  // namespace Brackmoor
