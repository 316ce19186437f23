#pragma once
// The concrete project description with its four texts and the concrete data
// object the project records derive from.

#include <memory>
#include <string>

#include "kest/kest-abstracts.hpp"

namespace Kest::Classified {

struct Project_Class : Abstracts::Abstract_Project_Type {
   std::shared_ptr<std::u16string> Third_Text;
   std::shared_ptr<std::u16string> Fourth_Text;
};

struct Data_Class : Abstracts::Abstract_Data_Type {};

}  // namespace Kest::Classified
