#pragma once
// Versions to text and back: "1.2.3a".

#include <string>
#include <string_view>

#include "base/zem-versions.hpp"

namespace Zem::Versions::Version_IO {

// Major, Minor and Revision joined by Separator, then the release letter.
std::string Image(const Version_Record& version, char separator);

// Never fails: text that does not read as a version gives the default value,
// or a value filled as far as its fields were in range.
Version_Record Value(std::string_view text);

}  // namespace Zem::Versions::Version_IO
