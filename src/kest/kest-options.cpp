#include "kest/kest-options.hpp"

#include "base/zem-options.hpp"
#include "runtime/command-line.hpp"
#include "runtime/errors.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/wide-text.hpp"

namespace Kest::Options {

Options_Array Command_Line_Options{};
Options_Array File_Options{};
Option_Access No_Option;

namespace {
// The letter of each option, '\0' for NULL_OPTION.
constexpr std::array<char, Zem::Count<Option_Enum>> Letters{
    '\0', 'F', 'h', 'v', 'n', 'u', 'c', 'V', 'o', 'p', 'e', 'w', 'W', 'l', 'g', 'a', 's'};

std::optional<Option_Enum> Option_Of(char letter) {
   for (std::size_t i = 1; i < Letters.size(); ++i) {
      if (Letters[i] == letter) return Zem::Val<Option_Enum>(i);
   }
   return std::nullopt;
}

bool Takes_Value(Option_Enum option) {
   return option != Option_Enum::NULL_OPTION && option != Option_Enum::HELP &&
          option != Option_Enum::VERSION_EDITION;
}

Options_Array Build_Kit() {
   Options_Array kit{};
   for (std::size_t i = 0; i < kit.size(); ++i) {
      kit[i] = std::make_shared<Option_Tagged_Type>(Takes_Value(Zem::Val<Option_Enum>(i)));
   }
   return kit;
}

// Marks the option given; a value in 8-bit UTF-8 bytes replaces the one it had.
void Set(Option_Tagged_Type& record, std::string_view utf8_value) {
   record.Is_Set = true;
   if (record.With_Value()) {
      record.Value() = std::make_shared<std::u16string>(
          Runtime::Widen(Runtime::Decode_UTF8_To_Latin1(utf8_value)));
   }
}

// The same for a value from the command line. A file's name is bytes, not
// text: -F keeps them, so any existing file can be named.
void Set_Given(Option_Tagged_Type& record, Option_Enum option, std::string_view value) {
   if (option != Option_Enum::CONFIG_FILENAME) {
      Set(record, value);
      return;
   }
   record.Is_Set = true;
   record.Given = std::string(value);
   record.Value() = std::make_shared<std::u16string>(
       Runtime::Widen(Runtime::Narrow(Runtime::Decode_UTF8(value))));
}
}  // namespace

void Initialize() {
   Command_Line_Options = Build_Kit();
   File_Options = Build_Kit();
   No_Option = std::make_shared<Option_Tagged_Type>(false);
}

Options_Array Read_Command_Line() {
   Options_Array result = Command_Line_Options;
   // A copy of its own: this reader shares no parsing state with the
   // workbench's switch reader.
   const Runtime::Argument_List arguments = Runtime::Command_Line::Arguments();
   for (std::size_t next = 0; next < arguments.size();) {
      const std::string& argument = arguments[next++];
      if (argument == "--") break;
      if (argument.size() < 2 || argument[0] != '-') continue;
      for (std::size_t i = 1; i < argument.size(); ++i) {
         char letter = argument[i];
         auto option = Option_Of(letter);
         if (!option) {
            Runtime::Put_Line(
                "Invalid Switch " +
                Runtime::Shown_Outside(Runtime::Shown_On_Enum::OUTPUT, std::string(1, letter)));
            throw Zem::Options::Invalid_Switch();
         }
         auto& record = *result[Zem::Pos(*option)];
         if (!record.With_Value()) {
            Set(record, {});
            continue;
         }
         if (i + 1 < argument.size()) {
            Set_Given(record, *option, std::string_view(argument).substr(i + 1));
         } else if (next < arguments.size()) {
            Set_Given(record, *option, arguments[next++]);
         } else {
            Runtime::Put_Line("No parameter for " + std::string(1, letter));
            throw Zem::Spec_Error();
         }
         break;
      }
   }
   return result;
}

Options_Array Read_Options_File(const std::u16string& name) {
   // The name's characters as 8-bit codes, reaching the system as the UTF-8
   // bytes of those characters.
   return Read_Options_File_Named(Runtime::Latin1_To_UTF8(Runtime::Narrow(name)));
}

Options_Array Read_Options_File_Named(const std::string& name) {
   Options_Array result = File_Options;
   auto file = Runtime::Open_Byte_Lines(name);
   while (!file.End_Of_File()) {
      std::string line = file.Get_Line();
      if (line.empty()) throw Runtime::Constraint_Error();
      // A character beyond 7 bits starts a multi-byte sequence: no letter.
      auto option = static_cast<unsigned char>(line[0]) < 0x80 ? Option_Of(line[0]) : std::nullopt;
      if (!option) continue;
      auto& record = *result[Zem::Pos(*option)];
      if (record.With_Value() && line.size() == 1) {
         record.Is_Set = true;
         throw Runtime::Constraint_Error();
      }
      Set(record, std::string_view(line).substr(1));
   }
   return result;
}

}  // namespace Kest::Options
