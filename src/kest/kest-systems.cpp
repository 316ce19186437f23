/*
 * Replaces a system context's own parameters, then passes them to its objects base.
 */
#include "kest/kest-systems.hpp"

namespace Kest::Systems {

void System_Context_Record::Set_Parameters(const Parameters::System_Parameters_Type& p) {
   Parameters::Assign(System_Parameters, p);
   Objects_Context_Record::Set_Parameters(p);
}

}  // namespace Kest::Systems
