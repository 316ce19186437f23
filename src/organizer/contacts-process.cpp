/*
 * Lists the profiles of the organizer tree as contact cards. Build_List collects and sorts them
 * when the mode wakes, and Draw_Cards passes the list and the current position to
 * Draw_Contact_Cards, which draws one page without changing either.
 */
#include "organizer/contacts-process.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "organizer/zem-rovane-lists.hpp"
#include "runtime/calendar.hpp"
#include "runtime/wide-text.hpp"
#include "workbench/workbench-state.hpp"

namespace Zem::Rovane {

void Draw_Contact_Cards(const Windows::Instance& Windows, int Lines,
                        const Classes::Abstract_Vectors& List, std::size_t First, int Width,
                        int Column) {
   // A card takes 7 rows, so 24 lines give 19 / 7 = 2 cards. The lower bound of 0 keeps a negative
   // count from turning huge in the unsigned cast.
   const std::size_t per_page = static_cast<std::size_t>(std::max(0, (Lines - 5) / 7));
   // The last page may be short, and a First at or past the end draws nothing.
   const std::size_t last = std::min(List.size(), First + per_page);
   for (std::size_t n = First; n < last; ++n) {
      // The static_cast below checks nothing itself, so the class must be tested before it.
      if (List[n]->Class != Class_Enum::PROFILE) throw Runtime::Constraint_Error();
      const auto& contact = static_cast<const Classes::Profile_Class&>(*List[n]);
      const int k = static_cast<int>(n - First);
      // Cards stack without gaps: the first covers rows 2 to 8, the second starts on row 9.
      Brackmoor::Draw_Card(Windows, 2 + 7 * k, Column + 2, 7, Width, false,
                           {Brackmoor::Card_Line(u"Name : ", contact.Header.Name),
                            u"Born : " + Runtime::Widen(Runtime::Calendar::Image(contact.Born)),
                            Brackmoor::Card_Line(u"Addr : ", contact.Addr),
                            Brackmoor::Card_Line(u"Phone : ", contact.Phone),
                            Brackmoor::Card_Line(u"Email : ", contact.Email)});
   }
}

}  // namespace Zem::Rovane

namespace Brackmoor {

Contacts_Process::Contacts_Process(All_Mode& owner, Organizer_State& state)
    : Card_List_Mode(owner, state) {}

void Contacts_Process::Build_List() {
   Contacts.clear();
   Zem::Rovane::Collect_Profiles(State.Organizer.Root, Contacts);
   // The old position could lie past the end of the new list.
   First_Shown = 0;
   if (Contacts.size() > 1) Zem::Rovane::Sort_By_Name(Contacts);
}

void Contacts_Process::Draw_Cards(int width, int column) {
   Zem::Rovane::Draw_Contact_Cards(State.Windows, State.Lines, Contacts, First_Shown, width,
                                   column);
}

void Contacts_Process::Release_List() {
   // Swapping with an empty temporary gives the storage back, where clear would keep the capacity.
   Zem::Classes::Abstract_Vectors().swap(Contacts);
}

}  // namespace Brackmoor
