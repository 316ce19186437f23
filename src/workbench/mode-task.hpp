#pragma once
// The protocol every mode task honours. A mode task is a thread with ten
// requests; dormant (not shown) it accepts only Halt, Suspend and Wake_Up,
// active (shown) it accepts them all. Callers choose no task type: every
// mode derives from Mode_Task and overrides what it does with a request.
//
// The entry positions of the five layouts the modes were first declared
// with do not matter here; for reference:
//   request     14-entry 16-entry 17-entry manager shell
//   Handle_Key      1        1        1        1      1
//   Wake_Up         2        2        2        2      4
//   Suspend         3        3        3        3      3
//   Page_Down       4        5        5        5      7
//   Page_Up         5        6        6        6      6
//   Line_Up         6        7        7        7      8
//   Line_Down       7        8        8        8      9
//   Move_Home      10       11       11       13     14
//   Move_End       11       12       12       14     15
//   Halt           14       16       17       17      2

#include <atomic>
#include <string>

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
      SPARE
   };

   ~Mode_Task() override;

   // The requests, called from other threads; each returns when the mode
   // has finished it (or released its caller early).
   void Handle_Key(char16_t key);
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
   virtual void On_Handle_Key(char16_t /*key*/) {}
   virtual void On_Wake_Up(int column, bool was_active) = 0;
   virtual void On_Suspend(bool /*was_active*/) {}
   virtual void On_Page_Down() {}
   virtual void On_Page_Up() {}
   virtual void On_Line_Up() {}
   virtual void On_Line_Down() {}
   virtual void On_Move_Home() {}
   virtual void On_Move_End() {}
   virtual void On_Halt() {}

   // A mode that hands the keyboard to another mode goes dormant itself.
   void Go_Dormant() { active_ = false; }

   All_Mode& Owner;
   App_Record& State;

 private:
   void Body() override;
   bool Survives(const std::exception_ptr& error) const override;
   void Request_Call(Request request, std::function<void()> body);

   std::atomic<bool> active_;
   bool halted_ = false;
};

}  // namespace Brackmoor
