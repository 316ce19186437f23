#pragma once
// Sets an environment variable for a test's time, then puts back the old
// value (or its absence). The time zone is read again after each change, so
// a test may set TZ through it.

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace Test_Support {

class Environment_Set {
 public:
   Environment_Set(const char* name, const std::optional<std::string>& value) : name_(name) {
      if (const char* old = ::getenv(name)) old_ = old;
      Put(value);
   }
   ~Environment_Set() { Put(old_); }
   Environment_Set(const Environment_Set&) = delete;
   Environment_Set& operator=(const Environment_Set&) = delete;

 private:
   void Put(const std::optional<std::string>& value) {
      if (value)
         ::setenv(name_, value->c_str(), 1);
      else
         ::unsetenv(name_);
      ::tzset();
   }

   const char* name_;
   std::optional<std::string> old_;
};

}  // namespace Test_Support
