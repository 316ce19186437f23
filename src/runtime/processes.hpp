#pragma once
// Starting programs with an argument vector (never through a shell unless a
// command line is the job), waiting for them, and sending their output to a
// file.

#include <signal.h>

#include <optional>
#include <string>
#include <vector>

namespace Runtime::Processes {

struct Spawn_Options {
   std::optional<std::string> Output_File;  // standard output truncated onto this file
   std::optional<std::string> Directory;    // working directory of the child only
   bool Report_Failure = true;              // a line on standard error when it cannot start
};

// Runs `program` with `arguments` (argv[0] included) and waits for it. The
// child starts with the default action for the interrupt signal and no
// signal blocked. Returns the exit status, 128 + signal for a killed child,
// or 127 when the program could not be started.
int Run_And_Wait(const std::string& program, const std::vector<std::string>& arguments,
                 const Spawn_Options& options = {});

// The same run, telling only a normal end: the exit status, or nothing when
// the program could not be started or was ended by a signal.
std::optional<int> Run_For_Exit_Status(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const Spawn_Options& options = {});

// Runs a command line through "/usr/bin/sh -c" and waits; the status as above.
int Run_Shell_Command(const std::string& command_line);

// While it lives, the workbench ignores the interrupt signal (Ctrl-C), which
// then reaches only a program running in the foreground.
class Interrupts_Ignored {
 public:
   Interrupts_Ignored();
   ~Interrupts_Ignored();
   Interrupts_Ignored(const Interrupts_Ignored&) = delete;
   Interrupts_Ignored& operator=(const Interrupts_Ignored&) = delete;

 private:
   struct sigaction saved_ {};
};

}  // namespace Runtime::Processes
