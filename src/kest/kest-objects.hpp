#pragma once
// The objects layer of the Kest library, built on a language layer of its
// own (Language): the objects context with its table of object references,
// and the object unit and system records.

#include <cstdint>
#include <memory>
#include <string>

#include "kest/kest-machines.hpp"
#include "kest/kest-parameters.hpp"

namespace Kest::Objects {

struct Abstract_Object {
   virtual ~Abstract_Object() = 0;
};

using Object_Reference = std::shared_ptr<Abstract_Object>;

class Instance {
 public:
   explicit Instance(const Parameters::Objects_Parameters_Type& parameters)
       : Language(parameters), parameters_(parameters) {}
   Instance(const Instance&) = delete;
   Instance& operator=(const Instance&) = delete;

   const Parameters::Objects_Parameters_Type& Parameters() const { return parameters_; }
   std::int32_t Objects_Max() const { return parameters_.Objects_Max; }

   // Ends the layer's storage of objects; nothing is stored in it.
   void Finalize() noexcept { ended_ = true; }
   bool Ended() const { return ended_; }

   Machines::Instance Language;

 private:
   Parameters::Objects_Parameters_Type parameters_;
   bool ended_ = false;
};

// The table Objects (1 .. Objects_Max) holds only absent references: no
// entry is stored before one is asked for.
class Objects_Context_Record : public Machines::Language_Context_Record {
 public:
   // Constraint_Error for a negative Objects_Max of the instance.
   explicit Objects_Context_Record(const Instance& instance);

   Parameters::Objects_Parameters_Type Objects_Parameters;
   std::uint32_t Objects_Last = 0;  // 0 .. Objects_Max

   // P becomes the parameter part of this level and of every level above
   // it, the deepest first and Parameters last.
   using Language_Context_Record::Set_Parameters;
   void Set_Parameters(const Parameters::Objects_Parameters_Type& p);

   std::int32_t Objects_Max() const { return objects_max_; }
   // Entry Index, 1 .. Objects_Max; Constraint_Error otherwise.
   Object_Reference Objects(std::int32_t index) const;

 private:
   std::int32_t objects_max_;
};

struct Object_Unit_Record : Machines::Language_Unit_Record {};

struct Objects_System : Machines::Language_System {
   std::int32_t System_Count = 0;
   std::shared_ptr<std::string> System_Description;
};

}  // namespace Kest::Objects
