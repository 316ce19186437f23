/*
 * Gathers items from the organizer tree into flat lists, sorts those lists in place and tells by
 * the clock which appointments are over or under way. The collecting functions share one walk and
 * append to whatever the list already holds, so a caller who wants a fresh list clears it first.
 * Lists of dated items go through Dated, which refuses other classes, so a foreign item in one can
 * end a sort or a count in Constraint_Error.
 */
#include "organizer/zem-rovane-lists.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Zem::Rovane {

using Classes::Abstract_Class;
using Classes::Abstract_Vectors;
using Classes::Appointment_Class;

namespace {

// Appends the items of Item's subtree that Wanted picks, in pre-order, with
// a stack of its own so that the deepest tree does not exhaust the thread's.
template <typename Predicate>
void Collect(Abstract_Class* Item, Abstract_Vectors& List, Predicate Wanted) {
   if (Item == nullptr) return;
   std::vector<std::pair<Abstract_Class*, std::size_t>> way;
   if (Wanted(*Item)) List.push_back(Item);
   way.emplace_back(Item, 0);
   while (!way.empty()) {
      // Both names refer into the vector's storage, so neither may be used after the emplace_back
      // below, which can move it.
      auto& [node, next] = way.back();
      if (next == node->Children.size()) {
         way.pop_back();
         continue;
      }
      Abstract_Class* child = node->Children[next++];
      if (child == nullptr) continue;
      if (Wanted(*child)) List.push_back(child);
      way.emplace_back(child, 0);
   }
}

template <typename Less>
void Heap_Sort(Abstract_Vectors& List, Less Before) {
   std::make_heap(List.begin(), List.end(), Before);
   std::sort_heap(List.begin(), List.end(), Before);
}

std::u16string_view Name_Of(const Abstract_Class* Item) {
   return Item->Header.Name ? std::u16string_view(*Item->Header.Name) : std::u16string_view();
}

// The end's place relative to Now: negative before, zero at, positive after.
int Compare_End(const Appointment_Class& Item, Classes::Time Now) {
   const std::int64_t date = Item.Date.time_since_epoch().count();
   const std::int64_t period = Item.Period.count();
   std::int64_t end = 0;
   // A sum can overflow only when both numbers have the same sign, so the sign of the period tells
   // which way the end ran off.
   if (__builtin_add_overflow(date, period, &end)) return period > 0 ? 1 : -1;
   const std::int64_t now = Now.time_since_epoch().count();
   return end < now ? -1 : end > now ? 1 : 0;
}

}  // namespace

void Collect_Profiles(Abstract_Class* Item, Abstract_Vectors& List) {
   Collect(Item, List,
           [](const Abstract_Class& item) { return item.Class == Class_Enum::PROFILE; });
}

bool Less_By_Name(const Abstract_Class* Left, const Abstract_Class* Right) {
   return Name_Of(Left) < Name_Of(Right);
}

void Sort_By_Name(Abstract_Vectors& List) {
   Heap_Sort(List, Less_By_Name);
}

// Dated casts on the strength of this list: a class added here must derive from Appointment_Class.
bool Is_Dated(Class_Enum Class) {
   return Class == Class_Enum::EVENT || Class == Class_Enum::JOB || Class == Class_Enum::MEETING ||
          Class == Class_Enum::RENDEZVOUS;
}

void Collect_Dated_Items(Abstract_Class* Item, Abstract_Vectors& List) {
   Collect(Item, List, [](const Abstract_Class& item) { return Is_Dated(item.Class); });
}

void Sort_By_Date(Abstract_Vectors& List) {
   Heap_Sort(List, [](const Abstract_Class* left, const Abstract_Class* right) {
      return Dated(*left).Date < Dated(*right).Date;
   });
}

const Appointment_Class& Dated(const Abstract_Class& Item) {
   if (!Is_Dated(Item.Class)) throw Runtime::Constraint_Error();
   return static_cast<const Appointment_Class&>(Item);
}

bool Ends_Before(const Appointment_Class& Item, Classes::Time Now) {
   return Compare_End(Item, Now) < 0;
}

bool Ends_After(const Appointment_Class& Item, Classes::Time Now) {
   return Compare_End(Item, Now) > 0;
}

// Tests the whole list, as date order does not order the ends: a long item may outlast one that
// starts later.
std::size_t Count_Over(const Abstract_Vectors& List, const Clock_Function& Clock) {
   return static_cast<std::size_t>(std::count_if(List.begin(), List.end(), [&Clock](auto* item) {
      return Ends_Before(Dated(*item), Clock());
   }));
}

bool Is_Under_Way(const Appointment_Class& Item, const Clock_Function& Clock) {
   if (Item.Date > Clock()) return false;
   // The start counts and the end does not: with a Date of 100 and a Period of 50 ticks, the item
   // is under way at 100 and at 149 but not at 150.
   return Ends_After(Item, Clock());
}

}  // namespace Zem::Rovane
