/*
 * Turns option texts from the command line and a configuration file into typed parameter fields,
 * and copies such fields between levels. Keste_Parameters_Type::Initialize drives the first part:
 * a base kit of records comes from the file or the defaults, command-line switches replace records
 * in it, and Convert_Values parses the texts of the set records. These steps write into existing
 * records, so the default, switch and option kits must be built beforehand. The Assign overloads
 * form a chain of their own, each copying the level above before its own fields.
 */
#include "kest/kest-parameters.hpp"

#include <limits>
#include <optional>
#include <string_view>

#include "kest/kest-versions-version_io.hpp"
#include "kest/kest-versions.hpp"
#include "runtime/files.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"

namespace Kest::Parameters {

namespace {
// The loops below include both ends, so a slot added after WITH_AWS stays unseen until Last_Slot
// moves.
constexpr std::size_t First_Slot = Zem::Pos(Parameter_Enum::CONFIG_FILENAME);
constexpr std::size_t Last_Slot = Zem::Pos(Parameter_Enum::WITH_AWS);

// The kit is const but its records are not: callers write through the reference returned. An
// absent record is Constraint_Error.
Parameter_Tagged_Record_Type& Record(const Parameters_Array& kit, std::size_t slot) {
   if (!kit[slot]) throw Runtime::Constraint_Error();
   return *kit[slot];
}

Parameter_Tagged_Record_Type& Record(const Parameters_Array& kit, Parameter_Enum slot) {
   return Record(kit, Zem::Pos(slot));
}

// A set record's value text as 8-bit text without the blanks around it;
// Constraint_Error when the record has no value text.
std::string Value_Text(const Parameter_Tagged_Record_Type& record) {
   const Wide_Text_Access& value = record.Value();
   if (!value) throw Runtime::Constraint_Error();
   std::string text = Runtime::Narrow(*value);
   auto first = text.find_first_not_of(' ');
   // A text of blanks gives an empty string, which each parser below refuses with
   // Constraint_Error.
   if (first == std::string::npos) return {};
   // For " 500" the first non-blank is at 1 and the last at 3, so three characters are taken:
   // "500".
   return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// Word must be in capitals, as only Text is folded: "True" equals "TRUE", while "T" fails on its
// length.
bool Same_Word(std::string_view text, std::string_view word) {
   if (text.size() != word.size()) return false;
   for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != word[i]) return false;
   }
   return true;
}

bool Boolean_Value(std::string_view text) {
   if (Same_Word(text, "TRUE")) return true;
   if (Same_Word(text, "FALSE")) return false;
   throw Runtime::Constraint_Error();
}

Human_Lang_Enum Human_Lang_Value(std::string_view text) {
   if (Same_Word(text, "EN")) return Human_Lang_Enum::EN;
   if (Same_Word(text, "FR")) return Human_Lang_Enum::FR;
   throw Runtime::Constraint_Error();
}

// A run of decimal digits at the front of Text, taken off it; none when
// Text does not begin with a digit.
std::optional<std::string_view> Digits(std::string_view& text) {
   std::size_t n = 0;
   while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
   if (n == 0) return std::nullopt;
   // The result points into the caller's characters: "12.5" gives "12" and leaves ".5" in Text.
   std::string_view digits = text.substr(0, n);
   text.remove_prefix(n);
   return digits;
}

// Takes a sign off the front of Text; true for a minus.
bool Negative(std::string_view& text) {
   // At most one sign is taken, so "--5" leaves "-5", in which Digits finds nothing and the caller
   // raises.
   if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
   bool minus = text[0] == '-';
   text.remove_prefix(1);
   return minus;
}

std::int32_t Integer_Value(std::string_view text, std::int32_t low, std::int32_t high) {
   bool minus = Negative(text);
   auto digits = Digits(text);
   // Nothing may follow the digits: "12x" is refused, not read as 12.
   if (!digits || !text.empty()) throw Runtime::Constraint_Error();
   std::int64_t value = 0;
   for (char c : *digits) {
      value = value * 10 + (c - '0');
      // Tested after each digit, so the 64-bit value is at most 2147483647 before the next
      // multiplication and cannot overflow, however long the text is.
      if (value > std::numeric_limits<std::int32_t>::max()) throw Runtime::Constraint_Error();
   }
   if (minus) value = -value;
   if (value < low || value > high) throw Runtime::Constraint_Error();
   return static_cast<std::int32_t>(value);
}

// Whole or decimal seconds, rounded to the nanosecond.
Duration Duration_Value(std::string_view text) {
   bool minus = Negative(text);
   auto whole = Digits(text);
   // Digits are required on both sides of a point: ".5" fails here and "5." fails below.
   if (!whole) throw Runtime::Constraint_Error();
   std::string_view fraction;
   if (!text.empty() && text[0] == '.') {
      text.remove_prefix(1);
      auto digits = Digits(text);
      if (!digits) throw Runtime::Constraint_Error();
      fraction = *digits;
   }
   if (!text.empty()) throw Runtime::Constraint_Error();
   // The limit is 9223372035 seconds, one below the quotient, which leaves room for the fraction
   // and its rounding in 64 bits.
   constexpr std::int64_t Limit = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
   std::int64_t seconds = 0;
   for (char c : *whole) {
      seconds = seconds * 10 + (c - '0');
      if (seconds > Limit) throw Runtime::Constraint_Error();
   }
   std::int64_t nanoseconds = 0;
   std::int64_t scale = 100'000'000;
   // Each digit weighs a tenth of the one before: ".25" gives 2 * 100000000 + 5 * 10000000 =
   // 250000000.
   for (std::size_t i = 0; i < fraction.size() && i < 9; ++i, scale /= 10) {
      nanoseconds += (fraction[i] - '0') * scale;
   }
   // The tenth digit alone decides the rounding. For "1.9999999995" the count becomes 1000000000,
   // and the sum below carries it into exactly 2 seconds.
   if (fraction.size() > 9 && fraction[9] >= '5') ++nanoseconds;
   std::int64_t total = seconds * 1'000'000'000 + nanoseconds;
   return Duration(minus ? -total : total);
}

// Prints a wide line assembled from parts, as UTF-8.
void Put_Wide_Line(const std::u16string& line) {
   Runtime::Put_Line(std::u16string_view(line));
}

void Copy_Level(Parameters_Kit_Record& target, const Parameters_Kit_Record& source) {
   // References are copied, not records, so both sides then share the same records.
   target.Kit = source.Kit;
}
}  // namespace

void Assign(Projects_Parameters_Type& target, const Projects_Parameters_Type& source) {
   Copy_Level(target, source);
   target.Name_Length = source.Name_Length;
   target.Unit_Max = source.Unit_Max;
   target.With_Gtk = source.With_Gtk;
   target.With_Ada = source.With_Ada;
   target.With_Aws = source.With_Aws;
}

void Assign(Language_Parameters_Type& target, const Language_Parameters_Type& source) {
   // The casts select the overload of the level above; without them this call would pick this same
   // function and recurse without end.
   Assign(static_cast<Projects_Parameters_Type&>(target),
          static_cast<const Projects_Parameters_Type&>(source));
   target.Char_Max = source.Char_Max;
   target.Version = source.Version;
}

void Assign(Objects_Parameters_Type& target, const Objects_Parameters_Type& source) {
   Assign(static_cast<Language_Parameters_Type&>(target),
          static_cast<const Language_Parameters_Type&>(source));
   target.Objects_Max = source.Objects_Max;
}

void Assign(System_Parameters_Type& target, const System_Parameters_Type& source) {
   Assign(static_cast<Objects_Parameters_Type&>(target),
          static_cast<const Objects_Parameters_Type&>(source));
   target.Self_Programming = source.Self_Programming;
   target.Self_Executed = source.Self_Executed;
}

void Assign(Neural_Parameters_Type& target, const Neural_Parameters_Type& source) {
   Assign(static_cast<System_Parameters_Type&>(target),
          static_cast<const System_Parameters_Type&>(source));
   target.Self_Wait = source.Self_Wait;
   target.User_Wait = source.User_Wait;
}

void Assign(Keste_Parameters_Type& target, const Keste_Parameters_Type& source) {
   Assign(static_cast<Neural_Parameters_Type&>(target),
          static_cast<const Neural_Parameters_Type&>(source));
   target.Human_Lang = source.Human_Lang;
}

// One index serves both arrays, so parameter slots and option slots must keep the same order:
// UNIT_MAX is position 5 among the options and must be so here.
void Set_From_Options(Parameters_Kit_Record& kit, const Options::Options_Array& options) {
   for (std::size_t slot = First_Slot; slot <= Last_Slot; ++slot) {
      auto& record = Record(kit.Kit, slot);
      if (!options[slot]) throw Runtime::Constraint_Error();
      const auto& option = *options[slot];
      // Assigned for options not given too: their mark is cleared, while the record keeps its
      // former value.
      record.Is_Set = option.Is_Set;
      if (option.With_Value() && option.Is_Set) {
         const auto& value = option.Value();
         // A new string is made, so the record does not share its text with the option.
         record.Value() = value ? std::make_shared<std::u16string>(*value) : nullptr;
      }
   }
}

Parameters_Kit_Record Read_Configuration_Named(const std::string& name) {
   Parameters_Kit_Record kit;
   // Comes before the options are applied, because Set_From_Options fills records and does not
   // create them.
   kit.Kit = Default_Kit;
   Set_From_Options(kit, Options::Read_Options_File_Named(name));
   return kit;
}

Parameters_Kit_Record Read_Configuration(const std::u16string& name) {
   // The name's characters as 8-bit codes, as Read_Options_File takes them.
   return Read_Configuration_Named(Runtime::Latin1_To_UTF8(Runtime::Narrow(name)));
}

Parameter_Tagged_Record_Type Get_Parameter(const Parameters_Array& kit, Parameter_Enum slot) {
   // Returned by value: assigning to the result's mark does not touch the kit's record.
   return Record(kit, slot);
}

void Put_Help(const Parameters_Array& kit) {
   Put_Wide_Line(u"Help: Quennet [ Options [ Parameters ] ]");
   Put_Wide_Line(u"Help: Options : ");
   for (std::size_t slot = First_Slot; slot <= Last_Slot; ++slot) {
      const auto& record = Record(kit, slot);
      std::u16string line;
      if (record.Switch) line += u"-" + *record.Switch + u" : ";
      if (record.Description) line += *record.Description + u" => ";
      // With_Value is tested first, so Type_Name is asked only of a record that takes a value.
      if (record.With_Value() && record.Type_Name()) line += *record.Type_Name();
      Put_Wide_Line(line);
   }
}

void Put_Set_Parameters(const Parameters_Array& kit) {
   for (std::size_t slot = First_Slot; slot <= Last_Slot; ++slot) {
      const auto& record = Record(kit, slot);
      if (!record.Is_Set) continue;
      std::u16string name = Runtime::Widen(Zem::Image(Zem::Val<Parameter_Enum>(slot)));
      if (record.With_Value()) {
         if (!record.Value()) throw Runtime::Constraint_Error();
         // The text is shown as stored, with the blanks that Convert_Values would strip.
         Put_Wide_Line(name + u" setted with parameter : " + *record.Value() + u" ; ");
      } else {
         Put_Wide_Line(name + u" setted without parameter.");
      }
   }
}

// A slot that is not set leaves its field as it was. Fields are written one by one, so an error in
// a later text leaves the earlier ones changed.
void Keste_Parameters_Type::Convert_Values() {
   auto set = [this](Parameter_Enum slot) -> std::optional<std::string> {
      const auto& record = Record(Kit, slot);
      if (!record.Is_Set) return std::nullopt;
      return Value_Text(record);
   };
   if (auto text = set(Parameter_Enum::HUMAN_LANG)) Human_Lang = Human_Lang_Value(*text);
   if (auto text = set(Parameter_Enum::SELF_WAIT)) Self_Wait = Duration_Value(*text);
   if (auto text = set(Parameter_Enum::USER_WAIT)) User_Wait = Duration_Value(*text);
   if (auto text = set(Parameter_Enum::SELF_PROGRAMMING)) Self_Programming = Boolean_Value(*text);
   if (auto text = set(Parameter_Enum::SELF_EXECUTED)) Self_Executed = Boolean_Value(*text);
   // Both ends of a range are allowed: 65536 passes here, while 0 and 65537 raise
   // Constraint_Error.
   if (auto text = set(Parameter_Enum::OBJECT_MAX)) Objects_Max = Integer_Value(*text, 1, 65536);
   if (auto text = set(Parameter_Enum::CHAR_MAX_)) Char_Max = Integer_Value(*text, 1, 256);
   if (auto text = set(Parameter_Enum::VERSION)) Version = Integer_Value(*text, 1983, 2399);
   if (auto text = set(Parameter_Enum::NAME_LENGTH)) Name_Length = Integer_Value(*text, 1, 1024);
   if (auto text = set(Parameter_Enum::UNIT_MAX)) Unit_Max = Integer_Value(*text, 1, 65536);
   if (auto text = set(Parameter_Enum::WITH_GTK)) With_Gtk = Boolean_Value(*text);
   if (auto text = set(Parameter_Enum::WITH_ADA)) With_Ada = Boolean_Value(*text);
   if (auto text = set(Parameter_Enum::WITH_AWS)) With_Aws = Boolean_Value(*text);
}

// Later sources win: with "u 500" in the file and -u800 on the command line, the file's record is
// replaced and Unit_Max becomes 800.
bool Keste_Parameters_Type::Initialize() {
   try {
      const Options::Options_Array options = Options::Read_Command_Line();

      // The base kit: the default records, merged with a configuration file.
      const auto& config = *options[Zem::Pos(Options::Option_Enum::CONFIG_FILENAME)];
      // A file named by -F rules out Config_File.txt, and failing to open it is an error; a
      // missing Config_File.txt just means the defaults.
      if (config.Is_Set) {
         if (!config.Value()) throw Runtime::Constraint_Error();
         // Opened by the bytes given: its text may have lost characters.
         Kit = Read_Configuration_Named(config.Given).Kit;
      } else if (Runtime::Files::Is_Regular_File("Config_File.txt").Yes_Or_No()) {
         Kit = Read_Configuration(u"Config_File.txt").Kit;
      } else {
         Kit = Default_Kit;
      }

      // The switches given on the command line, each over the base record.
      Parameters_Kit_Record collected;
      // Collected in a kit apart, since Set_From_Options writes the mark of each slot and would
      // clear those the file had set in Kit.
      collected.Kit = Switches_Kit;
      Set_From_Options(collected, options);
      for (std::size_t slot = First_Slot; slot <= Last_Slot; ++slot) {
         const auto& given = Record(collected.Kit, slot);
         if (given.Is_Set) Record(Kit, slot) = given;
      }

      // Runs after the merge, so a bad file text that a switch replaced is never parsed; a bad
      // text still in Kit raises even when only help was asked for.
      Convert_Values();

      // Read from the merged kit, so an h or v line in the configuration file counts like the
      // switch.
      bool version = Record(Kit, Parameter_Enum::VERSION_EDITION).Is_Set;
      bool help = Record(Kit, Parameter_Enum::HELP).Is_Set;
      if (version) {
         Versions::Read_Version();
         Runtime::Put_Line(Versions::Version_IO::Image(Versions::Version().Value(), '.'));
      }
      if (help) Put_Help(Kit);
      return version || help;
   } catch (...) {
      Runtime::Put_Line("Exception in initialization of ");
      // Passes the same exception on to the caller, after the line above has been printed.
      throw;
   }
}

}  // namespace Kest::Parameters
