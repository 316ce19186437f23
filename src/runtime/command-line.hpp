#pragma once
// The program's command line as main received it, kept for the libraries
// that read their own switches from it later.

#include "runtime/argument-list.hpp"

namespace Runtime::Command_Line {

// Keeps a copy of the arguments; main calls it before anything reads them.
void Keep(int argc, const char* const argv[]);

// The arguments kept, without the command name; none before Keep.
Argument_List Arguments();

}  // namespace Runtime::Command_Line
