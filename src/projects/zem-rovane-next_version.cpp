/*
 * Computes a project's next version in two stages: the change flags and the release letter choose
 * an order of parts, then one shared step grows the first part in that order that has room. A part
 * that grows sets the lower ones to 0. The step leaves the letter alone, so the cases set it
 * afterwards.
 */
#include "projects/zem-rovane-next_version.hpp"

#include <cstdint>

#include "base/zem.hpp"

namespace Zem::Rovane {

namespace {

using Versions::Version_Record;

constexpr int Revision_Step_Last = 1021;  // the revision grows to 1022 at most
constexpr int Minor_Step_Last = 253;      // the minor part to 254
constexpr int Major_Step_Last = 2397;     // the major part to 2398

// Which parts may grow, in the order they are tried; the major part is
// always the last resort.
enum class Order_Enum : std::uint8_t { REVISION_ONLY, MINOR_FIRST, REVISION_FIRST };

Version_Record Step(Version_Record version, Order_Enum order, const char* blocked) {
   const bool revision_free = version.Revision <= Revision_Step_Last;
   const bool minor_free = version.Minor <= Minor_Step_Last;
   const bool try_minor = order != Order_Enum::REVISION_ONLY;
   // With the revision first, 1.2.5 gives 1.2.6, and 1.2.1022 falls through to the minor part,
   // giving 1.3.0.
   if (order == Order_Enum::REVISION_FIRST && revision_free) {
      ++version.Revision;
   } else if (try_minor && minor_free) {
      ++version.Minor;
      version.Revision = 0;
   } else if (revision_free) {
      // Reached by REVISION_ONLY, or by MINOR_FIRST with a full minor part: 1.254.7 gives 1.254.8.
      ++version.Revision;
   } else if (version.Major <= Major_Step_Last) {
      // REVISION_ONLY comes here without trying the minor part, so 1.3.1022 gives 2.0.0.
      ++version.Major;
      version.Minor = 0;
      version.Revision = 0;
   } else {
      throw Impl_Limit(blocked);
   }
   return version;
}

}  // namespace

Version_Record Next_Version(const Version_Record& Version, bool New_Specifications,
                            bool New_Implementations) {
   Version_Record next;
   if (New_Implementations && !New_Specifications) {
      next =
          Step(Version, Order_Enum::REVISION_ONLY, "zem-rovane:239 instantiated at brackmoor:152");
   } else if (New_Implementations) {
      next = Step(Version, Order_Enum::MINOR_FIRST, "zem-rovane:252 instantiated at brackmoor:152");
   } else if (New_Specifications) {
      next = Step(Version, Order_Enum::MINOR_FIRST, "zem-rovane:267 instantiated at brackmoor:152");
      next.Release = 'a';
   } else if (Version.Release == 'a') {
      // Unchanged steps in a row move the letter on: 1.2.3 with 'a' gives 1.3.0 with 'b', then
      // 1.3.1 with 'r', which stays.
      next = Step(Version, Order_Enum::MINOR_FIRST, "zem-rovane:281 instantiated at brackmoor:152");
      next.Release = 'b';
   } else {
      next =
          Step(Version, Order_Enum::REVISION_FIRST, "zem-rovane:297 instantiated at brackmoor:152");
      next.Release = 'r';
   }
   return next;
}

Version_Record Next_Version(const Version_Record& Version) {
   return Next_Version(Version, New_Specifications_Flag.load(), New_Implementations_Flag.load());
}

}  // namespace Zem::Rovane
