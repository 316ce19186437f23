#pragma once
// Scans over wide text that the window layer runs on every character it
// writes. They look at sixteen or more characters at a time where the
// processor allows it, since texts are measured and encoded on every draw.

#include <cstddef>

#if defined(__SSE2__)
#include <immintrin.h>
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
      const __m512i bytes = _mm512_permutexvar_epi64(order, _mm512_packus_epi16(first, second));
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
