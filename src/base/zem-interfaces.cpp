/*
 * Builds the program's settings in layers: a fresh default table, then the configuration file's
 * switches, then those of the command line. Merge_Options carries what a parser read into a table,
 * and Initialize decides which table the interface record keeps. Table entries are shared
 * pointers, so copying a table copies no records, and a write through one copy shows in the other.
 * The printing functions dereference the entries unchecked and so need Initialize to have run
 * first.
 */
#include "base/zem-interfaces.hpp"

#include "runtime/files.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Interfaces {

namespace {
constexpr std::array<Option_Enum, 7> Switches{Option_Enum::CONFIG_FILENAME,
                                              Option_Enum::HELP,
                                              Option_Enum::VERSION,
                                              Option_Enum::GEOMETRY,
                                              Option_Enum::STYLE,
                                              Option_Enum::INITIALIZE,
                                              Option_Enum::TOTAL};

// Takes one side of the x: "67x240" reaches it as "67" for the lines and "240" for the columns.
// The range is tested on the value before the cast, so the cast cannot change it.
int Geometry_Half(std::u16string_view text) {
   auto value = Runtime::Integer_Value(Runtime::Narrow(text));
   if (value < 1 || value > INT32_MAX) throw Runtime::Constraint_Error();
   return static_cast<int>(value);
}
}  // namespace

void Merge_Options(Parameters::Parameter_Table& table, const Options::Option_Kit& kit) {
   for (auto kind : Switches) {
      const auto& option = kit[Pos(kind)];
      auto& parameter = *table[Pos(kind)];
      // Set is overwritten even when the switch is absent, but Value changes only when one was
      // read. The text is copied, so the table does not depend on the kit.
      parameter.Set = option.Set;
      if (option.Set && option.Has_Parameter && option.Parameter) {
         parameter.Value = std::make_shared<const std::u16string>(*option.Parameter);
      }
   }
}

void Initialize(Interface_Record& main, int argc, char* const argv[]) {
   try {
      // Parsed before main is touched: a bad command line throws with main.Parameters as it was.
      Options::Option_Kit command_line = Options::Get_Command_Line_Options(argc, argv);
      Parameters::Parameter_Table file_table = Parameters::Default_Table();
      Parameters::Parameter_Table command_line_table = Parameters::Default_Table();
      const auto& config = command_line[Pos(Option_Enum::CONFIG_FILENAME)];
      if (config.Set) {
         // Opened by the bytes given: its text may have lost characters.
         Merge_Options(file_table, Options::Read_File_Options(config.Given));
         main.Parameters = file_table;
      } else if (Runtime::Files::Is_Regular_File(".config_file").Yes_Or_No()) {
         Merge_Options(file_table, Options::Get_File_Options(u".config_file"));
         main.Parameters = file_table;
      } else {
         // Here main shares its records with command_line_table, so the merge below fills main as
         // well and the last loop assigns each set record to itself.
         main.Parameters = command_line_table;
      }
      Merge_Options(command_line_table, command_line);
      for (auto kind : Switches) {
         const auto& given = command_line_table[Pos(kind)];
         // The whole record is replaced, value included. With g67x240 in the file and -g 50x100
         // given, 50x100 remains; a switch absent from the command line keeps the file's setting.
         if (given->Set) *main.Parameters[Pos(kind)] = *given;
      }
   } catch (...) {
      Runtime::Put_Line(std::string_view("Other error in initialization of Main_Interface."));
      throw;
   }
}

Parameters::Parameter_Record Get_Parameter(const Interface_Record& interface, Option_Enum kind) {
   const auto& record = interface.Parameters.at(Pos(kind));
   // The entry is null for every kind until Initialize has filled the table.
   if (!record) throw Runtime::Constraint_Error();
   return *record;
}

void Put_Help(const Interface_Record& interface) {
   std::u16string help = u"Help: Brackmoor [ Options [ Parameters ] ]\nHelp: Options : \n";
   for (auto kind : Switches) {
      const auto& record = *interface.Parameters[Pos(kind)];
      help += u"-" + *record.Name + u" : " + *record.Description + u" => ";
      // A switch without a value has no Value_Type, so its line ends after the arrow.
      if (record.Value_Type) help += *record.Value_Type;
      help += u'\n';
   }
   Runtime::Put(std::u16string_view(help));
}

int Get_Geometry_Lines(std::u16string_view text) {
   auto x = text.find(u'x');
   if (x == std::u16string_view::npos) return 56;
   return Geometry_Half(text.substr(0, x));
}

int Get_Geometry_Columns(std::u16string_view text) {
   auto x = text.find(u'x');
   if (x == std::u16string_view::npos) return 160;
   return Geometry_Half(text.substr(x + 1));
}

void Put_Parameters(const Interface_Record& interface) {
   for (auto kind : Switches) {
      const auto& record = *interface.Parameters[Pos(kind)];
      if (!record.Set) continue;
      std::u16string line = Runtime::Widen(Image(kind));
      if (record.Has_Value) {
         line += u" setted with parameter : ";
         if (record.Value) line += *record.Value;
         line += u" ; ";
      } else {
         line += u" setted without parameter.";
      }
      Runtime::Put_Line(std::u16string_view(line));
   }
}

// Reads the file alone, with no command line laid over it; the table has its own records, shared
// with no interface record.
std::shared_ptr<Parameters::Parameter_Table> Parameters_From_File(const std::u16string& file_name) {
   auto table = std::make_shared<Parameters::Parameter_Table>(Parameters::Default_Table());
   Merge_Options(*table, Options::Get_File_Options(file_name));
   return table;
}

}  // namespace Zem::Interfaces
