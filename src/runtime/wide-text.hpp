#pragma once
// Wide text is UTF-16: a character of the basic plane is one unit, a
// character beyond U+FFFF a surrogate pair, which every operation on text
// takes as one character and never cuts; 8-bit text holds one byte per
// character (Latin-1). All UTF-8 decoding and encoding of the program
// happens here.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/errors.hpp"

namespace Runtime {

inline constexpr char16_t Replacement_Character = u'\uFFFD';

constexpr bool Is_High_Surrogate(char16_t c) {
   return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool Is_Low_Surrogate(char16_t c) {
   return c >= 0xDC00 && c <= 0xDFFF;
}
// The character a surrogate pair stands for.
constexpr char32_t Pair_Code_Point(char16_t high, char16_t low) {
   return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
          (static_cast<char32_t>(low) - 0xDC00);
}
// The units of a character above U+FFFF (10000 .. 10FFFF).
constexpr char16_t High_Surrogate_Of(char32_t code) {
   return static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
}
constexpr char16_t Low_Surrogate_Of(char32_t code) {
   return static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
}

// How many units the character that starts at text[at] takes: 2 for a
// surrogate pair, 1 otherwise (a lone half included). At must lie in text.
constexpr std::size_t Character_Length(std::u16string_view text, std::size_t at) {
   return at + 1 < text.size() && Is_High_Surrogate(text[at]) && Is_Low_Surrogate(text[at + 1]) ? 2
                                                                                                : 1;
}
// How many units the character that ends right before text[end] takes; 0
// when End is 0.
constexpr std::size_t Last_Character_Length(std::u16string_view text, std::size_t end) {
   if (end == 0) return 0;
   return end >= 2 && Is_Low_Surrogate(text[end - 1]) && Is_High_Surrogate(text[end - 2]) ? 2 : 1;
}

// The first Count units of Text (all of it when shorter), one fewer where
// the cut would fall between the two halves of a pair.
constexpr std::u16string_view Whole_Prefix(std::u16string_view text, std::size_t count) {
   if (count >= text.size()) return text;
   if (count > 0 && Is_High_Surrogate(text[count - 1]) && Is_Low_Surrogate(text[count])) --count;
   return text.substr(0, count);
}

// A name kept in a field padded with blanks, as a view shows it in Count
// units: without the padding, which is no part of the name (a colour in the
// name would run on over it), cut by whole characters.
constexpr std::u16string_view Field_Name_Prefix(std::u16string_view field, std::size_t count) {
   const std::size_t end = field.find_last_not_of(u' ');
   return Whole_Prefix(field.substr(0, end == std::u16string_view::npos ? 0 : end + 1), count);
}

// The units typed into a buffer, checked: Constraint_Error for a count
// outside it.
template <std::integral Count>
std::size_t Typed_Count(std::span<const char16_t> units, Count count) {
   if (std::cmp_less(count, 0) || std::cmp_greater(count, units.size())) throw Constraint_Error();
   return static_cast<std::size_t>(count);
}

// A Unicode character: a code up to U+10FFFF that is not half of a pair.
constexpr bool Is_Character(char32_t code) {
   return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}
// How many units a character takes in wide text: 2 beyond U+FFFF, 1
// otherwise (a code that is no character goes in as U+FFFD).
constexpr std::size_t Units_Of(char32_t character) {
   return character > 0xFFFF && Is_Character(character) ? 2 : 1;
}
// The character that starts at text[at], a pair taken whole (a lone half
// as itself). At must lie in text.
constexpr char32_t Character_At(std::u16string_view text, std::size_t at) {
   return Character_Length(text, at) == 2 ? Pair_Code_Point(text[at], text[at + 1]) : text[at];
}
// Writes the units of Character from Out on, its pair beyond U+FFFF; a code
// that is no character is written as U+FFFD. Returns the end.
constexpr char16_t* Put_Character(char16_t* out, char32_t character) {
   if (!Is_Character(character)) character = Replacement_Character;
   if (character > 0xFFFF) {
      *out++ = High_Surrogate_Of(character);
      *out++ = Low_Surrogate_Of(character);
   } else {
      *out++ = static_cast<char16_t>(character);
   }
   return out;
}
void Append_Character(std::u16string& text, char32_t character);

// Typing at the end of a text that holds at most Room units: a character
// goes in whole, or, when not all its units fit, not at all (false, the
// text as it was). Erasing takes the last whole character (false when the
// text is empty). Both exist for a text that grows and shrinks and for a
// buffer of fixed size whose first Count units are typed and whose other
// units are blank; a Room beyond the buffer is the buffer's size, and a
// Count outside it is a Constraint_Error.
bool Type_Character(std::u16string& text, char32_t character, std::size_t room);
bool Erase_Character(std::u16string& text);

template <std::integral Count>
bool Type_Character(std::span<char16_t> units, Count& count, char32_t character, std::size_t room) {
   const std::size_t used = Typed_Count(units, count);
   if (used + Units_Of(character) > std::min(room, units.size())) return false;
   count = static_cast<Count>(Put_Character(units.data() + used, character) - units.data());
   return true;
}

template <std::integral Count>
bool Erase_Character(std::span<char16_t> units, Count& count) {
   const std::size_t used = Typed_Count(units, count);
   if (used == 0) return false;
   const std::size_t kept = used - Last_Character_Length({units.data(), used}, used);
   std::fill(units.begin() + static_cast<std::ptrdiff_t>(kept),
             units.begin() + static_cast<std::ptrdiff_t>(used), u' ');
   count = static_cast<Count>(kept);
   return true;
}

// Decodes UTF-8. A character beyond U+FFFF becomes its surrogate pair. An
// invalid sequence (overlong, cut short, a surrogate's own three bytes,
// beyond U+10FFFF) becomes one U+FFFD; nothing is ever refused.
std::u16string Decode_UTF8(std::string_view bytes);

// Decodes UTF-8 into 8-bit characters. Invalid UTF-8 or a character beyond
// 8 bits raises Encoding_Error.
std::string Decode_UTF8_To_Latin1(std::string_view bytes);

std::string Encode_UTF8(std::u16string_view text);
// One character: a code that is no character as U+FFFD.
std::string Encode_UTF8(char32_t character);
// The same, appended to Bytes.
void Append_UTF8(std::string& bytes, std::u16string_view text);

// The most bytes one character takes in UTF-8: of wide text, of 8-bit text.
inline constexpr std::size_t Max_UTF8_Per_Wide = 3;
inline constexpr std::size_t Max_UTF8_Per_Latin1 = 2;

// Writes Text as UTF-8 from Out on, which must have room for the most bytes
// per character of each character; returns the end of what it wrote. A
// surrogate pair is written as the four bytes of its character; a lone half
// of one, which has no UTF-8, as U+FFFD.
char* Put_UTF8(char* out, std::u16string_view text);
// The same for one unit, inline for loops that encode one at a time: a
// surrogate, which it sees alone, is written as U+FFFD.
inline char* Put_UTF8(char* out, char16_t c) {
   if (c < 0x80) {
      *out++ = static_cast<char>(c);
   } else if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
   } else {
      if ((c & 0xF800) == 0xD800) c = Replacement_Character;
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

// Wide to 8-bit: a character beyond 8 bits becomes a blank, a surrogate
// pair one blank.
std::string Narrow(std::u16string_view text);

// A control character: C0 (0 .. 31), DEL (127) or C1 (128 .. 159).
constexpr bool Is_Control(char32_t character) {
   return character <= 31 || (character >= 127 && character <= 159);
}
std::u16string Widen(std::string_view text);

// Incremental decoder for a byte stream (the keyboard): feed one byte at a
// time; a completed character, or U+FFFD for a broken sequence, is returned
// whole, a character beyond U+FFFF included.
class UTF8_Decoder {
 public:
   // Returns true and sets `out` when a character is complete. A byte that
   // breaks a pending sequence yields U+FFFD for the sequence; the byte
   // itself is then kept and decoded anew by the next call of Feed_Pending.
   bool Feed(unsigned char byte, char32_t& out);
   // A byte is held back: Feed_Pending comes before the next byte.
   bool Has_Pending() const { return pending_byte_ >= 0; }
   // The byte held back decoded now.
   bool Feed_Pending(char32_t& out);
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
