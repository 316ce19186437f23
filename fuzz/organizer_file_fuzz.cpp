// Feeds arbitrary bytes to the organizer file's reader: it must either
// build a tree or raise one of the program's own errors. A tree it builds
// is written out again, and that text must read back to the very same
// bytes: what the reader accepts, the writer writes in a form it keeps.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "organizer/zem-rovane.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/output.hpp"

namespace {

// Planning items announce themselves while they are read; not here.
class Quiet final : public Runtime::Sink {
 public:
   void Write(std::string_view) override {}
};

void Check_Tree(const Zem::Rovane::Organizer_Tree& tree) {
   if (tree.Root == nullptr || tree.Current != tree.Root || !tree.Path.empty()) __builtin_trap();
   int items = 0;
   Zem::Classes::For_Each_Post_Order(tree.Root, [&items](Zem::Classes::Abstract_Class* item) {
      ++items;
      if (item->Child_Count != static_cast<std::int32_t>(item->Children.size())) __builtin_trap();
      for (auto* child : item->Children) {
         if (child == nullptr) __builtin_trap();
      }
   });
   if (items == 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   static Quiet quiet;
   Runtime::Set_Standard_Output(&quiet);
   std::string_view bytes(reinterpret_cast<const char*>(data), size);
   Zem::Classes::Heap_Area heap;
   Zem::Rovane::Organizer_Tree tree;
   try {
      auto file = Runtime::Wide_Lines_Of(bytes);
      if (file.End_Of_File()) return 0;  // the start-up reads no such file
      Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
   } catch (const Runtime::Error&) {
      if (tree.Root != nullptr) __builtin_trap();  // set only by a whole reading
      return 0;
   }
   Check_Tree(tree);
   std::string written = Zem::Rovane::Organizer_Text(tree.Root);
   if (written.empty()) return 0;  // a root that writes no block
   Zem::Classes::Heap_Area again_heap;
   Zem::Rovane::Organizer_Tree again;
   auto file = Runtime::Wide_Lines_Of(written);
   Zem::Rovane::Load_Organizer_Tree(again, file, again_heap);  // raises only on a fault
   if (Zem::Rovane::Organizer_Text(again.Root) != written) __builtin_trap();
   return 0;
}
