#include "runtime/wide-text.hpp"

#include "runtime/errors.hpp"

namespace Runtime {

namespace {
// Decodes one character at bytes[i]; advances i. Returns U+FFFD for a
// malformed sequence (consuming the lead byte and any valid continuations)
// and code points above U+10FFFF or surrogates; returns code points beyond the
// basic plane as they are.
char32_t Decode_One(std::string_view bytes, std::size_t& i, bool& malformed) {
   malformed = false;
   unsigned char lead = static_cast<unsigned char>(bytes[i++]);
   if (lead < 0x80) return lead;
   int extra;
   char32_t code;
   char32_t minimum;
   if ((lead & 0xE0) == 0xC0) {
      extra = 1, code = lead & 0x1F, minimum = 0x80;
   } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, code = lead & 0x0F, minimum = 0x800;
   } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, code = lead & 0x07, minimum = 0x10000;
   } else {
      malformed = true;
      return Replacement_Character;
   }
   for (int k = 0; k < extra; ++k) {
      if (i >= bytes.size() || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
         malformed = true;
         return Replacement_Character;
      }
      code = (code << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
   }
   if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      malformed = true;
      return Replacement_Character;
   }
   return code;
}

}  // namespace

std::u16string Decode_UTF8(std::string_view bytes) {
   // Never more characters than bytes: sized for that and written in place,
   // which costs a fraction of pushing each character.
   std::u16string text(bytes.size(), u'\0');
   char16_t* out = text.data();
   std::size_t i = 0;
   bool malformed;
   while (i < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte < 0x80) {
         *out++ = byte;
         ++i;
         continue;
      }
      const char32_t code = Decode_One(bytes, i, malformed);
      if (code > 0xFFFF) {
         // Four bytes give the two units of the pair: never more units than bytes.
         *out++ = High_Surrogate_Of(code);
         *out++ = Low_Surrogate_Of(code);
      } else {
         *out++ = static_cast<char16_t>(code);
      }
   }
   text.resize(static_cast<std::size_t>(out - text.data()));
   return text;
}

std::string Decode_UTF8_To_Latin1(std::string_view bytes) {
   std::string text;
   text.reserve(bytes.size());
   std::size_t i = 0;
   bool malformed;
   while (i < bytes.size()) {
      char32_t code = Decode_One(bytes, i, malformed);
      if (malformed || code > 0xFF) throw Encoding_Error();
      text.push_back(static_cast<char>(code));
   }
   return text;
}

namespace {
// The character at In, a surrogate pair taken whole; advances In.
inline char* Put_One(char* out, const char16_t*& in, const char16_t* end) {
   const char16_t c = *in++;
   if (Is_High_Surrogate(c) && in < end && Is_Low_Surrogate(*in)) {
      return Put_UTF8_Four(out, Pair_Code_Point(c, *in++));
   }
   return Put_UTF8(out, c);
}
}  // namespace

char* Put_UTF8(char* out, std::u16string_view text) {
   const char16_t* in = text.data();
   const char16_t* const end = in + text.size();
   // Eight characters of ASCII at a time are their own bytes: a loop the
   // compiler turns into vector instructions.
   constexpr std::ptrdiff_t Block = 8;
   while (end - in >= Block) {
      char16_t any = 0;
      for (std::ptrdiff_t k = 0; k < Block; ++k) any |= in[k];
      if (any >= 0x80) {
         // A pair that straddles the block's end is taken whole: the next
         // block starts after it.
         const char16_t* const stop = in + Block;
         while (in < stop) out = Put_One(out, in, end);
      } else {
         for (std::ptrdiff_t k = 0; k < Block; ++k) out[k] = static_cast<char>(in[k]);
         out += Block;
         in += Block;
      }
   }
   while (in < end) out = Put_One(out, in, end);
   return out;
}

char* Put_Latin1_UTF8(char* out, std::string_view text) {
   for (char c : text) out = Put_UTF8(out, static_cast<unsigned char>(c));
   return out;
}

std::string Encode_UTF8(char32_t character) {
   char16_t units[2];
   return Encode_UTF8(std::u16string_view(units, Put_Character(units, character)));
}

void Append_Character(std::u16string& text, char32_t character) {
   char16_t units[2];
   text.append(units, Put_Character(units, character));
}

bool Type_Character(std::u16string& text, char32_t character, std::size_t room) {
   if (text.size() + Units_Of(character) > room) return false;
   Append_Character(text, character);
   return true;
}

bool Erase_Character(std::u16string& text) {
   if (text.empty()) return false;
   text.resize(text.size() - Last_Character_Length(text, text.size()));
   return true;
}

std::string Encode_UTF8(std::u16string_view text) {
   std::string bytes;
   bytes.reserve(text.size());
   Append_UTF8(bytes, text);
   return bytes;
}

void Append_UTF8(std::string& bytes, std::u16string_view text) {
   // Sized first and written in place: pushing each byte costs several
   // times more.
   // A pair takes four bytes, two per half; a lone half three, as U+FFFD.
   std::size_t size = 0;
   for (std::size_t k = 0; k < text.size(); ++k) {
      const char16_t c = text[k];
      if (c < 0x80) {
         size += 1;
      } else if (c < 0x800) {
         size += 2;
      } else if (Is_High_Surrogate(c) && Character_Length(text, k) == 2) {
         size += 4;
         ++k;
      } else {
         size += 3;
      }
   }
   std::size_t at = bytes.size();
   bytes.resize(at + size);
   Put_UTF8(bytes.data() + at, text);
}

std::string Latin1_To_UTF8(std::string_view text) {
   std::string bytes(text.size() * Max_UTF8_Per_Latin1, '\0');
   bytes.resize(static_cast<std::size_t>(Put_Latin1_UTF8(bytes.data(), text) - bytes.data()));
   return bytes;
}

std::string Narrow(std::u16string_view text) {
   std::string narrow;
   narrow.reserve(text.size());
   for (std::size_t k = 0; k < text.size(); k += Character_Length(text, k)) {
      const char16_t c = text[k];
      narrow.push_back(c > 0xFF ? ' ' : static_cast<char>(c));
   }
   return narrow;
}

std::u16string Widen(std::string_view text) {
   std::u16string wide;
   wide.reserve(text.size());
   for (char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
   return wide;
}

bool UTF8_Decoder::Feed(unsigned char byte, char32_t& out) {
   if (needed_ > 0) {
      if ((byte & 0xC0) == 0x80) {
         code_ = (code_ << 6) | (byte & 0x3F);
         if (--needed_ > 0) return false;
         char32_t minimum = length_ == 2 ? 0x80 : length_ == 3 ? 0x800 : 0x10000;
         out = code_ < minimum || !Is_Character(code_) ? Replacement_Character : code_;
         return true;
      }
      // The sequence is broken: report it, keep this byte for a fresh start.
      needed_ = 0;
      pending_byte_ = byte;
      out = Replacement_Character;
      return true;
   }
   if (byte < 0x80) {
      out = byte;
      return true;
   }
   if ((byte & 0xE0) == 0xC0) {
      code_ = byte & 0x1F, needed_ = 1, length_ = 2;
   } else if ((byte & 0xF0) == 0xE0) {
      code_ = byte & 0x0F, needed_ = 2, length_ = 3;
   } else if ((byte & 0xF8) == 0xF0) {
      code_ = byte & 0x07, needed_ = 3, length_ = 4;
   } else {
      out = Replacement_Character;
      return true;
   }
   return false;
}

bool UTF8_Decoder::Feed_Pending(char32_t& out) {
   if (pending_byte_ < 0) return false;
   unsigned char byte = static_cast<unsigned char>(pending_byte_);
   pending_byte_ = -1;
   return Feed(byte, out);
}

}  // namespace Runtime
