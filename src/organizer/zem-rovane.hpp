#pragma once
// The organizer's item tree: its root, the node where the user stands and
// the way down to it; the moves over it, the search, the text images of
// items and subtrees, and the organizer file "zem-organizer.txt" that keeps
// it. Every walk over the tree keeps its own stack, so a tree as deep as
// Max_Level never exhausts the program's stack.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/zem-strings.hpp"
#include "organizer/zem-classes.hpp"
#include "runtime/line-reader.hpp"
#include "terminal/ansi_windows.hpp"

namespace Zem::Rovane {

// The deepest level an item may stand on, the root being level 1. A file
// nested deeper is refused as malformed.
inline constexpr int Max_Level = 1000;

struct Organizer_Tree {
   Classes::Abstract_Class* Root = nullptr;  // null while the organizer holds nothing
   // The nodes above Current, bottom first: pushed on the way down, popped
   // on the way up. Its bottom element is Root, never popped; after going
   // to the root and down again Root stands there twice.
   Classes::Abstract_Vectors Path;
   Classes::Abstract_Class* Current = nullptr;  // where the user stands
};

// Makes child N (from 1) of Current the current node, Current pushed on
// Path; False, and nothing changed, when there is no such child. A null
// entry in the list is Program_Error (Current already moved onto it).
bool Switch_To_Child(Organizer_Tree& Tree, int N);

// Current := the last element of Path, which is popped unless it is the
// only one. Nothing happens with an empty Path.
void Back_To_Parent(Organizer_Tree& Tree);

// Current := Root, Path := [Root]. With no root yet, Path stays empty, so
// that an item appended later is never stacked above an empty entry.
void Go_To_Root(Organizer_Tree& Tree);

// The level of Current (Root is 1), 0 while the tree is empty.
int Current_Level(const Organizer_Tree& Tree);

// Looks for an item named Name (same characters, case counts) among the
// descendants of Current, in pre-order: a child's whole subtree before its
// next sibling. On a hit Current becomes that item and Path grows by the
// former Current and every node down to the item's parent, so going up
// retraces the way; True. Otherwise False, the tree unchanged.
// Constraint_Error, the tree unchanged, when Current is null or a visited
// item has no name; Program_Error for a null entry in a child list.
bool Search_Tree(Organizer_Tree& Tree, std::u16string_view Name);

// Index image, class, name and creation time (UTC), each after one blank:
// " 1 UNIVERSE Home 2024-05-01 08:30:00". An item without a name shows
// "null" in its place. A name that holds a colour sequence is followed by
// the reset (ANSI::Windows::Append_Data_Text).
std::u16string Item_Line(const Classes::Abstract_Class& Item);

// Indent blanks, "+ ", then Item_Line.
std::u16string Tree_Line(const Classes::Abstract_Class& Item, int Indent);

// Adds the listing of Item's subtree to Lines: at Indent 0 the item's own
// line first; above each non-empty child list a bar line (Indent + 1
// blanks, "| "); each child's Tree_Line at Indent + 2, followed by its own
// subtree at Indent + 3. Returns the number of lines held after the last
// addition, Count when nothing was added (a null Item adds nothing). A null
// entry in a child list is Constraint_Error.
int Print_Tree(const Classes::Abstract_Class* Item, int Indent, Strings::Wide_String_Set& Lines,
               int Count);

// Writes into the window, at column 3 in white, one line per class
// UNIVERSE .. HOUSE (window lines 1 .. 13): the class name padded to 16
// characters, " : Total  = ", the number of Item's children of that class
// and the class name again. A null Item writes "Obj = null" on line 1 only.
void Describe_Item(const Classes::Abstract_Class* Item, const ANSI::Windows::Instance& Windows,
                   const ANSI::Windows::Metrics_Record& Window);

// The organizer file's bytes for the tree below Root, in pre-order. Only
// the classes that write a block are written; an item of another class is
// left out with its whole subtree, and is not counted among its parent's
// children. Each item's index line is its position among the children
// written. Empty when Root is null or writes no block. Constraint_Error
// when an item lacks a text it writes.
std::string Organizer_Text(const Classes::Abstract_Class* Root);

// Rewrites the file whole with Organizer_Text (Root), through a temporary
// file renamed over it: on any failure the old file stays as it was.
void Save_Organizer(const Classes::Abstract_Class* Root, const std::string& File_Name);

struct Read_Result {
   bool At_End = false;  // the file ended right after the class line
   Classes::Abstract_Class* Item = nullptr;
};

// One item: its class line and the rest of its block; no children. No item
// when the file is at its end, or ends with a NONE line. End_Error when the
// file ends right after the class line of a class that writes a block.
// Constraint_Error for a class line that is blank, ends in a control
// character, names no class, or is NONE before the end.
Read_Result Read_Item(Runtime::Wide_Line_Reader& File, Classes::Heap_Area& Heap);

// Reads the item tree from File's current line into Tree, which must be
// empty (Program_Error otherwise). The first item is the root; after an
// item's block come its children's blocks, each followed by the blocks of
// its own descendants; lines after the root's subtree are further rounds of
// the root's children, as many rounds as the root announces children.
// Children announced but missing at the end of the file are not there.
// Once read, each item's Child_Count is the number of its children. Items
// go into Heap. Tree is set only when the whole reading succeeded: Root and
// Current the root, Path empty.
// Errors: End_Error when the file ends inside a block or right after the
// class line of a class that writes one; Constraint_Error for a line that
// does not fit its place, for no item at all, or for an item deeper than
// Max_Level. Each error carries the number of the line last read.
void Load_Organizer_Tree(Organizer_Tree& Tree, Runtime::Wide_Line_Reader& File,
                         Classes::Heap_Area& Heap);

// Gives back the storage of Path and leaves it empty; the items stay where
// they are (the heap area frees them).
void Finalize_Organizer_Tree(Organizer_Tree& Tree);

}  // namespace Zem::Rovane
