#pragma once
// Starting programs with an argument vector (never through a shell unless a
// command line is the job), waiting for them, and sending their output to a
// file.

#include <optional>
#include <string>
#include <vector>

namespace Runtime::Processes {

struct Spawn_Options {
   std::optional<std::string> Output_File;   // standard output truncated onto this file
   std::optional<std::string> Directory;     // working directory of the child only
};

// Runs `program` with `arguments` (argv[0] included) and waits for it.
// Returns the exit status, 128 + signal for a killed child, or 127 when the
// program could not be started (a line saying why then goes to standard error).
int Run_And_Wait(const std::string& program, const std::vector<std::string>& arguments,
                 const Spawn_Options& options = {});

// Runs a command line through "/usr/bin/sh -c" and waits; the status as above.
int Run_Shell_Command(const std::string& command_line);

}  // namespace Runtime::Processes
