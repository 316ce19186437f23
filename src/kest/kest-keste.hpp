#pragma once
// The Keste layer of the Kest library, the deepest, built on a neural layer
// of its own (Neural) and so on the whole chain down to a project layer:
// Neural.Objects_System.Objects_Layer.Language.Akeste_Projects.

#include "kest/kest-neural.hpp"
#include "kest/kest-parameters.hpp"

namespace Kest::Keste {

class Instance {
 public:
   explicit Instance(const Parameters::Keste_Parameters_Type& parameters)
       : Neural(parameters), parameters_(parameters) {}
   Instance(const Instance&) = delete;
   Instance& operator=(const Instance&) = delete;

   const Parameters::Keste_Parameters_Type& Parameters() const { return parameters_; }

   // The project layer at the bottom of the chain.
   Projects::Instance& Akeste_Projects() {
      return Neural.Objects_System.Objects_Layer.Language.Akeste_Projects;
   }
   Objects::Instance& Objects_Layer() { return Neural.Objects_System.Objects_Layer; }

   Neural::Instance Neural;

 private:
   Parameters::Keste_Parameters_Type parameters_;
};

struct Keste_Context_Record : Neural::Neural_Context_Record {
   explicit Keste_Context_Record(const Instance& instance)
       : Neural_Context_Record(instance.Neural), Keste_Parameters(instance.Parameters()) {}

   Parameters::Keste_Parameters_Type Keste_Parameters;
};

}  // namespace Kest::Keste
