/*
 * Leaves the question of fit to Runtime::Type_Character and turns its refusal into one ring of the
 * bell.
 */
#include "terminal/typed-key.hpp"

#include "terminal/zem-ansi-console.hpp"

namespace Terminal {

void Refuse_Key() {
   Zem::ANSI::Console::Bell();
}

bool Type_Key(std::u16string& text, char32_t key, std::size_t room) {
   if (Runtime::Type_Character(text, key, room)) return true;
   Refuse_Key();
   return false;
}

}  // namespace Terminal
