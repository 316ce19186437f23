/*
 * Frames a list of cards and scrolls it one entry at a time. Waking from dormant draws the frame,
 * has the derived mode build its list and draws the first page; the arrows then move First_Shown
 * and redraw. Whether the frame fits is settled at waking, and later drawing relies on that
 * result.
 */
#include "organizer/card-list-mode.hpp"

#include "base/zem.hpp"
#include "workbench/window-text.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

using Zem::ANSI::Console::Color_Enum;

bool Window_Fits(const Zem::Windows::Instance& Windows, int Line, int Column, int Height,
                 int Width) {
   return Line >= 1 && Column >= 1 && Height >= 2 && Width >= 5 &&
          Line + Height - 1 <= Windows.Lines() && Column + Width - 1 <= Windows.Columns();
}

void Draw_Card(const Zem::Windows::Instance& Windows, int Line, int Column, int Height, int Width,
               bool Bold, const std::vector<std::u16string>& Texts) {
   if (!Window_Fits(Windows, Line, Column, Height, Width)) return;
   Zem::Windows::Window_Record card(Windows);
   card.Initialize(Line, Column, Height, Width, Color_Enum::BLUE, Color_Enum::WHITE);
   if (Bold) {
      card.Draw_Bold_And_Reset();
   } else {
      card.Draw();
   }
   int line = 1;
   for (const std::u16string& text : Texts) {
      Put_Fitted_Text(card, line++, 1, Color_Enum::WHITE, text);
   }
}

std::u16string Card_Line(std::u16string_view Label, const Zem::Classes::Text& Text) {
   std::u16string line(Label);
   if (Text) line += *Text;
   return line;
}

Card_List_Mode::Card_List_Mode(All_Mode& owner, Organizer_State& state)
    : Mode_Task(Zem::Image(owner.Kind), owner, state, true),
      State(state),
      Outer_Window(state.Windows) {}

void Card_List_Mode::Draw_Outer_Window() {
   if (!outer_fits_) return;
   Outer_Window.Draw_Bold_And_Reset();
}

void Card_List_Mode::On_Wake_Up(int column, bool was_active) {
   const int first = Screen_Column(column);
   // A mode already active keeps its list and its place in it.
   if (was_active) return;
   const int width = State.Columns / 2;
   // On a terminal of 24 lines and 80 columns the frame is 21 high and 40 wide, which leaves cards
   // 38 wide.
   outer_fits_ = Window_Fits(State.Windows, 1, first, State.Lines - 3, width);
   if (outer_fits_) {
      Outer_Window.Initialize(1, first, State.Lines - 3, width, Color_Enum::WHITE,
                              Color_Enum::CYAN);
   }
   Draw_Outer_Window();
   Build_List();
   if (List_Size() > 0 && outer_fits_) Draw_Cards(width - 2, column);
}

void Card_List_Mode::Redraw() {
   // The frame comes first because drawing it blanks the inside, which also clears cards left from
   // a longer page.
   Draw_Outer_Window();
   if (outer_fits_) Draw_Cards(State.Columns / 2 - 2, 0);
}

void Card_List_Mode::On_Line_Down() {
   // Scrolling stops with the last entry on top: with 5 entries First_Shown ends at 4.
   if (List_Size() == 0 || First_Shown + 1 >= List_Size()) return;
   ++First_Shown;
   Redraw();
}

void Card_List_Mode::On_Line_Up() {
   // First_Shown is unsigned, so a step below 0 would wrap to a huge index.
   if (First_Shown == 0) return;
   --First_Shown;
   Redraw();
}

void Card_List_Mode::On_Halt() {
   Release_List();
}

}  // namespace Brackmoor
