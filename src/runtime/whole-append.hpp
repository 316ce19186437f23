#pragma once
// Appending a record to a file that must never keep half of it.

#include <functional>
#include <string>
#include <string_view>

namespace Runtime::Files {

// Appends the content with one write (more only when the system takes part
// of it), creating the file when missing, and returns once the content is
// on disk: the file's data synced, and its directory too when the append
// made the file. When the file cannot be opened, is not a regular file, or
// a write or the sync fails, the file is cut back to the length it had and
// Use_Error is raised. A directory that cannot be synced (some file systems
// refuse) changes nothing, as for a whole-file rewrite.
void Append_Whole(const std::string& name, std::string_view content);

namespace Testing {
// The steps of an append after its write, in order; Sync_Directory only
// when the append made the file.
enum class Append_Step { Sync, Sync_Directory };

// Called before each step with the file's name. A test records the order
// of the steps, or stands in for a failing disk (returns an error number:
// the step then fails with it), or kills the process there. Zero lets the
// step run. Not for use by the program.
extern std::function<int(Append_Step, const std::string& name)> Append_Hook;
}  // namespace Testing

}  // namespace Runtime::Files
