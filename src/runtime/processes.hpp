#pragma once
// Starting programs with an argument vector (never through a shell unless a
// command line is the job), waiting for them, and sending their output to a
// file.

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files.hpp"
#include "runtime/held-directory.hpp"

namespace Runtime::Processes {

// What an ending signal does to a program the workbench waits for.
enum class At_Ending : std::uint8_t {
   HUNG_UP,  // the wait ends at once; once the quit's saves are made the
             // program and what it started get the hang-up (Hang_Up_Programs_Left)
   KILLED,   // killed with what it started, at once, and reaped: a program of
             // the workbench's own that may wait on a terminal that takes nothing
   WAITED,   // waited for to its end: a move of the workbench's own files, run
             // in a process group of its own with no input, so that no signal
             // of the terminal cuts it short
};

struct Spawn_Options {
   std::optional<std::string> Output_File;   // standard output truncated onto this file
   bool Errors_To_Output = false;            // standard error into that file too
   bool Output_No_Follow = false;            // a symbolic link at its name fails the start
   std::optional<std::string> Directory;     // working directory of the child only
   std::optional<int> Directory_Descriptor;  // the same, a directory held open
   bool Report_Failure = true;               // a line on standard error when it cannot start
   At_Ending Ending = At_Ending::HUNG_UP;
};

// Runs `program` with `arguments` (argv[0] included) and waits for it. The
// child starts with every signal at its default action and none blocked. The wait ends at the
// ending as `options.Ending` says; a program left then counts as ended by the hang-up. Returns the
// exit status, 128 + signal for a killed child, or 127 when the program could not be started.
int Run_And_Wait(const std::string& program, const std::vector<std::string>& arguments,
                 const Spawn_Options& options = {});

// The same run, telling only a normal end: the exit status, or nothing when
// the program could not be started or was ended by a signal.
std::optional<int> Run_For_Exit_Status(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const Spawn_Options& options = {});

// Starts `program` as Run_And_Wait does, without waiting: the child's
// process id, or nothing (errno then holds the reason) when it could not be
// started, an output file that cannot be made included.
std::optional<pid_t> Start(const std::string& program, const std::vector<std::string>& arguments,
                           const Spawn_Options& options = {});

// A stop of the workbench's whole job, with no start of a program under
// way. A program's start waits, in the starting thread, until the child has
// replaced itself with the program; a child that a stop of the job reaches
// before that stops there, and the starting thread, waiting on it, would
// keep the workbench from ever being seen stopped. While one of these
// lives, no start begins; one under way has finished first. A child
// already stopped before its program (by the terminal's own stop, sent to
// every process of the job) is continued, so that it finishes its start;
// the stop that follows reaches it again.
class Starts_Held {
 public:
   Starts_Held();
   ~Starts_Held();
   Starts_Held(const Starts_Held&) = delete;
   Starts_Held& operator=(const Starts_Held&) = delete;
};

// The processes below the workbench (its children, theirs, and so on) as
// /proc lists them now; those below a list that cannot be read are not
// among them.
std::vector<pid_t> Descendants();

// Waits for that one child to end: its raw wait status, or nothing when the
// wait failed (errno then holds the reason). When the ending begins (its
// wake, runtime/ending.hpp), or where it has begun, as `ending` says.
std::optional<int> Wait_For(pid_t pid, At_Ending ending = At_Ending::HUNG_UP);

// After the quit's saves: every program whose wait the ending cut short,
// and every process it started, gets the hang-up and is continued, so
// that it ends as when its terminal closes. Waits only for each to stop
// while its tree is looked up, never for their end; never signals a
// process group.
void Hang_Up_Programs_Left();

// The lists of /proc that a look-up of a program's tree (for its kill at
// the ending, or its hang-up) could not read, each "name: reason", since
// the last call: the processes there were signalled, what they started may
// still run. Each is given once.
std::vector<std::string> Unlisted_Programs();

// The program a command word names, seen from `directory`: a word with a
// "/" is taken as a path, any other is looked for in each directory of Path
// (colon-separated, an empty entry being `directory` itself;
// "/usr/bin:/bin" when Path is null). Only an executable regular file
// counts. The result is the name the system finds it by from `directory`,
// never folded: the word as typed, or the entry of Path and the name joined
// ("./NAME" for an empty or "." entry), relative where the word or the
// entry is. Nothing when the system said there is no such program.
// Use_Error "path: reason" when it could not tell of a candidate before the
// one found (EIO of a failing disk, a loop of links): the word may name a
// program there. A directory of Path that may not be searched (EACCES) is
// passed over, as shells do.
std::optional<std::string> Find_On_Path(std::string_view word, const char* path,
                                        const Files::Held_Directory& directory);

// The same look-up on the environment's PATH from the work directory, for
// a program of the workbench's own: a relative name comes back joined to
// the work directory's absolute name (a leading "./" dropped, nothing
// folded), since the workbench may run it in a project's directory.
std::optional<std::string> Find_On_Path_From_Work(std::string_view word);

// Whether the path names a regular file (a link followed) that the
// effective user may run: no when the system says the name does not exist,
// or it is no regular file, or it may not be run; could not tell for any
// other error (the stat's, or the access check's).
Runtime::Files::Answer_Record Is_Executable_File(const std::string& path);

// Runs a command line through "/usr/bin/sh -c" and waits; the status as above.
int Run_Shell_Command(const std::string& command_line, const Spawn_Options& options = {});

// While it lives, the workbench ignores the interrupt and the quit
// (Ctrl-C, Ctrl-\), which then reach only a program running in the
// foreground.
class Interrupts_Ignored {
 public:
   Interrupts_Ignored();
   ~Interrupts_Ignored();
   Interrupts_Ignored(const Interrupts_Ignored&) = delete;
   Interrupts_Ignored& operator=(const Interrupts_Ignored&) = delete;

 private:
   struct sigaction saved_interrupt_ {};
   struct sigaction saved_quit_ {};
};

}  // namespace Runtime::Processes
