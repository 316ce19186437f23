/*
 * Writes a version as text and reads it back, splitting at the first two points, so only text
 * joined with a point can be read back. Value parses every field before it checks the upper
 * limits: an unreadable field gives the default version, while one out of range only stops the
 * filling.
 */
#include "base/zem-versions-version_io.hpp"

#include <optional>

#include "runtime/integer-text.hpp"

namespace Zem::Versions::Version_IO {

std::string Image(const Version_Record& version, char separator) {
   std::string image = std::to_string(version.Major);
   image += separator;
   image += std::to_string(version.Minor);
   image += separator;
   image += std::to_string(version.Revision);
   image += version.Release;
   return image;
}

namespace {
// A field's number: no integer, or a negative one, is a failure.
std::optional<std::int64_t> Field(std::string_view text) {
   auto value = Runtime::Try_Integer_Value(text);
   if (!value || *value < 0) return std::nullopt;
   return value;
}
}  // namespace

Version_Record Value(std::string_view text) {
   const Version_Record none{};
   auto first = text.find('.');
   if (first == std::string_view::npos) return none;
   auto major = Field(text.substr(0, first));
   if (!major) return none;
   auto second = text.find('.', first + 1);
   // With a single point, what follows it is not looked at: "7.x" gives 7.0.0a.
   if (second == std::string_view::npos) {
      if (*major > 2399) return none;
      return {static_cast<std::int32_t>(*major), 0, 0, 'a'};
   }
   auto minor = Field(text.substr(first + 1, second - first - 1));
   if (!minor) return none;
   std::size_t revision_start = second + 1;
   // The last character is taken as the release letter, the digits before it as the revision: in
   // "1.2.3a", revision_start is 4 and last is 5, leaving "3".
   std::size_t last = text.size() - 1;  // text holds at least the two points
   if (revision_start > last) return none;
   auto revision = Field(text.substr(revision_start, last - revision_start));
   if (!revision) return none;
   char release = text[last];

   if (*major > 2399) return none;
   Version_Record version{static_cast<std::int32_t>(*major), 0, 0, 'a'};
   // Fields already stored stay: "1.300.4b" gives 1.0.0a.
   if (*minor > 255) return version;
   version.Minor = static_cast<std::int32_t>(*minor);
   if (*revision > 1023) return version;
   version.Revision = static_cast<std::int32_t>(*revision);
   if (release < 'a' || release > 'z') return version;
   version.Release = release;
   return version;
}

}  // namespace Zem::Versions::Version_IO
