#include "kest/kest-abstracts.hpp"

#include <vector>

#include "runtime/errors.hpp"

namespace Kest::Abstracts {

Abstract_Project_Type::~Abstract_Project_Type() = default;
Abstract_Data_Type::~Abstract_Data_Type() = default;

namespace {
// Null outside Initialize .. Finalize. Plain pointer, so nothing of it is
// built or destroyed outside main.
std::vector<std::unique_ptr<Abstract_Project_Type>>* Storage_Area = nullptr;
}  // namespace

void Initialize() {
   if (!Storage_Area) Storage_Area = new std::vector<std::unique_ptr<Abstract_Project_Type>>;
}

void Finalize() noexcept {
   delete Storage_Area;
   Storage_Area = nullptr;
}

Project_Access Keep(std::unique_ptr<Abstract_Project_Type> description) {
   if (!Storage_Area) throw Runtime::Program_Error();
   Storage_Area->push_back(std::move(description));
   return Storage_Area->back().get();
}

}  // namespace Kest::Abstracts
