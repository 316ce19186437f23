#pragma once
// The lists the contacts and planning modes show, taken from the organizer
// tree: its profiles in name order and its dated items (events, jobs,
// meetings, rendezvous) in date order, with the tests that tell a dated item
// over or under way. The lists hold references; the tree keeps the items.

#include <cstddef>
#include <functional>

#include "organizer/zem-classes.hpp"

namespace Zem::Rovane {

// Appends every PROFILE item of Item's subtree to List, in depth-first
// pre-order (an item before its children, a child's subtree before its next
// sibling); a profile below a profile is listed too. Nothing for a null
// Item; null entries in child lists are passed over.
void Collect_Profiles(Classes::Abstract_Class* Item, Classes::Abstract_Vectors& List);

// Left's name before Right's, compared as 16-bit code units: no case
// folding, a proper prefix first. An absent name counts as empty.
bool Less_By_Name(const Classes::Abstract_Class* Left, const Classes::Abstract_Class* Right);

// Sorts a list of profiles by Less_By_Name with a heap sort: equal names
// may come out in any order.
void Sort_By_Name(Classes::Abstract_Vectors& List);

// Whether items of the class carry a date and a period: EVENT, JOB,
// MEETING and RENDEZVOUS.
bool Is_Dated(Class_Enum Class);

// Appends every dated item of Item's subtree to List, in the order of
// Collect_Profiles; the children of items of other classes (PLANNING among
// them) are searched all the same.
void Collect_Dated_Items(Classes::Abstract_Class* Item, Classes::Abstract_Vectors& List);

// Sorts a list of dated items by Date, ascending, with a heap sort.
void Sort_By_Date(Classes::Abstract_Vectors& List);

// The item of a list of dated items as what it is.
const Classes::Appointment_Class& Dated(const Classes::Abstract_Class& Item);

// Date + Period compared with Now, with no overflow: an end beyond the
// reach of a time is later than every time, an end below it earlier.
bool Ends_Before(const Classes::Appointment_Class& Item, Classes::Time Now);
bool Ends_After(const Classes::Appointment_Class& Item, Classes::Time Now);

// Where the planning mode reads the time.
using Clock_Function = std::function<Classes::Time()>;

// The number of items of List that are over (Date + Period earlier than
// the clock), reading the clock once per item, wherever the item stands.
std::size_t Count_Over(const Classes::Abstract_Vectors& List, const Clock_Function& Clock);

// Whether the item is under way: its Date not later than one reading of the
// clock and, when so, its end later than a second reading.
bool Is_Under_Way(const Classes::Appointment_Class& Item, const Clock_Function& Clock);

}  // namespace Zem::Rovane
