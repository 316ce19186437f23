#pragma once
// A release of the program or of a project: three numbers and a letter.

#include <cstdint>

namespace Zem::Versions {

struct Version_Record {
   std::int32_t Major = 0;     // 0 .. 2399
   std::int32_t Minor = 0;     // 0 .. 255
   std::int32_t Revision = 0;  // 0 .. 1023
   char Release = 'a';         // 'a' .. 'z'

   bool operator==(const Version_Record&) const = default;
};

// The program's own version, 0.18.6r.
inline constexpr Version_Record Program_Version{0, 18, 6, 'r'};

}  // namespace Zem::Versions
