// The packages made ready once for the whole test program, in the order the
// main procedure follows, and finalised in reverse at its end.

#include <gtest/gtest.h>

#include "kest/kest-abstracts.hpp"
#include "kest/kest-engineering.hpp"
#include "kest/kest-options.hpp"
#include "kest/kest.hpp"

namespace {

class Kest_Packages : public ::testing::Environment {
 public:
   void SetUp() override {
      Kest::Initialize();
      Kest::Abstracts::Initialize();
      Kest::Engineering::Initialize();
      Kest::Options::Initialize();
   }
   void TearDown() override {
      Kest::Engineering::Finalize();
      Kest::Abstracts::Finalize();
   }
};

[[maybe_unused]] const auto* const Packages =
    ::testing::AddGlobalTestEnvironment(new Kest_Packages);

}  // namespace
