#include "workbench/console.hpp"

#include "runtime/ending.hpp"
#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/processes.hpp"
#include "runtime/terminal-mode.hpp"
#include "workbench/zem-rovane-command_status.hpp"

namespace Brackmoor {

using namespace std::chrono_literals;
using Zem::Mode_Enum;

namespace {
Mode_Task& Task_Of(Mode_Access mode) {
   return *mode->Proc;
}

// The console a redraw asked for from outside reaches: the one started
// and not yet halted.
std::mutex shown_lock;
Console_Process* shown = nullptr;

bool Woken_As_Side(Mode_Access mode) {
   return mode->Kind != Mode_Enum::NONE && mode->Kind != Mode_Enum::MENU;
}

// The pair shown after an Escape, from the pair shown before it.
std::pair<Mode_Enum, Mode_Enum> Rotation(Mode_Enum current, Mode_Enum side) {
   switch (current) {
      case Mode_Enum::LOG:
         return {Mode_Enum::MENU, Mode_Enum::LIBRARY};
      case Mode_Enum::MENU:
         return {Mode_Enum::NONE, Mode_Enum::MENU};
      case Mode_Enum::MONEYBOX:
         if (side == Mode_Enum::ACTIVITY) return {Mode_Enum::MANAGER, Mode_Enum::ORGANIZER};
         return {Mode_Enum::ACTIVITY, current};
      case Mode_Enum::MANAGER:
         if (side == Mode_Enum::ORGANIZER) return {Mode_Enum::ORGANIZER, Mode_Enum::MANAGER};
         return {Mode_Enum::MONEYBOX, current};
      case Mode_Enum::ORGANIZER:
      case Mode_Enum::EDITOR:
      case Mode_Enum::PLANNING:
         return {Zem::Val<Mode_Enum>(Zem::Pos(current) + 1), current};
      case Mode_Enum::ACTIVITY:
         return {Mode_Enum::MONEYBOX, Mode_Enum::ACTIVITY};
      case Mode_Enum::STOCKS:
         return {Mode_Enum::ACTIVITY, Mode_Enum::STOCKS};
      default:
         return {current, side};  // NONE, BANK, CONTACTS, LIBRARY
   }
}
}  // namespace

Console_Process::Console_Process(App_Record& state, Runtime::Clock& clock,
                                 Command_Runner run_command)
    : Task("console"),
      state_(state),
      clock_(clock),
      run_command_(run_command ? std::move(run_command) : Command_Runner(&Run_Shell)) {}

Console_Process::~Console_Process() {
   Stop_Redrawing();
   Finish();
   if (redrawer_.joinable()) redrawer_.join();
}

void Request_Screen_Redraw() {
   std::lock_guard registry(shown_lock);
   if (!shown) return;
   {
      std::lock_guard lock(shown->redraw_lock_);
      shown->redraw_wanted_ = true;
   }
   shown->redraw_asked_.notify_all();
}

// Several requests while one redraw waits for the console make one redraw.
// A call the console no longer takes (it has halted) ends the thread.
void Console_Process::Redraw_When_Asked() {
   for (;;) {
      {
         std::unique_lock lock(redraw_lock_);
         redraw_asked_.wait(lock, [this] { return redraw_wanted_ || redraw_ending_; });
         if (redraw_ending_) return;
         redraw_wanted_ = false;
      }
      try {
         Redraw();
      } catch (const Runtime::Tasking_Error&) {
         return;
      }
   }
}

// No request reaches this console any more; the thread ends at its next
// look, once a redraw it has begun is made or refused.
void Console_Process::Stop_Redrawing() {
   {
      std::lock_guard registry(shown_lock);
      if (shown == this) shown = nullptr;
   }
   {
      std::lock_guard lock(redraw_lock_);
      redraw_ending_ = true;
   }
   redraw_asked_.notify_all();
}

bool Console_Process::Halt_Asked() {
   std::lock_guard lock(redraw_lock_);
   return redraw_ending_;
}

void Console_Process::Run_Shell(const std::string& command) {
   // The screen's own command: an ending does not wait for it.
   Runtime::Processes::Spawn_Options options;
   options.Ending = Runtime::Processes::At_Ending::KILLED;
   Zem::Rovane::Command_Status = Runtime::Processes::Run_Shell_Command(command, options);
}

void Console_Process::Body() {
   while (!halted_) Accept([](Entry) { return true; });
}

// An end of input or a failed read reported by a mode goes on to the key
// loop; the console stays to serve it.
bool Console_Process::Survives(const std::exception_ptr& error) const {
   return Runtime::Is_Input_Error(error);
}

void Console_Process::Fold_Timers() {
   std::lock_guard lock(state_.Logs_Lock);
   auto now = Runtime::Calendar::Clock::now();
   for (auto& timer : state_.Times) timer = Zem::Logs::Stop_Timer(timer, now);
   Zem::Logs::Update_Statistics(state_.Times, state_.Logs);
}

void Console_Process::Start_Timer_Of(Mode_Access mode) {
   auto kind = Activity_Of(mode->Kind);
   if (!kind) return;
   std::lock_guard lock(state_.Logs_Lock);
   auto& timer = state_.Times[Zem::Logs::Pos(*kind)];
   timer = Zem::Logs::Start_Timer(timer);
}

void Console_Process::Start() {
   Call(START, [this] {
      state_.Current_Mode = state_.Modes[Zem::Pos(Mode_Enum::NONE)];
      state_.Side_Mode = state_.Modes[Zem::Pos(Mode_Enum::LIBRARY)];
      for (Mode_Access mode : state_.Modes) {
         if (mode) Task_Of(mode).Suspend();
      }
   });
   if (!redrawer_.joinable()) redrawer_ = std::thread([this] { Redraw_When_Asked(); });
   std::lock_guard registry(shown_lock);
   if (!shown) shown = this;
}

void Console_Process::Halt() {
   Stop_Redrawing();
   Call(HALT, [this] {
      Fold_Timers();
      for (Mode_Access mode : state_.Modes) {
         if (mode) Task_Of(mode).Halt();
      }
      halted_ = true;
   });
   if (redrawer_.joinable()) redrawer_.join();
}

// As a switch draws the modes, without the pause: the side mode first, in
// its half, then the current one. Every mode is quiet before the screen
// clears, so that no tick of a prompt or clock lands on the cleared screen.
void Console_Process::Redraw() {
   Call(REDRAW, [this] {
      // Drawn where the workbench has the terminal: where the shell has
      // taken it back meanwhile, the job stops first.
      Runtime::Terminal_Mode::Stop_Before_Drawing();
      // Asked for before an ending or the halt and taken after it (a
      // continue's redraw behind a wake under way, say), a redraw would
      // only keep the halt and the quit's saves waiting: nothing drawn
      // after an ending reaches the screen, and the modes are about to go.
      if (Runtime::Ending::Begun() || Halt_Asked()) return;
      if (state_.Selected_Mode == Mode_Enum::QUIT) {
         Runtime::Put(Zem::Esc_Clear_Screen);
         Runtime::Put(std::u16string_view(u"Realy quit ?"));
         return;
      }
      Mode_Access current = state_.Current_Mode;
      Mode_Access side = state_.Side_Mode;
      if (!current) return;
      Task_Of(current).Suspend();
      if (side && side != current) Task_Of(side).Suspend();
      Runtime::Put(Zem::Esc_Clear_Screen);
      if (side && side != current && Woken_As_Side(side)) {
         Task_Of(side).Wake_Up(state_.Columns / 2);
      }
      Task_Of(current).Wake_Up(0);
   });
}

void Console_Process::Handle_Key(char32_t key) {
   Call(HANDLE_KEY, [this, key] { Task_Of(state_.Current_Mode.load()).Handle_Key(key); });
}

void Console_Process::Forward(Entry entry, void (Mode_Task::*request)()) {
   Call(entry, [this, request] {
      if (Mode_Access current = state_.Current_Mode.load()) (Task_Of(current).*request)();
   });
}

void Console_Process::Page_Down() {
   Forward(PAGE_DOWN, &Mode_Task::Page_Down);
}
void Console_Process::Page_Up() {
   Forward(PAGE_UP, &Mode_Task::Page_Up);
}
void Console_Process::Line_Up() {
   Forward(LINE_UP, &Mode_Task::Line_Up);
}
void Console_Process::Line_Down() {
   Forward(LINE_DOWN, &Mode_Task::Line_Down);
}
void Console_Process::Move_Home() {
   Forward(MOVE_HOME, &Mode_Task::Move_Home);
}
void Console_Process::Move_End() {
   Forward(MOVE_END, &Mode_Task::Move_End);
}
void Console_Process::Move_Left() {
   Call(MOVE_LEFT, [] {});
}
void Console_Process::Move_Right() {
   Call(MOVE_RIGHT, [] {});
}

void Console_Process::Set_Escape_Flag(bool flag) {
   Call(SET_ESCAPE_FLAG, [this, flag] { escape_flag_ = flag; });
}

Mode_Enum Console_Process::Get_Mode() {
   Mode_Enum mode = Mode_Enum::NONE;
   Call(GET_MODE, [this, &mode] {
      mode = state_.Selected_Mode == Mode_Enum::QUIT ? Mode_Enum::QUIT
                                                     : state_.Current_Mode.load()->Kind;
   });
   return mode;
}

void Console_Process::Escape() {
   Call(ESCAPE, [this] {
      Fold_Timers();
      Mode_Access current = state_.Current_Mode;
      Mode_Access side = state_.Side_Mode;
      // Suspended before the screen is cleared: a shell shown until now
      // stops its ticking prompt first, so no late prompt lands on the
      // cleared screen.
      if (current) Task_Of(current).Suspend();
      if (side) Task_Of(side).Suspend();
      Runtime::Put(Zem::Esc_Clear_Screen);
      auto [new_current, new_side] = Rotation(current->Kind, side->Kind);
      current = state_.Modes[Zem::Pos(new_current)];
      side = state_.Modes[Zem::Pos(new_side)];
      state_.Current_Mode = current;
      state_.Side_Mode = side;
      if (side) {
         Task_Of(side).Suspend();
         if (Woken_As_Side(side)) Task_Of(side).Wake_Up(state_.Columns / 2);
      }
      clock_.Sleep(250ms);
      if (current) {
         Start_Timer_Of(current);
         Task_Of(current).Wake_Up(0);
      }
   });
}

void Console_Process::Switch_Mode(Mode_Enum mode) {
   Call(SWITCH_MODE, [this, mode] {
      Fold_Timers();
      if (mode != state_.Selected_Mode) {
         Mode_Access current = state_.Current_Mode;
         Mode_Access side = state_.Side_Mode;
         // As in Escape: the old modes are quiet before the screen clears.
         if (current) Task_Of(current).Suspend();
         if (side) Task_Of(side).Suspend();
         run_command_("clear");
         if (mode == Mode_Enum::QUIT) {
            state_.Selected_Mode = Mode_Enum::QUIT;
         } else {
            state_.Side_Mode = current;
            state_.Current_Mode = state_.Modes[Zem::Pos(mode)];
            if (current && Woken_As_Side(current)) Task_Of(current).Wake_Up(state_.Columns / 2);
            clock_.Sleep(250ms);
            Task_Of(state_.Current_Mode.load()).Wake_Up(0);
            state_.Selected_Mode = mode;
         }
      }
      Release_Caller();
      // After the rendezvous: the selected mode's timer, and a second wake.
      switch (Mode_Enum selected = state_.Selected_Mode) {
         case Mode_Enum::NONE:
            Start_Timer_Of(state_.Modes[Zem::Pos(Mode_Enum::NONE)]);
            break;
         case Mode_Enum::QUIT:
            Runtime::Put(std::u16string_view(u"Realy quit ?"));
            break;
         default:
            (void)selected;
            if (Mode_Access current = state_.Current_Mode.load()) {
               Start_Timer_Of(current);
               Task_Of(current).Wake_Up(0);
            }
      }
   });
}

}  // namespace Brackmoor
