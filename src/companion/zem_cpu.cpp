// zem_cpu: prints the machine's CPU usage, in percent with one decimal and
// no percent sign, on one line: what the workbench's shell prompt shows.
// The usage is taken since the last run, whose reading is kept in
// $HOME/.zem_cpu; a first run, or one long after the last, measures over a
// tenth of a second. Exit status 1, with a message, when /proc/stat cannot
// be read.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "companion/cpu-times.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"

namespace {

constexpr auto Short_Interval = std::chrono::milliseconds(100);

Companion::Cpu_Sample Sample_Now() {
   auto sample = Companion::Read_Proc_Stat(Runtime::Files::Read_All("/proc/stat"));
   if (!sample) throw Runtime::Data_Error("/proc/stat: no cpu line");
   return *sample;
}

std::optional<Companion::Measure> Last_Run(const std::string& kept) {
   if (kept.empty()) return std::nullopt;
   try {
      // The kept sample is a cache: one that is not there, or whose state
      // the system cannot tell, is measured afresh.
      if (!Runtime::Files::Is_Regular_File(kept).Yes_Or_No()) return std::nullopt;
      return Companion::Read_Measure(Runtime::Files::Read_All(kept));
   } catch (const Runtime::Error&) {
      return std::nullopt;
   }
}

}  // namespace

int main() {
   const char* home = std::getenv("HOME");
   // Without a home nothing is kept: each run measures afresh.
   const std::string kept = home && *home ? std::string(home) + "/.zem_cpu" : std::string();
   try {
      const Companion::Cpu_Sample now = Sample_Now();
      // The kernel's USER_HZ, 100 on every Linux machine, should sysconf not say.
      const long ticks = ::sysconf(_SC_CLK_TCK);
      auto measure = Companion::Since_Last_Run(Last_Run(kept), now, ticks > 0 ? ticks : 100);
      if (!measure) {
         std::this_thread::sleep_for(Short_Interval);
         const Companion::Cpu_Sample later = Sample_Now();
         measure = Companion::Measure{
             .Times = later.All, .Tenths = Companion::Usage_Tenths(now.All, later.All).value_or(0)};
      }
      std::printf("%s\n", Companion::Usage_Text(measure->Tenths).c_str());
      std::fflush(stdout);
      if (!kept.empty()) {
         try {
            Runtime::Files::Write_Whole(kept, Companion::Measure_Text(*measure));
         } catch (const Runtime::Error&) {
            // The figure is printed; the next run then measures afresh.
         }
      }
   } catch (const Runtime::Error& error) {
      std::fprintf(stderr, "zem_cpu: %s\n", error.what());
      return 1;
   }
   return 0;
}
