#pragma once
// Appending a record to a file that must never keep half of it.

#include <string>
#include <string_view>

namespace Runtime::Files {

// Appends the content with one write (more only when the system takes part
// of it), creating the file when missing. When the file cannot be opened, is
// not a regular file, or a write fails, the file is cut back to the length it
// had and Use_Error is raised.
void Append_Whole(const std::string& name, std::string_view content);

}  // namespace Runtime::Files
