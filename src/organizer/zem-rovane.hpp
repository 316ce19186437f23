#pragma once
// The organizer's item tree and its loading from "zem-organizer.txt". The
// moves over the tree, its drawing and the writer of the file belong to the
// organizer mode and are not here yet.

#include "organizer/zem-classes.hpp"
#include "runtime/line-reader.hpp"

namespace Zem::Rovane {

struct Organizer_Tree {
   Classes::Abstract_Class* Root = nullptr;
   // The nodes above the current one, bottom first; empty while the root is
   // current, as after loading.
   Classes::Abstract_Vectors Path;
};

// Reads the item tree of an organizer file from File's current line to its
// end into Tree, which must be empty (Program_Error otherwise). The file
// holds each item as a block of lines, the items in pre-order: an item's
// block, then the blocks of its children and their descendants. Items are
// allocated in Heap. Tree is set only when the reading succeeded. Children
// announced but missing at the end of the file are not there (the writer
// counts children whose classes write nothing); lines after the root's
// subtree are read as further children of the root, as many rounds as the
// root announces children.
// Errors:
// - End_Error: the file ends inside a block (after its class line);
// - Constraint_Error: a line that does not fit its place (a blank class
//   line, one ending in a control character, an unknown class, NONE before
//   the last line, an index below 1, a negative count, more than ten
//   attributes, an attribute line without "="), or no item at all.
// A PLANNING item writes "Name :" and its name on standard output when read.
void Load_Organizer_Tree(Organizer_Tree& Tree, Runtime::Wide_Line_Reader& File,
                         Classes::Heap_Area& Heap);

// Gives back the storage of the tree's vector and leaves it empty; the items
// stay where they are (the heap area frees them).
void Finalize_Organizer_Tree(Organizer_Tree& Tree);

}  // namespace Zem::Rovane
