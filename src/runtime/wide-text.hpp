#pragma once
// Wide text is UTF-16 code units restricted to one unit per character (the
// basic plane); 8-bit text holds one byte per character (Latin-1). All UTF-8
// decoding and encoding of the program happens here.

#include <cstddef>
#include <string>
#include <string_view>

namespace Runtime {

inline constexpr char16_t Replacement_Character = u'\uFFFD';

// Decodes UTF-8. An invalid sequence, and a character beyond the basic plane,
// each become one U+FFFD; nothing is ever refused.
std::u16string Decode_UTF8(std::string_view bytes);

// Decodes UTF-8 into 8-bit characters. Invalid UTF-8 or a character beyond
// 8 bits raises Encoding_Error.
std::string Decode_UTF8_To_Latin1(std::string_view bytes);

std::string Encode_UTF8(std::u16string_view text);
std::string Encode_UTF8(char16_t character);
// The same, appended to Bytes.
void Append_UTF8(std::string& bytes, std::u16string_view text);

// The most bytes one character takes in UTF-8: of wide text, of 8-bit text.
inline constexpr std::size_t Max_UTF8_Per_Wide = 3;
inline constexpr std::size_t Max_UTF8_Per_Latin1 = 2;

// Writes Text as UTF-8 from Out on, which must have room for the most bytes
// per character of each character; returns the end of what it wrote.
char* Put_UTF8(char* out, std::u16string_view text);
// The same for one character, inline for loops that encode one at a time.
inline char* Put_UTF8(char* out, char16_t c) {
   if (c < 0x80) {
      *out++ = static_cast<char>(c);
   } else if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
   } else {
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
   }
   return out;
}
// A character above U+FFFF (10000..10FFFF, as a surrogate pair stands for
// it): its four bytes, for output that keeps such characters whole.
inline char* Put_UTF8_Four(char* out, char32_t code) {
   *out++ = static_cast<char>(0xF0 | (code >> 18));
   *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
   *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
   *out++ = static_cast<char>(0x80 | (code & 0x3F));
   return out;
}
char* Put_Latin1_UTF8(char* out, std::string_view text);

// 8-bit text as UTF-8 (each byte is the character of that code).
std::string Latin1_To_UTF8(std::string_view text);

// Wide to 8-bit: a character beyond 8 bits becomes a blank.
std::string Narrow(std::u16string_view text);

// A control character: C0 (0 .. 31), DEL (127) or C1 (128 .. 159).
constexpr bool Is_Control(char16_t character) {
   return character <= 31 || (character >= 127 && character <= 159);
}
std::u16string Widen(std::string_view text);

// Incremental decoder for a byte stream (the keyboard): feed one byte at a
// time; a completed character, or U+FFFD for a broken sequence, is returned.
class UTF8_Decoder {
 public:
   // Returns true and sets `out` when a character is complete. A byte that
   // breaks a pending sequence yields U+FFFD for the sequence; the byte
   // itself is then kept and decoded anew by the next call with `Pending`.
   bool Feed(unsigned char byte, char16_t& out);
   bool Has_Pending_Byte() const { return pending_byte_ >= 0; }
   // The byte held back after a broken sequence; decodes it now.
   bool Feed_Pending(char16_t& out);
   bool In_Sequence() const { return needed_ > 0; }
   // The byte held back, or -1; the decoder then starts afresh.
   int Take_Pending_Byte() {
      int byte = pending_byte_;
      *this = UTF8_Decoder{};
      return byte;
   }

 private:
   char32_t code_ = 0;
   int needed_ = 0;
   int length_ = 0;
   int pending_byte_ = -1;
};

}  // namespace Runtime
