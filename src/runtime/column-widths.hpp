#pragma once
// How many terminal columns a character takes, by the Unicode data the C
// library carries: wcwidth read under a UTF-8 locale of its own that is
// made current only on the thread that asks, and only while it asks. The
// program's own locale never changes (a global setlocale would also change
// how numbers are read and written in the data files).
//
// The width locale is C.UTF-8, which glibc builds in (2.35 on). Where it
// cannot be made, every character counts one column: texts of wide
// characters may then run past their window on the screen, but nothing
// fails.
//
//    const Runtime::Column_Widths widths;   // on this thread, until it goes
//    widths.Of(U'\u4E2D');                   // 2

#include <locale.h>

#include <optional>

namespace Runtime {

class Column_Widths {
 public:
   // The program's width locale, made once on the first use.
   Column_Widths();
   // A locale of that name, made for this object alone; a name the C
   // library knows no locale by leaves one column per character.
   explicit Column_Widths(const char* locale_name);
   ~Column_Widths();
   Column_Widths(const Column_Widths&) = delete;
   Column_Widths& operator=(const Column_Widths&) = delete;

   // Whether the widths come from the Unicode data (false: one column each).
   bool From_Unicode_Data() const { return locale_ != locale_t{}; }

   // For a printable character: 2 for an East Asian wide or full-width one,
   // 0 for a combining mark or a character of no width, 1 otherwise. A
   // character the data holds no width for (not yet assigned, a surrogate,
   // a control character) counts 1, the one cell terminals give it.
   int Of(char32_t character) const;

 private:
   Column_Widths(locale_t locale, bool owned);
   static locale_t Program_Locale();

   locale_t locale_;
   bool owned_;
   locale_t previous_{};  // the thread's locale before, put back at the end
};

// Column_Widths made at the first character that is not ASCII, so that
// plain texts never switch locales.
class Lazy_Column_Widths {
 public:
   int Of(char32_t character) {
      if (character < 0x80) return 1;
      if (!widths_) widths_.emplace();
      return widths_->Of(character);
   }
   // What the character counts in a text's display length
   // (Display_Length): 0 for a character of no width, which the terminal
   // draws in the cell before it, 1 for any other but a Tab.
   int Count(char32_t character) { return Of(character) == 0 ? 0 : 1; }

 private:
   std::optional<Column_Widths> widths_;
};

}  // namespace Runtime
