#pragma once
// Organizer items. Until the item classes read and show their own fields,
// an item keeps what structures the tree (class, index, children) and holds
// the other lines of its block in "zem-organizer.txt" as they were read, so
// that nothing of the file is lost.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/zem.hpp"

namespace Zem::Classes {

struct Abstract_Class;

// References to items, in order; the vector does not own them.
using Abstract_Vectors = std::vector<Abstract_Class*>;

inline constexpr int Attributes_Max = 10;

struct Abstract_Class {
   explicit Abstract_Class(Class_Enum c) : Class(c) {}

   const Class_Enum Class;
   std::int32_t Index = 1;       // position among the parent's children, from 1
   std::u16string Created_Line;  // the creation date line, unchecked
   std::u16string Name;
   std::int32_t Child_Count = 0;  // children announced by the file
   Abstract_Vectors Children;
   std::vector<std::u16string> Class_Lines;      // the lines of the class's own fields
   std::vector<std::u16string> Attribute_Lines;  // name "=" value, at most Attributes_Max
};

// The number of lines of a class's own fields in the file; 0 for the classes
// that write no block at all.
int Class_Line_Count(Class_Enum Class);

// Whether items of the class have a block of lines in the file.
bool Has_Block(Class_Enum Class);

// Owns every organizer item; Finalize (or destruction) frees them all.
class Heap_Area {
 public:
   Abstract_Class* New_Item(Class_Enum Class);
   void Finalize();
   std::size_t Size() const { return items_.size(); }

 private:
   std::vector<std::unique_ptr<Abstract_Class>> items_;
};

}  // namespace Zem::Classes
