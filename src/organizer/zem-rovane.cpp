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
   return Value<Class_Enum>(Runtime::Narrow(line));
}

// One item: its class line and, for the classes that have one, the rest of
// its block; its children are not read here. No item when the file is at
// its end, or ends with a NONE line. An item whose class line is the last
// line of the file keeps its defaults.
Abstract_Class* Read_Item(Runtime::Wide_Line_Reader& file, Classes::Heap_Area& heap) {
   if (file.End_Of_File()) return nullptr;
   Class_Enum kind = Class_Line(file.Get_Line());
   if (kind == Class_Enum::NONE) {
      if (file.End_Of_File()) return nullptr;
      throw Runtime::Constraint_Error();
   }
   Abstract_Class* item = heap.New_Item(kind);
   if (!Classes::Has_Block(item->Class) || file.End_Of_File()) return item;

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

// Reads the children of Top and, depth first, theirs: as many as each item
// announces. Items whose children the file does not hold keep none. Returns
// false once the file has ended where an item was due: every later read
// would find the end too.
bool Read_Children(Abstract_Class* top, Runtime::Wide_Line_Reader& file, Classes::Heap_Area& heap) {
   // The items still waiting for children, innermost last: a stack of our
   // own rather than recursion, so that a deep file cannot exhaust the
   // program's stack.
   std::vector<Pending> pending{{top, top->Child_Count}};
   while (!pending.empty()) {
      if (pending.back().Children_Left == 0) {
         pending.pop_back();
         continue;
      }
      --pending.back().Children_Left;
      Abstract_Class* child = Read_Item(file, heap);
      // The writer counts children whose classes write nothing: the file
      // may end before all the announced children came. Nothing is added
      // for them.
      if (child == nullptr) return false;
      pending.back().Parent->Children.push_back(child);
      if (!file.End_Of_File() && child->Child_Count > 0) {
         pending.push_back({child, child->Child_Count});
      }
   }
   return true;
}

}  // namespace

void Load_Organizer_Tree(Organizer_Tree& Tree, Runtime::Wide_Line_Reader& File,
                         Classes::Heap_Area& Heap) {
   if (Tree.Root != nullptr) throw Runtime::Program_Error();
   Abstract_Class* root = Read_Item(File, Heap);
   if (root == nullptr) throw Runtime::Constraint_Error();
   // The root's children are read once per child it announces, as long as
   // the file goes on: the first round reads a whole file the organizer
   // wrote, and further rounds take what follows as more of its children.
   for (std::int32_t round = 0; round < root->Child_Count && !File.End_Of_File(); ++round) {
      if (!Read_Children(root, File, Heap)) break;
   }
   Tree.Root = root;
   Tree.Path.clear();
}

void Finalize_Organizer_Tree(Organizer_Tree& Tree) {
   Classes::Abstract_Vectors().swap(Tree.Path);
}

}  // namespace Zem::Rovane
