#pragma once
// The planning mode: the dated items of the organizer tree (events, jobs,
// meetings, rendezvous) as cards in date order, starting past the items
// that are over; an item under way has a bold card. The up and down arrows
// move the list by one card. It only reads the tree, and only when woken
// from dormant; it reads the time from a clock it is given.

#include <cstddef>

#include "organizer/card-list-mode.hpp"
#include "organizer/organizer-state.hpp"
#include "organizer/zem-classes.hpp"
#include "organizer/zem-rovane-lists.hpp"
#include "terminal/windows.hpp"

namespace Zem::Rovane {

// The cards of items First + 1 .. First + (Lines - 5) / 6 of List (those
// there are): card k (from 0) at line 2 + 6 k, column Column + 2, 6 high and
// Width wide, bold when the item is under way by the clock (read for each
// card), with the lines "Name : ", "Date : " (at offset 0), "Locality : "
// and "define : ", each followed by its value. List holds dated items only.
void Draw_Planning_Cards(const Windows::Instance& Windows, int Lines,
                         const Classes::Abstract_Vectors& List, std::size_t First, int Width,
                         int Column, const Clock_Function& Clock);

}  // namespace Zem::Rovane

namespace Brackmoor {

class Planning_Process final : public Card_List_Mode {
 public:
   // The clock is read by the mode's own thread; the real one by default.
   Planning_Process(All_Mode& owner, Organizer_State& state,
                    Zem::Rovane::Clock_Function clock = {});

 private:
   // The dated items sorted by date; First_Shown past every item over.
   void Build_List() override;
   std::size_t List_Size() const override { return Items.size(); }
   void Draw_Cards(int width, int column) override;
   void Release_List() override;

   Zem::Rovane::Clock_Function clock_;
   Zem::Classes::Abstract_Vectors Items;  // the dated items at the last wake, sorted
};

}  // namespace Brackmoor
