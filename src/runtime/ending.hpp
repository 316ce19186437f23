#pragma once
// The workbench's ending, in one place: who asked for the quit and whether
// it has begun, the stage the ending is in, the deadline of its last
// writes, the one wake that every wait the ending cuts short watches (the
// output's wait for room, the wait for a program, the keyboard's read),
// and the order of its steps. The signals' thread calls Ask_Quit, then
// Begin or Late_Signal; the main procedure begins the quit (Begin_Quit) and
// leaves through a Hand_Back. The terminal's mode and the signals' thread
// read the phase here.
//
// The stages go one way: RUNNING, then ENDED (an ending signal), then
// LAST_WRITES (the screen handed back, the report); or from RUNNING
// straight to LAST_WRITES (a signal while the user's quit runs).

#include <chrono>
#include <functional>
#include <string>

#include "runtime/terminal-mode.hpp"

namespace Runtime::Ending {

// How far the ending of the workbench's writes has gone.
enum class Stage_Enum : int {
   RUNNING,      // a write waits for room as long as it takes
   ENDED,        // writes that could wait are dropped; the waits for a
                 // program and for a key end
   LAST_WRITES,  // writes wait for room until the deadline, all together
};

// How long the last writes (the screen handed back, the report of a failed
// save) may wait, together, for a terminal or a pipe to take them.
inline constexpr std::chrono::milliseconds Last_Writes_Time{500};

// Makes the wake, an eventfd that the first step past RUNNING makes
// readable for good. Called once by the main procedure before its first
// thread; a second call keeps the first wake. Raises Use_Error when the
// system gives none.
void Open();

// Who asked for the quit: the first ending signal, unless the user's quit
// has begun before it. True when this signal asks for it (the first, before
// the quit and before any ending); false when it is ignored. Safe from any
// thread, as are the two below.
bool Ask_Quit(int signal_number);
// The user's quit begins (or the one an ending signal asked for): every
// signal from now on is ignored. Returns the signal that asked for it, or 0
// when none did.
int Begin_Quit();
// Runs `stop` (a stop or a continue of the job) unless the ending has
// begun or a signal asked for it or the quit began; the quit cannot begin
// while it runs. True when it ran.
bool Unless_Ending(const std::function<void()>& stop);

Stage_Enum Stage();
// Whether the ending has begun: any stage past RUNNING. The keyboard's input
// has then ended for good, and the workbench takes the terminal's mode no
// more.
bool Begun();
// The wake, for a wait to poll beside what it waits for: readable once the
// ending has begun. -1 before Open; poll(2) passes over it then.
int Wake();
// Until when the last writes may wait (in LAST_WRITES).
std::chrono::steady_clock::time_point Last_Writes_Deadline();

// The first ending signal, from the signals' thread: the stage ENDED and the
// wake, so that no write, no wait for a program and no key read keeps the
// quit waiting (the key loop returns as for a confirmed quit); blocking
// writes are called off; then the terminal is set for the ending
// (Terminal_Mode::Begin_Ending). Does nothing once the ending has begun.
void Begin();

// A signal after the first, or while the user's quit runs: unless an
// ending signal came before, the quit's last writes (the report of a failed
// save) may wait no longer than an ending's (the stage LAST_WRITES), and the
// terminal is set for the ending.
void Late_Signal();

// What hands the screen to the shell, from a stop or a way out: the
// cursor below the screen of `lines`, at the start of a line of its own,
// in the shell's colours; `cancel` first cuts short an escape sequence the
// ending left unfinished.
std::string Below_Screen(int lines, bool cancel = false);

// How the main procedure leaves the workbench's run.
enum class Way_Out_Enum : int {
   RETURNED,  // the quit made, or the start-up ended by the data's end
   FAILED,    // an error, which the main procedure reports next
};

// Every way out of the workbench, after a Begin or Late_Signal under way
// has finished, so that the terminal is never handed back under them. The
// programs whose wait the ending cut short get the hang-up
// (Processes::Hang_Up_Programs_Left). Then, after an ending signal: the
// last writes are allowed and, where the workbench has the terminal, the
// screen is handed back below `screen_lines` (an escape sequence cut short
// cancelled, the colours reset, the cursor at the start of a line of its
// own), what was typed and not read is dropped and the terminal's mode
// restored; with no screen drawn yet (`screen_lines` 0), only the mode.
// Otherwise, RETURNED: the mode restored after a reset of the colours and
// a line end below the question. Both hand the screen back where it went,
// on standard output, a pipe or a file as well as a terminal. FAILED once
// the quit began (`quit_lines` > 0): the mode restored and the cursor put
// below the screen of `quit_lines`, on the terminal among standard output
// and standard error. While it lives, nothing the calling thread writes or
// sets on the terminal stops the process from the background
// (Job_Control_Held): the report that follows it is written or fails.
class Hand_Back {
 public:
   explicit Hand_Back(Way_Out_Enum way, int screen_lines, int quit_lines = 0);
   Hand_Back(const Hand_Back&) = delete;
   Hand_Back& operator=(const Hand_Back&) = delete;

 private:
   Terminal_Mode::Job_Control_Held held_;
};

// The stage's steps alone, without the terminal's part of the order, for the
// tests of the waits that watch the wake; the program goes through the
// order above.
namespace Testing {
// RUNNING to ENDED: the wake, and every blocking write called off.
void End();
// To LAST_WRITES, the deadline `time` from now: a wait woken when it
// comes from RUNNING, every blocking write called off at the deadline.
void Allow_Last_Writes(std::chrono::milliseconds time);
// Closes the wake and goes back to RUNNING with no quit asked for, the
// terminal's modes and stops forgotten too (Terminal_Mode::Testing::Reset).
void Reset();
}  // namespace Testing

}  // namespace Runtime::Ending
