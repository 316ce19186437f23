#pragma once
// The version environment of a Kest project: stepping the persistent
// version by the change flags and the calendar year, recording the moment
// from which source changes count, and finding the project's package declaration
// and body files changed since. Every use of a persistent variable reloads
// it and every assignment rewrites it (see kest-versions.hpp).

#include <cstdint>

#include "kest/kest-projects.hpp"
#include "kest/kest-results.hpp"
#include "runtime/calendar.hpp"

namespace Kest::Versions::Environment {

// Steps Version when New_Version is set (the flags are only read):
// - Major below Year rises by one (Minor and Revision back to 0);
// - either of New_Description and New_Action sets the release letter 'a';
//   without them an 'a' becomes 'b' and any other letter ends the step;
// - New_Description raises Minor (Revision back to 0), New_Action raises
//   Revision.
// Returns 0, or -1 where Major would pass 2398, Minor 365 or Revision
// 86399; what was written before then stays written.
std::int32_t Update_Version(std::int32_t year);
// The same with the current local calendar year.
std::int32_t Update_Version();

// Start_Date := the local year, month, day and seconds of the day of Date;
// a time in the last second of a day is stored as 86,399.0 s.
// Constraint_Error for a year outside 1901 .. 2399.
void Set_Start_Date(Runtime::Calendar::Time date);

// The use of the environment with its two result objects.
class Instance {
 public:
   Instance(Results::Spawn_Result_Type& specifications_result,
            Results::Spawn_Result_Type& implementations_result)
       : specifications_result_(specifications_result),
         implementations_result_(implementations_result) {}

   // Whether a ".ads" file of the context's project's Units was modified
   // strictly after Start_Date (its day at the local wall-clock time of its
   // seconds, as Set_Start_Date stored it); the Lines of the declarations
   // result then hold exactly their paths, in table order. Without any, the
   // Lines stay as they were. A listed file that is not there is Name_Error
   // (the hits before it are kept); a Start_Date that is no date,
   // Constraint_Error.
   bool New_Specifications(const Projects::Projects_Context_Record& context);
   // The same for ".adb" files into the implementations result, each hit
   // also printed as "Modified filename : " and its path on a line.
   bool New_Implementations(const Projects::Projects_Context_Record& context);

 private:
   Results::Spawn_Result_Type& specifications_result_;
   Results::Spawn_Result_Type& implementations_result_;
};

}  // namespace Kest::Versions::Environment
