#pragma once
// Keys a mode reads itself, given by the test: each Get_Key takes the next
// one; past the last it meets the end of input.

#include <cstddef>
#include <string>
#include <utility>

#include "runtime/errors.hpp"
#include "runtime/keyboard.hpp"

namespace Test_Support {

class Scripted_Keys final : public Runtime::Key_Source {
 public:
   void Type(std::u16string keys) {
      keys_ = std::move(keys);
      next_ = 0;
   }
   char16_t Get_Key() override {
      if (next_ == keys_.size()) throw Runtime::End_Error();
      return keys_[next_++];
   }
   // The keys not read yet.
   std::size_t Left() const { return keys_.size() - next_; }

 private:
   std::u16string keys_;
   std::size_t next_ = 0;
};

}  // namespace Test_Support
