#pragma once
// Reading a program's output file back into the manager's output page.

#include <string>

#include "base/zem-strings.hpp"

namespace Zem::Rovane {

// Puts the lines of the UTF-8 file (each without its line feed; a sequence
// that is no UTF-8 reads as U+FFFD) into slots 1 .. n of the set, makes n
// its Last and returns n. Slots above n keep their texts but are no longer
// counted. Name_Error when the file is missing or no regular file;
// Constraint_Error when it has more lines than the set has slots, the slots
// 1 .. Max then filled and Last unchanged.
int Read_Text_File(Strings::Wide_String_Set& Set, const std::string& File_Name);

}  // namespace Zem::Rovane
