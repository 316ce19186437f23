#pragma once
// The console task: owns the changes of what the screen shows. The key loop
// turns every key into one of its entries; it forwards keys and moves to the
// current mode, switches and rotates the modes on the screen, asks the quit
// question and keeps the activity timers in step with the mode shown.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/clock.hpp"
#include "runtime/rendezvous.hpp"
#include "workbench/console-calls.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

class Console_Process final : public Runtime::Task, public Console_Calls {
 public:
   using Command_Runner = std::function<void(const std::string&)>;

   // `Run_Command` runs a command line through the system shell ("clear");
   // `Clock` makes the 0.25 s pause between two wakes.
   explicit Console_Process(App_Record& state, Runtime::Clock& clock = Runtime::Real_Clock(),
                            Command_Runner run_command = nullptr);
   ~Console_Process() override;

   // The shell current, the library beside it, every mode suspended; from
   // now on a redraw asked for by Request_Screen_Redraw reaches this console.
   void Start();
   void Halt();  // timers folded, every mode halted; the console ends

   // Draws the whole screen again as it is: the modes shown, each in its
   // half, or the quit question. A mode that draws only when woken is
   // suspended and woken again, as a switch does. Once an ending has begun
   // or the halt was asked for, it draws nothing.
   void Redraw();

   void Handle_Key(char32_t key) override;
   Zem::Mode_Enum Get_Mode() override;
   void Escape() override;
   void Switch_Mode(Zem::Mode_Enum mode) override;
   void Set_Escape_Flag(bool flag) override;
   void Page_Down() override;
   void Page_Up() override;
   void Line_Up() override;
   void Line_Down() override;
   void Move_Left() override;
   void Move_Right() override;
   void Move_Home() override;
   void Move_End() override;

 private:
   enum Entry_Index : Entry {
      START,
      HANDLE_KEY,
      HALT,
      GET_MODE,
      ESCAPE,
      SWITCH_MODE,
      SET_ESCAPE_FLAG,
      PAGE_DOWN,
      PAGE_UP,
      LINE_UP,
      LINE_DOWN,
      MOVE_LEFT,
      MOVE_RIGHT,
      MOVE_HOME,
      MOVE_END,
      REDRAW
   };

   void Body() override;
   bool Survives(const std::exception_ptr& error) const override;
   void Fold_Timers();
   void Start_Timer_Of(Mode_Access mode);
   void Forward(Entry entry, void (Mode_Task::*request)());
   static void Run_Shell(const std::string& command);
   void Redraw_When_Asked();
   void Stop_Redrawing();
   bool Halt_Asked();
   friend void Request_Screen_Redraw();

   App_Record& state_;
   Runtime::Clock& clock_;
   Command_Runner run_command_;
   bool escape_flag_ = false;
   bool halted_ = false;

   // A redraw asked for from a thread that must not wait for the console
   // (the signals' thread, at a continue) is made by a thread of its own.
   std::mutex redraw_lock_;
   std::condition_variable redraw_asked_;
   bool redraw_wanted_ = false;
   bool redraw_ending_ = false;
   std::thread redrawer_;
};

// The job was continued in the foreground after a stop: the started
// console, if one lives, draws the screen again as soon as it is free.
// Never waits; safe from any thread.
void Request_Screen_Redraw();

}  // namespace Brackmoor
