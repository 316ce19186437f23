#pragma once
// A sink that keeps every write apart, so tests see the exact bytes and how
// many calls they took. While it lives it stands in for standard output.

#include <mutex>
#include <string>
#include <vector>

#include "runtime/output.hpp"

namespace Test_Support {

class Recording_Sink final : public Runtime::Sink {
 public:
   Recording_Sink() { previous_ = Runtime::Set_Standard_Output(this); }
   ~Recording_Sink() override { Runtime::Set_Standard_Output(previous_); }
   Recording_Sink(const Recording_Sink&) = delete;
   Recording_Sink& operator=(const Recording_Sink&) = delete;

   void Write(std::string_view bytes) override {
      std::lock_guard lock(mutex_);
      writes_.emplace_back(bytes);
   }
   std::vector<std::string> Writes() const {
      std::lock_guard lock(mutex_);
      return writes_;
   }
   std::string Text() const {
      std::lock_guard lock(mutex_);
      std::string all;
      for (const auto& w : writes_) all += w;
      return all;
   }
   void Clear() {
      std::lock_guard lock(mutex_);
      writes_.clear();
   }

 private:
   mutable std::mutex mutex_;
   std::vector<std::string> writes_;
   Runtime::Sink* previous_;
};

}  // namespace Test_Support
