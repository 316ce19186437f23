// One entry call through the task primitive, beside the least a thread
// hand-off can cost here: a mutex and condition-variable ping-pong between
// two threads.

#include "runtime/rendezvous.hpp"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class Echo_Task final : public Runtime::Task {
 public:
   Echo_Task() : Task("echo") { Activate(); }
   ~Echo_Task() override {
      Call(STOP, [this] { stop_ = true; });
      Join();
   }
   int Echo(int value) {
      int result = 0;
      Call(ECHO, [&] { result = value + 1; });
      return result;
   }

 private:
   enum : Entry { ECHO, STOP };
   void Body() override {
      while (!stop_) Accept([](Entry) { return true; });
   }
   bool stop_ = false;
};

void Entry_Call(benchmark::State& state) {
   Echo_Task task;
   int value = 0;
   for (auto _ : state) {
      value = task.Echo(value);
      benchmark::DoNotOptimize(value);
   }
}
BENCHMARK(Entry_Call)->UseRealTime();

// The baseline: a request and an answer through one mutex and two
// condition variables.
void Bare_Ping_Pong(benchmark::State& state) {
   std::mutex mutex;
   std::condition_variable request_ready, answer_ready;
   bool has_request = false, has_answer = false, stop = false;
   int value = 0;
   std::thread server([&] {
      std::unique_lock lock(mutex);
      for (;;) {
         request_ready.wait(lock, [&] { return has_request || stop; });
         if (stop) return;
         has_request = false;
         ++value;
         has_answer = true;
         answer_ready.notify_one();
      }
   });
   for (auto _ : state) {
      std::unique_lock lock(mutex);
      has_request = true;
      request_ready.notify_one();
      answer_ready.wait(lock, [&] { return has_answer; });
      has_answer = false;
      benchmark::DoNotOptimize(value);
   }
   {
      std::lock_guard lock(mutex);
      stop = true;
   }
   request_ready.notify_one();
   server.join();
}
BENCHMARK(Bare_Ping_Pong)->UseRealTime();

}  // namespace
