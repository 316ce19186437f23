/*
 * Copies the arguments into one mutex-guarded list and hands each reader a copy of it.
 */
#include "runtime/command-line.hpp"

#include <mutex>

namespace Runtime::Command_Line {

namespace {
std::mutex Lock;

Argument_List& Kept() {
   static Argument_List arguments;
   return arguments;
}
}  // namespace

void Keep(int argc, const char* const argv[]) {
   std::lock_guard guard(Lock);
   // With argc 0 there is no name to skip.
   Kept().assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

Argument_List Arguments() {
   std::lock_guard guard(Lock);
   return Kept();
}

}  // namespace Runtime::Command_Line
