#pragma once
// A bounded list of wide texts: a fixed number of slots filled in order, the
// oldest text dropped when a new one comes and every slot is taken. The
// shell's history, the organizer's text pages and the projects' component
// texts are kept in them.

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace Zem::Strings {

// The largest capacity and position a set allows.
inline constexpr int Position_Last = 132'072;

class Wide_String_Set {
 public:
   // Capacity 0 .. Position_Last, else Constraint_Error. Slots are made only as
   // they are filled, so a large set that holds little costs little.
   explicit Wide_String_Set(int max);

   // A copy shares the texts of its source. Assigning needs the same capacity
   // (Constraint_Error otherwise) and copies Last and the slot references.
   Wide_String_Set(const Wide_String_Set&) = default;
   Wide_String_Set& operator=(const Wide_String_Set& other);

   int Max() const { return max_; }
   int Last() const { return last_; }

   // The text in slot 1 .. Max, or null for an empty slot; Constraint_Error
   // outside 1 .. Max.
   const std::u16string* Item(int slot) const;
   // The text shared, for callers that keep it beyond the next change.
   std::shared_ptr<const std::u16string> Reference(int slot) const;

   // Direct filling, for readers that write slots 1 .. n and then Last.
   // Constraint_Error outside 1 .. Max (0 .. Max for Last).
   void Put(int slot, std::u16string_view text);
   void Set_Last(int last);

   friend int Add(Wide_String_Set& set, std::u16string_view item);
   friend void Clear(Wide_String_Set& set);
   friend bool Equal(const Wide_String_Set& left, const Wide_String_Set& right);

 private:
   void Check_Slot(int slot) const;

   int max_;
   int last_ = 0;
   std::deque<std::shared_ptr<const std::u16string>> slots_;  // slots 1 .. slots_.size()
};

// Stores a copy of Item after Last and returns its slot. When the set is
// full, the text in slot 1 goes, the others move down one, the new text goes
// into slot Max and Max is returned. A set of capacity 0 takes nothing:
// Constraint_Error.
int Add(Wide_String_Set& set, std::u16string_view item);
// The same; Index is not used (callers pass their running count).
int Add(Wide_String_Set& set, int index, std::u16string_view item);

// Empties every slot; Last becomes 0.
void Clear(Wide_String_Set& set);

// Same Max and Last, and every slot holding the same text object in both (or
// nothing in both); the contents are not compared.
bool Equal(const Wide_String_Set& left, const Wide_String_Set& right);

}  // namespace Zem::Strings
