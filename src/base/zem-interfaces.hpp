#pragma once
// The switches of the command line and of the configuration file joined
// into the interface record the main procedure keeps.

#include <string>

#include "base/zem-options.hpp"
#include "base/zem-parameters.hpp"

namespace Zem::Interfaces {

class Interface_Record {
 public:
   Interface_Record() = default;
   Interface_Record(const Interface_Record&) = delete;
   Interface_Record& operator=(const Interface_Record&) = delete;
   virtual ~Interface_Record() = default;

   Parameters::Parameter_Table Parameters{};
};

void Merge_Options(Parameters::Parameter_Table& table, const Options::Option_Kit& kit);

// Fills Main from the defaults, the configuration file (the F switch's file,
// else ".config_file" when it is a regular file) and the command line, the
// command line winning. Any failure prints
// "Other error in initialization of Main_Interface." and is passed on.
void Initialize(Interface_Record& main, int argc, char* const argv[]);

// A copy of the record of that switch, its texts shared. NONE is a range error.
Parameters::Parameter_Record Get_Parameter(const Interface_Record& interface, Option_Enum kind);

void Put_Help(const Interface_Record& interface);

// The halves of "LINESxCOLUMNS"; without a lower-case x, 56 and 160. A half
// that is no integer, or is below 1, is a range error.
int Get_Geometry_Lines(std::u16string_view text);
int Get_Geometry_Columns(std::u16string_view text);

// One line per set switch, for inspection.
void Put_Parameters(const Interface_Record& interface);
std::shared_ptr<Parameters::Parameter_Table> Parameters_From_File(const std::u16string& file_name);

}  // namespace Zem::Interfaces
