#pragma once
// The memory figures of the benchmarks: the bytes the allocator has handed
// out and not had back. Unlike the growth of the resident set, that is the
// same in every repetition, whatever earlier ones left in the allocator's
// free lists.

#include <malloc.h>

#include <cstddef>

namespace Bench {

// Small blocks in use and the large ones the allocator maps apart.
inline std::size_t Heap_In_Use() {
   const auto info = mallinfo2();
   return info.uordblks + info.hblkhd;
}

}  // namespace Bench
