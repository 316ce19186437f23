#pragma once
// A key typed at the end of a line or field of the screen.

#include <cstddef>
#include <string_view>

namespace Terminal {

// Whether the key is to be added to `text`, which holds at most `room`
// units. A key that does not fit rings the bell; the low half of a pair
// whose high half was refused is dropped without a sound.
bool Take_Typed_Key(std::u16string_view text, char16_t key, std::size_t room);

}  // namespace Terminal
