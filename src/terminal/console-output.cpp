#include "terminal/console-output.hpp"

#include <algorithm>
#include <string>

#include "runtime/errors.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/text-scan.hpp"

namespace Terminal {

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

Encoded_Text Encode_Text(std::u16string_view text) {
   // Scratch of this thread: it grows to the longest text written and is
   // then reused, so encoding does not allocate.
   thread_local std::string bytes;
   if (bytes.size() < 3 * text.size() + Run_Length) bytes.resize(3 * text.size() + Run_Length);
   char* out = bytes.data();
   const char16_t* in = text.data();
   const char16_t* const end = in + text.size();
   long length = 0;
   bool in_escape = false;
   while (in < end) {
      // Runs of ASCII without ESC or Tab, outside an escape sequence, are
      // their own UTF-8 and as wide as they are long.
      if (!in_escape) {
         const std::size_t run = Narrow_Plain_Prefix(in, static_cast<std::size_t>(end - in), out);
         in += run, out += run, length += static_cast<long>(run);
      }
      // Anything else goes character by character for one run, or up to
      // the end of an escape sequence, after which whole runs may follow.
      const std::size_t count = std::min<std::size_t>(Run_Length, end - in);
      std::size_t k = 0;
      while (k < count) {
         const char16_t c = in[k++];
         out = Runtime::Put_UTF8(out, c);
         if (in_escape) {
            in_escape = c != u'm';
            if (!in_escape) break;
         } else if (c == u'\t') {
            length += 4;
         } else if (c == u'\x1b') {
            in_escape = true;
         } else {
            length += 1;
         }
      }
      in += k;
   }
   return {{bytes.data(), static_cast<std::size_t>(out - bytes.data())}, length};
}

void Write_Text(Runtime::Sink& to, std::u16string_view text) {
   if (text.empty()) return;
   to.Write(Encode_Text(text).Bytes);
}

}  // namespace Terminal
