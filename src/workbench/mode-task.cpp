/*
 * Carries requests from calling threads into the mode's own thread. Each public request wraps its
 * hook in a closure and passes it to Call; Body accepts them one after another, so the hooks of
 * one mode never overlap. The active flag decides which requests are open, and Halt ends the loop.
 */
#include "workbench/mode-task.hpp"

#include "runtime/errors.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace Brackmoor {

Mode_Task::Mode_Task(std::string name, All_Mode& owner, App_Record& state, bool starts_active)
    : Task(std::move(name)), Owner(owner), State(state), active_(starts_active) {}

Mode_Task::~Mode_Task() {
   Finish();
}

void Mode_Task::Body() {
   while (!halted_) {
      Accept([this](Entry entry) {
         // The three requests named first skip the active test; without that a dormant mode could
         // be neither woken nor ended.
         return entry == HALT || entry == SUSPEND || entry == WAKE_UP ||
                (active_.load() && Is_Open(entry)) || Is_Open_While_Dormant(entry);
      });
   }
}

// The end of input, or a failed read, met by a mode that reads a key itself
// goes back to the key loop, which knows what to do with it; the mode stays.
bool Mode_Task::Survives(const std::exception_ptr& error) const {
   return Runtime::Is_Input_Error(error);
}

void Mode_Task::Request_Call(Request request, std::function<void()> body) {
   Call(request, std::move(body));
}

void Mode_Task::Own_Call(Entry request, std::function<void()> body) {
   // A lower number would pass for a base request in Body: First_Own_Request is 10, and an own
   // request numbered 9 would count as HALT and be taken even while dormant.
   if (request < First_Own_Request) throw Runtime::Program_Error();
   Call(request, std::move(body));
}

int Mode_Task::Screen_Column(int column) {
   if (column < 0 || column > 339) throw Runtime::Constraint_Error();
   // Columns count from 0 here and from 1 on the screen: 0 gives 1, 339 gives 340.
   return column + 1;
}

void Mode_Task::Draw_Title(int screen_column, std::u16string_view title) {
   Zem::ANSI::Console::Put(1, screen_column, title);
}

void Mode_Task::Handle_Key(char32_t key) {
   Request_Call(HANDLE_KEY, [this, key] { On_Handle_Key(key); });
}

void Mode_Task::Wake_Up(int column) {
   Request_Call(WAKE_UP, [this, column] {
      bool was_active = active_.load();
      // Set before the hook, so a Go_Dormant called inside On_Wake_Up still holds afterwards.
      active_ = true;
      On_Wake_Up(column, was_active);
   });
}

void Mode_Task::Suspend() {
   Request_Call(SUSPEND, [this] {
      bool was_active = active_.load();
      active_ = false;
      On_Suspend(was_active);
   });
}

void Mode_Task::Page_Down() {
   Request_Call(PAGE_DOWN, [this] { On_Page_Down(); });
}
void Mode_Task::Page_Up() {
   Request_Call(PAGE_UP, [this] { On_Page_Up(); });
}
void Mode_Task::Line_Up() {
   Request_Call(LINE_UP, [this] { On_Line_Up(); });
}
void Mode_Task::Line_Down() {
   Request_Call(LINE_DOWN, [this] { On_Line_Down(); });
}
void Mode_Task::Move_Home() {
   Request_Call(MOVE_HOME, [this] { On_Move_Home(); });
}
void Mode_Task::Move_End() {
   Request_Call(MOVE_END, [this] { On_Move_End(); });
}

void Mode_Task::Halt() {
   Request_Call(HALT, [this] {
      // Body tests this only between requests, so On_Halt still runs to its end before the loop
      // stops.
      halted_ = true;
      On_Halt();
   });
}

void Finish_Then_Delete::operator()(Mode_Task* mode) const {
   mode->Finish();
   delete mode;
}

}  // namespace Brackmoor
