#include "organizer/zem-rovane.hpp"

#include <cstdint>
#include <limits>

#include "runtime/errors.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Rovane {

namespace {
using Classes::Abstract_Class;

constexpr std::int64_t Integer_Last = std::numeric_limits<std::int32_t>::max();

bool Is_Control(char16_t c) {
   return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::int32_t Integer_Line(Runtime::Wide_Line_Reader& file, std::int64_t first, std::int64_t last) {
   std::int64_t value = Runtime::Integer_Value(Runtime::Narrow(file.Get_Line()));
   if (value < first || value > last) throw Runtime::Constraint_Error();
   return static_cast<std::int32_t>(value);
}

Class_Enum Class_Line(const std::u16string& line) {
   auto last = line.find_last_not_of(u' ');
   if (last == std::u16string::npos || Is_Control(line[last])) throw Runtime::Constraint_Error();
   Class_Enum c = Value<Class_Enum>(Runtime::Narrow(line));
   if (c == Class_Enum::NONE) throw Runtime::Constraint_Error();
   return c;
}

// One item: its class line and, for the classes that have one, the rest of
// its block. Its children are not read here.
Abstract_Class* Read_Item(Runtime::Wide_Line_Reader& file, Classes::Heap_Area& heap) {
   Abstract_Class* item = heap.New_Item(Class_Line(file.Get_Line()));
   if (!Classes::Has_Block(item->Class)) return item;

   item->Index = Integer_Line(file, 1, Integer_Last);
   item->Created_Line = file.Get_Line();
   item->Name = file.Get_Line();
   if (item->Class == Class_Enum::PLANNING) Runtime::Put_Line(u"Name :" + item->Name);
   item->Child_Count = Integer_Line(file, 0, Integer_Last);
   for (int i = 0; i < Classes::Class_Line_Count(item->Class); ++i) {
      item->Class_Lines.push_back(file.Get_Line());
   }
   int attributes = Integer_Line(file, 0, Integer_Last);
   for (int i = 0; i < attributes; ++i) {
      std::u16string line = file.Get_Line();
      if (i == Classes::Attributes_Max) throw Runtime::Constraint_Error();  // an eleventh
      if (line.find(u'=') == std::u16string::npos) throw Runtime::Constraint_Error();
      item->Attribute_Lines.push_back(std::move(line));
   }
   return item;
}

struct Pending {
   Abstract_Class* Parent;
   std::int32_t Children_Left;
};
}  // namespace

void Load_Organizer_Tree(Organizer_Tree& Tree, Runtime::Wide_Line_Reader& File,
                         Classes::Heap_Area& Heap) {
   if (Tree.Root != nullptr) throw Runtime::Program_Error();
   if (File.End_Of_File()) throw Runtime::Constraint_Error();

   Abstract_Class* root = Read_Item(File, Heap);
   // The items still waiting for children, innermost last: a stack of our
   // own rather than recursion, so that a deep file cannot exhaust the
   // program's stack.
   std::vector<Pending> pending{{root, root->Child_Count}};
   while (!pending.empty()) {
      if (pending.back().Children_Left == 0) {
         pending.pop_back();
         continue;
      }
      if (File.End_Of_File()) throw Runtime::End_Error();
      Abstract_Class* child = Read_Item(File, Heap);
      pending.back().Parent->Children.push_back(child);
      --pending.back().Children_Left;
      if (child->Child_Count > 0) pending.push_back({child, child->Child_Count});
   }
   if (!File.End_Of_File()) throw Runtime::Constraint_Error();
   Tree.Root = root;
   Tree.Path.clear();
}

void Finalize_Organizer_Tree(Organizer_Tree& Tree) {
   Classes::Abstract_Vectors().swap(Tree.Path);
}

}  // namespace Zem::Rovane
