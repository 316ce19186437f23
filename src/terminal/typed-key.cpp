#include "terminal/typed-key.hpp"

#include "runtime/wide-text.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace Terminal {

bool Take_Typed_Key(std::u16string_view text, char16_t key, std::size_t room) {
   switch (Runtime::Typing(text, key, room)) {
      case Runtime::Typing_Enum::FULL:
         Zem::ANSI::Console::Bell();
         return false;
      case Runtime::Typing_Enum::DROPPED:
         return false;
      case Runtime::Typing_Enum::TAKEN:
         break;
   }
   return true;
}

}  // namespace Terminal
