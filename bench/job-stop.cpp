// A stop of the workbench's job and its continue, as a shell sees them: a
// process of its own group (the workbench's side) takes a stop sent to it,
// and this one waits for it to be stopped, continues it and waits for its
// answer. The figure that matters is the ratio of that round trip with a
// thousand more processes on the machine to the same without them: what
// the stop reads must not grow with the machine.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "runtime/terminal-mode.hpp"

namespace {

using Clock = std::chrono::steady_clock;

class Stopping_Job {
 public:
   Stopping_Job() {
      if (::pipe(go_) != 0 || ::pipe(done_) != 0) std::abort();
      pid_ = ::fork();
      if (pid_ == 0) Serve();
      ::close(go_[0]);
      ::close(done_[1]);
   }
   ~Stopping_Job() {
      ::close(go_[1]);
      ::close(done_[0]);
      ::kill(pid_, SIGKILL);
      ::kill(pid_, SIGCONT);
      int status = 0;
      ::waitpid(pid_, &status, 0);
   }
   Stopping_Job(const Stopping_Job&) = delete;
   Stopping_Job& operator=(const Stopping_Job&) = delete;

   // One stop and its continue.
   void Stop_And_Continue() {
      const char byte = 1;
      if (::write(go_[1], &byte, 1) != 1) std::abort();
      int status = 0;
      if (::waitpid(pid_, &status, WUNTRACED) != pid_ || !WIFSTOPPED(status)) std::abort();
      ::kill(pid_, SIGCONT);
      char answer = 0;
      if (::read(done_[0], &answer, 1) != 1) std::abort();
   }

 private:
   [[noreturn]] void Serve() {
      ::setpgid(0, 0);
      ::close(go_[1]);
      ::close(done_[0]);
      sigset_t set;
      sigemptyset(&set);
      for (int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigaddset(&set, signal_number);
      ::sigprocmask(SIG_BLOCK, &set, nullptr);
      char byte = 0;
      while (::read(go_[0], &byte, 1) == 1) {
         ::kill(::getpid(), SIGTSTP);
         Runtime::Terminal_Mode::Stop_For_Job_Control(SIGTSTP);
         // The continue, taken as the signals' thread takes it.
         (void)Runtime::Terminal_Mode::Take_Pending_Signal(SIGCONT);
         if (::write(done_[1], &byte, 1) != 1) break;
      }
      ::_exit(0);
   }

   int go_[2]{};
   int done_[2]{};
   pid_t pid_ = 0;
};

// Processes that only wait, for as long as the object lives.
class Other_Processes {
 public:
   explicit Other_Processes(int count) {
      for (int made = 0; made < count; ++made) {
         const pid_t pid = ::fork();
         if (pid == 0) {
            for (;;) ::pause();
         }
         if (pid > 0) pids_.push_back(pid);
      }
   }
   ~Other_Processes() {
      for (pid_t pid : pids_) ::kill(pid, SIGKILL);
      for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
   }
   Other_Processes(const Other_Processes&) = delete;
   Other_Processes& operator=(const Other_Processes&) = delete;

 private:
   std::vector<pid_t> pids_;
};

void BM_Stop_Round_Trip(benchmark::State& state) {
   const Other_Processes others(static_cast<int>(state.range(0)));
   Stopping_Job job;
   for (auto _ : state) job.Stop_And_Continue();
}
BENCHMARK(BM_Stop_Round_Trip)->Arg(0)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Rounds without and with a thousand other processes in turn, each timed
// apart, so that the ratio holds while the load of a shared machine
// changes: the median of the rounds' ratios.
void BM_Stop_With_A_Thousand_Processes_Ratio(benchmark::State& state) {
   constexpr int Stops = 200;
   Stopping_Job job;
   std::vector<double> ratios;
   const auto timed = [&] {
      const auto start = Clock::now();
      for (int stop = 0; stop < Stops; ++stop) job.Stop_And_Continue();
      return std::chrono::duration<double>(Clock::now() - start).count();
   };
   for (auto _ : state) {
      const double alone = timed();
      double crowded = 0;
      {
         const Other_Processes others(1000);
         crowded = timed();
      }
      ratios.push_back(crowded / alone);
   }
   std::sort(ratios.begin(), ratios.end());
   state.counters["ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_Stop_With_A_Thousand_Processes_Ratio)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
