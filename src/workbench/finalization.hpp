#pragma once
// The end of a block of objects: each object built registers how it is
// finalised; at the end they are finalised in reverse order, every one even
// when an earlier one failed, and one Program_Error then reports any failure.

#include <functional>
#include <string>
#include <vector>

namespace Brackmoor {

class Finalization_List {
 public:
   explicit Finalization_List(std::string place) : place_(std::move(place)) {}
   Finalization_List(const Finalization_List&) = delete;
   Finalization_List& operator=(const Finalization_List&) = delete;

   // Registers the finalisation of an object just built.
   void Add(std::function<void()> finalize) { steps_.push_back(std::move(finalize)); }

   // Finalises everything registered, last first. Raises one Program_Error
   // with the block's place when any step failed.
   void Finalize_All();

 private:
   std::string place_;
   std::vector<std::function<void()>> steps_;
};

}  // namespace Brackmoor
