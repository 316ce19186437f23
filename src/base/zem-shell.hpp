#pragma once
// The shell's alias and variable tables and the built-in commands that work
// on them (alias and set define or list, unalias and unset remove, put and
// put_line print), with the two word functions by which the shell tells its
// built-in commands and the program to run. The tables belong to the shell
// task; nothing here keeps state.

#include <string>
#include <string_view>
#include <vector>

#include "base/zem-attributes.hpp"
#include "base/zem.hpp"

namespace Zem::Shell {

// A table of attributes of fixed capacity, entries 1 .. Last in the order
// they were added. Names need not be unique: every lookup sees all entries of
// a name in table order.
class Attribut_Set {
 public:
   explicit Attribut_Set(int max);

   int Max() const { return max_; }
   int Last() const { return static_cast<int>(items_.size()); }
   // Entry 1 .. Last; Constraint_Error outside.
   const Attributes::Attribut_Record& Item(int position) const;
   const std::vector<Attributes::Attribut_Record>& Items() const { return items_; }

   // Adds an entry after Last; Constraint_Error when the table is full.
   void Append(const Attributes::Attribut_Record& item);
   // Takes entry 1 .. Last out, the later ones moving down; Constraint_Error
   // outside.
   void Remove(int position);

 private:
   int max_;
   std::vector<Attributes::Attribut_Record> items_;
};

// The whole command line, command word included. Two words: the second,
// name=value, is added as a new entry. The command word alone: lists every
// entry as "name=image" lines. Anything else, a full table or a word without
// "=" does nothing; these commands never fail and never write an error.
void Alias(std::string_view line, Attribut_Set& set);
void Set(std::string_view line, Attribut_Set& set);

// Two words: removes the first entry whose name is the second word exactly.
// Anything else does nothing, silently.
void Unalias(std::string_view line, Attribut_Set& set);
void Unset(std::string_view line, Attribut_Set& set);

// Writes the images of every entry of that name, in table order, with nothing
// between them; Put_Line then ends the line, also when nothing matched.
void Put(std::string_view name, const Attribut_Set& set);
void Put_Line(std::string_view name, const Attribut_Set& set);

// The built-in command named by the line's first word, any letter case;
// NONE for anything else.
Shell_Command_Enum Get_Command(std::string_view line);

// The text before the first blank when the line has one after a non-blank;
// otherwise the whole line, leading blanks included (the shell then looks
// such a line up whole as a program and does not find it); empty for an
// empty or all-blank line.
std::string Get_First_Word(std::string_view line);

}  // namespace Zem::Shell
