// The text images of items: the one-line image, the indented tree listing
// and the count of an item's children by class.

#include <array>
#include <vector>

#include "organizer/zem-rovane.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"

namespace Zem::Rovane {

using Classes::Abstract_Class;

namespace {
std::u16string Integer_Image(std::int64_t value) {
   return Runtime::Widen(Runtime::Integer_Image(value));
}
}  // namespace

std::u16string Item_Line(const Abstract_Class& Item) {
   std::u16string line = Integer_Image(Item.Header.Index);
   line += u' ';
   line += Runtime::Widen(Image(Item.Header.Class));
   line += u' ';
   // An item without a name shows as the prompt shows it. A name that
   // switches a colour on is ended before the date.
   ANSI::Windows::Append_Data_Text(
       line, Item.Header.Name ? std::u16string_view(*Item.Header.Name) : u"null");
   line += u' ';
   line += Runtime::Widen(Runtime::Calendar::Image(Item.Header.Created));
   return line;
}

std::u16string Tree_Line(const Abstract_Class& Item, int Indent) {
   return std::u16string(static_cast<std::size_t>(Indent), u' ') + u"+ " + Item_Line(Item);
}

int Print_Tree(const Abstract_Class* Item, int Indent, Strings::Wide_String_Set& Lines, int Count) {
   if (Item == nullptr) return Count;
   if (Indent == 0) Count = Strings::Add(Lines, Count, Tree_Line(*Item, 1));
   // The items whose children are being listed, with their indent and the
   // position of the next child.
   struct Step {
      const Abstract_Class* Node;
      int Indent;
      std::size_t Next;
   };
   std::vector<Step> steps;
   auto open = [&](const Abstract_Class* node, int indent) {
      if (node->Children.empty()) return;
      Count = Strings::Add(Lines, Count, std::u16string(indent + 1, u' ') + u"| ");
      steps.push_back({node, indent, 0});
   };
   open(Item, Indent);
   while (!steps.empty()) {
      Step& step = steps.back();
      if (step.Next == step.Node->Children.size()) {
         steps.pop_back();
         continue;
      }
      const Abstract_Class* child = step.Node->Children[step.Next++];
      if (child == nullptr) throw Runtime::Constraint_Error();
      int indent = step.Indent;
      Count = Strings::Add(Lines, Count, Tree_Line(*child, indent + 2));
      open(child, indent + 3);
   }
   return Count;
}

void Describe_Item(const Abstract_Class* Item, const ANSI::Windows::Instance& Windows,
                   const ANSI::Windows::Metrics_Record& Window) {
   using ANSI::Console::Color_Enum;
   if (Item == nullptr) {
      Windows.Put_Text_At(Window, 1, 3, Color_Enum::WHITE, u"Obj = null");
      return;
   }
   std::array<std::int64_t, Count<Class_Enum>> counts{};
   for (const Abstract_Class* child : Item->Children) {
      if (child != nullptr) ++counts[Pos(child->Class)];
   }
   for (std::size_t c = Pos(Class_Enum::UNIVERSE); c <= Pos(Class_Enum::HOUSE); ++c) {
      std::u16string name = Runtime::Widen(Image(Val<Class_Enum>(c)));
      std::u16string line = name;
      line.resize(16, u' ');
      line += u" : Total  = " + Integer_Image(counts[c]) + u" " + name;
      Windows.Put_Text_At(Window, static_cast<int>(c), 3, Color_Enum::WHITE, line);
   }
}

}  // namespace Zem::Rovane
