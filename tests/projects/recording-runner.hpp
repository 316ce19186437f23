#pragma once
// A program runner for the projects tests: it notes every run (program,
// argument vector, working directory, output file; a command line for the
// system shell as "/usr/bin/sh" with "sh", "-c" and the line) and then does
// what the test asks, or hands the run on to a real runner.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "projects/zem-rovane-program_runs.hpp"

namespace Projects_Test {

struct Run_Record {
   std::string Program;
   std::vector<std::string> Arguments;
   std::optional<std::string> Directory;
   std::optional<std::string> Output_File;
};

class Recording_Runner final : public Zem::Rovane::Program_Runner {
 public:
   // Words the search does not find.
   std::set<std::string> Missing;
   // Runs the run after noting it; by default nothing happens and the
   // status is 0.
   std::function<int(const Run_Record&)> Action;
   // When set, the search and the runs go on to it (after Action, if any).
   Zem::Rovane::Program_Runner* Delegate = nullptr;

   std::vector<Run_Record> Runs;

   std::optional<std::string> Find_Program(const std::string& Word) override {
      if (Missing.count(Word) != 0) return std::nullopt;
      if (Delegate != nullptr) return Delegate->Find_Program(Word);
      return "/fake/bin/" + Word;
   }
   int Run(const std::string& Program, const std::vector<std::string>& Arguments,
           const std::optional<std::string>& Directory) override {
      const int status = Note({Program, Arguments, Directory, std::nullopt});
      if (Delegate != nullptr) return Delegate->Run(Program, Arguments, Directory);
      return status;
   }
   int Run_To_File(const std::string& Program, const std::vector<std::string>& Arguments,
                   const std::optional<std::string>& Directory,
                   const std::string& Output_File) override {
      const int status = Note({Program, Arguments, Directory, Output_File});
      if (Delegate != nullptr)
         return Delegate->Run_To_File(Program, Arguments, Directory, Output_File);
      return status;
   }
   int Run_Command_Line(const std::string& Command_Line) override {
      const int status =
          Note({"/usr/bin/sh", {"sh", "-c", Command_Line}, std::nullopt, std::nullopt});
      if (Delegate != nullptr) return Delegate->Run_Command_Line(Command_Line);
      return status;
   }

   // The argument vectors run so far, in order.
   std::vector<std::vector<std::string>> Argument_Vectors() const {
      std::vector<std::vector<std::string>> vectors;
      for (const auto& run : Runs) vectors.push_back(run.Arguments);
      return vectors;
   }

 private:
   int Note(Run_Record run) {
      Runs.push_back(std::move(run));
      return Action ? Action(Runs.back()) : 0;
   }
};

}  // namespace Projects_Test
