#pragma once
// A key typed at the end of a line or field of the screen: the character
// goes in whole, or the bell rings and the text stays as it was. The rule
// of what fits is Runtime::Type_Character's; erasing is
// Runtime::Erase_Character.

#include <concepts>
#include <cstddef>
#include <span>
#include <string>

#include "runtime/wide-text.hpp"

namespace Terminal {

// Rings the terminal's bell: the answer to a key that does not fit.
void Refuse_Key();

// Types Key at the end of Text, which holds at most Room units. Whether it
// went in; a key that does not fit whole rings the bell.
bool Type_Key(std::u16string& text, char32_t key, std::size_t room);

// The same in a buffer of fixed size whose first Count units are typed.
template <std::integral Count>
bool Type_Key(std::span<char16_t> units, Count& count, char32_t key, std::size_t room) {
   if (Runtime::Type_Character(units, count, key, room)) return true;
   Refuse_Key();
   return false;
}

}  // namespace Terminal
