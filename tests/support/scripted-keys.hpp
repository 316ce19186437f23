#pragma once
// A key source that gives the keys a test typed, one at a time, and raises
// the end of input once they are used up; typing again replaces what is
// left unread. A hook may look at the world at
// the moment each key is read (say, the screen of a mode that waits for it).

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/errors.hpp"
#include "runtime/keyboard.hpp"
#include "runtime/wide-text.hpp"

namespace Test_Support {

// The keys that typing Text gives, one a character: a character beyond
// U+FFFF (a pair in Text) is one key.
inline std::u32string Keys_Of(std::u16string_view text) {
   std::u32string keys;
   for (std::size_t at = 0; at < text.size(); at += Runtime::Character_Length(text, at)) {
      keys += Runtime::Character_At(text, at);
   }
   return keys;
}

class Scripted_Keys final : public Runtime::Key_Source {
 public:
   void Type(std::u16string_view keys) {
      std::lock_guard lock(mutex_);
      keys_ = Keys_Of(keys);
      next_ = 0;
   }
   void On_Read(std::function<void()> hook) {
      std::lock_guard lock(mutex_);
      hook_ = std::move(hook);
   }
   char32_t Get_Key() override {
      std::function<void()> hook;
      bool ended = false;
      char32_t key = 0;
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
   std::u32string keys_;
   std::size_t next_ = 0;
   std::size_t reads_ = 0;
   std::function<void()> hook_;
};

}  // namespace Test_Support
