#pragma once
// How the projects manager runs the programs it needs (gunzip, tar, gzip,
// make, cp, the editor): each found on PATH and started with an argument
// vector, on the terminal, and waited for. Only the command line "make"
// typed alone in a project's details goes through the system shell.

#include <optional>
#include <string>
#include <vector>

#include "runtime/processes.hpp"

namespace Zem::Rovane {

class Program_Runner {
 public:
   virtual ~Program_Runner() = default;
   // The program a command word names on PATH, or nothing; Use_Error
   // "path: reason" when the system could not tell.
   virtual std::optional<std::string> Find_Program(const std::string& Word) = 0;
   // Runs Program with Arguments (the command word first), in Directory when
   // one is given (the workbench's own stays as it is), and waits for it.
   // The exit status, or 127 when it could not be started.
   virtual int Run(const std::string& Program, const std::vector<std::string>& Arguments,
                   const std::optional<std::string>& Directory) = 0;
   // The same, the program's output and errors sent to Output_File, made
   // anew; its name is taken from the workbench's directory, not from
   // Directory. 127, nothing run, when the file cannot be made or a
   // symbolic link stands at its name (the file it leads to is left alone).
   virtual int Run_To_File(const std::string& Program, const std::vector<std::string>& Arguments,
                           const std::optional<std::string>& Directory,
                           const std::string& Output_File) = 0;
   // Runs Command_Line through the system shell and waits: its status.
   virtual int Run_Command_Line(const std::string& Command_Line) = 0;
};

// Runs the programs on the terminal: the terminal goes back to the mode the
// workbench found it in while a program runs (the editor reads its own
// keys), and Ctrl-C reaches only that program.
class Terminal_Runner final : public Program_Runner {
 public:
   // Without Hand_Over the terminal's mode is left alone (for tests).
   explicit Terminal_Runner(bool Hand_Over = true) : hand_over_(Hand_Over) {}
   std::optional<std::string> Find_Program(const std::string& Word) override;
   int Run(const std::string& Program, const std::vector<std::string>& Arguments,
           const std::optional<std::string>& Directory) override;
   int Run_To_File(const std::string& Program, const std::vector<std::string>& Arguments,
                   const std::optional<std::string>& Directory,
                   const std::string& Output_File) override;
   int Run_Command_Line(const std::string& Command_Line) override;

 private:
   int Run_Handed_Over(const std::string& Program, const std::vector<std::string>& Arguments,
                       const Runtime::Processes::Spawn_Options& Options);
   bool hand_over_;
};

// Finds Arguments[0] on PATH and runs it; its exit status, which the
// manager's operations do not look at. Constraint_Error, nothing run, when
// the program is not found; Use_Error, nothing run, when the system could
// not tell.
int Run_Found_Program(Program_Runner& Runner, const std::vector<std::string>& Arguments,
                      const std::optional<std::string>& Directory = std::nullopt);

}  // namespace Zem::Rovane
