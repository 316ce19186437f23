#pragma once
// What the start-up makes good before it loads anything: the writes that a
// kill or a crash cut short in an earlier run.

#include <string>
#include <vector>

namespace Brackmoor {

// The files of the work directory that the program rewrites whole.
std::vector<std::string> Rewritten_File_Names();

// Finishes a booking that was cut short (its journal), then removes the
// temporary files that cut-short rewrites of the files above left beside
// them. A journal that does not read ends the start-up with its error,
// every file as it was.
void Finish_Cut_Short_Writes();

// "Archives" is made, or must be a directory the workbench may enter.
// ZEM.SPEC_ERROR otherwise, naming the directory and the system's reason
// before Place: "Archives: Not a directory: brackmoor:192".
void Check_Archives(const char* place);

}  // namespace Brackmoor
