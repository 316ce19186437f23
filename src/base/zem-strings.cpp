/*
 * Keeps immutable shared texts in a deque that grows only as far as the highest slot written,
 * while last_ separately marks where Add continues. Put and Set_Last change these two
 * independently, so the deque may be shorter or longer than last_. Writing a slot replaces its
 * pointer and not the text, so copies of the set keep what they had.
 */
#include "base/zem-strings.hpp"

#include <algorithm>

#include "runtime/errors.hpp"

namespace Zem::Strings {

Wide_String_Set::Wide_String_Set(int max) : max_(max) {
   if (max < 0 || max > Position_Last) throw Runtime::Constraint_Error();
}

Wide_String_Set& Wide_String_Set::operator=(const Wide_String_Set& other) {
   if (other.max_ != max_) throw Runtime::Constraint_Error();
   last_ = other.last_;
   slots_ = other.slots_;
   return *this;
}

void Wide_String_Set::Check_Slot(int slot) const {
   if (slot < 1 || slot > max_) throw Runtime::Constraint_Error();
}

const std::u16string* Wide_String_Set::Item(int slot) const {
   return Reference(slot).get();
}

std::shared_ptr<const std::u16string> Wide_String_Set::Reference(int slot) const {
   Check_Slot(slot);
   auto index = static_cast<std::size_t>(slot - 1);
   // A valid slot beyond the deque's end has not been made yet and reads as empty; slot 3 is
   // element 2.
   return index < slots_.size() ? slots_[index] : nullptr;
}

void Wide_String_Set::Put(int slot, std::u16string_view text) {
   Check_Slot(slot);
   auto index = static_cast<std::size_t>(slot - 1);
   // Slots skipped over become null, and last_ stays as it is until Set_Last.
   if (slots_.size() <= index) slots_.resize(index + 1);
   slots_[index] = std::make_shared<const std::u16string>(text);
}

void Wide_String_Set::Set_Last(int last) {
   if (last < 0 || last > max_) throw Runtime::Constraint_Error();
   last_ = last;
}

int Add(Wide_String_Set& set, std::u16string_view item) {
   // With capacity 0 the full branch would pop from an empty deque.
   if (set.max_ == 0) throw Runtime::Constraint_Error();
   // Copied before any slot changes, since item may view the very text that is about to be
   // dropped.
   auto text = std::make_shared<const std::u16string>(item);
   if (set.last_ < set.max_) {
      ++set.last_;
      auto index = static_cast<std::size_t>(set.last_ - 1);
      // Needed when Set_Last went past the slots made; a text already Put in this slot is
      // replaced.
      if (set.slots_.size() <= index) set.slots_.resize(index + 1);
      set.slots_[index] = std::move(text);
   } else {
      // Full: slots_ holds exactly Max slots, so dropping the front moves
      // every other text down one.
      set.slots_.resize(static_cast<std::size_t>(set.max_));
      // With Max 3 and texts a, b, c, adding d leaves b, c, d and returns 3.
      set.slots_.pop_front();
      set.slots_.push_back(std::move(text));
   }
   return set.last_;
}

int Add(Wide_String_Set& set, int /*index*/, std::u16string_view item) {
   return Add(set, item);
}

void Clear(Wide_String_Set& set) {
   set.slots_.clear();
   set.last_ = 0;
}

bool Equal(const Wide_String_Set& left, const Wide_String_Set& right) {
   if (left.max_ != right.max_ || left.last_ != right.last_) return false;
   // Runs over slots made rather than up to Last, so texts Put beyond Last count too, and an
   // unmade slot equals a null one.
   std::size_t made = std::max(left.slots_.size(), right.slots_.size());
   for (std::size_t i = 0; i < made; ++i) {
      const auto* a = i < left.slots_.size() ? left.slots_[i].get() : nullptr;
      const auto* b = i < right.slots_.size() ? right.slots_[i].get() : nullptr;
      if (a != b) return false;
   }
   return true;
}

}  // namespace Zem::Strings
