#pragma once
// What a text from outside the program shows on the terminal, piece by
// piece: the one reading of the rule written in runtime/outside-text.hpp,
// which the window layer's fitting lays into rows and the filter of
// outside texts writes out whole.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "runtime/column-widths.hpp"
#include "runtime/text-scan.hpp"
#include "runtime/wide-text.hpp"

namespace Runtime::Shown_Cells {

// A control character as `cat -v` shows it: "^" and the character 64
// places on ("^[" for ESC, "^G" for the bell), "^?" for DEL, and a C1
// character as "M-" and the form of its C0 partner ("M-^[" for CSI).
class Caret_Form {
 public:
   explicit Caret_Form(char16_t c) {
      if (c >= 0x80) {
         Add(u'M'), Add(u'-');
         c = static_cast<char16_t>(c - 0x80);
      }
      Add(u'^');
      Add(c == 0x7f ? u'?' : static_cast<char16_t>(c + 0x40));
   }
   std::u16string_view View() const { return {text_, length_}; }

 private:
   void Add(char16_t c) { text_[length_++] = c; }
   char16_t text_[4];
   std::size_t length_ = 0;
};

// What a data text shows on the terminal, piece by piece.
struct Piece {
   std::u16string_view Text;  // what is written for it (no ESC among it)
   long Columns;              // the display columns it takes
   long Length;               // its length as Display_Length counts it
   bool Own;                  // the text's own characters, not a stand-in
   bool Run;                  // printable ASCII, one column each: may be cut anywhere
};

// Goes through a data text as the fitting shows it and hands each piece to
// Shown (which returns whether to go on) and each colour sequence to
// Colour. A run of printable ASCII is one piece, and so are the four blanks
// a Tab shows as; every other character is a piece of its own: a wide
// character takes 2 columns, a combining mark or a zero-width character
// none, a surrogate pair is one character of its own width. Any control
// character but the Tab, and an ESC that starts no colour sequence, shows
// in caret form; a lone surrogate (which has no UTF-8) as U+FFFD.
template <typename Shown, typename Colour>
void Walk(std::u16string_view text, Shown&& shown, Colour&& colour) {
   const char16_t* in = text.data();
   const char16_t* const end = in + text.size();
   Escape_Scanner escapes(end);
   Lazy_Column_Widths widths;
   auto width_of = [&widths](char32_t c) { return static_cast<long>(widths.Of(c)); };
   while (in < end) {
      const std::size_t run = Printable_Prefix(in, static_cast<std::size_t>(end - in));
      if (run > 0) {
         const auto size = static_cast<long>(run);
         if (!shown(Piece{{in, run}, size, size, true, true})) return;
         in += run;
         if (in == end) return;
      }
      const char16_t c = *in;
      if (c == u'\x1b') {
         const Escape_Stretch stretch = escapes.Scan(in);
         if (stretch.Colour) {
            colour(std::u16string_view(in, stretch.Length));
            in += stretch.Length;
            continue;
         }
      }
      bool go;
      if (c == u'\t') {
         go = shown(Piece{u"    ", 4, 4, false, true});
      } else if (Runtime::Is_Control(c)) {
         const Caret_Form caret(c);
         const auto size = static_cast<long>(caret.View().size());
         go = shown(Piece{caret.View(), size, size, false, false});
      } else if (Is_High_Surrogate(c) && in + 1 < end && Is_Low_Surrogate(in[1])) {
         const long width = width_of(Pair_Code_Point(c, in[1]));
         go = shown(Piece{{in, 2}, width, std::min(width, 1L), true, false});
         ++in;
      } else if (Is_High_Surrogate(c) || Is_Low_Surrogate(c)) {
         go = shown(Piece{u"\uFFFD", 1, 1, false, false});
      } else {
         const long width = width_of(c);
         go = shown(Piece{{in, 1}, width, std::min(width, 1L), true, false});
      }
      if (!go) return;
      ++in;
   }
}

// What a piece of no width stands on where it would start a row (a text
// shown on its own starts one): a no-break space, one column wide, so that
// the terminal does not join it to the cell before, a frame or a
// neighbour's character.
constexpr char16_t Base = u'\u00a0';

}  // namespace Runtime::Shown_Cells
