#pragma once
// The text of a Kest version: "3.6.14r".

#include <string>

#include "kest/kest-versions.hpp"

namespace Kest::Versions::Version_IO {

// Major, Minor and Revision without blanks, joined by Separator, then the
// release letter: 12, 0, 7, 'b' with '-' gives "12-0-7b".
std::string Image(const Version_Type& version, char separator);

}  // namespace Kest::Versions::Version_IO
