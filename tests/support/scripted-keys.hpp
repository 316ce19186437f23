#pragma once
// A key source that gives the keys a test typed, one at a time, and raises
// the end of input once they are used up; typing again replaces what is
// left unread. A hook may look at the world at
// the moment each key is read (say, the screen of a mode that waits for it).

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "runtime/errors.hpp"
#include "runtime/keyboard.hpp"

namespace Test_Support {

class Scripted_Keys final : public Runtime::Key_Source {
 public:
   void Type(std::u16string keys) {
      std::lock_guard lock(mutex_);
      keys_ = std::move(keys);
      next_ = 0;
   }
   void On_Read(std::function<void()> hook) {
      std::lock_guard lock(mutex_);
      hook_ = std::move(hook);
   }
   char16_t Get_Key() override {
      std::function<void()> hook;
      bool ended = false;
      char16_t key = 0;
      {
         std::lock_guard lock(mutex_);
         ++reads_;
         hook = hook_;
         ended = next_ == keys_.size();
         if (!ended) key = keys_[next_++];
      }
      if (hook) hook();
      if (ended) throw Runtime::End_Error();
      return key;
   }
   // Reads asked for so far, and keys typed but not read yet.
   std::size_t Reads() const {
      std::lock_guard lock(mutex_);
      return reads_;
   }
   std::size_t Left() const {
      std::lock_guard lock(mutex_);
      return keys_.size() - next_;
   }

 private:
   mutable std::mutex mutex_;
   std::u16string keys_;
   std::size_t next_ = 0;
   std::size_t reads_ = 0;
   std::function<void()> hook_;
};

}  // namespace Test_Support
