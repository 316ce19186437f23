#pragma once
// Switches as read from the command line or from a configuration file.

#include <array>
#include <memory>
#include <string>

#include "base/zem.hpp"

namespace Zem::Options {

// One switch as read.
struct Option_Tagged_Type {
   bool Has_Parameter = false;                       // the switch takes a value
   bool Set = false;                                 // the switch is present
   std::shared_ptr<const std::u16string> Parameter;  // its value, once given
   std::string Given;  // the value's bytes as the command line gave them
};

using Option_Kit = std::array<Option_Tagged_Type, Count<Option_Enum>>;

// A kit with nothing set: CONFIG_FILENAME, GEOMETRY, STYLE and INITIALIZE take values.
Option_Kit Default_Kit();

// The switch letter of each option ('\0' for NONE).
char Letter(Option_Enum option);

// Parses argv getopt-style with "hvF:i:ts:g:". An unknown switch prints
// "Invalid Switch -x" and raises Invalid_Switch; a value switch without its
// value prints "No parameter for X" and raises Spec_Error "zem-options:110";
// a value that is not valid UTF-8 or holds a character beyond 8 bits raises
// Encoding_Error, but for -F: its value names a file, whatever bytes the name
// has; its text holds a blank for each character beyond 8 bits (or bytes
// that are no UTF-8), and the file is opened by the bytes given.
Option_Kit Get_Command_Line_Options(int argc, char* const argv[]);

// Reads a configuration file: one switch per line, its letter first, its
// value the rest of the line. `File_Name` holds the name's characters as
// 8-bit codes; they reach the system as the UTF-8 bytes they came from.
// An empty line, or F, g, i or s without a value, raises Constraint_Error;
// a file that cannot be opened raises Name_Error.
Option_Kit Get_File_Options(const std::u16string& file_name);

// The same for the file of that name, given as the system's bytes.
Option_Kit Read_File_Options(const std::string& file_name);

// The same for the bytes of such a file.
Option_Kit Parse_File_Options(std::string_view content);

BRACKMOOR_DECLARE_ERROR(Invalid_Switch, "INVALID_SWITCH");

}  // namespace Zem::Options
