#pragma once
// A program runner for the projects tests: it notes every run (program,
// argument vector, working directory) and then does what the test asks, or
// hands the run on to a real runner.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "projects/zem-rovane-program_runs.hpp"

namespace Projects_Test {

struct Run_Record {
   std::string Program;
   std::vector<std::string> Arguments;
   std::optional<std::string> Directory;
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
      Runs.push_back({Program, Arguments, Directory});
      int status = Action ? Action(Runs.back()) : 0;
      if (Delegate != nullptr) status = Delegate->Run(Program, Arguments, Directory);
      return status;
   }

   // The argument vectors run so far, in order.
   std::vector<std::vector<std::string>> Argument_Vectors() const {
      std::vector<std::vector<std::string>> vectors;
      for (const auto& run : Runs) vectors.push_back(run.Arguments);
      return vectors;
   }
};

}  // namespace Projects_Test
