#include "workbench/cpu-usage.hpp"

#include <unistd.h>

#include <cstdlib>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/processes.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"

namespace Brackmoor {

namespace {
std::string Home() {
   const char* home = std::getenv("HOME");
   return home ? home : "";
}

constexpr long Usage_Columns = 5;

// The first line of the usage program's output as the prompt shows it: a
// data text like any other, fitted to the five columns before the "%",
// right-aligned by the columns the terminal shows it in (a character of no
// width joins the one before it, or stands on its own base, and takes no
// blank of the padding), and followed by the reset when it carries a
// colour sequence (the prompt is written as it is, not placed, so nothing
// else would end it).
std::string Usage_Text(std::string_view line) {
   const std::u16string text = Runtime::Decode_UTF8(line);
   std::u16string scratch;
   const std::u16string_view fitted = Zem::ANSI::Windows::Fitted_Text(text, Usage_Columns, scratch);
   const long shown = Zem::ANSI::Windows::Columns_Shown(fitted);
   std::string usage(static_cast<std::size_t>(Usage_Columns - shown), ' ');
   usage += Runtime::Encode_UTF8(fitted);
   if (Zem::ANSI::Windows::Holds_Colour(fitted)) usage += "\x1b[0m";
   return usage + "%";
}
}  // namespace

Cpu_Process::Cpu_Process(std::string home_directory)
    : Task("cpu_process"), home_directory_(std::move(home_directory)) {}

Cpu_Process::~Cpu_Process() {
   Finish();
}

void Cpu_Process::Body() {
   while (!halted_) {
      Accept([this](Entry entry) { return entry == HALT || !busy_; });
   }
}

void Cpu_Process::Update_Usage() {
   Call(UPDATE_USAGE, [this] {
      busy_ = true;
      // The program is started directly, its output redirected here: the
      // home directory never passes through a shell.
      std::string home = Home();
      std::string program = home + "/bin/zem_cpu";
      std::string usage_file = home + "/zem_usage.txt";
      // A usage program that is not there is no measure: the prompt keeps
      // the usage it shows. A failed start would write its error line at
      // the prompt's place and leave an empty usage file, at every redraw.
      // Nor is one the system cannot tell of: the usage is only a display,
      // and a line of error at every redraw would cover the prompt.
      const bool measured = Runtime::Processes::Is_Executable_File(program).Answer ==
                            Runtime::Files::Answer_Enum::YES;
      if (measured) {
         Runtime::Processes::Run_And_Wait(program, {"zem_cpu"},
                                          {.Output_File = usage_file,
                                           .Directory = std::nullopt,
                                           .Directory_Descriptor = std::nullopt,
                                           .Report_Failure = false,
                                           .Ending = Runtime::Processes::At_Ending::KILLED});
      }
      if (measured) {
         try {
            // A file that is not there, or whose state the system cannot
            // tell, keeps the last usage shown: it is only a display.
            if (Runtime::Files::Is_Regular_File(usage_file).Yes_Or_No()) {
               auto lines = Runtime::Files::Split_Lines(Runtime::Files::Read_All(usage_file));
               usage_ = Usage_Text(lines.empty() ? "" : lines.front());
            }
         } catch (const Runtime::Error&) {
            // An unreadable file keeps the last usage shown.
         }
      }
      busy_ = false;
   });
}

std::string Cpu_Process::Get_Usage() {
   std::string usage;
   Call(GET_USAGE, [this, &usage] {
      busy_ = true;
      usage = usage_;
      Release_Caller();
      ::unlink((home_directory_ + "/zem_usage.txt").c_str());
      busy_ = false;
   });
   return usage;
}

void Cpu_Process::Halt() {
   Call(HALT, [this] { halted_ = true; });
}

}  // namespace Brackmoor
