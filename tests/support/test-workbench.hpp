#pragma once
// A workbench state of a given terminal size whose mode records all hold
// recording fake tasks, and the one real mode task under test put in the
// place of its kind's fake.

#include <memory>
#include <utility>

#include "support/fake-modes.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/windows.hpp"
#include "workbench/workbench-state.hpp"

namespace Test_Support {

// State: the workbench state, or a subsystem's state that adds its modes'
// data to it.
template <typename State>
struct Test_Workbench_Of {
   Test_Workbench_Of(int lines, int columns,
                     Zem::Style_Enum style = Zem::Style_Enum::COLOR_AND_COLOR)
       : ansi_windows(lines, columns), windows(ansi_windows, style), app(windows) {
      app.Lines = lines;
      app.Columns = columns;
   }
   Zem::ANSI::Windows::Instance ansi_windows;
   Zem::Windows::Instance windows;
   State app;
};
using Test_Workbench = Test_Workbench_Of<Brackmoor::App_Record>;

// The real task of one kind, started and made that kind's mode record in
// App.Modes; halted when the test ends.
template <typename Task>
class Installed_Mode {
 public:
   template <typename State, typename... Args>
   Installed_Mode(State& app, Zem::Mode_Enum kind, Args&&... args) : record_(kind, app) {
      auto task = Brackmoor::Make_Mode<Task>(record_, app, std::forward<Args>(args)...);
      task_ = task.get();
      record_.Proc = std::move(task);
      record_.Proc->Activate();
      app.Modes[Zem::Pos(kind)] = &record_;
   }
   ~Installed_Mode() {
      try {
         record_.Proc->Halt();
      } catch (const Runtime::Tasking_Error&) {
         // ended already, by a test of Halt or by a failing request
      }
   }
   Installed_Mode(const Installed_Mode&) = delete;
   Installed_Mode& operator=(const Installed_Mode&) = delete;

   Task* operator->() { return task_; }
   Task& operator*() { return *task_; }
   Brackmoor::All_Mode& Record() { return record_; }

 private:
   Brackmoor::All_Mode record_;
   Task* task_;
};

}  // namespace Test_Support
