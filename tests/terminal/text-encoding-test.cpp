// Text is encoded and measured many characters at a time where it is plain
// ASCII, with the widest vectors the processor has, and one by one
// elsewhere; these cases put every kind of character at every place of texts
// long enough to cross several runs, so that every way and the seams between
// them are checked against the runtime's encoder (a character above U+FFFF
// against its four bytes) and against the width the text must have, once
// for each width of vectors this processor has.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text-scan.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/console-output.hpp"

namespace {

struct Insert {
   const char* label;
   std::u16string text;
   int width;               // display width of the inserted text; -1: it hides the rest
   std::string bytes = {};  // its UTF-8, when the runtime's encoder writes it otherwise
};

template <std::size_t N>
void Check_Every_Place(const Insert (&inserts)[N]) {
   for (const auto& insert : inserts) {
      for (std::size_t length : {0u, 15u, 16u, 17u, 31u, 32u, 33u, 70u}) {
         for (std::size_t at = 0; at <= length; ++at) {
            // Letters without "m", which would end an unclosed sequence.
            const std::u16string letters = u"abcdefghijklnopqrstuvwxyz";
            std::u16string text;
            for (std::size_t i = 0; i < length; ++i) text += letters[i % letters.size()];
            text.insert(at, insert.text);
            std::string bytes = Runtime::Encode_UTF8(text);
            if (!insert.bytes.empty()) {
               bytes = Runtime::Encode_UTF8(text.substr(0, at)) + insert.bytes +
                       Runtime::Encode_UTF8(text.substr(at + insert.text.size()));
            }
            const int width =
                insert.width < 0 ? static_cast<int>(at) : static_cast<int>(length) + insert.width;
            SCOPED_TRACE(std::string(insert.label) + " at " + std::to_string(at) + " of " +
                         std::to_string(length));
            const Terminal::Encoded_Text encoded = Terminal::Encode_Text(text);
            ASSERT_EQ(encoded.Bytes, bytes);
            ASSERT_EQ(encoded.Display_Length, width);
            ASSERT_EQ(Zem::ANSI::Windows::Display_Length(text), width);
         }
      }
   }
}

TEST(Terminal_Text, Encoding_And_Width_Hold_At_Every_Place_Of_Long_Texts) {
   const Insert inserts[] = {
       {"colour sequence", u"\x1b[01;36m", 0},
       {"tab", u"\t", 4},
       {"two tabs", u"\t\t", 8},
       {"e acute", u"\u00e9", 1},
       {"euro", u"\u20ac", 1},
       {"delete", u"\x7f", 1},
       {"line feed", u"\n", 1},
       {"first above 8 bits", u"\u0100", 1},
       {"top bit set", u"\u8000", 1},
       {"last character", u"\uffff", 1},
       {"m outside a sequence", u"m", 1},
       {"unclosed sequence", u"\x1b[12", -1},
       {"title request", u"\x1b]0;t\a", -1},
       {"sequence closed by an m of another kind", u"\x1b]0;m", 0},
       {"CJK", u"\u4e2d\u6587", 2},
       // One character, and its own four bytes rather than three per half.
       {"above U+FFFF", u"\U0001F600", 1, "\xf0\x9f\x98\x80"},
   };
#if defined(__SSE2__)
   using Runtime::Scan_Detail::Vectors;
   const Vectors widest = Runtime::Scan_Detail::Widest;
   std::vector<Vectors> ways{Vectors::SSE2};
   if (widest != Vectors::SSE2) ways.push_back(Vectors::AVX2);
   if (widest == Vectors::AVX512) ways.push_back(Vectors::AVX512);
   for (Vectors way : ways) {
      Runtime::Scan_Detail::Widest = way;
      SCOPED_TRACE("vectors " + std::to_string(static_cast<int>(way)));
      Check_Every_Place(inserts);
   }
   Runtime::Scan_Detail::Widest = widest;
#else
   Check_Every_Place(inserts);
#endif
}

}  // namespace
