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
