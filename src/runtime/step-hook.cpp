/*
 * Defines the one Hook that Reached tests, empty until assigned.
 */
#include "runtime/step-hook.hpp"

namespace Runtime::Step_Hook::Testing {
std::function<void(Step_Enum)> Hook;
}  // namespace Runtime::Step_Hook::Testing
