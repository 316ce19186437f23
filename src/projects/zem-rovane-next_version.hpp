#pragma once
// The version a project gets when the manager steps it: which part grows
// depends on whether its package declaration files, its body files, both or
// neither have changed since it was opened.

#include <atomic>

#include "base/zem-versions.hpp"

namespace Zem::Rovane {

// Set by the version update from its change checks and put back to false
// when its version edits are done; one pair for the whole program.
inline std::atomic<bool> New_Specifications_Flag{false};
inline std::atomic<bool> New_Implementations_Flag{false};

// The version after one step, for the given changes:
// - bodies only: the revision grows while it is at most 1021, else the major
//   part (minor and revision back to 0); the letter stays;
// - declarations (with or without bodies): the minor part grows while it is
//   at most 253 (revision back to 0), else the revision while it is at most
//   1021, else the major part; the letter stays with bodies too, else 'a';
// - neither, letter 'a': as declarations only, the letter becoming 'b';
// - neither, any other letter: revision first, then minor, then major; the
//   letter becomes 'r'.
// A major part above 2397 that would have to grow raises Zem::Impl_Limit,
// its message naming the case; nothing else can fail for a version within
// its ranges.
Versions::Version_Record Next_Version(const Versions::Version_Record& Version,
                                      bool New_Specifications, bool New_Implementations);

// The same with the two flags as they stand.
Versions::Version_Record Next_Version(const Versions::Version_Record& Version);

}  // namespace Zem::Rovane
