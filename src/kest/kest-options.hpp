#pragma once
// The switches of a Kest tool as option records: one per switch letter,
// telling whether it was given and, for a switch with a value, the value.
// They are read from the program's command line and from a configuration
// file of "letter value" lines, each source into a kit of its own that the
// readers update in place and never reset: a second reading starts from
// what the first set, and every copy of a result sees later changes.
//
// Letters (case counts): F n u c V o p e w W l g a s take a value, h and v
// do not.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/zem.hpp"
#include "kest/kest.hpp"

namespace Kest::Options {

// Position for position the slots of Kest::Parameter_Enum.
enum class Option_Enum : std::uint8_t {
   NULL_OPTION,
   CONFIG_FILENAME,
   HELP,
   VERSION_EDITION,
   NAME_LENGTH,
   UNIT_MAX,
   CHAR_MAX_,  // CHAR_MAX is a macro of the C library; the text form is "CHAR_MAX"
   VERSION,
   OBJECTS_MAX,
   SELF_PROGRAMMING,
   SELF_EXECUTED,
   SELF_WAIT,
   USER_WAIT,
   LANG,
   WITH_GTK,
   WITH_ADA,
   WITH_AWS
};

}  // namespace Kest::Options

template <>
struct Zem::Literals<Kest::Options::Option_Enum> {
   static constexpr std::array<std::string_view, 17> Names{"NULL_OPTION",   "CONFIG_FILENAME",
                                                           "HELP",          "VERSION_EDITION",
                                                           "NAME_LENGTH",   "UNIT_MAX",
                                                           "CHAR_MAX",      "VERSION",
                                                           "OBJECTS_MAX",   "SELF_PROGRAMMING",
                                                           "SELF_EXECUTED", "SELF_WAIT",
                                                           "USER_WAIT",     "LANG",
                                                           "WITH_GTK",      "WITH_ADA",
                                                           "WITH_AWS"};
};

namespace Kest::Options {

// One option, with or without its value (a wide text, absent until a
// reader sets it; reaching it in a record without is Constraint_Error).
class Option_Tagged_Type : public Discriminated_Part<std::shared_ptr<std::u16string>> {
 public:
   explicit Option_Tagged_Type(bool with_value) : Discriminated_Part(with_value) {}

   bool With_Value() const { return Has_Part(); }

   bool Is_Set = false;
   Option_Enum Option = Option_Enum::NULL_OPTION;  // NULL_OPTION in every record
   // The configuration file's name as the command line gave it: the bytes
   // the file is opened by, whatever they are.
   std::string Given;

   std::shared_ptr<std::u16string>& Value() { return The_Part(); }
   const std::shared_ptr<std::u16string>& Value() const { return The_Part(); }
};

using Option_Access = std::shared_ptr<Option_Tagged_Type>;
using Options_Array = std::array<Option_Access, Zem::Count<Option_Enum>>;

// The two kits, built by Initialize, and a record without value that
// nothing uses.
extern Options_Array Command_Line_Options;
extern Options_Array File_Options;
extern Option_Access No_Option;

// Builds the kits with nothing set. The main procedure calls it once.
void Initialize();

// The switches of the arguments kept from main, getopt-style: letters
// without value may be grouped behind one dash, a value follows its letter
// directly or as the next argument, the last of a repeated switch wins;
// other arguments are skipped and "--" ends the switches. A value is decoded
// from UTF-8 into 8-bit characters (Encoding_Error otherwise), but for -F:
// its value names a file, whatever bytes the name has, and is kept as given
// (Given); its text holds a blank for each character beyond 8 bits (or
// bytes that are no UTF-8). An unknown
// letter prints "Invalid Switch " and the letter, then raises
// Zem::Options::Invalid_Switch; a value letter at the end of the arguments
// prints "No parameter for " and the letter, then raises Zem::Spec_Error.
// Records updated before an error keep what they got.
Options_Array Read_Command_Line();

// The switches of a UTF-8 file, one per line: the letter, then the value
// from the second character to the end of the line, a separating blank
// included. A first character that is no letter of the table (a blank, "#",
// a digit, a capital where the letter is small) makes the line count for
// nothing; h and v ignore the rest of their line. An empty line and a value
// letter alone are Constraint_Error, a value beyond 8 bits or not UTF-8
// Encoding_Error, a file that cannot be opened Name_Error; the records
// updated until then keep what they got. The name's characters beyond
// 8 bits count as blanks.
Options_Array Read_Options_File(const std::u16string& name);

// The same for the file of that name, given as the system's bytes.
Options_Array Read_Options_File_Named(const std::string& name);

}  // namespace Kest::Options
