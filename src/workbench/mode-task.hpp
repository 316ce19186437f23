#pragma once
// The protocol every mode task honours. A mode task is a thread with ten
// requests; dormant (not shown) it accepts only Halt, Suspend and Wake_Up,
// active (shown) it accepts them all. Callers choose no task type: every
// mode derives from Mode_Task and overrides what it does with a request.
//
// How a mode is laid out:
// - Each mode is one room: `<mode>-process.hpp/.cpp` in its subsystem's
//   folder holds its task (namespace Brackmoor), its keys and its drawing.
//   Only these files of a subsystem include workbench headers; the data code
//   beside them includes none.
// - The drawing functions of the modes form one package, Zem::Rovane. A
//   drawing function of one mode is declared in Zem::Rovane in that mode's
//   header, above its task, and defined in its .cpp; a drawing function that
//   several modes share has its own `zem-rovane-<name>.hpp/.cpp` pair in
//   src/workbench. What Zem::Rovane holds that draws nothing (the organizer's
//   item tree and its loading) is data code and stays in src/organizer.
// - A mode that needs a request of its own (a redraw, say) numbers it from
//   First_Own_Request and calls it through Own_Call; it is open while the
//   mode is active, as the other requests are. A mode whose requests open
//   and close with its own state says so in Is_Open.
// - A mode task is owned through a Mode_Pointer, made by Make_Mode: it ends
//   the task's thread before the mode's own members go, so no derived class
//   repeats that in its destructor. (The base's own destructor comes too
//   late for that: by then the derived members are gone.)

#include <atomic>
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/rendezvous.hpp"

namespace Brackmoor {

struct App_Record;
struct All_Mode;

class Mode_Task : public Runtime::Task {
 public:
   enum Request : Entry {
      HANDLE_KEY,
      WAKE_UP,
      SUSPEND,
      PAGE_DOWN,
      PAGE_UP,
      LINE_UP,
      LINE_DOWN,
      MOVE_HOME,
      MOVE_END,
      HALT,
      First_Own_Request
   };

   ~Mode_Task() override;

   // The requests, called from other threads; each returns when the mode
   // has finished it (or released its caller early). A key is one whole
   // character, never half of a pair.
   void Handle_Key(char32_t key);
   void Wake_Up(int column);
   void Suspend();
   void Page_Down();
   void Page_Up();
   void Line_Up();
   void Line_Down();
   void Move_Home();
   void Move_End();
   void Halt();

   bool Is_Active() const { return active_.load(); }

 protected:
   // `Starts_Active`: the state the task is in when it begins.
   Mode_Task(std::string name, All_Mode& owner, App_Record& state, bool starts_active);

   // What the mode does with each request, in its own thread. The defaults
   // accept and do nothing. `Was_Active` tells the state before the request.
   virtual void On_Handle_Key(char32_t /*key*/) {}
   virtual void On_Wake_Up(int column, bool was_active) = 0;
   virtual void On_Suspend(bool /*was_active*/) {}
   virtual void On_Page_Down() {}
   virtual void On_Page_Up() {}
   virtual void On_Line_Up() {}
   virtual void On_Line_Down() {}
   virtual void On_Move_Home() {}
   virtual void On_Move_End() {}
   virtual void On_Halt() {}

   // In the task's thread, while it waits for a request: whether an active
   // mode takes this request now (one of Request, or one of its own). Halt,
   // Suspend and Wake_Up are always taken; by default so is every other.
   virtual bool Is_Open(Entry /*request*/) const { return true; }
   // Whether a dormant mode takes a request of its own as well (none by
   // default): one that redraws a mode not shown, say.
   virtual bool Is_Open_While_Dormant(Entry /*request*/) const { return false; }

   // Calls a request of the mode's own, numbered from First_Own_Request.
   void Own_Call(Entry request, std::function<void()> body);

   // A mode that hands the keyboard to another mode goes dormant itself.
   void Go_Dormant() { active_ = false; }

   // The screen column of the first column of a mode woken at Column (0 ..
   // 339, the widest terminal's right half; else Constraint_Error).
   static int Screen_Column(int column);
   // Writes the title at the top of the mode's half: line 1, from the screen
   // column given.
   static void Draw_Title(int screen_column, std::u16string_view title);

   All_Mode& Owner;
   App_Record& State;

 private:
   void Body() override;
   bool Survives(const std::exception_ptr& error) const override;
   void Request_Call(Request request, std::function<void()> body);

   std::atomic<bool> active_;
   bool halted_ = false;
};

// Ends a mode's task, then deletes the mode: the task's thread stops while
// the whole mode, its own members included, is still there.
struct Finish_Then_Delete {
   void operator()(Mode_Task* mode) const;
};
template <std::derived_from<Mode_Task> Mode = Mode_Task>
using Mode_Pointer = std::unique_ptr<Mode, Finish_Then_Delete>;

template <std::derived_from<Mode_Task> Mode, typename... Args>
Mode_Pointer<Mode> Make_Mode(Args&&... args) {
   return Mode_Pointer<Mode>(std::make_unique<Mode>(std::forward<Args>(args)...).release());
}

}  // namespace Brackmoor
