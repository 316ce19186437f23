/*
 * Keeps ordered name and value entries and carries out the commands that change or print them.
 * Alias and Set both lead to Define, Unalias and Unset to Remove, so each pair differs only in the
 * table the caller passes. Positions count from 1 while the vector counts from 0, and Attribut_Set
 * does that conversion.
 */
#include "base/zem-shell.hpp"

#include <exception>

#include "runtime/argument-list.hpp"
#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"

namespace Zem::Shell {

Attribut_Set::Attribut_Set(int max) : max_(max) {
   if (max < 0) throw Runtime::Constraint_Error();
}

const Attributes::Attribut_Record& Attribut_Set::Item(int position) const {
   if (position < 1 || position > Last()) throw Runtime::Constraint_Error();
   return items_[static_cast<std::size_t>(position - 1)];
}

void Attribut_Set::Append(const Attributes::Attribut_Record& item) {
   // The vector could grow further; only this test enforces the capacity.
   if (Last() >= max_) throw Runtime::Constraint_Error();
   items_.push_back(item);
}

void Attribut_Set::Remove(int position) {
   if (position < 1 || position > Last()) throw Runtime::Constraint_Error();
   items_.erase(items_.begin() + (position - 1));
}

namespace {
void List(const Attribut_Set& set) {
   std::string listing;
   for (const auto& item : set.Items()) {
      // A value may hold a completed file name's own characters: on a
      // terminal they are shown as text.
      listing += Runtime::Shown_Outside(Runtime::Shown_On_Enum::OUTPUT,
                                        Attributes::Name(item) + "=" + Attributes::Image(item));
      listing += '\n';
   }
   // An empty table writes nothing at all, not even a line end.
   if (!listing.empty()) Runtime::Put(listing);
}

void Define(std::string_view line, Attribut_Set& set) {
   auto words = Runtime::Split_Argument_String(line);
   if (words.size() == 1) {
      List(set);
      return;
   }
   // A full table is turned away here, before Append would throw.
   if (words.size() != 2 || words[1].empty() || set.Last() >= set.Max()) return;
   auto [name, value] = Attributes::Split_Name_Value(words[1]);
   if (!name || !value) return;
   // Always appended, never replaced: defining a name twice leaves two entries, and Put writes
   // both images in a row.
   set.Append(Attributes::Create(*name, *value));
}

void Remove(std::string_view line, Attribut_Set& set) {
   auto words = Runtime::Split_Argument_String(line);
   if (words.size() != 2 || words[1].empty()) return;
   for (int i = 1; i <= set.Last(); ++i) {
      const auto& name = set.Item(i).Name;
      if (name && *name == words[1]) {
         set.Remove(i);
         // Leaves at once because the erase shifts later entries and ends the use of the name
         // reference. A later entry of the same name stays and needs another call.
         return;
      }
   }
}

// Returns an empty text both when no entry matches and when the matching images are empty.
std::string Images(std::string_view name, const Attribut_Set& set) {
   std::string images;
   for (const auto& item : set.Items()) {
      if (item.Name && *item.Name == name) images += Attributes::Image(item);
   }
   return images;
}
}  // namespace

// Define and remove swallow every failure: the shell reports nothing for
// them, and a failure before the table changes leaves it as it was.
void Alias(std::string_view line, Attribut_Set& set) {
   try {
      Define(line, set);
   } catch (const std::exception&) {
   }
}

void Set(std::string_view line, Attribut_Set& set) {
   Alias(line, set);
}

void Unalias(std::string_view line, Attribut_Set& set) {
   try {
      Remove(line, set);
   } catch (const std::exception&) {
   }
}

void Unset(std::string_view line, Attribut_Set& set) {
   Unalias(line, set);
}

void Put(std::string_view name, const Attribut_Set& set) {
   std::string images = Images(name, set);
   if (!images.empty())
      Runtime::Put(Runtime::Shown_Outside(Runtime::Shown_On_Enum::OUTPUT, images));
}

void Put_Line(std::string_view name, const Attribut_Set& set) {
   Runtime::Put_Line(Runtime::Shown_Outside(Runtime::Shown_On_Enum::OUTPUT, Images(name, set)));
}

Shell_Command_Enum Get_Command(std::string_view line) {
   auto blank = line.find(' ');
   std::string_view word = blank == std::string_view::npos ? line : line.substr(0, blank);
   try {
      // An unknown word is reported by exception, which becomes NONE here; other exceptions pass
      // to the caller. A line with a leading blank gives an empty word.
      return Value<Shell_Command_Enum>(word);
   } catch (const Runtime::Constraint_Error&) {
      return Shell_Command_Enum::NONE;
   }
}

std::string Get_First_Word(std::string_view line) {
   auto first = line.find_first_not_of(' ');
   if (first == std::string_view::npos) return "";
   auto blank = line.find(' ');
   // "ls -l" has its blank at 2, after the first letter at 0, and gives "ls". "  ls -l" has its
   // first blank at 0, before the letter at 2, and is returned whole.
   if (blank != std::string_view::npos && blank > first) return std::string(line.substr(0, blank));
   return std::string(line);
}

}  // namespace Zem::Shell
