/*
 * Builds the objects context, passes parameters up to the language level and answers lookups in a
 * table whose entries are all absent.
 */
#include "kest/kest-objects.hpp"

#include "runtime/errors.hpp"

namespace Kest::Objects {

Abstract_Object::~Abstract_Object() = default;

Objects_Context_Record::Objects_Context_Record(const Instance& instance)
    : Language_Context_Record(instance.Language),
      Objects_Parameters(instance.Parameters()),
      objects_max_(instance.Objects_Max()) {
   if (objects_max_ < 0) throw Runtime::Constraint_Error();
}

void Objects_Context_Record::Set_Parameters(const Parameters::Objects_Parameters_Type& p) {
   Parameters::Assign(Objects_Parameters, p);
   Language_Context_Record::Set_Parameters(p);
}

Object_Reference Objects_Context_Record::Objects(std::int32_t index) const {
   // The bound is the one taken at construction, which Set_Parameters does not move; with 3,
   // indexes 1 to 3 give null while 0 and 4 raise.
   if (index < 1 || index > objects_max_) throw Runtime::Constraint_Error();
   return nullptr;
}

}  // namespace Kest::Objects
