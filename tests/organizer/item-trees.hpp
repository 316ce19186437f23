#pragma once
// Small trees of organizer items built in place, for the organizer's tests.

#include <string>
#include <vector>

#include "organizer/zem-classes.hpp"
#include "runtime/calendar.hpp"
#include "runtime/wide-text.hpp"

namespace Organizer_Test {

inline const Zem::Classes::Time May_First = Runtime::Calendar::Value("2024-05-01 08:30:00");

// Items named and dated as given, appended below a parent as the organizer
// appends them: the next index, one more child counted.
struct Item_Trees {
   Zem::Classes::Heap_Area Heap;

   Zem::Classes::Abstract_Class* Item(const std::u16string& name,
                                      Zem::Classes::Abstract_Class* parent = nullptr,
                                      Zem::Class_Enum kind = Zem::Class_Enum::UNIVERSE) {
      auto* item = Heap.New_Item(kind);
      item->Header.Name = name;
      item->Header.Created = May_First;
      if (parent != nullptr) Append(parent, item);
      return item;
   }

   static void Append(Zem::Classes::Abstract_Class* parent, Zem::Classes::Abstract_Class* item) {
      parent->Children.push_back(item);
      parent->Child_Count = static_cast<std::int32_t>(parent->Children.size());
      item->Header.Index = parent->Child_Count;
   }

   // A chain of Levels items, each the only child of the one above; the
   // root first.
   std::vector<Zem::Classes::Abstract_Class*> Chain(int levels) {
      std::vector<Zem::Classes::Abstract_Class*> chain;
      for (int i = 0; i < levels; ++i) {
         chain.push_back(Item(u"L" + Runtime::Widen(std::to_string(i + 1)),
                              chain.empty() ? nullptr : chain.back()));
      }
      return chain;
   }
};

}  // namespace Organizer_Test
