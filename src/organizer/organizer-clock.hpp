#pragma once
// The organizer's clock: a task that, while ticking, writes the UTC time at
// the top of the organizer screen each time a period passes without a call.
// It reads where to write from the screen at every tick, so it follows the
// layout of the organizer's last wake-up.

#include <chrono>
#include <functional>

#include "runtime/rendezvous.hpp"

namespace Brackmoor {

struct Organizer_Screen;

class Clock_Process final : public Runtime::Task {
 public:
   using Duration = std::chrono::steady_clock::duration;

   // What the clock waits and shows; tests put short periods and fixed
   // times in their place.
   struct Sources {
      Duration Period = std::chrono::seconds(1);
      std::function<std::chrono::system_clock::time_point()> Now = std::chrono::system_clock::now;
   };

   // Dormant until Start_Ticking. The screen must outlive the task.
   Clock_Process(const Organizer_Screen& screen, Sources sources);
   ~Clock_Process() override;

   // Ticking; when ticking already, the wait starts again.
   void Start_Ticking();
   // Dormant. Taken only between two ticks, so no tick follows its return.
   void Stop_Ticking();
   void Halt();

   // Each tick: under the output lock, "\e[s", the time as
   // "YYYY-MM-DD hh:mm:ss" in WHITE at line 1 of the clock window, column
   // Columns / 4 - 10, cut to the window's interior, then "\e[u".
   void Tick() const;

 private:
   enum Entry_Index : Entry { START_TICKING, STOP_TICKING, HALT };
   void Body() override;

   const Organizer_Screen& screen_;
   Sources sources_;
   bool ticking_ = false;
   bool halted_ = false;
};

}  // namespace Brackmoor
