// The organizer's command line: its editing keys, Ctrl-L, and on Enter the
// command word with its argument run against the item tree. Commands show
// no message: one that cannot be carried out stops where it is.

#include <exception>
#include <optional>
#include <string>

#include "organizer/organizer-process.hpp"
#include "organizer/zem-rovane.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/wide-text.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

namespace {

using Zem::Rovane::Organizer_Command_Enum;

constexpr char16_t Enter = 10;
constexpr char16_t Ctrl_L = 12;
constexpr char16_t Delete = 127;

// An integer image with blanks around it; nothing for any other text.
std::optional<std::int64_t> Integer_Argument(std::u16string_view argument) {
   return Runtime::Try_Integer_Value(Runtime::Narrow(argument));
}

}  // namespace

// Reached from On_Handle_Key only when neither the attribute form nor an entry form takes the
// keys. It edits the first Command_Last characters of Command_Line and leaves the prompt to
// Command_Tail, which runs after the caller is released. Other control characters do nothing.
void Organizer_Process::Command_Line_Key(char32_t key) {
   // Two limits apply: Line_Is_Full measures the width as drawn, prompt included, while
   // Command_Max bounds the stored text.
   if (!Runtime::Is_Control(key)) {
      // The bell comes with the key's other failures, once.
      if (Line_Is_Full(key) ||
          !Runtime::Type_Character(vars_.Command_Line, vars_.Command_Last, key,
                                   static_cast<std::size_t>(vars_.Command_Max))) {
         failed_ = true;
      }
   } else if (key == Delete) {
      if (!Runtime::Erase_Character(vars_.Command_Line, vars_.Command_Last)) failed_ = true;
   } else if (key == Enter) {
      Run_Line();
   } else if (key == Ctrl_L) {
      Redraw_Screen();
   }
}

void Organizer_Process::Run_Line() {
   if (vars_.Command_Last == 0) return;
   // Display sets this again for the commands that show an item; On_Wake_Up redraws the item only
   // while it is set.
   vars_.Item_Shown = false;
   // The word up to the first blank, and what follows that blank unchanged.
   const std::u16string line =
       vars_.Command_Line.substr(0, static_cast<std::size_t>(vars_.Command_Last));
   // Emptied before the command runs, so the prompt comes back bare whether the command works,
   // fails or is unknown. The text is already copied into line.
   vars_.Command_Last = 0;
   // For "SWITCH 2" blank is 6, the word is "SWITCH" and the argument "2". Further blanks stay in
   // the argument, which matters where it is compared with a name.
   const std::size_t blank = line.find(u' ');
   const bool has_argument = blank != std::u16string::npos;
   const std::u16string argument = has_argument ? line.substr(blank + 1) : std::u16string();
   // Set before the lookup, which throws on an unknown word: a value left at ATTRIBUTE would send
   // the next key to the attribute form.
   vars_.Last_Command = Organizer_Command_Enum::NULL_CMD;
   try {
      vars_.Last_Command =
          Zem::Value<Organizer_Command_Enum>(Runtime::Narrow(line.substr(0, blank)));
   } catch (const Runtime::Constraint_Error&) {
      return;  // an empty or unknown word
   }
   try {
      Run_Command(vars_.Last_Command, argument, has_argument);
   } catch (const std::exception&) {
      // The command stops where it failed; what it did stays done.
   }
}

void Organizer_Process::Redraw_Screen() {
   // With no page lines, the next wake-up leaves the text window empty. A null item with index 0
   // makes Draw_Shown_Item fall back on the current node.
   vars_.Page_Lines = 0;
   vars_.Shown_Item = nullptr;
   vars_.Shown_Index = 0;
   Step([&] { Zem::Rovane::Place_Organizer_Windows(Organizer, vars_.Wake_Column); });
   Step([&] { Frame_All(); });
   Redraw_Counts_And_Prompt();
}

void Organizer_Process::Run_Command(Organizer_Command_Enum command, std::u16string_view argument,
                                    bool has_argument) {
   auto& tree = State.Organizer;
   switch (command) {
      case Organizer_Command_Enum::NULL_CMD:
         break;
      case Organizer_Command_Enum::MAKE:
         // Only prepares the form and sets Form_Class; Command_Tail then draws it, and later keys
         // go to Entry_Form_Key.
         Open_Form(argument, has_argument);
         break;
      case Organizer_Command_Enum::LIST:
         List_Children();
         break;
      case Organizer_Command_Enum::SWITCH: {
         if (tree.Current == nullptr || !has_argument) break;
         const auto n = Integer_Argument(argument);
         // The range is checked in 64 bits before the cast to int, so a huge number cannot wrap
         // round to a valid child.
         if (n && *n >= 1 && *n <= static_cast<std::int64_t>(tree.Current->Children.size())) {
            Zem::Rovane::Switch_To_Child(tree, static_cast<int>(*n));
         }
         break;
      }
      case Organizer_Command_Enum::ROOT:
         Zem::Rovane::Go_To_Root(tree);
         break;
      case Organizer_Command_Enum::PARENT:
         Zem::Rovane::Back_To_Parent(tree);
         break;
      case Organizer_Command_Enum::PRINT:
         Print(argument, has_argument);
         break;
      case Organizer_Command_Enum::SEARCH:
         Search(argument, has_argument);
         break;
      case Organizer_Command_Enum::TREE:
         List_Tree();
         break;
      case Organizer_Command_Enum::ATTRIBUTE:
         // Last_Command, still ATTRIBUTE after this, is what keeps the form open: On_Handle_Key
         // routes keys by it until the form is completed.
         Zem::Rovane::Reset_Attribute_Form(vars_.Attribute_Form);
         break;
      case Organizer_Command_Enum::REMOVE:
         Remove(argument, has_argument);
         break;
   }
}

void Organizer_Process::List_Children() {
   Zem::Strings::Clear(vars_.Text_Page);
   Frame(Organizer.Text_Window);
   vars_.Page_Lines = 0;
   vars_.Page_First = 0;
   vars_.Page_Holds_Tree = false;
   // The two flags record which listing the page holds, so that Refresh_Page can build the same
   // one again after a removal.
   vars_.Page_Holds_List = true;
   if (const auto* current = State.Organizer.Current) {
      const std::size_t count = current->Children.size();
      for (std::size_t i = 0; i < count; ++i) {
         vars_.Page_Lines =
             Zem::Strings::Add(vars_.Text_Page, Zem::Rovane::Item_Line(*current->Children[i]));
      }
   }
   Draw_Page();
}

void Organizer_Process::List_Tree() {
   vars_.Page_Holds_Tree = true;
   vars_.Page_Holds_List = false;
   Frame(Organizer.Text_Window);
   vars_.Page_First = 0;
   Zem::Strings::Clear(vars_.Text_Page);
   const auto* current = State.Organizer.Current;
   if (current == nullptr) return;
   vars_.Page_Lines = Zem::Rovane::Print_Tree(current, 0, vars_.Text_Page, vars_.Page_Lines);
   Draw_Page();
}

void Organizer_Process::Refresh_Page() {
   if (vars_.Page_Holds_List) {
      List_Children();
   } else if (vars_.Page_Holds_Tree) {
      List_Tree();
   }
   Draw_Page();
}

// The item in the two item windows, its attributes below them.
void Organizer_Process::Display(const Zem::Classes::Abstract_Class* item) {
   // Set even for a null item, whose two windows are framed but left empty; the attribute window
   // is then not touched.
   vars_.Item_Shown = true;
   Frame(Organizer.Summary_Window);
   Frame(Organizer.Form_Window);
   if (item == nullptr) return;
   Zem::Classes::Draw(State.Windows.ANSI_Windows(), *item, Organizer.Summary_Window.Metrics,
                      Organizer.Form_Window.Metrics);
   Frame(Organizer.Attribute_Window);
   Draw_Attribute_List(item);
}

void Organizer_Process::Print(std::u16string_view argument, bool has_argument) {
   const auto* current = State.Organizer.Current;
   if (current == nullptr) return;
   if (!has_argument) {
      Display(current);
      // Cleared so that a later wake-up shows whichever node is current then, not the one printed
      // now.
      vars_.Shown_Index = 0;
      vars_.Shown_Item = nullptr;
      return;
   }
   const auto n = Integer_Argument(argument);
   if (n && *n >= 0) {
      // The cap keeps the value within int. With three children, PRINT 9 stores 9, and this
      // nonzero index with a null item tells Draw_Shown_Item not to show the current node instead.
      vars_.Shown_Index = static_cast<int>(std::min<std::int64_t>(*n, 1 << 30));
      if (*n <= static_cast<std::int64_t>(current->Children.size())) {
         // 0 stands for the current node and 3 for Children[2].
         const auto* item = *n == 0 ? current : current->Children[static_cast<std::size_t>(*n - 1)];
         vars_.Shown_Item = item;
         Display(item);
         return;
      }
      // A number past the last child may still be a name, so the search below runs with the same
      // text.
      vars_.Shown_Item = nullptr;
      vars_.Item_Shown = true;
      Frame(Organizer.Summary_Window);
      Frame(Organizer.Form_Window);
   }
   // A name: the current node's own, else its first child of that name.
   const Zem::Classes::Abstract_Class* found = nullptr;
   if (current->Header.Name && *current->Header.Name == argument) {
      found = current;
   } else {
      for (const auto* child : current->Children) {
         if (child != nullptr && child->Header.Name && *child->Header.Name == argument) {
            found = child;
            break;
         }
      }
   }
   vars_.Shown_Item = found;
   Display(found);
}

void Organizer_Process::Search(std::u16string_view argument, bool has_argument) {
   auto& tree = State.Organizer;
   if (tree.Current == nullptr || !has_argument) return;
   // When the search fails, the item windows keep what they show.
   if (!Zem::Rovane::Search_Tree(tree, argument)) return;
   Display(tree.Current);
}

void Organizer_Process::Remove(std::u16string_view argument, bool has_argument) {
   // Without a number REMOVE changes nothing and only draws the current listing again.
   if (!has_argument || argument.find_first_not_of(u' ') == std::u16string_view::npos) {
      Refresh_Page();
      return;
   }
   auto& tree = State.Organizer;
   const auto n = Integer_Argument(argument);
   if (!n || *n < 1 || tree.Current == nullptr || tree.Current->Children.empty()) return;
   auto* current = tree.Current;
   const auto count = static_cast<std::int64_t>(current->Children.size());
   if (*n <= count) {
      // REMOVE 2 among children indexed 1 to 4 gives position 1; after the erase, the loop turns
      // indexes 3 and 4 into 2 and 3.
      const auto position = static_cast<std::size_t>(*n - 1);
      // The subtree is released while the vector still holds its pointer; the erase then drops the
      // slot.
      Zem::Classes::Release_Subtree(current->Children[position]);
      current->Children.erase(current->Children.begin() + static_cast<std::ptrdiff_t>(position));
      --current->Child_Count;
      bool numbered = current->Child_Count >= 0;
      // The renumbering stops at a sibling that would drop below 1: that
      // one and those after it keep their index.
      for (std::size_t i = position; numbered && i < current->Children.size(); ++i) {
         auto* child = current->Children[i];
         if (child == nullptr) continue;
         if (child->Header.Index <= 1) {
            numbered = false;
         } else {
            --child->Header.Index;
         }
      }
      // A file whose numbering was not consistent: the removal stays in
      // memory only.
      if (!numbered) return;
   }
   // On a refusal the next rewrite carries the removal.
   if (Rewrite_File()) Refresh_Page();
}

// Writes the whole tree from the root and reports a failure by its result, never by a
// std::exception. The callers differ on false: Finish_Form takes its new item back and restores
// the unsaved flag, while a removal or a new attribute stays in memory.
bool Organizer_Process::Rewrite_File() {
   try {
      Zem::Rovane::Save_Organizer(State.Organizer.Root, std::string(Zem::Organizer_File_Name));
      // Reached only when the save did not throw, so it also settles changes that an earlier
      // failed rewrite left pending.
      State.Organizer_Unsaved = false;
      return true;
   } catch (const std::exception&) {
      // The change stays shown; the quit makes the rewrite again.
      State.Organizer_Unsaved = true;
      failed_ = true;
      return false;
   }
}

}  // namespace Brackmoor
