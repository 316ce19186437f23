#pragma once
// The two small tasks that keep the shell's prompt line alive. Screen draws
// the prompt (terminal kind, CPU usage, UTC time, running sum) followed by the
// command being typed, over itself on the cursor's line; Deamon has Screen
// redraw it once a period while the shell is shown.
//
// Lock order, for everyone: Line_Lock before Directory_Lock. A redraw holds
// Line_Lock from start to end, so a caller holding Line_Lock must never wait
// for a Deamon entry: the Deamon takes entries only between two redraws.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/zem.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/rendezvous.hpp"

namespace Brackmoor {

// The part of the shell's state that Screen reads and writes. Line and
// Erase_Length change only under Line_Lock; Last_Total_Length belongs to
// Screen.
// Units First .. Last - 1 of the shell's line that hold a completed file
// name's own bytes, one unit a byte, so that the command names that very
// file. They are shown as the name's characters (UTF-8 decoded), as the
// completion list shows the name.
struct Name_Span {
   std::size_t First;
   std::size_t Last;
   bool operator==(const Name_Span&) const = default;
};

struct Shell_Line {
   std::u16string Line;                // the command line being typed
   std::vector<Name_Span> Names;       // completed names in Line, in order, apart
   std::size_t Erase_Length = 0;       // characters the next redraw blanks out
   std::size_t Line_Columns = 0;       // columns the line took when last drawn
   std::size_t Last_Total_Length = 0;  // length of the sum's text last drawn
   std::mutex Line_Lock;               // a redraw; a change of Line; a command's run
   std::mutex Directory_Lock;          // a cd; a measure of the CPU usage
};

// Where Screen gets what it shows besides the line.
struct Prompt_Sources {
   // Has the CPU usage measured afresh and returns its six-character text;
   // nothing when no measure could be had (the last text then stays).
   std::function<std::optional<std::string>()> Measure_Usage;
   // The time shown.
   std::function<std::chrono::system_clock::time_point()> Now;
};

// The line as the prompt shows it: what was typed as it is, each completed
// name as the name's characters; every part shown as data texts are
// (control characters in caret form) and ended by a reset when it lets a
// colour through, so that a name's colour ends with the name.
std::u16string Shown_Line(std::u16string_view line, const std::vector<Name_Span>& names);

// The units a Backspace takes off the end of a completed name: its last
// character's UTF-8 bytes, or one unit where they are no whole character.
std::size_t Last_Name_Character(std::u16string_view name);

// The sum as the prompt shows it: its image with a blank or a minus sign
// before it, or as many blanks as " 0.00" takes when no sum could be read.
std::string Total_Text(std::optional<Runtime::Hundredths> total);

// The prompt: kind, ":", usage, ": ", HH:MM:SS in UTC, ":", the sum's text,
// "$ ". "XTERM:  3.2%: 14:05:09: 12.50$ ".
std::string Prompt_Text(Zem::Terminal_Enum term, std::string_view usage,
                        std::chrono::system_clock::time_point now,
                        std::optional<Runtime::Hundredths> total);

class Screen final : public Runtime::Task {
 public:
   Screen(Shell_Line& shared, const Zem::Terminal_Enum& term, Prompt_Sources sources);
   ~Screen() override;

   // Draws the prompt and the line; returns once they are written.
   void Draw_Prompt();
   void Halt();

 private:
   enum Entry_Index : Entry { DRAW_PROMPT, HALT };
   void Body() override;
   void Draw();

   Shell_Line& shared_;
   const Zem::Terminal_Enum& term_;
   Prompt_Sources sources_;
   std::string usage_ = "      ";  // the last usage measured
   bool halted_ = false;
};

class Deamon final : public Runtime::Task {
 public:
   using Duration = std::chrono::steady_clock::duration;

   // `Draw`: one redraw, waited for. `Period`: the wait between two redraws.
   Deamon(std::function<void()> draw, Duration period);
   ~Deamon() override;

   // Ticking: draws at once, then once a period. While ticking already it
   // only starts a new period.
   void Start_Ticking();
   // Dormant; taken only between two redraws.
   void Stop_Ticking();
   void Halt();

 private:
   enum Entry_Index : Entry { HALT, STOP_TICKING, START_TICKING };
   void Body() override;

   std::function<void()> draw_;
   Duration period_;
   bool ticking_ = false;
   bool restarted_ = false;
   bool halted_ = false;
};

}  // namespace Brackmoor
