#pragma once
// The neural layer of the Kest library, built on a system layer of its own
// (Objects_System): the neural context and the neural unit and system
// records.

#include <cstdint>
#include <memory>
#include <string>

#include "kest/kest-parameters.hpp"
#include "kest/kest-systems.hpp"

namespace Kest::Neural {

class Instance {
 public:
   explicit Instance(const Parameters::Neural_Parameters_Type& parameters)
       : Objects_System(parameters), parameters_(parameters) {}
   Instance(const Instance&) = delete;
   Instance& operator=(const Instance&) = delete;

   const Parameters::Neural_Parameters_Type& Parameters() const { return parameters_; }

   Systems::Instance Objects_System;

 private:
   Parameters::Neural_Parameters_Type parameters_;
};

struct Neural_Context_Record : Systems::System_Context_Record {
   explicit Neural_Context_Record(const Instance& instance)
       : System_Context_Record(instance.Objects_System), Neural_Parameters(instance.Parameters()) {}

   Parameters::Neural_Parameters_Type Neural_Parameters;

   // P becomes the parameter part of this level and of every level above
   // it, the deepest first and Parameters last.
   using System_Context_Record::Set_Parameters;
   void Set_Parameters(const Parameters::Neural_Parameters_Type& p);

   // Compares the parts with P from this level up to the projects level,
   // writing each level's header and "Ok, " as it agrees, "Ok !" and a line
   // end after the projects level, and returns True. At the first level
   // whose part differs from P: a line end, a line for each of that level's
   // own fields that differs ("User_Wait :  86400.000000000 /=
   // 3600.000000000"), then Program_Error. The language level writes its
   // line end only before a Char_Max line.
   bool Check_Parameters(const Parameters::Neural_Parameters_Type& p) const;
};

enum class Neural_Unit_Enum : std::uint8_t { UNDEFINED_NEURON };

struct Neural_Unit_Record {
   virtual ~Neural_Unit_Record() = default;
   Neural_Unit_Enum Neuron_Kind = Neural_Unit_Enum::UNDEFINED_NEURON;
};

struct Neural_System : Systems::System_Record {
   Neural_Unit_Enum Neuron_Kind = Neural_Unit_Enum::UNDEFINED_NEURON;
   std::shared_ptr<std::string> Network_Name;
};

}  // namespace Kest::Neural
