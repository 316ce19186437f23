#include "runtime/column-widths.hpp"

#include <wchar.h>

namespace Runtime {

namespace {

// Only the character classes and widths: numbers, dates and messages keep
// whatever locale the thread had.
locale_t Make_Locale(const char* name) {
   return newlocale(LC_CTYPE_MASK, name, locale_t{});
}

}  // namespace

Column_Widths::Column_Widths() : Column_Widths(Program_Locale(), false) {}

Column_Widths::Column_Widths(const char* locale_name)
    : Column_Widths(Make_Locale(locale_name), true) {}

Column_Widths::Column_Widths(locale_t locale, bool owned) : locale_(locale), owned_(owned) {
   if (locale_ != locale_t{}) previous_ = uselocale(locale_);
}

Column_Widths::~Column_Widths() {
   if (locale_ == locale_t{}) return;
   uselocale(previous_);
   if (owned_) freelocale(locale_);
}

locale_t Column_Widths::Program_Locale() {
   // Made once and kept for the life of the program; every thread shares it
   // (a locale object is only read once it is made).
   static const locale_t locale = Make_Locale("C.UTF-8");
   return locale;
}

int Column_Widths::Of(char32_t character) const {
   if (locale_ == locale_t{}) return 1;
   // wchar_t holds a whole code point on this platform.
   static_assert(sizeof(wchar_t) == 4);
   const int width = wcwidth(static_cast<wchar_t>(character));
   return width < 0 ? 1 : width;
}

}  // namespace Runtime
