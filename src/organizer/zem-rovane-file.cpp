// The organizer file "zem-organizer.txt": the tree written in pre-order,
// one block of lines per item, and read back.

#include <cstdint>
#include <string>
#include <vector>

#include "organizer/zem-rovane.hpp"
#include "runtime/files.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Rovane {

using Classes::Abstract_Class;

namespace {
constexpr std::size_t Typical_Block_Size = 160;  // bytes
// A save hands the text to the file a piece of about this size at a time
// and uses the piece's room again: the text is never whole in memory, so
// the save leaves nothing behind and touches no fresh memory each time.
constexpr std::size_t Piece_Size = 1 << 20;

// The items of the tree. Waiting for each item's memory in turn would take
// most of the time of counting a large tree: every child is asked for as
// soon as its parent is seen, so that many arrive at once.
std::size_t Item_Count(const Abstract_Class* root) {
   std::size_t items = 0;
   std::vector<const Abstract_Class*> waiting{root};
   while (!waiting.empty()) {
      const Abstract_Class* item = waiting.back();
      waiting.pop_back();
      ++items;
      for (const Abstract_Class* child : item->Children) {
         if (child == nullptr) continue;
         __builtin_prefetch(&child->Children);
         waiting.push_back(child);
      }
   }
   return items;
}

// The blocks of Root and everything below it into Text; each time Text has
// grown to Piece bytes, Full is called to empty it.
template <typename Full>
void Write_Tree(const Abstract_Class* Root, std::string& Text, std::size_t Piece, Full full) {
   if (Root == nullptr || !Classes::Writes_Block(Root->Class)) return;
   Classes::Save(*Root, Root->Header.Index, Text);
   // The items whose children are being written, with the position of the
   // next child to look at and the number of children written so far.
   struct Step {
      const Abstract_Class* Node;
      std::size_t Next;
      std::int32_t Written;
   };
   std::vector<Step> steps{{Root, 0, 0}};
   while (!steps.empty()) {
      Step& step = steps.back();
      if (step.Next == step.Node->Children.size()) {
         steps.pop_back();
         continue;
      }
      const Abstract_Class* child = step.Node->Children[step.Next++];
      // A class without a block is left out with everything below it: its
      // children's lines would otherwise be read as its parent's.
      if (child == nullptr || !Classes::Writes_Block(child->Class)) continue;
      Classes::Save(*child, ++step.Written, Text);
      if (Text.size() >= Piece) full();
      steps.push_back({child, 0, 0});
   }
}
}  // namespace

std::string Organizer_Text(const Abstract_Class* Root) {
   std::string text;
   if (Root == nullptr || !Classes::Writes_Block(Root->Class)) return text;
   // Room for a typical block per item at once, rather than copying the
   // text over and over as it grows.
   text.reserve(Item_Count(Root) * Typical_Block_Size);
   Write_Tree(Root, text, std::string::npos, [] {});
   return text;
}

void Save_Organizer(const Abstract_Class* Root, const std::string& File_Name) {
   Runtime::Files::Write_Whole_In_Pieces(
       File_Name, [Root](const Runtime::Files::Piece_Writer& write) {
          std::string text;
          text.reserve(Piece_Size + Piece_Size / 8);  // a block seldom goes past it
          Write_Tree(Root, text, Piece_Size, [&] {
             write(text);
             text.clear();
          });
          write(text);
       });
}

namespace {

Class_Enum Class_Line(const std::u16string& line) {
   auto last = line.find_last_not_of(u' ');
   if (last == std::u16string::npos || Runtime::Is_Control(line[last]))
      throw Runtime::Constraint_Error();
   return Value<Class_Enum>(Runtime::Narrow(line));
}

struct Pending {
   Abstract_Class* Parent;
   std::int32_t Children_Left;
};

// Reads the children of Top, on level Top_Level, and depth first theirs:
// as many as each item announces, while the file lasts. Returns false once
// the file has ended where an item was due: every later read would find
// the end too.
bool Read_Children(Abstract_Class* top, int top_level, Runtime::Wide_Line_Reader& file,
                   Classes::Heap_Area& heap) {
   // The items still waiting for children, innermost last; the child read
   // next stands one level below the last of them.
   std::vector<Pending> pending{{top, top->Child_Count}};
   while (!pending.empty()) {
      if (pending.back().Children_Left == 0) {
         pending.pop_back();
         continue;
      }
      --pending.back().Children_Left;
      Abstract_Class* child = Read_Item(file, heap).Item;
      // Children announced but not in the file: nothing is added for them.
      if (child == nullptr) return false;
      if (top_level + static_cast<int>(pending.size()) > Max_Level) {
         throw Runtime::Constraint_Error();
      }
      pending.back().Parent->Children.push_back(child);
      if (!file.End_Of_File() && child->Child_Count > 0) {
         pending.push_back({child, child->Child_Count});
      }
   }
   return true;
}

}  // namespace

Read_Result Read_Item(Runtime::Wide_Line_Reader& File, Classes::Heap_Area& Heap) {
   if (File.End_Of_File()) return {};
   Class_Enum kind = Class_Line(File.Get_Line());
   if (kind == Class_Enum::NONE) {
      if (File.End_Of_File()) return {};
      throw Runtime::Constraint_Error();
   }
   Abstract_Class* item = Heap.New_Item(kind);
   bool at_end = File.End_Of_File();
   // A block cut right after its class line: the item would lack the name
   // that every rewrite must write.
   if (at_end && Classes::Writes_Block(kind)) throw Runtime::End_Error();
   if (!at_end) Classes::Load(*item, File);
   return {at_end, item};
}

void Load_Organizer_Tree(Organizer_Tree& Tree, Runtime::Wide_Line_Reader& File,
                         Classes::Heap_Area& Heap) {
   if (Tree.Root != nullptr) throw Runtime::Program_Error();
   Abstract_Class* root = nullptr;
   try {
      root = Read_Item(File, Heap).Item;
      if (root == nullptr) throw Runtime::Constraint_Error();
      // The root's children are read once per child it announces, as long
      // as the file goes on: the first round reads a whole file the
      // organizer wrote, and further rounds take what follows as more of
      // its children.
      for (std::int32_t round = 0; round < root->Child_Count && !File.End_Of_File(); ++round) {
         if (!Read_Children(root, 1, File, Heap)) break;
      }
   } catch (Runtime::Error& error) {
      error.Set_Line(static_cast<long>(File.Line_Number()));
      throw;
   }
   // The counts so far were the file's; from here on they are the
   // children's, which the organizer's lists walk up to.
   Classes::For_Each_Post_Order(root, [](Abstract_Class* item) {
      item->Child_Count = static_cast<std::int32_t>(item->Children.size());
   });
   Tree.Root = root;
   Tree.Current = root;
   Tree.Path.clear();
}

}  // namespace Zem::Rovane
