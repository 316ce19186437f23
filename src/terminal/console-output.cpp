#include "terminal/console-output.hpp"

#include <string>

#include "runtime/errors.hpp"
#include "runtime/wide-text.hpp"

namespace Terminal {

void Sequence::Add_Number(int value) {
   char digits[4];
   int count = 0;
   do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
   } while (value > 0 && count < 4);
   while (count > 0) Add(digits[--count]);
}

Sequence Cursor_Sequence(int line, int column) {
   if (line < 1 || line > 1024 || column < 1 || column > 1024) throw Runtime::Constraint_Error();
   Sequence sequence;
   sequence.Add("\x1b[");
   sequence.Add_Number(line);
   sequence.Add(';');
   sequence.Add_Number(column);
   sequence.Add('H');
   return sequence;
}

void Write_Text(Runtime::Sink& to, std::u16string_view text) {
   if (text.empty()) return;
   // Scratch of this thread: it grows to the longest text written and is
   // then reused, so writing text does not allocate.
   thread_local std::string bytes;
   if (bytes.size() < 3 * text.size()) bytes.resize(3 * text.size());
   char* out = bytes.data();
   for (char16_t c : text) {
      if (c < 0x80) {
         *out++ = static_cast<char>(c);
      } else {
         std::string encoded = Runtime::Encode_UTF8(c);  // at most three bytes, kept inline
         for (char b : encoded) *out++ = b;
      }
   }
   to.Write({bytes.data(), static_cast<std::size_t>(out - bytes.data())});
}

}  // namespace Terminal
