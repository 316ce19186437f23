/*
 * Fits text to a column, measuring narrow text only once it is widened.
 */
#include "accounts/column-values.hpp"

#include <cstddef>

#include "runtime/wide-text.hpp"

namespace Zem::Rovane {

// A negative Width must return before the cast, which would make it huge.
std::u16string Column_Value(std::u16string_view Text, int Width) {
   if (Width < 1) return {};
   const auto width = static_cast<std::size_t>(Width);
   if (Text.size() <= width) return std::u16string(Text);
   return std::u16string(width, u'*');
}

std::u16string Column_Value(std::string_view Text, int Width) {
   return Column_Value(Runtime::Widen(Text), Width);
}

}  // namespace Zem::Rovane
