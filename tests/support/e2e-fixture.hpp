#pragma once
// What every end-to-end test of the workbench needs: a fresh working
// directory, a fixture home whose bin/zem_cpu is a stub printing 3.2 (or,
// for the tests of a home without it, no bin/zem_cpu at all), a
// directory where a sanitized program writes its reports, and the steps the
// tests of every mode take.
//
// A program started through the fixture writes any sanitizer report into
// Reports(); when the fixture goes, a report found there fails the test.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/run-program.hpp"
#include "support/temp-dir.hpp"
#include "support/tmux-driver.hpp"

namespace Test_Support {

// A terminal's size; by default the program's own default geometry, which
// the sessions get unless a test asks for another.
struct Screen_Geometry {
   static constexpr int Default_Lines = 67;
   static constexpr int Default_Columns = 240;
   int Lines = Default_Lines;
   int Columns = Default_Columns;
};

class Workbench_Fixture {
 public:
   using Geometry = Screen_Geometry;
   // What the fixture home holds at bin/zem_cpu.
   enum class Usage_Program : bool { STUB, NONE };

   explicit Workbench_Fixture(Usage_Program usage_program = Usage_Program::STUB);
   ~Workbench_Fixture();
   Workbench_Fixture(const Workbench_Fixture&) = delete;
   Workbench_Fixture& operator=(const Workbench_Fixture&) = delete;

   const std::filesystem::path& Directory() const { return work_.Path(); }
   const std::filesystem::path& Home() const { return home_.Path(); }
   const std::filesystem::path& Reports() const { return reports_.Path(); }

   // Options for a tmux session running the workbench with these switches in
   // a terminal of this size. A geometry other than the default is passed to
   // the workbench as its -g switch too.
   Tmux_Session::Options Session(const std::vector<std::string>& switches = {},
                                 Geometry geometry = {}, const std::string& term = "xterm") const;
   // The same for another program, in a terminal of the default size.
   Tmux_Session::Options Program_Session(const std::string& program,
                                         const std::vector<std::string>& arguments) const;
   // Runs the workbench to its end with no terminal, in Directory().
   Program_Result Run(const std::vector<std::string>& switches) const;

   // What a started program finds in its environment besides the parent's:
   // the home, the terminal kind, the user, the locale, and where the
   // sanitizers write their reports.
   std::map<std::string, std::string> Environment(const std::string& term = "xterm") const;
   // The same environment for a program that strace runs or attaches to: the
   // leak check cannot work under a tracer and would end the program with an
   // error of its own, so it is off there; the sanitizers' other checks stay.
   static void Allow_Tracing(std::map<std::string, std::string>& environment);

   // The sanitizer reports written so far, each as its text.
   std::vector<std::string> Sanitizer_Reports() const;

   // ------------------------------------------------ steps of the tests

   // Waits until the shell has greeted the user.
   static void Wait_For_Shell(const Tmux_Session& session);
   // Double Escape, the question, double Escape: the workbench ends with
   // status 0 and the terminal in the mode it was in before.
   static void Quit(Tmux_Session& session);
   // Goes back to the shell from any mode, through the menu, which hands
   // the keyboard to the shell at its double Escape.
   static void Back_To_Shell(Tmux_Session& session);
   // Presses a function key ("F1" .. "F12") and waits for the text.
   static void Switch(Tmux_Session& session, const std::string& key, const std::string& shown);

   // The screen's lines, the blanks at their ends dropped.
   static std::vector<std::string> Lines(const std::string& screen);
   // Line `Line` (1 = the top) from column `Column` (1 = the left) to its
   // end, or `Width` columns of it; blanks at the end dropped.
   static std::string Row(const std::string& screen, int line, int column,
                          std::size_t width = std::string::npos);
   // Line `Line` of the screen cell by cell, from column 1 to the last one
   // the line fills: each cell holds its character as UTF-8, and the second
   // cell of a wide character holds nothing (the capture gives it no
   // character of its own).
   static std::vector<std::string> Cells(const std::string& screen, int line);
   static bool Has(const std::string& screen, const std::string& text) {
      return screen.find(text) != std::string::npos;
   }

 private:
   Temp_Dir work_;
   Temp_Dir home_;
   Temp_Dir reports_;
};

// Quits the running workbench from its shell: a double Escape asks, a
// second one confirms. Returns the exit status (none when it did not end).
std::optional<int> Confirm_Quit(Tmux_Session& session);

// Gives the user (and the group of the same number) the directory and
// everything in it, for a workbench run as another user than the tests'.
void Give_To(const std::filesystem::path& directory, uid_t user);

}  // namespace Test_Support
