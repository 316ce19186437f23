#include "kest/kest-results.hpp"

#include "runtime/errors.hpp"

namespace Kest::Results {

void Init_Spawn_Result(Spawn_Result_Type& Object) {
   Object = Spawn_Result_Type{};
}

void Finalize_All(std::initializer_list<std::function<void()>> Steps) {
   bool failed = false;
   for (const auto& step : Steps) {
      try {
         step();
      } catch (...) {
         failed = true;
      }
   }
   if (failed) throw Runtime::Program_Error("kest-results:43");
}

void Finalize(Spawn_Result_Type& Object) {
   Finalize_All({[&] { std::u16string().swap(Object.Output_File); },
                 [&] { std::u16string().swap(Object.Program); }});
}

}  // namespace Kest::Results
