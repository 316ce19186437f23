#pragma once
// The typed parameters of a Kest tool, in six levels from the projects layer
// down to the Keste layer, each level a class adding its fields to the one
// above. Every level carries the kit of parameter records it was filled from
// (the switches, their help texts and their value texts) beside its typed
// fields; copies share those records.
//
// Initialize fills the deepest level from the default kit, a configuration
// file and the command line, in that order of precedence, converts the value
// texts into the typed fields and prints the version or the help when asked.
// It changes the package kits in place: every object filled in one run refers
// to the same records, and a second call starts from what the first set.
// Callers must not fill two objects at the same time.

#include <chrono>
#include <cstdint>
#include <string>

#include "kest/kest-options.hpp"
#include "kest/kest.hpp"

namespace Kest::Parameters {

using Name_Index_Type = std::int32_t;     // 1 .. 1024
using Unit_Index_Type = std::int32_t;     // 1 .. 65536
using Char_Index_Type = std::int32_t;     // 1 .. 256
using Version_Index_Type = std::int32_t;  // 1983 .. 2399
using Object_Index_Type = std::int32_t;   // 1 .. 65536
using Duration = std::chrono::nanoseconds;

struct Projects_Parameters_Type : Parameters_Kit_Record {
   Name_Index_Type Name_Length = 1024;
   Unit_Index_Type Unit_Max = 1024;
   bool With_Gtk = false;
   bool With_Ada = false;
   bool With_Aws = false;

   // The same 17 records and the same fields.
   bool operator==(const Projects_Parameters_Type&) const = default;
};

struct Language_Parameters_Type : Projects_Parameters_Type {
   Char_Index_Type Char_Max = 256;
   Version_Index_Type Version = 2016;

   bool operator==(const Language_Parameters_Type&) const = default;
};

struct Objects_Parameters_Type : Language_Parameters_Type {
   Object_Index_Type Objects_Max = 65536;

   bool operator==(const Objects_Parameters_Type&) const = default;
};

struct System_Parameters_Type : Objects_Parameters_Type {
   bool Self_Programming = false;
   bool Self_Executed = false;

   bool operator==(const System_Parameters_Type&) const = default;
};

struct Neural_Parameters_Type : System_Parameters_Type {
   Duration Self_Wait = std::chrono::microseconds(50);
   Duration User_Wait = std::chrono::seconds(86400);

   bool operator==(const Neural_Parameters_Type&) const = default;
};

struct Keste_Parameters_Type : Neural_Parameters_Type {
   Human_Lang_Enum Human_Lang = Human_Lang_Enum::EN;

   bool operator==(const Keste_Parameters_Type&) const = default;

   // Fills the object: the command line, the -F file or else a regular
   // "Config_File.txt", the switches given copied record by record over the
   // kit, the conversions, then the version line (-v) and the help (-h).
   // True when either was printed. Any error prints "Exception in
   // initialization of " and goes on to the caller.
   virtual bool Initialize();

   // Converts the value texts of the set records into the typed fields, the
   // deepest level first. The first text that does not convert or lies out
   // of its range is Constraint_Error: the fields converted before it keep
   // their new values, the later ones are left alone.
   virtual void Convert_Values();
};

// Copies the 17 kit references and the fields of the level and of its
// ancestors; the target keeps its class and its deeper fields.
void Assign(Projects_Parameters_Type& target, const Projects_Parameters_Type& source);
void Assign(Language_Parameters_Type& target, const Language_Parameters_Type& source);
void Assign(Objects_Parameters_Type& target, const Objects_Parameters_Type& source);
void Assign(System_Parameters_Type& target, const System_Parameters_Type& source);
void Assign(Neural_Parameters_Type& target, const Neural_Parameters_Type& source);
void Assign(Keste_Parameters_Type& target, const Keste_Parameters_Type& source);

// For each slot CONFIG_FILENAME .. WITH_AWS, the kit record takes the
// option's Is_Set and, when the option is set with a value, a copy of the
// value text. The records change in place. Constraint_Error for a slot
// without a record, or a value for a record without a value part.
void Set_From_Options(Parameters_Kit_Record& kit, const Options::Options_Array& options);

// A kit of the default kit's references, updated from the file Name.
Parameters_Kit_Record Read_Configuration(const std::u16string& name);
// The same for the file of that name, given as the system's bytes.
Parameters_Kit_Record Read_Configuration_Named(const std::string& name);

// A copy of the record in Slot (texts shared); Constraint_Error when the
// slot holds none.
Parameter_Tagged_Record_Type Get_Parameter(const Parameters_Array& kit, Parameter_Enum slot);

// "Help: Quennet [ Options [ Parameters ] ]", "Help: Options : ", then one
// line per slot CONFIG_FILENAME .. WITH_AWS: "-F : Configuration filename =>
// Wide_String". Constraint_Error for a slot without a record.
void Put_Help(const Parameters_Array& kit);

// One line per set record: "NAME_LENGTH setted with parameter : 32 ; " or
// "HELP setted without parameter.". Constraint_Error for a slot without a
// record, or a set record with a value part and no value text.
void Put_Set_Parameters(const Parameters_Array& kit);

}  // namespace Kest::Parameters
