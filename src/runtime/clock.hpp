#pragma once
// The one clock behind every wait the program's design fixes (the pause
// between two mode wakes, the end-of-input pause, the prompt's tick), so that
// tests can run them without sleeping.

#include <chrono>

namespace Runtime {

class Clock {
 public:
   using Duration = std::chrono::steady_clock::duration;
   virtual ~Clock() = default;
   virtual void Sleep(Duration duration) = 0;
};

// Sleeps for real, until the time is up or an ending has begun.
Clock& Real_Clock();

}  // namespace Runtime
