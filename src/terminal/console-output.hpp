#pragma once
// What the console operations and the window drawing share: a control
// sequence assembled in a fixed buffer, and text written as UTF-8 with one
// call. Neither allocates once a thread has written its longest text.

#include <cstddef>
#include <string_view>

#include "runtime/output.hpp"

namespace Terminal {

// A control sequence of at most 12 characters (ESC "[1024;1024H" is the
// longest), built whole before it is written.
class Sequence {
 public:
   void Add(char c) { bytes_[length_++] = c; }
   void Add(std::string_view text) {
      for (char c : text) Add(c);
   }
   // Decimal, without sign or leading zeros; the caller keeps it in 0..9999
   // (of a larger value only the last four digits are written).
   void Add_Number(int value) {
      value %= 10000;
      if (value >= 1000) Add(static_cast<char>('0' + value / 1000));
      if (value >= 100) Add(static_cast<char>('0' + value / 100 % 10));
      if (value >= 10) Add(static_cast<char>('0' + value / 10 % 10));
      Add(static_cast<char>('0' + value % 10));
   }
   std::string_view View() const { return {bytes_, length_}; }

 private:
   char bytes_[16];
   std::size_t length_ = 0;
};

// ESC "[" line ";" column "H"; Constraint_Error unless both lie in 1..1024.
Sequence Cursor_Sequence(int line, int column);

// A text as UTF-8, in scratch space of the calling thread that stays valid
// until its next Encode_Text or Write_Text, with its display width (a Tab
// counts 4, an ESC and everything up to and including the next "m" count 0).
struct Encoded_Text {
   std::string_view Bytes;
   long Display_Length;
};
Encoded_Text Encode_Text(std::u16string_view text);

// The text as UTF-8 in one write; an empty text writes nothing.
void Write_Text(Runtime::Sink& to, std::u16string_view text);

}  // namespace Terminal
