#pragma once
// The contacts mode: the profiles of the organizer tree as cards in name
// order, one card per person with its name, birth date, address, phone and
// e-mail; the up and down arrows move the list by one card. It only reads
// the tree, and only when woken from dormant.

#include <cstddef>

#include "organizer/card-list-mode.hpp"
#include "organizer/organizer-state.hpp"
#include "organizer/zem-classes.hpp"
#include "terminal/windows.hpp"

namespace Zem::Rovane {

// The cards of contacts First + 1 .. First + (Lines - 5) / 7 of List (those
// there are): card k (from 0) at line 2 + 7 k, column Column + 2, 7 high and
// Width wide, with the lines "Name : ", "Born : " (the date at offset 0),
// "Addr : ", "Phone : " and "Email : ", each followed by its value. The
// name is the item's own (its header's). List holds profile items only.
void Draw_Contact_Cards(const Windows::Instance& Windows, int Lines,
                        const Classes::Abstract_Vectors& List, std::size_t First, int Width,
                        int Column);

}  // namespace Zem::Rovane

namespace Brackmoor {

class Contacts_Process final : public Card_List_Mode {
 public:
   Contacts_Process(All_Mode& owner, Organizer_State& state);

 private:
   void Build_List() override;
   std::size_t List_Size() const override { return Contacts.size(); }
   void Draw_Cards(int width, int column) override;
   void Release_List() override;

   Zem::Classes::Abstract_Vectors Contacts;  // the profiles at the last wake, sorted
};

}  // namespace Brackmoor
