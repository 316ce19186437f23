#pragma once
// The key loop: the last phase of the main procedure. It reads the keyboard
// one key at a time, decodes the escape sequences of the Linux text console
// and of xterm, and turns each key or sequence into calls on the console.
//
// Run_Key_Loop returns when the user has confirmed quitting, or when the
// keyboard was stopped on purpose (an ending signal); the caller then runs
// the quit sequence (halting the console and saving). It never returns for
// any other end of input: then it waits half a second, asks the console to
// rotate the visible modes, and reads again, for as long as it takes. An
// end-of-input error brought back by a console call (a mode that read the
// keyboard itself) is treated the same way. Any other exception leaves the
// loop for the main procedure's error report.

#include <chrono>
#include <functional>
#include <string>

#include "base/zem.hpp"
#include "runtime/clock.hpp"
#include "runtime/keyboard.hpp"
#include "workbench/console-calls.hpp"

namespace Brackmoor {

// The pause before the loop rotates the modes again at end of input.
inline constexpr std::chrono::milliseconds End_Of_Input_Pause{500};

// Runs turns until quitting is confirmed. `term` is read at every turn (it is
// App.Term, fixed at start-up). `clock` makes the end-of-input pause;
// `run_command` runs "clear" through the system shell on a double Escape in
// the menu, its result ignored (empty: Processes::Run_Shell_Command). Tests
// replace both. Only the calling thread drives `console` and `keys` through
// the loop.
void Run_Key_Loop(Console_Calls& console, Runtime::Key_Source& keys, const Zem::Terminal_Enum& term,
                  Runtime::Clock& clock = Runtime::Real_Clock(),
                  std::function<void(const std::string&)> run_command = nullptr);

}  // namespace Brackmoor
