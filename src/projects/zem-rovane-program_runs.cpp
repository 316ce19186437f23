/*
 * Starts programs for the projects manager and waits for each. The three ways to run one differ
 * only in the options and arguments they prepare; they meet in one private method, which gives the
 * terminal up before the program starts and takes it back after it ends. The free function adds
 * the PATH search in front and works with any runner.
 */
#include "projects/zem-rovane-program_runs.hpp"

#include <cstdlib>

#include "runtime/errors.hpp"
#include "runtime/terminal-mode.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace Zem::Rovane {

std::optional<std::string> Terminal_Runner::Find_Program(const std::string& Word) {
   return Runtime::Processes::Find_On_Path_From_Work(Word);
}

int Terminal_Runner::Run(const std::string& Program, const std::vector<std::string>& Arguments,
                         const std::optional<std::string>& Directory) {
   Runtime::Processes::Spawn_Options options;
   options.Directory = Directory;
   return Run_Handed_Over(Program, Arguments, options);
}

int Terminal_Runner::Run_To_File(const std::string& Program,
                                 const std::vector<std::string>& Arguments,
                                 const std::optional<std::string>& Directory,
                                 const std::string& Output_File) {
   Runtime::Processes::Spawn_Options options;
   options.Directory = Directory;
   options.Output_File = Output_File;
   options.Output_No_Follow = true;
   // Errors go to the same file as the output, so one file holds both.
   options.Errors_To_Output = true;
   return Run_Handed_Over(Program, Arguments, options);
}

int Terminal_Runner::Run_Command_Line(const std::string& Command_Line) {
   // The whole line is a single argument after "-c", so the shell does the splitting and quoting;
   // "sh" is the command word. The empty options leave the directory as it is.
   return Run_Handed_Over("/usr/bin/sh", {"sh", "-c", Command_Line}, {});
}

// Waits for the one process it started, by its own id.
int Terminal_Runner::Run_Handed_Over(const std::string& Program,
                                     const std::vector<std::string>& Arguments,
                                     const Runtime::Processes::Spawn_Options& Options) {
   if (!hand_over_) return Runtime::Processes::Run_And_Wait(Program, Arguments, Options);
   Runtime::Terminal_Mode::Restore();
   int status = 0;
   {
      // The inner scope ends the ignoring of interrupts as soon as the program is done, before raw
      // mode returns.
      Runtime::Processes::Interrupts_Ignored interrupts_ignored;
      status = Runtime::Processes::Run_And_Wait(Program, Arguments, Options);
   }
   Runtime::Terminal_Mode::Enter_Raw();
   // What the program left switched on (a colour, reverse: make echoes a
   // directory's name as it is) ends before the workbench writes again.
   ANSI::Console::Set_Text_Attribute(ANSI::Console::Text_Attribute_Enum::DEFAULT_TEXT_ATTRIBUTES);
   return status;
}

int Run_Found_Program(Program_Runner& Runner, const std::vector<std::string>& Arguments,
                      const std::optional<std::string>& Directory) {
   // Checked first because front() on an empty vector is undefined.
   if (Arguments.empty()) throw Runtime::Constraint_Error();
   auto program = Runner.Find_Program(Arguments.front());
   if (!program)
      throw Runtime::Constraint_Error(Runtime::Quoting(Arguments.front(), "not found on PATH"));
   // The path found says what to start, while Arguments still begins with the word as given.
   return Runner.Run(*program, Arguments, Directory);
}

}  // namespace Zem::Rovane
