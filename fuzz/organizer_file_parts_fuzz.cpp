// Reads arbitrary bytes as "zem-organizer.txt" through the file reader, a
// few bytes at a time, so that its refills fall anywhere in the lines: at
// a line feed, just before one, inside a character, in an empty line. The
// first byte of the input gives the part size (1 to 32), the rest is the
// file. Read so, the file must give the very lines, ends and line numbers
// that its bytes give from memory, in both the wide and the 8-bit reader,
// and load to the same organizer tree, or fail with the same error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz-files.hpp"
#include "organizer/zem-rovane.hpp"
#include "runtime/errors.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/output.hpp"

namespace {

constexpr const char* File_Name = "zem-organizer.txt";

// Planning items announce themselves while they are read; not here.
class Quiet final : public Runtime::Sink {
 public:
   void Write(std::string_view) override {}
};

// Both readers in step, asked the same in the order a loader asks.
template <typename Reader>
void Same_Lines(Reader from_file, Reader from_memory) {
   for (;;) {
      if (from_file.End_Of_File() != from_memory.End_Of_File()) __builtin_trap();
      const bool none_left = from_file.No_Line_Left();
      if (none_left != from_memory.No_Line_Left()) __builtin_trap();
      if (none_left) break;
      if (from_file.Get_Line() != from_memory.Get_Line()) __builtin_trap();
      if (from_file.Line_Number() != from_memory.Line_Number()) __builtin_trap();
   }
   // Once at the end, both stay there.
   if (!from_file.End_Of_File() || !from_file.No_Line_Left()) __builtin_trap();
}

// What loading gives, as the start-up loads the file: the tree's text, or
// the error's name and message (the file's name and line included).
struct Outcome {
   std::optional<std::string> Text;
   std::string Error;
   bool operator==(const Outcome&) const = default;
};

Outcome Load(Runtime::Wide_Line_Reader file) {
   Zem::Classes::Heap_Area heap;
   Zem::Rovane::Organizer_Tree tree;
   try {
      Runtime::In_Data_File(File_Name, [&] {
         if (!file.End_Of_File()) Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
      });
   } catch (const Runtime::Error& error) {
      return {std::nullopt, error.Full_Name() + " : " + error.Message()};
   }
   return {tree.Root ? Zem::Rovane::Organizer_Text(tree.Root) : std::string(), ""};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   if (size == 0) return 0;
   static Quiet quiet;
   Runtime::Set_Standard_Output(&quiet);
   const std::size_t part_size = 1 + data[0] % 32;
   const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
   Fuzz::In_Private_Directory here;
   Fuzz::Put_File(File_Name, data + 1, size - 1);

   Same_Lines(Runtime::Open_Wide_Lines(File_Name, part_size), Runtime::Wide_Lines_Of(bytes));
   Same_Lines(Runtime::Open_Byte_Lines(File_Name, part_size), Runtime::Byte_Line_Reader(bytes));
   if (Load(Runtime::Open_Wide_Lines(File_Name, part_size)) !=
       Load(Runtime::Wide_Lines_Of(bytes))) {
      __builtin_trap();
   }
   return 0;
}
