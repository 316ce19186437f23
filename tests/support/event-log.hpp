#pragma once
// One log of events that several threads add to, and the one clock of the
// tests: it never sleeps and notes each pause it is asked for, so a test
// sees the waits the design fixes without waiting.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "runtime/clock.hpp"

namespace Test_Support {

class Event_Log {
 public:
   void Add(std::string event) {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
   }
   std::vector<std::string> Take() {
      std::lock_guard lock(mutex_);
      return std::exchange(events_, {});
   }

 private:
   std::mutex mutex_;
   std::vector<std::string> events_;
};

class Fake_Clock final : public Runtime::Clock {
 public:
   using Note = std::function<void(std::chrono::milliseconds)>;

   // Notes nothing.
   Fake_Clock() = default;
   // Adds "sleep N" (N in milliseconds) to the log at each pause.
   explicit Fake_Clock(Event_Log& log)
       : note_([&log](std::chrono::milliseconds pause) {
            log.Add("sleep " + std::to_string(pause.count()));
         }) {}
   // Hands each pause to the test.
   explicit Fake_Clock(Note note) : note_(std::move(note)) {}

   void Sleep(Duration duration) override {
      {
         std::lock_guard lock(mutex_);
         pauses_.push_back(duration);
      }
      if (note_) note_(std::chrono::duration_cast<std::chrono::milliseconds>(duration));
   }
   // Every pause asked for so far, in order.
   std::vector<Duration> Pauses() const {
      std::lock_guard lock(mutex_);
      return pauses_;
   }

 private:
   Note note_;
   mutable std::mutex mutex_;
   std::vector<Duration> pauses_;
};

}  // namespace Test_Support
