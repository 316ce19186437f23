#pragma once
// What the contacts and planning modes share: a bold outer frame of the
// mode's half of the screen and a column of cards inside it, one list entry
// per card, moved through one entry at a time with the up and down arrows.
// The list is taken from the organizer tree only when the mode wakes from
// dormant, and drawn inside the request, so the caller waits for the screen.
//
// Texts on a card are cut to it (an absent text shows empty), and a window
// the terminal cannot hold is left out: no request fails for a small
// terminal or a long name.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "organizer/organizer-state.hpp"
#include "organizer/zem-classes.hpp"
#include "terminal/windows.hpp"
#include "workbench/mode-task.hpp"

namespace Brackmoor {

// Whether a window of this place and size lies wholly on the terminal and
// is large enough for a frame.
bool Window_Fits(const Zem::Windows::Instance& Windows, int Line, int Column, int Height,
                 int Width);

// One card: a window at (Line, Column) of the given height and width, its
// frame BLUE with a WHITE mark, normal or bold (then followed by the reset),
// and the texts on its lines 1, 2, ... from its first column in WHITE, cut
// to the card. Nothing at all when the card does not fit the terminal.
void Draw_Card(const Zem::Windows::Instance& Windows, int Line, int Column, int Height, int Width,
               bool Bold, const std::vector<std::u16string>& Texts);

// A card's line: the label and the text after it, nothing after it when the
// text is absent.
std::u16string Card_Line(std::u16string_view Label, const Zem::Classes::Text& Text);

class Card_List_Mode : public Mode_Task {
 protected:
   Card_List_Mode(All_Mode& owner, Organizer_State& state);

   // The base's State seen with the organizer's data: the same object.
   Organizer_State& State;

   // Empties the list and fills it from the tree (Root may be null), sorted,
   // and sets First_Shown.
   virtual void Build_List() = 0;
   virtual std::size_t List_Size() const = 0;
   // The cards of one page from First_Shown: Width wide, from screen column
   // Column + 2 (Column being the mode's column, 0 or Columns / 2).
   virtual void Draw_Cards(int Width, int Column) = 0;

   Zem::Windows::Window_Record Outer_Window;
   std::size_t First_Shown = 0;

 private:
   // From dormant: the frame, the list, the first page.
   void On_Wake_Up(int column, bool was_active) override;
   void On_Line_Up() override;
   void On_Line_Down() override;
   void On_Halt() override;

   // The frame drawn again (which blanks it) and the page from First_Shown.
   void Redraw();
   void Draw_Outer_Window();
   virtual void Release_List() = 0;

   bool outer_fits_ = false;
};

}  // namespace Brackmoor
