#pragma once
// The system layer of the Kest library, built on an objects layer of its
// own: the system context and the system record.

#include "kest/kest-objects.hpp"
#include "kest/kest-parameters.hpp"

namespace Kest::Systems {

class Instance {
 public:
   explicit Instance(const Parameters::System_Parameters_Type& parameters)
       : Objects_Layer(parameters), parameters_(parameters) {}
   Instance(const Instance&) = delete;
   Instance& operator=(const Instance&) = delete;

   const Parameters::System_Parameters_Type& Parameters() const { return parameters_; }

   Objects::Instance Objects_Layer;

 private:
   Parameters::System_Parameters_Type parameters_;
};

struct System_Context_Record : Objects::Objects_Context_Record {
   explicit System_Context_Record(const Instance& instance)
       : Objects_Context_Record(instance.Objects_Layer), System_Parameters(instance.Parameters()) {}

   Parameters::System_Parameters_Type System_Parameters;

   // P becomes the parameter part of this level and of every level above
   // it, the deepest first and Parameters last.
   using Objects_Context_Record::Set_Parameters;
   void Set_Parameters(const Parameters::System_Parameters_Type& p);
};

struct System_Record : Objects::Objects_System {};

}  // namespace Kest::Systems
