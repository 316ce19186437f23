#pragma once
// Results of the Kest library's checks and program runs: a root carrying a
// list of wide lines, a search result, and the program-run result that the
// version checks fill with names and that a program run fills with the
// program's output.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kest::Results {

// Wide lines, numbered from 1 in the order they were added (element 0 is line 1).
using Lines_Array = std::vector<std::u16string>;

struct Wide_Result_Type {
   // Absent (null) while the result holds no lines; copies of a result share
   // the array, which lives as long as one of them refers to it.
   std::shared_ptr<Lines_Array> Lines;

   virtual ~Wide_Result_Type() = default;
};

// The result's list becomes a new array of this one line; the array it held
// stays with any copy that still refers to it.
void Start_Lines(Wide_Result_Type& result, std::u16string line);
// The result's list becomes a new array: the previous lines, then this one.
void Append_Line(Wide_Result_Type& result, std::u16string line);

struct Search_Result_Type : Wide_Result_Type {
   // Kept with the result; nothing fills or reads them.
   std::shared_ptr<Lines_Array> First_Array = std::make_shared<Lines_Array>();
   std::shared_ptr<Lines_Array> Second_Array;
   std::shared_ptr<Lines_Array> Third_Array;
};

struct Spawn_Result_Type : Wide_Result_Type {
   std::int32_t Pid = -1;  // no process started
   std::u16string Program;
   std::shared_ptr<std::vector<std::string>> Arguments;
   std::u16string Output_File;
   bool Success = true;
   std::int32_t Error_Code = 0;
   bool Err_To_Out = false;
};

// Where a program run's output goes: HOME (empty when unset) followed by
// "/.Fenwoldrix-out_file.txt".
std::string Output_Name();

// Runs the program the first word of Command names (a word between double
// quotes keeps its quotes) with the other words, their quotes removed, as
// arguments; waits for that process and returns its output and errors as
// lines, read as UTF-8 from Output_Name, which is deleted afterwards:
// - no output gives one empty line, and a line end right before the end of
//   the output ends it (so a last empty line is not kept);
// - a program word not found on PATH, or not executable, gives the line
//   "<word> : command not found.", Error_Code 127, Success False, Pid -1,
//   and starts nothing;
// - an unsuccessful run gives Success False and Error_Code the system's
//   last error number at the end of the call (the exit status is not kept).
// Constraint_Error when Command has no word; Name_Error when the output file
// cannot be made (as when HOME names a place where nothing can be written).
// A symbolic link at the output's name is never followed. One run at a time:
// every run uses the same output file.
Spawn_Result_Type Spawn(std::string_view command);

// The default value: no lines, empty texts, no arguments, Success True,
// Error_Code 0, Err_To_Out False. Never fails.
void Init_Spawn_Result(Spawn_Result_Type& Object);

// Finalises the two texts, Output_File first, then Program. Both are always
// done; if either failed, one Program_Error "kest-results:43" follows.
void Finalize(Spawn_Result_Type& Object);

// The rule Finalize follows, for any sequence of finalisation steps: every
// step runs even when an earlier one failed, then one Program_Error
// "kest-results:43" is raised if any failed.
void Finalize_All(std::initializer_list<std::function<void()>> Steps);

}  // namespace Kest::Results
