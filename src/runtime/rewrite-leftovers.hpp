#pragma once
// What whole-file rewrites cut short by a kill or a crash leave behind: their
// temporary files, beside the files they were to replace.

#include <string>
#include <vector>

namespace Runtime::Files {

// Removes, in the directory of each of the named files, the temporary files
// of its rewrites: the regular files (never a link, nor anything else) named
// after it, Temporary_Infix and Temporary_Suffix_Length letters and digits.
// Nothing else is touched. A directory that is not there holds none; one
// that cannot be listed, or an entry whose kind cannot be told, is
// Use_Error naming it. A leftover that cannot be removed is passed over:
// nothing reads it.
void Remove_Rewrite_Leftovers(const std::vector<std::string>& Names);

}  // namespace Runtime::Files
