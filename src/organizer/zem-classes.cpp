#include "organizer/zem-classes.hpp"

namespace Zem::Classes {

int Class_Line_Count(Class_Enum Class) {
   switch (Class) {
      case Class_Enum::PROFILE:
         return 5;  // name, born, address, phone, e-mail
      case Class_Enum::CONTENT:
         return 2;  // define, price
      case Class_Enum::EVENT:
      case Class_Enum::JOB:
      case Class_Enum::MEETING:
      case Class_Enum::RENDEZVOUS:
         return 4;  // date, period, locality, define
      case Class_Enum::PLANNING:
         return 2;  // from, to
      default:
         return 0;
   }
}

bool Has_Block(Class_Enum Class) {
   switch (Class) {
      case Class_Enum::UNIVERSE:
      case Class_Enum::PROFILE:
      case Class_Enum::CONTENT:
      case Class_Enum::EVENT:
      case Class_Enum::JOB:
      case Class_Enum::MEETING:
      case Class_Enum::RENDEZVOUS:
      case Class_Enum::PLANNING:
         return true;
      default:
         return false;
   }
}

Abstract_Class* Heap_Area::New_Item(Class_Enum Class) {
   items_.push_back(std::make_unique<Abstract_Class>(Class));
   return items_.back().get();
}

void Heap_Area::Finalize() {
   std::vector<std::unique_ptr<Abstract_Class>>().swap(items_);
}

}  // namespace Zem::Classes
