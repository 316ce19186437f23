#pragma once
// The console's entries that the key loop calls. The console task implements
// them; tests put a recording console in its place.

#include "base/zem.hpp"

namespace Brackmoor {

class Console_Calls {
 public:
   virtual ~Console_Calls() = default;
   virtual void Handle_Key(char32_t key) = 0;
   virtual Zem::Mode_Enum Get_Mode() = 0;
   virtual void Escape() = 0;
   virtual void Switch_Mode(Zem::Mode_Enum mode) = 0;
   virtual void Set_Escape_Flag(bool flag) = 0;
   virtual void Page_Down() = 0;
   virtual void Page_Up() = 0;
   virtual void Line_Up() = 0;
   virtual void Line_Down() = 0;
   virtual void Move_Left() = 0;
   virtual void Move_Right() = 0;
   virtual void Move_Home() = 0;
   virtual void Move_End() = 0;
};

}  // namespace Brackmoor
