#include "runtime/clock.hpp"

#include <poll.h>

#include <thread>

#include "runtime/ending.hpp"

namespace Runtime {

namespace {
// The pauses are for the eye: once an ending has begun, nothing drawn after
// it reaches the screen, and the ending's saves wait for a pause under way
// no longer. Before the ending's wake is open, a pause is a plain sleep.
class Steady_Clock final : public Clock {
 public:
   void Sleep(Duration duration) override {
      const auto deadline = std::chrono::steady_clock::now() + duration;
      for (;;) {
         if (Ending::Begun()) return;
         const auto left = deadline - std::chrono::steady_clock::now();
         if (left <= Duration::zero()) return;
         const int wake = Ending::Wake();
         if (wake < 0) {
            std::this_thread::sleep_for(left);
            return;
         }
         pollfd waiting{wake, POLLIN, 0};
         (void)::poll(&waiting, 1,
                      static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
      }
   }
};
}  // namespace

Clock& Real_Clock() {
   static Steady_Clock clock;
   return clock;
}

}  // namespace Runtime
