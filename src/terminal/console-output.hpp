#pragma once
// What the console operations and the window drawing share: a control
// sequence assembled in a fixed buffer, and text written as UTF-8 with one
// call. Neither allocates once a thread has written its longest text.

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "runtime/errors.hpp"
#include "runtime/output.hpp"

namespace Terminal {

// A number's decimal digits, at most four.
struct Decimal {
   char Digits[4];
   std::size_t Length;
};

// A control sequence of at most 12 characters (ESC "[1024;1024H" is the
// longest), built whole before it is written.
class Sequence {
 public:
   constexpr void Add(char c) { bytes_[length_++] = c; }
   constexpr void Add(std::string_view text) {
      for (char c : text) Add(c);
   }
   // Decimal, without sign or leading zeros; the caller keeps it in 0..9999
   // (of a larger value only the last four digits are written).
   constexpr void Add_Number(int value) {
      value %= 10000;
      if (value >= 1000) Add(static_cast<char>('0' + value / 1000));
      if (value >= 100) Add(static_cast<char>('0' + value / 100 % 10));
      if (value >= 10) Add(static_cast<char>('0' + value / 10 % 10));
      Add(static_cast<char>('0' + value % 10));
   }
   // Four bytes copied whole, of which the length counts.
   void Add(const Decimal& decimal) {
      std::memcpy(bytes_ + length_, decimal.Digits, 4);
      length_ += decimal.Length;
   }
   constexpr std::string_view View() const { return {bytes_, length_}; }

 private:
   char bytes_[16]{};
   std::size_t length_ = 0;
};

// ESC "[" prefix number final.
constexpr Sequence Numbered(std::string_view prefix, int number, char final) {
   Sequence sequence;
   sequence.Add("\x1b[");
   sequence.Add(prefix);
   sequence.Add_Number(number);
   sequence.Add(final);
   return sequence;
}

namespace Sequence_Detail {
// The decimal texts of 0..1024, the reach of a cursor position, looked up
// rather than divided out on every placement.
inline constexpr auto Positions = [] {
   std::array<Decimal, 1025> texts{};
   for (int value = 0; value <= 1024; ++value) {
      Sequence digits;
      digits.Add_Number(value);
      const std::string_view view = digits.View();
      for (std::size_t k = 0; k < view.size(); ++k) texts[value].Digits[k] = view[k];
      texts[value].Length = view.size();
   }
   return texts;
}();
}  // namespace Sequence_Detail

// ESC "[" line ";" column "H"; Constraint_Error unless both lie in 1..1024.
inline Sequence Cursor_Sequence(int line, int column) {
   if (line < 1 || line > 1024 || column < 1 || column > 1024) throw Runtime::Constraint_Error();
   Sequence sequence;
   sequence.Add("\x1b[");
   sequence.Add(Sequence_Detail::Positions[line]);
   sequence.Add(';');
   sequence.Add(Sequence_Detail::Positions[column]);
   sequence.Add('H');
   return sequence;
}

// A text as UTF-8, in scratch space of the calling thread that stays valid
// until its next Encode_Text or Write_Text, with its display width as
// Zem::ANSI::Windows::Display_Length counts it (a Tab counts 4, an ESC and
// everything up to and including the next "m" count 0, a character of no
// width 0), and whether it
// holds an escape sequence. A surrogate pair is written as the four bytes
// of its character.
struct Encoded_Text {
   std::string_view Bytes;
   long Display_Length;
   bool Escapes;
};
Encoded_Text Encode_Text(std::u16string_view text);

// The text as UTF-8 in one write; an empty text writes nothing.
void Write_Text(Runtime::Sink& to, std::u16string_view text);

}  // namespace Terminal
