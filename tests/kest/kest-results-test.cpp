#include "kest/kest-results.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/errors.hpp"

namespace {

using Kest::Results::Spawn_Result_Type;

TEST(Kest_Results, Init_Gives_The_Default_Value_Whatever_The_Object_Held) {
   Spawn_Result_Type result;
   result.Lines = std::make_shared<Kest::Results::Lines_Array>(1, u"line");
   result.Pid = 42;
   result.Program = u"make";
   result.Arguments = std::make_shared<std::vector<std::string>>(1, "all");
   result.Output_File = u"/tmp/out";
   result.Success = false;
   result.Error_Code = 127;
   result.Err_To_Out = true;

   Kest::Results::Init_Spawn_Result(result);
   EXPECT_EQ(result.Lines, nullptr);
   EXPECT_EQ(result.Pid, -1);
   EXPECT_TRUE(result.Program.empty());
   EXPECT_EQ(result.Arguments, nullptr);
   EXPECT_TRUE(result.Output_File.empty());
   EXPECT_TRUE(result.Success);
   EXPECT_EQ(result.Error_Code, 0);
   EXPECT_FALSE(result.Err_To_Out);
}

TEST(Kest_Results, Finalize_Releases_Both_Texts_And_Keeps_Shared_Lines) {
   Spawn_Result_Type result;
   result.Program = u"gnatmake";
   result.Output_File = u"/home/u/out";
   result.Lines = std::make_shared<Kest::Results::Lines_Array>(2, u"name.ads");
   Spawn_Result_Type copy = result;

   EXPECT_NO_THROW(Kest::Results::Finalize(result));
   EXPECT_TRUE(result.Program.empty());
   EXPECT_TRUE(result.Output_File.empty());
   EXPECT_EQ(copy.Program, u"gnatmake");
   ASSERT_NE(copy.Lines, nullptr);
   EXPECT_EQ(copy.Lines->size(), 2U);
}

TEST(Kest_Results, A_Failed_Step_Gives_One_Program_Error_After_Every_Step_Ran) {
   struct Case {
      bool First_Fails;
      bool Second_Fails;
   };
   for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
      SCOPED_TRACE(std::to_string(c.First_Fails) + std::to_string(c.Second_Fails));
      std::vector<int> ran;
      auto step = [&](int n, bool fails) {
         return [&ran, n, fails] {
            ran.push_back(n);
            if (fails) throw Runtime::Use_Error("texts");
         };
      };
      if (!c.First_Fails && !c.Second_Fails) {
         EXPECT_NO_THROW(Kest::Results::Finalize_All({step(1, false), step(2, false)}));
      } else {
         try {
            Kest::Results::Finalize_All({step(1, c.First_Fails), step(2, c.Second_Fails)});
            ADD_FAILURE() << "no error";
         } catch (const Runtime::Program_Error& error) {
            EXPECT_EQ(error.Full_Name(), "PROGRAM_ERROR");
            EXPECT_EQ(error.Message(), "kest-results:43");
         }
      }
      EXPECT_EQ(ran, (std::vector<int>{1, 2}));
   }
}

}  // namespace
