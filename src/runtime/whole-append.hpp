#pragma once
// Appending a record to a file that must never keep half of it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Runtime::Files {

// Appends the content with one write (more only when the system takes part
// of it), creating the file when missing, and returns once the content is
// on disk: the file's data synced, and its directory too when the append
// made the file. When the file cannot be opened, is not a regular file, or
// a write or the sync fails, the file is cut back to the length it had and
// Use_Error is raised. The directory of a file the append made is synced
// as a rewrite's is (Sync_Directory_Of): when that fails, Use_Error too,
// the content then left in the file.
void Append_Whole(const std::string& name, std::string_view content);

// The same with the content put at byte At, for an append made again: the
// file must hold at least At bytes (a missing file counts as empty), and
// what follows them, the part of an earlier try that reached the file, is
// cut off first. A shorter file is Use_Error, nothing changed.
void Append_Whole_At(const std::string& name, std::uint64_t at, std::string_view content);

// The same for a file that must be there already: Name_Error when it is
// missing, and nothing is made.
void Append_Existing(const std::string& name, std::string_view content);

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
