#pragma once
// Scans over wide text that the window layer runs on every character it
// writes. They look at sixteen characters at a time where the processor
// allows it, since texts are measured and encoded on every draw.

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Terminal {

inline constexpr std::size_t Run_Length = 16;

#if defined(__SSE2__)

namespace Scan_Detail {
inline __m128i Load(const char16_t* at) {
   return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
// ESC or Tab in either half.
inline __m128i Specials(__m128i low, __m128i high) {
   const __m128i escape = _mm_set1_epi16(0x1b);
   const __m128i tab = _mm_set1_epi16(0x09);
   return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(low, escape), _mm_cmpeq_epi16(low, tab)),
                       _mm_or_si128(_mm_cmpeq_epi16(high, escape), _mm_cmpeq_epi16(high, tab)));
}
}  // namespace Scan_Detail

// Narrows the leading runs of Run_Length characters that all lie in
// 32..127 (ASCII, and neither ESC nor Tab: their bytes are their UTF-8 and
// their count is their display width) into `out`, and returns how many
// characters that was, a multiple of Run_Length. `out` must have room for
// `length` bytes rounded up to a whole run.
inline std::size_t Narrow_Plain_Prefix(const char16_t* in, std::size_t length, char* out) {
   using namespace Scan_Detail;
   // Packing saturates: a character above 255 becomes 255 and one whose top
   // bit is set becomes 0, so every character outside 32..127 turns into a
   // byte that is below 32 when read as signed.
   const __m128i blank = _mm_set1_epi8(0x20);
   std::size_t i = 0;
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

// The number of leading characters that are neither ESC nor Tab.
inline std::size_t Plain_Prefix(const char16_t* text, std::size_t length) {
   using namespace Scan_Detail;
   std::size_t i = 0;
   for (; i + Run_Length <= length; i += Run_Length) {
      if (_mm_movemask_epi8(Specials(Load(text + i), Load(text + i + 8))) != 0) break;
   }
   while (i < length && text[i] != u'\x1b' && text[i] != u'\t') ++i;
   return i;
}

#else

// Without vector instructions every run is left to the caller's character loop.
inline std::size_t Narrow_Plain_Prefix(const char16_t*, std::size_t, char*) {
   return 0;
}

inline std::size_t Plain_Prefix(const char16_t* text, std::size_t length) {
   std::size_t i = 0;
   while (i < length && text[i] != u'\x1b' && text[i] != u'\t') ++i;
   return i;
}

#endif

}  // namespace Terminal
