#pragma once
// The ending's wake made for a test, and the ending forgotten when the test
// is done, so that the next test starts in the running phase.

#include "runtime/ending.hpp"

namespace Test_Support {

class Ending_Opened {
 public:
   Ending_Opened() { Runtime::Ending::Open(); }
   ~Ending_Opened() { Runtime::Ending::Testing::Reset(); }
   Ending_Opened(const Ending_Opened&) = delete;
   Ending_Opened& operator=(const Ending_Opened&) = delete;
};

}  // namespace Test_Support
