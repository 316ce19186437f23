#include "runtime/errors.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Errors, Message_Is_The_Raising_Place_And_Full_Name_Is_Fixed) {
   try {
      throw Runtime::Constraint_Error();
   } catch (const Runtime::Error& error) {
      EXPECT_EQ(error.Full_Name(), "CONSTRAINT_ERROR");
      EXPECT_EQ(error.Message(), "errors-test:" + std::to_string(__LINE__ - 3));
   }
   Runtime::Program_Error literal("kest-results:43");
   EXPECT_EQ(literal.Message(), "kest-results:43");
   EXPECT_EQ(literal.Full_Name(), "PROGRAM_ERROR");
}

TEST(Errors, Place_Drops_Folders_And_Extension) {
   auto here = Runtime::Source_Place::Current();
   EXPECT_EQ(Runtime::Place(here), "errors-test:" + std::to_string(here.Line));
}

}  // namespace
