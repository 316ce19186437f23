#include "terminal/console-output.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "runtime/column-widths.hpp"
#include "runtime/errors.hpp"
#include "runtime/text-scan.hpp"
#include "runtime/wide-text.hpp"

namespace Terminal {

Encoded_Text Encode_Text(std::u16string_view text) {
   // Scratch of this thread: it grows to the longest text written and is
   // then reused, so encoding does not allocate. The bytes start on a cache
   // line: the vector stores that narrow a plain text then each fill one
   // line rather than straddle two.
   thread_local std::string bytes;
   constexpr std::size_t Line = 64;
   const std::size_t room = 3 * text.size() + Runtime::Run_Length + Line - 1;
   if (bytes.size() < room) bytes.resize(room);
   char* const start =
       bytes.data() + (-reinterpret_cast<std::uintptr_t>(bytes.data()) & (Line - 1));
   char* out = start;
   const char16_t* in = text.data();
   const char16_t* const end = in + text.size();
   Runtime::Escape_Scanner escapes(end);
   Runtime::Lazy_Column_Widths widths;
   long length = 0;
   bool any_escape = false;
   while (in < end) {
      // Runs of ASCII from the blank on (neither ESC nor Tab) are their own
      // UTF-8 and as wide as they are long.
      if (*in >= u' ' && *in < 0x80) {
         const std::size_t run =
             Runtime::Narrow_Plain_Prefix(in, static_cast<std::size_t>(end - in), out);
         in += run, out += run, length += static_cast<long>(run);
      }
      // Anything else goes character by character for one run, or up to an
      // escape stretch, which is copied whole and counts nothing.
      const char16_t* const stop = in + std::min<std::size_t>(Runtime::Run_Length, end - in);
      while (in < stop) {
         const char16_t c = *in;
         if (c == u'\x1b') {
            const std::size_t stretch = escapes.Scan(in).Length;
            out = Runtime::Put_UTF8(out, std::u16string_view(in, stretch));
            in += stretch;
            any_escape = true;
            break;
         }
         ++in;
         if (Runtime::Is_High_Surrogate(c) && in < end && Runtime::Is_Low_Surrogate(*in)) {
            // A character above U+FFFF: its own four bytes (not three for
            // each half, which no terminal reads as that character), and
            // one character by the width rule.
            const char32_t code = Runtime::Pair_Code_Point(c, *in++);
            out = Runtime::Put_UTF8_Four(out, code);
            length += widths.Count(code);
            continue;
         }
         out = Runtime::Put_UTF8(out, c);
         length += c == u'\t' ? 4 : widths.Count(c);
      }
   }
   return {{start, static_cast<std::size_t>(out - start)}, length, any_escape};
}

void Write_Text(Runtime::Sink& to, std::u16string_view text) {
   if (text.empty()) return;
   to.Write(Encode_Text(text).Bytes);
}

}  // namespace Terminal
