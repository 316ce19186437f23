/*
 * Turns the organizer tree into a date-ordered run of cards. Build_List fills Items and sets
 * First_Shown from the clock; Draw_Cards then draws from that position with the same clock, so it
 * shows what the last build found. Release_List drops Items, and the next build collects them
 * afresh.
 */
#include "organizer/planning-process.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "runtime/calendar.hpp"
#include "runtime/wide-text.hpp"
#include "workbench/workbench-state.hpp"

namespace Zem::Rovane {

void Draw_Planning_Cards(const Windows::Instance& Windows, int Lines,
                         const Classes::Abstract_Vectors& List, std::size_t First, int Width,
                         int Column, const Clock_Function& Clock) {
   using Brackmoor::Card_Line;
   const std::size_t per_page = static_cast<std::size_t>(std::max(0, (Lines - 5) / 6));
   const std::size_t last = std::min(List.size(), First + per_page);
   for (std::size_t n = First; n < last; ++n) {
      const Classes::Appointment_Class& item = Dated(*List[n]);
      const int k = static_cast<int>(n - First);
      Brackmoor::Draw_Card(
          Windows, 2 + 6 * k, Column + 2, 6, Width, Is_Under_Way(item, Clock),
          {Card_Line(u"Name : ", item.Header.Name),
           u"Date : " + Runtime::Widen(Runtime::Calendar::Image(item.Date)),
           Card_Line(u"Locality : ", item.Locality), Card_Line(u"define : ", item.Define)});
   }
}

}  // namespace Zem::Rovane

namespace Brackmoor {

Planning_Process::Planning_Process(All_Mode& owner, Organizer_State& state,
                                   Zem::Rovane::Clock_Function clock)
    : Card_List_Mode(owner, state), clock_(std::move(clock)) {
   // Calling an empty std::function throws, so the real clock fills the gap.
   if (!clock_) clock_ = [] { return Runtime::Calendar::Clock::now(); };
}

void Planning_Process::Build_List() {
   Items.clear();
   Zem::Rovane::Collect_Dated_Items(State.Organizer.Root, Items);
   First_Shown = 0;
   if (Items.size() > 1) Zem::Rovane::Sort_By_Date(Items);
   First_Shown = Zem::Rovane::Count_Over(Items, clock_);
}

void Planning_Process::Draw_Cards(int width, int column) {
   Zem::Rovane::Draw_Planning_Cards(State.Windows, State.Lines, Items, First_Shown, width, column,
                                    clock_);
}

void Planning_Process::Release_List() {
   // Swapping with an empty temporary gives up the storage too, which clear() alone may keep.
   Zem::Classes::Abstract_Vectors().swap(Items);
}

}  // namespace Brackmoor
