/*
 * Joins the three numbers with the given separator and appends the release letter directly, with
 * no separator before it.
 */
#include "kest/kest-versions-version_io.hpp"

#include "kest/kest-tools.hpp"

namespace Kest::Versions::Version_IO {

std::string Image(const Version_Type& version, char separator) {
   return Tools::Image(version.Major) + separator + Tools::Image(version.Minor) + separator +
          Tools::Image(version.Revision) + version.Release;
}

}  // namespace Kest::Versions::Version_IO
