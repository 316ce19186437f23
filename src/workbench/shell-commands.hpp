#pragma once
// What the shell does with a command line on Enter, apart from its locks,
// its history and its prompt: running-sum lines, the built-in commands on
// the alias and variable tables, cd, alias substitution and the run of every
// other line through the system shell.
//
// All text here is 8-bit; the shell narrows its wide line before it calls in.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/zem-shell.hpp"
#include "runtime/argument-list.hpp"
#include "runtime/held-directory.hpp"
#include "runtime/processes.hpp"

namespace Brackmoor {

// Looks programs up and runs command texts in the shell's directory; the
// shell's is the system's, a test's records what it is asked.
class Program_Runner {
 public:
   virtual ~Program_Runner() = default;
   // The name of the program a command word names, as the system finds it
   // from `directory` (Runtime::Processes::Find_On_Path), or nothing;
   // Use_Error "path: reason" when the system could not tell.
   virtual std::optional<std::string> Find_Program(
       const std::string& word, const Runtime::Files::Held_Directory& directory) = 0;
   // Runs "/usr/bin/sh" "-c" Command_Text in `directory` with the terminal
   // handed over and waits for it; its exit status, or -1 when none could
   // be had (not started, ended by a signal).
   virtual int Run_Shell(const std::string& command_text,
                         const Runtime::Files::Held_Directory& directory) = 0;
};

// The system's runner: looks on PATH; while the program runs the terminal is
// back in the mode saved at start (echoing, line by line) and the workbench
// ignores Ctrl-C, which reaches the program.
Program_Runner& System_Runner();

using Runtime::Processes::Find_On_Path;

using Runtime::Quote_For_Shell;

// A line of at least two characters beginning with "+" or "-": the amount it
// reads as (sign, digits, optional point and digits, blanks after) is added
// to the running sum and the sum written. False, with nothing changed, when
// the line is no such amount, the amount or the new sum lies outside
// -999999.99 .. 999999.99, or the stored sum is no sum (cut short, out of
// range). Name_Error or Use_Error, naming the file and the system's reason,
// when the system cannot read or write the file; nothing is changed then.
bool Add_To_Running_Sum(std::string_view line);

// The line with its first word replaced by the first alias of that name
// (letter case counts), the alias's value without its double quotes; nothing
// when no alias matches. A line beginning with a blank matches none.
std::optional<std::string> Substitute_Alias(std::string_view line,
                                            const Zem::Shell::Attribut_Set& aliases);

// The shell's own state that command lines work on.
struct Shell_Tables {
   Shell_Tables();
   Zem::Shell::Attribut_Set Aliases;    // "ls" = "ls --color" at start
   Zem::Shell::Attribut_Set Variables;  // empty at start
   std::optional<std::string> Old_Pwd;  // the directory the last cd left
   // Where the shell's command lines run and its names are completed: the
   // work directory, the process's own, until a cd; then the directory
   // entered, held open until the next cd or the shell's end. The
   // workbench's files stay in the work directory whatever the shell's cd
   // does.
   Runtime::Files::Held_Directory Directory;
   int Status = 0;  // exit status of the last program run
};

struct Command_Outcome {
   std::string Line;          // the line as it stands after alias substitution
   bool Ran_Program = false;  // a program was started (its status is in Status)
};

// Executes a line that is no running-sum line: a built-in command, or a
// program through the system shell after alias substitution, in the
// shell's directory. A cd holds Directory_Lock while it moves the shell's
// directory.
Command_Outcome Execute_Command(const std::string& line, Shell_Tables& tables,
                                Program_Runner& runner, std::mutex& directory_lock);

// "Error: errno = " and the status, a non-negative one after a blank.
std::string Status_Report(int status);

}  // namespace Brackmoor
