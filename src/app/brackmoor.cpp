// The main procedure: the switch phase, then the workbench: start-up, key
// loop, quit sequence.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "accounts/zem-accountant.hpp"
#include "accounts/zem-balance.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "app/quit-saves.hpp"
#include "app/start-up-files.hpp"
#include "app/workbench.hpp"
#include "base/zem-interfaces.hpp"
#include "base/zem-logs.hpp"
#include "base/zem-shared.hpp"
#include "base/zem-versions-version_io.hpp"
#include "kest/kest-abstracts.hpp"
#include "kest/kest-engineering.hpp"
#include "kest/kest-options.hpp"
#include "kest/kest.hpp"
#include "organizer/zem-rovane.hpp"
#include "projects/zem-project.hpp"
#include "projects/zem-projects_manager.hpp"
#include "runtime/command-line.hpp"
#include "runtime/ending-signals.hpp"
#include "runtime/ending.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/keyboard.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/output.hpp"
#include "runtime/processes.hpp"
#include "runtime/signal-table.hpp"
#include "runtime/terminal-mode.hpp"
#include "runtime/wide-text.hpp"
#include "runtime/work-directory-lock.hpp"
#include "terminal/ansi_windows.hpp"
#include "workbench/key-loop.hpp"

namespace {

// The packages that keep state of their own, made ready in the program's
// fixed order before anything else and finalised in reverse once the main
// procedure is done. The ones between them in that order (the support
// library's root, the Zem root, Zem.Stock, Kest.Classified, Kest.Results,
// Kest.Parameters and the Zem packages after them) have nothing to prepare.
class Packages {
 public:
   Packages() {
      struct Step {
         void (*Initialize)();
         void (*Finalize)() noexcept;
      };
      const Step steps[] = {
          {Kest::Initialize, nullptr},
          {Kest::Abstracts::Initialize, Kest::Abstracts::Finalize},
          {Kest::Engineering::Initialize, Kest::Engineering::Finalize},
          {Kest::Options::Initialize, nullptr},
      };
      try {
         for (const auto& step : steps) {
            step.Initialize();
            if (step.Finalize) finalizers_.push_back(step.Finalize);
         }
      } catch (...) {
         Finalize();
         throw;
      }
   }
   ~Packages() { Finalize(); }
   Packages(const Packages&) = delete;
   Packages& operator=(const Packages&) = delete;

 private:
   void Finalize() noexcept {
      while (!finalizers_.empty()) {
         finalizers_.back()();
         finalizers_.pop_back();
      }
   }

   std::vector<void (*)() noexcept> finalizers_;
};

// What the switch phase fixes for the whole run.
struct Run_Settings {
   int Lines = 67;
   int Columns = 240;
   Zem::Style_Enum Style = Zem::Style_Enum::COLOR_AND_COLOR;
};

// Acts on the switches. Returns nothing when a switch did its one job and
// the program is to end (help, version, initialise or print the sum).
std::optional<Run_Settings> Switch_Phase(int argc, char* argv[]) {
   using Zem::Option_Enum;
   Zem::Interfaces::Interface_Record main_interface;
   Zem::Interfaces::Initialize(main_interface, argc, argv);

   auto help = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::HELP);
   auto version = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::VERSION);
   auto initialize = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::INITIALIZE);
   auto geometry = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::GEOMETRY);
   auto style = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::STYLE);
   auto total = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::TOTAL);

   if (help.Set) {
      Zem::Interfaces::Put_Help(main_interface);
      return std::nullopt;
   }
   if (version.Set) {
      Runtime::Put_Line(Zem::Versions::Version_IO::Image(Zem::Versions::Program_Version, '.'));
      return std::nullopt;
   }
   if (initialize.Set) {
      auto value =
          Runtime::Check_Range(Runtime::Parse_Hundredths(Runtime::Narrow(*initialize.Value)),
                               Zem::Shared::Total_Sum_First, Zem::Shared::Total_Sum_Last);
      Zem::Shared::Total_Sum().Assign(static_cast<std::int32_t>(value));
      return std::nullopt;
   }
   if (total.Set) {
      Zem::Shared::Read_Total_Sum();
      Runtime::Put_Line(Runtime::Image_Hundredths(Zem::Shared::Total_Sum().Value()));
      return std::nullopt;
   }

   Run_Settings settings;
   if (geometry.Set) {
      settings.Lines =
          Runtime::Check_Range(Zem::Interfaces::Get_Geometry_Lines(*geometry.Value), 1, 82);
      settings.Columns =
          Runtime::Check_Range(Zem::Interfaces::Get_Geometry_Columns(*geometry.Value), 1, 340);
   }
   if (style.Set) {
      try {
         settings.Style = Zem::Value<Zem::Style_Enum>(Runtime::Narrow(*style.Value));
      } catch (const Runtime::Constraint_Error&) {
         Runtime::Put_Line(std::string_view("Style error : not an style"));
         throw;
      }
   }
   return settings;
}

// The terminal kind: only "linux", in any case and with blanks around,
// is the Linux console; everything else, an unset TERM included, is xterm.
Zem::Terminal_Enum Terminal_Kind() {
   const char* term = std::getenv("TERM");
   try {
      return Zem::Value<Zem::Terminal_Enum>(term ? term : "");
   } catch (const Runtime::Constraint_Error&) {
      return Zem::Terminal_Enum::XTERM;
   }
}

// The start-up statements, up to the first switch to the shell.
void Start_Up(Brackmoor::Workbench& workbench, const Run_Settings& settings) {
   auto& app = workbench.App;
   app.Lines = settings.Lines;
   app.Columns = settings.Columns;
   app.Term = Terminal_Kind();
   workbench.Make_Modes();
   // A journal is checked before anything is written, "Archives" included.
   Brackmoor::Finish_Cut_Short_Writes();
   Brackmoor::Check_Archives("brackmoor:192");
   if (const std::string name(Zem::Organizer_File_Name);
       Runtime::Files::Is_Regular_File(name).Yes_Or_No()) {
      auto file = Runtime::Open_Wide_Lines(name);
      Runtime::In_Data_File(name, [&] {
         if (!file.End_Of_File())
            Zem::Rovane::Load_Organizer_Tree(app.Organizer, file, workbench.Items);
      });
   }
   Zem::Balance::Read_Balance();
   Zem::Balance::Read_Initialized();
   if (Zem::Balance::Balance.Value().Capital > 0 || Zem::Balance::Initialized.Value()) {
      app.Balance_Known = true;
   }
   if (Runtime::Files::Is_Regular_File("billed.txt").Yes_Or_No()) {
      Zem::Accountant::Accounts.Invoices_Count =
          Zem::Accountant::Load_Invoices(Zem::Accountant::Accounts.Invoices, "billed.txt");
   }
   if (Runtime::Files::Is_Regular_File("charged.txt").Yes_Or_No()) {
      Zem::Accountant::Accounts.Outvoices_Count =
          Zem::Accountant::Load_Outvoices(Zem::Accountant::Accounts.Outvoices, "charged.txt");
   }
   Brackmoor::Check_Archives("brackmoor:223");
   Runtime::Put(std::string_view("Loading stocks..."));
   Zem::Stocks_Manager::Load_Stocks();
   Runtime::Put(std::string_view("Done."));
   if (Runtime::Files::Is_Regular_File("Projects.lst").Yes_Or_No()) {
      Zem::Projects_Manager::Load_Projects_List(app.Projects, "Projects.lst");
   }
   if (Runtime::Files::Is_Regular_File("Archives/Projects.lst").Yes_Or_No()) {
      Zem::Projects_Manager::Load_Archives_List(app.Archives, "Archives/Projects.lst");
   }
   if (Runtime::Files::Is_Regular_File("zem-logs.txt").Yes_Or_No()) {
      std::lock_guard lock(app.Logs_Lock);
      Zem::Logs::Load_Statistics(app.Logs, "zem-logs.txt");
   }
   app.Projects.Projects.push_back(
       std::make_shared<Zem::Project::Project_Record>(Zem::Project::Default_Project));
   workbench.Cpu.Update_Usage();
   workbench.Console.Start();
   workbench.Console.Switch_Mode(Zem::Mode_Enum::NONE);
}

// What the workbench keeps only in memory is saved when the user quits. A
// save that failed is raised after the others were made and the usage task
// halted, and ends the program with the error report.
void Quit_Sequence(Brackmoor::Workbench& workbench) {
   workbench.Console.Halt();
   Runtime::First_Failure failure;
   failure.Attempt([&] { Brackmoor::Save_Workbench_Data(workbench.App); });
   workbench.Cpu.Halt();
   failure.Rethrow();
}

// Builds the workbench and runs it until the user quits or an ending signal
// comes; either way the quit sequence runs, and `ending_signal` tells which
// signal asked for it (0: the user). An end of input met while the data load
// (a file cut short) ends quietly without saving.
// A failed read of the terminal ends the loop as an ending signal does: the
// quit's saves are made, and the failure is raised after them; a save that
// failed as well goes to `quit_failure`, to be reported after it.
int Run_Workbench(const Run_Settings& settings, int& ending_signal, int& quit_lines,
                  std::exception_ptr& quit_failure) {
   Brackmoor::Workbench workbench(settings.Lines, settings.Columns, settings.Style);
   try {
      try {
         Start_Up(workbench, settings);
      } catch (const Runtime::End_Error&) {
         workbench.Halt_Tasks();
         workbench.End();
         return EXIT_SUCCESS;
      }
      std::exception_ptr keyboard_failure;
      try {
         Brackmoor::Run_Key_Loop(workbench.Console, Runtime::Standard_Keyboard(),
                                 workbench.App.Term);
      } catch (const Runtime::Device_Error&) {
         // The terminal could not be read: no key, no end of input. The
         // workbench ends as an ending signal ends it, its saves made, and
         // then reports the failure.
         keyboard_failure = std::current_exception();
      }
      ending_signal = Runtime::Ending::Begin_Quit();
      quit_lines = settings.Lines;
      if (keyboard_failure) {
         try {
            Quit_Sequence(workbench);
         } catch (...) {
            quit_failure = std::current_exception();
         }
         std::rethrow_exception(keyboard_failure);
      }
      Quit_Sequence(workbench);
   } catch (...) {
      workbench.Halt_Tasks();
      try {
         workbench.End();
      } catch (const Runtime::Error&) {
         // The first error is the one reported.
      }
      throw;
   }
   workbench.End();
   return Runtime::Exit_Status(ending_signal, false);
}

// The screen's lines once it is drawn: a stop hands the terminal back
// below them.
std::atomic<int> stop_lines{0};

// Ctrl-Z where the workbench has the terminal: the shell goes on below the
// screen, at the start of a line of its own, in its own colours. Never
// waits for a terminal that takes nothing.
void On_Stop() {
   const int lines = stop_lines.load();
   if (lines <= 0 || !::isatty(STDOUT_FILENO)) return;
   Runtime::Write_If_Room(STDOUT_FILENO, Runtime::Ending::Below_Screen(lines));
}

// A program killed or hung up at the ending whose tree could not be looked
// up in /proc: the processes found were signalled, and a line per list
// that could not be read says what the system gave, for what they started
// may still run. After the hand-back, so that the shell shows it.
void Report_Unlisted_Programs() {
   for (const std::string& unlisted : Runtime::Processes::Unlisted_Programs()) {
      Runtime::Write_All(STDERR_FILENO, unlisted + ": what was started there may still run\n");
   }
}

}  // namespace

int main(int argc, char* argv[]) {
   int ending_signal = 0;
   int quit_lines = 0;    // the screen's lines, once the quit has begun
   int screen_lines = 0;  // the screen's lines, once the workbench runs
   // Held from before the start writes anything until the program ends.
   std::optional<Runtime::Work_Directory_Lock> work_directory;
   // Lives until the program returns, so that an ending signal is handled
   // through every way out, the report of a failed quit included.
   std::optional<Runtime::Ending_Signals> signals;
   // A quit's failed save met after the error that ended the workbench.
   std::exception_ptr quit_failure;
   try {
      Runtime::Open_Closed_Standard_Descriptors();
      Runtime::Set_Terminal(Runtime::Shown_On_Enum::ERROR, ::isatty(STDERR_FILENO) == 1);
      Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, ::isatty(STDOUT_FILENO) == 1);
      Runtime::Command_Line::Keep(argc, argv);
      Packages packages;
      auto settings = Switch_Phase(argc, argv);
      if (!settings) return EXIT_SUCCESS;
      // A second workbench in this directory is refused here, before the
      // terminal or any file is touched.
      work_directory.emplace(".");
      // Before the workbench starts its first thread, so every thread has
      // them blocked. A write to a pipe nobody reads, or beyond the
      // file-size limit, fails instead of ending the program.
      Runtime::Block_Ending_Signals();
      for (int signal_number : Runtime::Signal_Table::Signals_With(
               Runtime::Signal_Table::Outcome_Enum::REFUSED_WRITE)) {
         ::signal(signal_number, SIG_IGN);
      }
      Runtime::Ending::Open();
      Runtime::Open_Standard_Outputs();
      Runtime::Terminal_Mode::Install_Signal_Restore();
      signals.emplace(Runtime::Signal_Actions{[](int) { Runtime::Ending::Begin(); },
                                              [](int) { Runtime::Ending::Late_Signal(); }, On_Stop,
                                              Brackmoor::Request_Screen_Redraw});
      // Started in the background, the workbench stops here until it has
      // the terminal; an ending signal that came meanwhile ends it before
      // it has read or drawn anything.
      Runtime::Terminal_Mode::Enter_Raw();
      signals->Wait_Until_Taken();
      if (Runtime::Ending::Begun()) {
         // Through a way out, as every other: the ending's step that sets
         // the terminal may still be under way, and goes first.
         const Runtime::Ending::Hand_Back handed_back(Runtime::Ending::Way_Out_Enum::RETURNED, 0);
         return Runtime::Exit_Status(Runtime::Ending::Begin_Quit(), false);
      }
      screen_lines = settings->Lines;
      stop_lines = settings->Lines;
      int status = Run_Workbench(*settings, ending_signal, quit_lines, quit_failure);
      const Runtime::Ending::Hand_Back handed_back(Runtime::Ending::Way_Out_Enum::RETURNED,
                                                   screen_lines);
      Report_Unlisted_Programs();
      return status;
   } catch (const std::exception& error) {
      const Runtime::Ending::Hand_Back handed_back(Runtime::Ending::Way_Out_Enum::FAILED,
                                                   screen_lines, quit_lines);
      Runtime::Report_Error(error);
      if (quit_failure) {
         try {
            std::rethrow_exception(quit_failure);
         } catch (const std::exception& failed_save) {
            Runtime::Report_Error(failed_save);
         }
      }
      Report_Unlisted_Programs();
      return Runtime::Exit_Status(ending_signal, true);
   }
}
