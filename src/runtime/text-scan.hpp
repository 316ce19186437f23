#pragma once
// Scans over wide text that the window layer and the filter of outside
// texts run on every character they show. They look at sixteen or more
// characters at a time where the processor allows it, since texts are
// measured and encoded on every draw.

#include <cstddef>

#include "runtime/wide-text.hpp"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Runtime {

inline constexpr std::size_t Run_Length = 16;

// What ends a plain run for Plain_Prefix.
constexpr bool Is_Special(char16_t c) {
   return c == u'\x1b' || c == u'\t' || Is_High_Surrogate(c) || Is_Low_Surrogate(c);
}

#if defined(__SSE2__)

namespace Scan_Detail {
inline __m128i Load(const char16_t* at) {
   return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
// ESC, Tab or half of a surrogate pair (D800..DFFF) among eight characters.
inline __m128i Specials(__m128i text) {
   const __m128i escape = _mm_set1_epi16(0x1b);
   const __m128i tab = _mm_set1_epi16(0x09);
   const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
   const __m128i top_five = _mm_set1_epi16(static_cast<short>(0xF800));
   return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(text, escape), _mm_cmpeq_epi16(text, tab)),
                       _mm_cmpeq_epi16(_mm_and_si128(text, top_five), surrogate));
}

// Narrow_Plain_Prefix with the widest vectors the processor has. With
// AVX-512 it takes every leading plain character, up to the first that is
// not, 64 at a time: masked loads read no further than the text. With AVX2
// it takes runs two at a time and leaves the rest to the caller.
__attribute__((target("avx512bw"))) inline std::size_t Narrow_Plain_AVX512(const char16_t* in,
                                                                           std::size_t length,
                                                                           char* out) {
   constexpr std::size_t Step = 64;
   const __m512i blank = _mm512_set1_epi8(0x20);
   // Packing works in 128-bit lanes, a quarter of each half in each lane:
   // this puts the quarters back in order.
   const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
   for (std::size_t i = 0; i < length; i += Step) {
      const std::size_t left = length - i;
      const bool whole = left >= Step;
      const __mmask64 present = whole ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
      const __m512i first = _mm512_maskz_loadu_epi16(static_cast<__mmask32>(present), in + i);
      const __m512i second =
          _mm512_maskz_loadu_epi16(static_cast<__mmask32>(present >> 32), in + i + 32);
      // The zero-masking form with every lane kept: the plain one starts
      // from an undefined vector, which GCC 12 takes for an uninitialized
      // read (-Wmaybe-uninitialized).
      const __m512i bytes = _mm512_maskz_permutexvar_epi64(static_cast<__mmask8>(0xFF), order,
                                                           _mm512_packus_epi16(first, second));
      if (whole) {
         _mm512_storeu_si512(out + i, bytes);
      } else {
         _mm512_mask_storeu_epi8(out + i, present, bytes);
      }
      const __mmask64 outside = _mm512_mask_cmplt_epi8_mask(present, bytes, blank);
      if (outside != 0) return i + static_cast<std::size_t>(__builtin_ctzll(outside));
   }
   return length;
}

__attribute__((target("avx2"))) inline std::size_t Narrow_Run_Pairs_AVX2(const char16_t* in,
                                                                         std::size_t length,
                                                                         char* out) {
   const __m256i blank = _mm256_set1_epi8(0x20);
   std::size_t i = 0;
   for (; i + 2 * Run_Length <= length; i += 2 * Run_Length) {
      const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
      const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 16));
      // Packing works in 128-bit lanes: the middle quarters change places.
      const __m256i bytes =
          _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0b11'01'10'00);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bytes);
      if (_mm256_movemask_epi8(_mm256_cmpgt_epi8(blank, bytes)) != 0) break;
   }
   return i;
}

enum class Vectors { SSE2, AVX2, AVX512 };
// What this processor has; tests set it lower to try the narrower ways.
inline Vectors Widest = [] {
   __builtin_cpu_init();
   return __builtin_cpu_supports("avx512bw") ? Vectors::AVX512
          : __builtin_cpu_supports("avx2")   ? Vectors::AVX2
                                             : Vectors::SSE2;
}();
}  // namespace Scan_Detail

// Narrows leading characters that all lie in 32..127 (ASCII, and neither
// ESC nor Tab: their bytes are their UTF-8 and their count is their display
// width) into `out`, and returns how many characters that was: all of them
// with AVX-512, else the leading whole runs of Run_Length that are plain.
// `out` must have room for `length` bytes rounded up to a whole run.
inline std::size_t Narrow_Plain_Prefix(const char16_t* in, std::size_t length, char* out) {
   using namespace Scan_Detail;
   // Packing saturates: a character above 255 becomes 255 and one whose top
   // bit is set becomes 0, so every character outside 32..127 turns into a
   // byte that is below 32 when read as signed.
   const __m128i blank = _mm_set1_epi8(0x20);
   if (Widest == Vectors::AVX512) return Narrow_Plain_AVX512(in, length, out);
   std::size_t i = Widest == Vectors::AVX2 ? Narrow_Run_Pairs_AVX2(in, length, out) : 0;
   for (; i + 2 * Run_Length <= length; i += 2 * Run_Length) {
      const __m128i first = _mm_packus_epi16(Load(in + i), Load(in + i + 8));
      const __m128i second = _mm_packus_epi16(Load(in + i + 16), Load(in + i + 24));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), first);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 16), second);
      const __m128i outside =
          _mm_or_si128(_mm_cmplt_epi8(first, blank), _mm_cmplt_epi8(second, blank));
      if (_mm_movemask_epi8(outside) != 0) break;
   }
   for (; i + Run_Length <= length; i += Run_Length) {
      const __m128i bytes = _mm_packus_epi16(Load(in + i), Load(in + i + 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
      if (_mm_movemask_epi8(_mm_cmplt_epi8(bytes, blank)) != 0) break;
   }
   return i;
}

// The number of leading characters that are neither ESC nor Tab nor half
// of a surrogate pair: each takes one place by the placement's rule.
inline std::size_t Plain_Prefix(const char16_t* text, std::size_t length) {
   using namespace Scan_Detail;
   std::size_t i = 0;
   for (; i + Run_Length <= length; i += Run_Length) {
      const __m128i found = _mm_or_si128(Specials(Load(text + i)), Specials(Load(text + i + 8)));
      if (_mm_movemask_epi8(found) != 0) break;
   }
   while (i < length && !Is_Special(text[i])) ++i;
   return i;
}

// The number of leading characters that are printable ASCII (the blank to
// "~"): each takes one column and is shown as it is.
inline std::size_t Printable_Prefix(const char16_t* text, std::size_t length) {
   using namespace Scan_Detail;
   // Packed as Narrow_Plain_Prefix packs: everything outside 32..127 turns
   // into a byte below 32 when read as signed; DEL stays 127.
   const __m128i blank = _mm_set1_epi8(0x20);
   const __m128i del = _mm_set1_epi8(0x7f);
   std::size_t i = 0;
   for (; i + Run_Length <= length; i += Run_Length) {
      const __m128i bytes = _mm_packus_epi16(Load(text + i), Load(text + i + 8));
      const int outside =
          _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(bytes, blank), _mm_cmpeq_epi8(bytes, del)));
      if (outside != 0) return i + static_cast<std::size_t>(__builtin_ctz(outside));
   }
   while (i < length && text[i] >= u' ' && text[i] < 0x7f) ++i;
   return i;
}

#else

// Without vector instructions every run is left to the caller's character loop.
inline std::size_t Narrow_Plain_Prefix(const char16_t*, std::size_t, char*) {
   return 0;
}

inline std::size_t Plain_Prefix(const char16_t* text, std::size_t length) {
   std::size_t i = 0;
   while (i < length && !Is_Special(text[i])) ++i;
   return i;
}

inline std::size_t Printable_Prefix(const char16_t* text, std::size_t length) {
   std::size_t i = 0;
   while (i < length && text[i] >= u' ' && text[i] < 0x7f) ++i;
   return i;
}

#endif

// The escape sequences of a text, for every scan that measures, encodes or
// fits it. The width rule counts an ESC and everything after it up to and
// including the next "m" as nothing (to the end of the text when no "m"
// follows): that stretch is what Scan measures. Of all such stretches only
// a colour sequence, ESC "[" then digits and ";" only, then "m", is a
// sequence data texts may send to the terminal; Scan tells it apart.
struct Escape_Stretch {
   std::size_t Length;  // from the ESC through the "m", or to the end of the text
   bool Colour;
};

class Escape_Scanner {
 public:
   // For a text that ends at `end`.
   explicit Escape_Scanner(const char16_t* end) : end_(end) {}

   // The stretch that starts at the ESC at `at`. The ESCs of a text are
   // scanned in order, from its start on: the next "m" found is kept, so
   // that a text of many ESCs and few "m" is still read once.
   Escape_Stretch Scan(const char16_t* at) {
      const char16_t* p = at + 1;
      if (p < end_ && *p == u'[') {
         ++p;
         while (p < end_ && ((*p >= u'0' && *p <= u'9') || *p == u';')) ++p;
         if (p < end_ && *p == u'm') return {static_cast<std::size_t>(p + 1 - at), true};
      }
      // No "m" lies between the ESC and p.
      if (next_m_ == nullptr || next_m_ < p) {
         next_m_ = p;
         while (next_m_ < end_ && *next_m_ != u'm') ++next_m_;
      }
      const char16_t* const stop = next_m_ < end_ ? next_m_ + 1 : end_;
      return {static_cast<std::size_t>(stop - at), false};
   }

 private:
   const char16_t* end_;
   const char16_t* next_m_ = nullptr;  // the first "m" at or after some ESC, or end_
};

}  // namespace Runtime
