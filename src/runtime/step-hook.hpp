#pragma once
// The points of the ending and of a stop of the job where the order of two
// threads matters. A test hooks them to hold one thread at such a point
// and see what another does meanwhile; the program sets no hook, and each
// point then costs the test of one empty function.

#include <cstdint>
#include <functional>

namespace Runtime::Step_Hook {

enum class Step_Enum : std::uint8_t {
   BEGIN_SETS_TERMINAL,       // Ending::Begin: the stage has ended, the terminal is set next
   WAY_OUT_PAST_STEPS,        // a way out: no step of the ending is under way any more
   LAST_WRITES_DEADLINE_SET,  // the last writes' deadline is set, their stage comes next
   STOP_WAITS_FOR_PLACEMENT,  // a stop found the screen's output held by a placement
   STOP_WAITS_FOR_START,      // a stop of the job found a program's start under way
   START_UNDER_WAY,           // a start holds stops off; its child is made next
   MODE_TAKE_LOOKED,          // a take of the workbench's mode looked; the mode is set next
   READ_REFUSED,              // a read of the keyboard failed (EIO); its stop is looked at next
   JOB_STOP_SENT,             // the job's other processes were sent the stop; its own is next
};

namespace Testing {
// Called at each point, in the thread that reaches it. Set before the
// threads it watches start, and cleared after they end.
extern std::function<void(Step_Enum)> Hook;
}  // namespace Testing

inline void Reached(Step_Enum step) {
   if (Testing::Hook) Testing::Hook(step);
}

}  // namespace Runtime::Step_Hook
