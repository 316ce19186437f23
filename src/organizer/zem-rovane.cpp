#include "organizer/zem-rovane.hpp"

#include <utility>
#include <vector>

namespace Zem::Rovane {

using Classes::Abstract_Class;

bool Switch_To_Child(Organizer_Tree& Tree, int N) {
   Abstract_Class* current = Tree.Current;
   if (current == nullptr || N < 1 || static_cast<std::size_t>(N) > current->Children.size()) {
      return false;
   }
   Tree.Path.push_back(current);
   Tree.Current = current->Children[static_cast<std::size_t>(N) - 1];
   if (Tree.Current == nullptr) throw Runtime::Program_Error();
   return true;
}

void Back_To_Parent(Organizer_Tree& Tree) {
   if (Tree.Path.empty()) return;
   Tree.Current = Tree.Path.back();
   if (Tree.Path.size() > 1) Tree.Path.pop_back();
}

void Go_To_Root(Organizer_Tree& Tree) {
   Tree.Current = Tree.Root;
   Tree.Path.clear();
   if (Tree.Root != nullptr) Tree.Path.push_back(Tree.Root);
}

int Current_Level(const Organizer_Tree& Tree) {
   if (Tree.Current == nullptr) return 0;
   if (Tree.Current == Tree.Root) return 1;
   // Every element of Path is one level above the next, but for the root
   // standing twice at the bottom.
   bool root_twice = Tree.Path.size() >= 2 && Tree.Path[0] == Tree.Path[1];
   return static_cast<int>(Tree.Path.size()) + 1 - (root_twice ? 1 : 0);
}

bool Search_Tree(Organizer_Tree& Tree, std::u16string_view Name) {
   if (Tree.Current == nullptr) throw Runtime::Constraint_Error();
   // The way from Current down to the node whose children are being
   // searched, with the position of the next child to look at in each.
   struct Step {
      Abstract_Class* Node;
      std::size_t Next;
   };
   std::vector<Step> way{{Tree.Current, 0}};
   while (!way.empty()) {
      Step& step = way.back();
      if (step.Next == step.Node->Children.size()) {
         way.pop_back();
         continue;
      }
      Abstract_Class* child = step.Node->Children[step.Next++];
      if (child == nullptr) throw Runtime::Program_Error();
      if (!child->Header.Name) throw Runtime::Constraint_Error();
      if (*child->Header.Name == Name) {
         for (const Step& above : way) Tree.Path.push_back(above.Node);
         Tree.Current = child;
         return true;
      }
      way.push_back({child, 0});
   }
   return false;
}

void Finalize_Organizer_Tree(Organizer_Tree& Tree) {
   Classes::Abstract_Vectors().swap(Tree.Path);
}

}  // namespace Zem::Rovane
