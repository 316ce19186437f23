#include "workbench/none-process.hpp"

#include <algorithm>
#include <cstdlib>

#include "base/zem.hpp"
#include "runtime/argument-list.hpp"
#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"
#include "workbench/cpu-usage.hpp"
#include "workbench/greeting-mode.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

namespace {
constexpr char16_t Tab = 9;
constexpr char16_t Line_Feed = 10;
constexpr char16_t Form_Feed = 12;
constexpr char16_t Carriage_Return = 13;
constexpr char16_t Delete = 127;
constexpr std::string_view Bell = "\a";

Prompt_Sources With_Defaults(Prompt_Sources sources, App_Record& state) {
   if (!sources.Measure_Usage) {
      sources.Measure_Usage = [&state]() -> std::optional<std::string> {
         if (!state.Cpu) return std::nullopt;
         state.Cpu->Update_Usage();
         return state.Cpu->Get_Usage();
      };
   }
   return sources;
}
}  // namespace

None_Process::None_Process(All_Mode& owner, App_Record& state)
    : None_Process(owner, state, Shell_Services{}) {}

None_Process::None_Process(All_Mode& owner, App_Record& state, Shell_Services services)
    : Mode_Task("none_process", owner, state, true),
      services_(std::move(services)),
      screen_(shared_, state.Term, With_Defaults(services_.Prompt, state)),
      deamon_([this] { screen_.Draw_Prompt(); }, services_.Tick) {
   screen_.Activate();
   deamon_.Activate();
}

None_Process::~None_Process() {
   // A shell destroyed without its Halt still ends its inner tasks.
   try {
      if (!deamon_.Ended()) deamon_.Halt();
   } catch (const Runtime::Tasking_Error&) {
   }
   try {
      if (!screen_.Ended()) screen_.Halt();
   } catch (const Runtime::Tasking_Error&) {
   }
}

// ------------------------------------------------------------ line editing

void None_Process::On_Handle_Key(char32_t key) {
   switch (key) {
      case Delete:
         Backspace();
         return;
      case Tab:
         Complete();
         return;
      case Line_Feed:
      case Carriage_Return:
         Execute();
         return;
      case Form_Feed:
         Clear_Screen();
         return;
      default:
         break;
   }
   if (Runtime::Is_Control(key)) {
      Release_Caller();
      Redraw();
      return;
   }
   Add_Character(key);
}

void None_Process::Add_Character(char32_t key) {
   {
      std::lock_guard lock(shared_.Line_Lock);
      Runtime::Append_Character(shared_.Line, key);
      shared_.Erase_Length = shared_.Line.size();
   }
   Release_Caller();
   Redraw();
}

void None_Process::Backspace() {
   {
      std::lock_guard lock(shared_.Line_Lock);
      shared_.Erase_Length = shared_.Line.size();
      std::size_t erased = Runtime::Last_Character_Length(shared_.Line, shared_.Line.size());
      auto& names = shared_.Names;
      if (!names.empty() && names.back().Last == shared_.Line.size()) {
         // A completed name loses its last character whole, all its bytes.
         Name_Span& name = names.back();
         erased = Last_Name_Character(
             std::u16string_view(shared_.Line).substr(name.First, name.Last - name.First));
         name.Last -= erased;
         if (name.Last == name.First) names.pop_back();
      }
      shared_.Line.resize(shared_.Line.size() - erased);
   }
   Redraw();
   Release_Caller();
   Redraw();
}

void None_Process::Clear_Screen() {
   {
      std::lock_guard lock(shared_.Line_Lock);
      Runtime::Put(Zem::Esc_Clear_Screen);
   }
   Redraw();
   Release_Caller();
   Redraw();
}

void None_Process::Release_Completion() {
   if (!completion_) return;
   if (completion_->Lines) {
      Zem::Tools::Finalize_Lines_Array(*completion_->Lines);
      completion_->Lines.reset();
   }
}

void None_Process::Complete() {
   {
      std::lock_guard lock(shared_.Line_Lock);
      Release_Completion();
      std::optional<std::u16string> completed;
      Zem::Tools::Complete_File_Name(Runtime::Narrow(shared_.Line), completed, completion_,
                                     tables_.Directory);
      if (!completed) {
         // The first line is empty: it ends the prompt line, and the names
         // stand one per line below the command.
         // Each name is the name's bytes, shown as UTF-8 data texts are.
         std::u16string names;
         for (const auto& line : *completion_->Lines) {
            names += Runtime::Shown_Outside(
                Runtime::Shown_On_Enum::SCREEN,
                Runtime::Decode_UTF8(Zem::Tools::Remove_Dot_Slash(Runtime::Narrow(line))));
            names += u'\n';
         }
         Runtime::Put(names);
      } else {
         // The completed word may be shorter than the one typed ("./x").
         shared_.Erase_Length = shared_.Line.size();
         const std::u16string before = std::move(shared_.Line);
         shared_.Line = Runtime::Widen(Runtime::Narrow(*completed));
         Mark_Completed_Name(
             before, Zem::Tools::Remove_Dot_Slash(Runtime::Narrow((*completion_->Lines)[1])));
         Release_Completion();
         completion_.reset();
      }
   }
   Release_Caller();
   Redraw();
}

// The line ends with the completed word, the found name as the system
// shell reads it: the name itself, or the name in single quotes with each
// quote in it as '\''. The name's bytes between the quotes are marked as
// names; the marks of the line before it that lie in the part kept stay.
void None_Process::Mark_Completed_Name(std::u16string_view before, const std::string& name) {
   const std::string word = Runtime::Shell_Word(name);
   const std::size_t first = shared_.Line.size() - std::min(word.size(), shared_.Line.size());
   auto& names = shared_.Names;
   std::erase_if(names, [&](const Name_Span& span) {
      return span.Last > first ||
             before.substr(0, span.Last) != std::u16string_view(shared_.Line).substr(0, span.Last);
   });
   if (word == name) {
      if (!name.empty()) names.push_back({first, first + name.size()});
      return;
   }
   std::size_t at = first + 1;
   std::size_t from = 0;
   for (;;) {
      const std::size_t quote = std::min(name.find('\'', from), name.size());
      if (quote > from) names.push_back({at, at + quote - from});
      if (quote == name.size()) return;
      at += quote - from + 4;
      from = quote + 1;
   }
}

// ----------------------------------------------------------------- history

void None_Process::On_Line_Up() {
   if (history_count_ == 0 || history_count_ - history_position_ <= 0) {
      Runtime::Put(Bell);
      return;
   }
   {
      std::lock_guard lock(shared_.Line_Lock);
      shared_.Erase_Length = shared_.Line.size();
      shared_.Line = *history_.Item(history_count_ - history_position_);
      Recall_Names();
   }
   ++history_position_;
   Redraw();
}

void None_Process::On_Line_Down() {
   if (history_position_ == 0) {
      Runtime::Put(Bell);
      return;
   }
   {
      std::lock_guard lock(shared_.Line_Lock);
      shared_.Erase_Length = shared_.Line.size();
      if (history_position_ == 1)
         shared_.Line.clear();
      else
         shared_.Line = *history_.Item(history_count_ - history_position_ + 2);
      Recall_Names();
   }
   --history_position_;
   Redraw();
}

// A line run with completed names in it comes back from the history with
// them.
void None_Process::Recall_Names() {
   const auto found = history_names_.find(shared_.Line);
   if (found == history_names_.end())
      shared_.Names.clear();
   else
      shared_.Names = found->second;
}

// --------------------------------------------------------------- execution

void None_Process::Execute() {
   if (shared_.Line.empty()) {
      Release_Caller();
      Redraw();
      return;
   }
   // Stopped first: a redraw the Deamon has begun waits for Line_Lock, and
   // the Deamon takes Stop_Ticking only once that redraw has ended.
   deamon_.Stop_Ticking();
   {
      std::lock_guard lock(shared_.Line_Lock);
      Runtime::Put("\n");
      std::string line = Runtime::Narrow(shared_.Line);
      if (line[0] == '+' || line[0] == '-') {
         // A lone sign stays in the line, unexecuted; running-sum lines never
         // enter the history.
         if (line.size() > 1) {
            try {
               if (Add_To_Running_Sum(line)) {
                  shared_.Line.clear();
                  shared_.Names.clear();
               } else
                  Runtime::Put_Line("-: error");
            } catch (const Runtime::Error& error) {
               // The file could not be read or written: which, and why.
               Runtime::Put_Line(Runtime::Shown_Message(Runtime::Shown_On_Enum::OUTPUT, error));
            }
         }
      } else {
         Command_Outcome outcome =
             Execute_Command(line, tables_, *services_.Runner, shared_.Directory_Lock);
         if (outcome.Line != line) {
            shared_.Line = Runtime::Widen(outcome.Line);
            shared_.Names.clear();
         }
         if (!shared_.Names.empty()) {
            // Kept for as many lines as the history holds.
            if (history_names_.size() >= History_Max) history_names_.clear();
            history_names_[shared_.Line] = shared_.Names;
         }
         if (outcome.Ran_Program && tables_.Status != 0)
            Runtime::Put_Line(Status_Report(tables_.Status));
         shared_.Erase_Length = shared_.Line.size();
         history_count_ = Zem::Strings::Add(history_, shared_.Line);
         history_position_ = 0;
         shared_.Line.clear();
         shared_.Names.clear();
      }
      // The Deamon is dormant: it takes this at once, and its first redraw
      // waits for the lock released below.
      deamon_.Start_Ticking();
   }
   Release_Caller();
   Redraw();
}

// --------------------------------------------------------- showing, ending

void None_Process::On_Wake_Up(int /*column*/, bool was_active) {
   if (was_active) return;
   Runtime::Put_Line(Greeting_Line());
   deamon_.Start_Ticking();
   services_.Clock->Sleep(std::chrono::milliseconds(500));
}

void None_Process::On_Suspend(bool was_active) {
   if (was_active) deamon_.Stop_Ticking();
}

void None_Process::On_Halt() {
   deamon_.Halt();
   screen_.Halt();
   deamon_.Join();
   screen_.Join();
}

}  // namespace Brackmoor
