#pragma once
// The shell mode (NONE): a one-line command editor written at the terminal's
// cursor, with a history recalled by Up and Down, Tab completion of file
// names, aliases and variables, the built-in commands, the running sum, and
// every other line run through the system shell. Its two inner tasks keep
// the prompt line alive while it is shown.
//
// Locks: Line_Lock, then Directory_Lock. The shell changes the line only
// under Line_Lock and holds it for a command's whole run; it stops the
// Deamon before taking Line_Lock, never while holding it, since a redraw the
// Deamon has begun waits for that lock.

#include <map>
#include <memory>
#include <string>

#include "base/zem-strings.hpp"
#include "base/zem-tools.hpp"
#include "runtime/clock.hpp"
#include "workbench/mode-task.hpp"
#include "workbench/prompt-tasks.hpp"
#include "workbench/shell-commands.hpp"

namespace Brackmoor {

// What the shell works with besides the workbench state; the defaults are
// the real ones.
struct Shell_Services {
   Program_Runner* Runner = &System_Runner();
   Runtime::Clock* Clock = &Runtime::Real_Clock();   // the pause after the greeting
   Deamon::Duration Tick = std::chrono::seconds(1);  // the prompt's period
   // An empty Measure_Usage asks the workbench's CPU-usage task; an empty
   // Now reads the system clock.
   Prompt_Sources Prompt = {};
};

class None_Process final : public Mode_Task {
 public:
   None_Process(All_Mode& owner, App_Record& state);
   None_Process(All_Mode& owner, App_Record& state, Shell_Services services);
   ~None_Process() override;

   static constexpr int History_Max = 2048;

 private:
   void On_Handle_Key(char32_t key) override;
   void On_Wake_Up(int column, bool was_active) override;
   void On_Suspend(bool was_active) override;
   void On_Line_Up() override;
   void On_Line_Down() override;
   void On_Halt() override;

   void Add_Character(char32_t key);
   void Backspace();
   void Clear_Screen();
   void Complete();
   void Execute();
   void Release_Completion();
   void Mark_Completed_Name(std::u16string_view before, const std::string& name);
   void Recall_Names();
   void Redraw() { screen_.Draw_Prompt(); }

   Shell_Services services_;
   Shell_Line shared_;
   Shell_Tables tables_;
   Zem::Strings::Wide_String_Set history_{History_Max};
   int history_count_ = 0;     // lines held, as the last Add returned
   int history_position_ = 0;  // steps back in a recall; 0 when not recalling
   // The completed names of lines run, by line, for the history's recalls.
   std::map<std::u16string, std::vector<Name_Span>> history_names_;
   std::unique_ptr<Zem::Tools::Result_Record> completion_;  // the last Tab that listed names
   Screen screen_;
   Deamon deamon_;
};

}  // namespace Brackmoor
