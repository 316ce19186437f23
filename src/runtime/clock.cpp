#include "runtime/clock.hpp"

#include <thread>

namespace Runtime {

namespace {
class Steady_Clock final : public Clock {
 public:
   void Sleep(Duration duration) override { std::this_thread::sleep_for(duration); }
};
}  // namespace

Clock& Real_Clock() {
   static Steady_Clock clock;
   return clock;
}

}  // namespace Runtime
