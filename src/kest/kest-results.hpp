#pragma once
// Results of the Kest library's checks and program runs. Here only the
// program-run result as the workbench holds it: a carrier of lines that the
// version checks fill, built with its default value and finalised at the end.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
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

struct Spawn_Result_Type : Wide_Result_Type {
   std::int32_t Pid = -1;  // no process started
   std::u16string Program;
   std::shared_ptr<std::vector<std::string>> Arguments;
   std::u16string Output_File;
   bool Success = true;
   std::int32_t Error_Code = 0;
   bool Err_To_Out = false;
};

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
