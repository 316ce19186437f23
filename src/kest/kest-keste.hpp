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

   // P becomes the parameter part of this level and of every level above
   // it, the deepest first and Parameters last.
   using Neural_Context_Record::Set_Parameters;
   void Set_Parameters(const Parameters::Keste_Parameters_Type& p);

   // The check of this level ("Keste Context :", and on a difference a line
   // end, the Human_Lang line and Program_Error), then the neural level's
   // check with the same P, whose result it returns.
   using Neural_Context_Record::Check_Parameters;
   bool Check_Parameters(const Parameters::Keste_Parameters_Type& p) const;

   // Thirteen lines, "Human_Lang : EN" .. "With_Aws : FALSE", each field
   // taken from the part of its own level.
   void Put_Parameters() const;
};

}  // namespace Kest::Keste
