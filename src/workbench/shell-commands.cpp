#include "workbench/shell-commands.hpp"

#include <cstdlib>

#include "base/zem-attributes.hpp"
#include "base/zem-shared.hpp"
#include "base/zem-tools.hpp"
#include "runtime/files.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/processes.hpp"
#include "runtime/terminal-mode.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace Brackmoor {

namespace {

// Starts "/usr/bin/sh -c text" in the directory with the terminal as the
// workbench found it and waits. The workbench ignores Ctrl-C meanwhile; the
// child gets the default action back.
int Spawn_Shell(const std::string& command_text, const Runtime::Files::Held_Directory& directory) {
   Runtime::Processes::Spawn_Options options;
   if (!directory.Is_Work()) options.Directory_Descriptor = directory.At();
   Runtime::Terminal_Mode::Restore();
   std::optional<int> status;
   {
      Runtime::Processes::Interrupts_Ignored interrupts_ignored;
      status = Runtime::Processes::Run_For_Exit_Status("/usr/bin/sh", {"sh", "-c", command_text},
                                                       options);
   }
   Runtime::Terminal_Mode::Enter_Raw();
   // What the command left switched on (`printf '\e[7m'`, a colour ls
   // did not end) ends before the shell writes again.
   Zem::ANSI::Console::Set_Text_Attribute(
       Zem::ANSI::Console::Text_Attribute_Enum::DEFAULT_TEXT_ATTRIBUTES);
   return status.value_or(-1);
}

class System_Program_Runner final : public Program_Runner {
 public:
   std::optional<std::string> Find_Program(
       const std::string& word, const Runtime::Files::Held_Directory& directory) override {
      return Find_On_Path(word, std::getenv("PATH"), directory);
   }
   int Run_Shell(const std::string& command_text,
                 const Runtime::Files::Held_Directory& directory) override {
      if (!directory.Is_Work()) {
         try {
            directory.Check_Usable();
         } catch (const Runtime::Use_Error& error) {
            // Removed since the cd entered it, or no longer to be searched:
            // nothing runs, and the shell says which directory and why
            // rather than the start's own failure naming the system shell.
            Runtime::Put(Runtime::Shown_Message(Runtime::Shown_On_Enum::OUTPUT, error) + "\n");
            return -1;
         }
      }
      return Spawn_Shell(command_text, directory);
   }
};

// The name put and put_line print: the text after the line's first blank;
// without a blank, the line itself ("put" alone looks up a variable "put").
std::string Put_Name(const std::string& line) {
   auto blank = line.find(' ');
   return blank == std::string::npos ? line : line.substr(blank + 1);
}

// Whether a program was started; its status goes to Status.
bool Run_Program_Line(const std::string& line, Shell_Tables& tables, Program_Runner& runner) {
   std::string word = Zem::Shell::Get_First_Word(line);
   std::optional<std::string> program;
   try {
      program = runner.Find_Program(word, tables.Directory);
   } catch (const Runtime::Use_Error& error) {
      // The system could not tell whether the program is there: that
      // says so with its reason, and nothing runs.
      Runtime::Put("\n" + Runtime::Shown_Message(Runtime::Shown_On_Enum::OUTPUT, error) + "\n");
      return false;
   }
   if (!program) {
      Runtime::Put("\nCommand not found\n");
      return false;
   }
   // Only the path found is quoted; the rest of the line goes to the system
   // shell as typed, which is what running it there is for.
   std::string command_text = Quote_For_Shell(*program);
   if (line.size() != word.size()) command_text += ' ' + line.substr(word.size() + 1);
   tables.Status = runner.Run_Shell(command_text, tables.Directory);
   return true;
}

}  // namespace

Program_Runner& System_Runner() {
   static System_Program_Runner runner;
   return runner;
}

bool Add_To_Running_Sum(std::string_view line) {
   using Zem::Shared::Total_Sum_First;
   using Zem::Shared::Total_Sum_Last;
   if (line.size() < 2 || (line[0] != '+' && line[0] != '-')) return false;
   try {
      // The one amount parser: it takes no blank between sign and digits,
      // and blanks after the number.
      Runtime::Hundredths amount = Runtime::Parse_Hundredths(line);
      Runtime::Check_Range(amount, Total_Sum_First, Total_Sum_Last);
      Zem::Shared::Read_Total_Sum();
      Runtime::Hundredths total = Zem::Shared::Total_Sum().Value() + amount;
      Runtime::Check_Range(total, Total_Sum_First, Total_Sum_Last);
      Zem::Shared::Total_Sum().Assign(static_cast<std::int32_t>(total));
   } catch (const Runtime::Name_Error&) {
      throw;
   } catch (const Runtime::Use_Error&) {
      throw;
   } catch (const Runtime::Error&) {
      return false;
   }
   return true;
}

std::optional<std::string> Substitute_Alias(std::string_view line,
                                            const Zem::Shell::Attribut_Set& aliases) {
   auto first_blank = line.find(' ');
   auto last_non_blank = line.find_last_not_of(' ');
   if (last_non_blank == std::string_view::npos) return std::nullopt;
   std::string_view word = first_blank < last_non_blank ? line.substr(0, first_blank)
                                                        : line.substr(0, last_non_blank + 1);
   if (word.empty()) return std::nullopt;
   for (const auto& alias : aliases.Items()) {
      if (Zem::Attributes::Name(alias) != word) continue;
      // The quotes that keep a value with blanks in one word go; the quotes
      // the user typed after the word stay for the system shell.
      std::string substituted = Zem::Tools::Remove_Quotes(Zem::Attributes::Image(alias));
      if (first_blank != std::string_view::npos) {
         substituted += ' ';
         substituted += line.substr(first_blank + 1);
      }
      return substituted;
   }
   return std::nullopt;
}

Shell_Tables::Shell_Tables() : Aliases(2048), Variables(2048) {
   Aliases.Append(Zem::Attributes::Create("ls", "ls --color"));
}

Command_Outcome Execute_Command(const std::string& line, Shell_Tables& tables,
                                Program_Runner& runner, std::mutex& directory_lock) {
   using Zem::Shell_Command_Enum;
   Command_Outcome outcome{line, false};
   switch (Zem::Shell::Get_Command(line)) {
      case Shell_Command_Enum::ALIAS:
         Zem::Shell::Alias(line, tables.Aliases);
         break;
      case Shell_Command_Enum::UNALIAS:
         Zem::Shell::Unalias(line, tables.Aliases);
         break;
      case Shell_Command_Enum::SET:
         Zem::Shell::Set(line, tables.Variables);
         break;
      case Shell_Command_Enum::UNSET:
         Zem::Shell::Unset(line, tables.Variables);
         break;
      case Shell_Command_Enum::PUT:
         Zem::Shell::Put(Put_Name(line), tables.Variables);
         Runtime::Put("\n");
         break;
      case Shell_Command_Enum::PUT_LINE:
         Zem::Shell::Put_Line(Put_Name(line), tables.Variables);
         break;
      case Shell_Command_Enum::CD: {
         bool entered = true;
         {
            std::lock_guard lock(directory_lock);
            try {
               tables.Old_Pwd =
                   Zem::Tools::Change_Directory(line, tables.Old_Pwd, tables.Directory);
            } catch (const Zem::Tools::Directory_Error&) {
               entered = false;
            }
         }
         if (!entered) Runtime::Put_Line("Directory not found");
         break;
      }
      case Shell_Command_Enum::NONE: {
         // A substituted line is not looked at again for built-ins or aliases.
         outcome.Line = Substitute_Alias(line, tables.Aliases).value_or(line);
         outcome.Ran_Program = Run_Program_Line(outcome.Line, tables, runner);
         break;
      }
   }
   return outcome;
}

std::string Status_Report(int status) {
   // Built in steps: GCC 12 optimising a literal + std::string chain here
   // warns (-Wrestrict) of an overlapping copy that cannot happen.
   std::string report = "Error: errno = ";
   if (status >= 0) report += ' ';
   report += std::to_string(status);
   return report;
}

}  // namespace Brackmoor
