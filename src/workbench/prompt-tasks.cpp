#include "workbench/prompt-tasks.hpp"

#include <algorithm>

#include "base/zem-shared.hpp"
#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/terminal-mode.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"

namespace Brackmoor {

namespace {
void Two_Digits(std::string& text, long value) {
   text += static_cast<char>('0' + value / 10 % 10);
   text += static_cast<char>('0' + value % 10);
}

// The running sum as it stands after a fresh read. A file that cannot be read
// (cut short, out of range, or the system cannot read it) leaves the last good
// value in memory, which the prompt goes on showing; before any good value,
// nothing: the initial value in memory is no sum the file holds.
std::optional<Runtime::Hundredths> Current_Total() {
   try {
      Zem::Shared::Read_Total_Sum();
   } catch (const Runtime::Error&) {
   }
   return Zem::Shared::Total_Sum().Known_Value();
}
}  // namespace

std::u16string Shown_Line(std::u16string_view line, const std::vector<Name_Span>& names) {
   auto shown_text = [](std::u16string_view text) {
      return Runtime::Shown_Outside(Runtime::Shown_On_Enum::SCREEN, text);
   };
   std::u16string shown;
   std::size_t at = 0;
   for (const Name_Span& name : names) {
      if (name.First < at || name.Last < name.First || name.Last > line.size()) continue;
      shown += shown_text(line.substr(at, name.First - at));
      shown += shown_text(
          Runtime::Decode_UTF8(Runtime::Narrow(line.substr(name.First, name.Last - name.First))));
      at = name.Last;
   }
   shown += shown_text(line.substr(at));
   return shown;
}

std::size_t Last_Name_Character(std::u16string_view name) {
   for (std::size_t length = 2; length <= 4 && length <= name.size(); ++length) {
      const std::u16string decoded =
          Runtime::Decode_UTF8(Runtime::Narrow(name.substr(name.size() - length)));
      if (decoded[0] != Runtime::Replacement_Character &&
          Runtime::Character_Length(decoded, 0) == decoded.size()) {
         return length;
      }
   }
   return name.empty() ? 0 : 1;
}

std::string Total_Text(std::optional<Runtime::Hundredths> total) {
   if (total) return Runtime::Image_Hundredths(*total);
   return std::string(Runtime::Image_Hundredths(0).size(), ' ');
}

std::string Prompt_Text(Zem::Terminal_Enum term, std::string_view usage,
                        std::chrono::system_clock::time_point now,
                        std::optional<Runtime::Hundredths> total) {
   using namespace std::chrono;
   auto since_midnight = floor<seconds>(now) - floor<days>(now);
   hh_mm_ss time(since_midnight);
   std::string text = Zem::Image(term);
   text += ':';
   text += usage;
   text += ": ";
   Two_Digits(text, time.hours().count());
   text += ':';
   Two_Digits(text, time.minutes().count());
   text += ':';
   Two_Digits(text, static_cast<long>(time.seconds().count()));
   text += ':';
   text += Total_Text(total);
   text += "$ ";
   return text;
}

// ------------------------------------------------------------------ Screen

Screen::Screen(Shell_Line& shared, const Zem::Terminal_Enum& term, Prompt_Sources sources)
    : Task("screen"), shared_(shared), term_(term), sources_(std::move(sources)) {
   if (!sources_.Now) sources_.Now = [] { return std::chrono::system_clock::now(); };
}

Screen::~Screen() {
   Finish();
}

void Screen::Body() {
   while (!halted_) Accept([](Entry) { return true; });
}

void Screen::Draw_Prompt() {
   Call(DRAW_PROMPT, [this] { Draw(); });
}

void Screen::Halt() {
   Call(HALT, [this] { halted_ = true; });
}

void Screen::Draw() {
   std::lock_guard line_lock(shared_.Line_Lock);
   {
      // A cd never runs while the usage program runs.
      std::lock_guard directory_lock(shared_.Directory_Lock);
      if (sources_.Measure_Usage) {
         try {
            if (auto usage = sources_.Measure_Usage()) usage_ = *usage;
         } catch (const Runtime::Error&) {
            // No measure this time (the usage task has ended): the last stays.
         }
      }
   }
   const std::optional<Runtime::Hundredths> total = Current_Total();
   std::string prompt = Prompt_Text(term_, usage_, sources_.Now(), total);
   // The line may hold completed file names, whose units are the names'
   // own bytes (so that the command names those files): each shows as its
   // characters, and the line is measured in the columns it shows.
   const std::u16string shown = Shown_Line(shared_.Line, shared_.Names);
   // Drawn twice over the cursor's line: once followed by blanks that wipe
   // what a longer earlier prompt or line left, once followed by the line.
   const std::size_t erase =
       shared_.Erase_Length > 0 ? std::max(shared_.Erase_Length, shared_.Line_Columns) : 0;
   std::string text = "\r";
   text += prompt;
   text.append(shared_.Last_Total_Length + erase + 6, ' ');
   text += '\r';
   text += prompt;
   text += Runtime::Encode_UTF8(shown);
   // One placement: no stop's hand-back falls inside it or is followed by it
   // until the workbench is continued in the foreground.
   Runtime::Output_Hold hold;
   Runtime::Put(text);
   shared_.Erase_Length = 0;
   shared_.Line_Columns = static_cast<std::size_t>(Zem::ANSI::Windows::Columns_Shown(shown));
   shared_.Last_Total_Length = Total_Text(total).size();
}

// ------------------------------------------------------------------ Deamon

Deamon::Deamon(std::function<void()> draw, Duration period)
    : Task("deamon"), draw_(std::move(draw)), period_(period) {}

Deamon::~Deamon() {
   Finish();
}

void Deamon::Body() {
   auto any = [](Entry) { return true; };
   while (!halted_) {
      if (!ticking_) {
         Accept(any);
         continue;
      }
      Runtime::Terminal_Mode::Stop_Before_Drawing();
      draw_();
      // Entries are taken only here, between two redraws. A Start_Ticking
      // while ticking begins a new full period without drawing.
      do {
         restarted_ = false;
         Accept(any, period_);
      } while (restarted_ && ticking_ && !halted_);
   }
}

void Deamon::Start_Ticking() {
   Call(START_TICKING, [this] {
      restarted_ = ticking_;
      ticking_ = true;
   });
}

void Deamon::Stop_Ticking() {
   Call(STOP_TICKING, [this] { ticking_ = false; });
}

void Deamon::Halt() {
   Call(HALT, [this] { halted_ = true; });
}

}  // namespace Brackmoor
