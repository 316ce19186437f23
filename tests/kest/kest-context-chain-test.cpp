/*
 * Tests the chain of parameter parts that a Keste context holds, from the Keste part at the
 * deepest level through neural, system, objects and language to projects. Setting or checking
 * starts at the level given by the static type of the argument and runs on to projects, leaving
 * the levels below the start alone. A check writes a header for each level in turn and stops with
 * Program_Error at the first that differs, so the tests compare its text as well as its outcome.
 * The listing instead reads each field from one particular part.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "kest/kest-keste.hpp"
#include "kest/kest-neural.hpp"
#include "kest/kest-parameters.hpp"
#include "runtime/errors.hpp"
#include "support/recording-sink.hpp"

namespace {

using namespace std::chrono_literals;
using Kest::Parameters::Keste_Parameters_Type;
using Kest::Parameters::Neural_Parameters_Type;

// A Keste context over an instance made with the default parameters.
class Keste_Chain : public ::testing::Test {
 protected:
   // Members are initialised in the order they are declared, and the two that follow each need the
   // one before.
   Keste_Parameters_Type Defaults;
   Kest::Keste::Instance Instance{Defaults};
   Kest::Keste::Keste_Context_Record Context{Instance};

   // What the Keste check writes for P, and whether it ended in the error.
   std::string Check(const Keste_Parameters_Type& p, bool& failed) {
      // Has to be made before the check, whose text it records; the text is read whether the check
      // returned or threw.
      Test_Support::Recording_Sink output;
      failed = false;
      try {
         EXPECT_TRUE(Context.Check_Parameters(p));
      } catch (const Runtime::Program_Error&) {
         failed = true;
      }
      return output.Text();
   }
};

// One line for six agreeing levels, in the order the check visits them; the last ends it with an
// exclamation mark.
constexpr const char* Success =
    "Keste Context :Ok, Neural Context :Ok, System Context :Ok, Objects Context :Ok, "
    "Language Context :Ok, Projects Context :Ok !\n";

TEST_F(Keste_Chain, A_Context_Set_With_P_Agrees_With_P_On_One_Line) {
   Keste_Parameters_Type p;
   // The values set here differ from the defaults of EN, 1024 and 86400 seconds, so agreement
   // can't come from parts that the set left untouched.
   p.Human_Lang = Kest::Human_Lang_Enum::FR;
   p.Name_Length = 32;
   p.User_Wait = 3600s;
   p.Kit = Kest::Default_Kit;  // the same records, not copies
   Context.Set_Parameters(p);
   bool failed;
   EXPECT_EQ(Check(p, failed), Success);
   EXPECT_FALSE(failed);
}

TEST_F(Keste_Chain, Each_Level_Sets_Its_Part_And_Those_Above_It_Only) {
   Keste_Parameters_Type p;
   p.Human_Lang = Kest::Human_Lang_Enum::FR;
   p.Char_Max = 128;
   p.Name_Length = 32;
   using Context_Type = Kest::Keste::Keste_Context_Record;
   // The deepest part each level's operation sets; the parts below it keep
   // the defaults.
   struct Case {
      const char* level;
      std::function<void(Context_Type&)> set;
      // Also the number of levels whose Char_Max must stay 256; the cases use 0 to 4.
      int deepest;  // 0 Keste .. 5 projects
   } cases[] = {
       {"Keste", [&p](Context_Type& c) { c.Set_Parameters(p); }, 0},
       {"neural",
        [&p](Context_Type& c) { c.Set_Parameters(static_cast<const Neural_Parameters_Type&>(p)); },
        1},
       {"system",
        [&p](Context_Type& c) {
           // The cast to a base reference copies nothing; it only selects the overload, and so the
           // level at which setting starts.
           c.Set_Parameters(static_cast<const Kest::Parameters::System_Parameters_Type&>(p));
        },
        2},
       {"objects",
        [&p](Context_Type& c) {
           c.Set_Parameters(static_cast<const Kest::Parameters::Objects_Parameters_Type&>(p));
        },
        3},
       {"language",
        [&p](Context_Type& c) {
           c.Set_Parameters(static_cast<const Kest::Parameters::Language_Parameters_Type&>(p));
        },
        4},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.level);
      // A new context for each case, since one set by an earlier case would already hold 128 in
      // parts expected to keep 256.
      Context_Type context(Instance);
      c.set(context);
      int expected_char_max[] = {128, 128, 128, 128, 128};
      // For the objects level, deepest is 3, so the expectation becomes 256, 256, 256, 128, 128.
      for (int level = 0; level < c.deepest; ++level) expected_char_max[level] = 256;
      EXPECT_EQ(context.Keste_Parameters.Char_Max, expected_char_max[0]);
      EXPECT_EQ(context.Neural_Parameters.Char_Max, expected_char_max[1]);
      EXPECT_EQ(context.System_Parameters.Char_Max, expected_char_max[2]);
      EXPECT_EQ(context.Objects_Parameters.Char_Max, expected_char_max[3]);
      EXPECT_EQ(context.Language_Parameters.Char_Max, expected_char_max[4]);
      // Holds for each case because every starting level reaches the projects part.
      EXPECT_EQ(context.Parameters.Name_Length, 32);
      EXPECT_EQ(context.Keste_Parameters.Human_Lang,
                c.deepest == 0 ? Kest::Human_Lang_Enum::FR : Kest::Human_Lang_Enum::EN);
   }
}

TEST_F(Keste_Chain, The_First_Level_That_Differs_Writes_Its_Own_Fields_And_Fails) {
   // Each case starts from a context set with the defaults and changes one
   // part, or checks against a changed P.
   struct Case {
      const char* name;
      // Gets both sides: a value changed in the context shows left of /=, one changed in P on the
      // right.
      std::function<void(Kest::Keste::Keste_Context_Record&, Keste_Parameters_Type&)> change;
      // Line breaks count too. At the Keste level Human_Lang has a line of its own, whereas a
      // differing Name_Length or Kit gives just the header. The language header waits for a field
      // before breaking the line: Char_Max starts a new one, Version alone doesn't, and the
      // inherited With_Ada leaves the header unended.
      const char* output;
   } cases[] = {
       {"the Keste part keeps EN, P says FR",
        [](auto&, auto& p) { p.Human_Lang = Kest::Human_Lang_Enum::FR; },
        "Keste Context :\nHuman_Lang : EN /= FR\n"},
       {"an inherited field differs: the deepest level, no field line",
        [](auto&, auto& p) { p.Name_Length = 512; }, "Keste Context :\n"},
       {"other kit records: the deepest level, no field line",
        [](auto&, auto& p) { p.Kit = Kest::Default_Kit; }, "Keste Context :\n"},
       {"both waits of the neural part",
        [](auto& c, auto&) {
           // Waits are written in seconds with nine decimals, so 1ns still shows, and a minus sign
           // takes the place of the leading space.
           c.Neural_Parameters.Self_Wait = -500ms;
           c.Neural_Parameters.User_Wait = 1ns;
        },
        "Keste Context :Ok, Neural Context :\n"
        "Self_Wait : -0.500000000 /=  0.000050000\n"
        "User_Wait :  0.000000001 /=  86400.000000000\n"},
       {"the system part", [](auto& c, auto&) { c.System_Parameters.Self_Executed = true; },
        "Keste Context :Ok, Neural Context :Ok, System Context :\n"
        "Self_Executed : TRUE /= FALSE\n"},
       {"the objects part", [](auto& c, auto&) { c.Objects_Parameters.Objects_Max = 1; },
        "Keste Context :Ok, Neural Context :Ok, System Context :Ok, Objects Context :\n"
        "Objects_Max :  1 /=  65536\n"},
       {"the language part's Version alone: on the header's line",
        [](auto& c, auto&) { c.Language_Parameters.Version = 2017; },
        "Keste Context :Ok, Neural Context :Ok, System Context :Ok, Objects Context :Ok, "
        "Language Context :Version :  2017 /=  2016\n"},
       {"the language part's Char_Max and Version",
        [](auto& c, auto&) {
           c.Language_Parameters.Char_Max = 1;
           c.Language_Parameters.Version = 1983;
        },
        "Keste Context :Ok, Neural Context :Ok, System Context :Ok, Objects Context :Ok, "
        "Language Context :\nChar_Max :  1 /=  256\nVersion :  1983 /=  2016\n"},
       {"the language part's inherited field: the header alone",
        [](auto& c, auto&) { c.Language_Parameters.With_Ada = true; },
        "Keste Context :Ok, Neural Context :Ok, System Context :Ok, Objects Context :Ok, "
        "Language Context :"},
       {"the projects part, every field",
        [](auto& c, auto&) {
           // All five differ at once to show that a level lists each of its differing fields
           // before it fails, not just the first.
           c.Parameters.Name_Length = 1;
           c.Parameters.Unit_Max = 65536;
           c.Parameters.With_Gtk = true;
           c.Parameters.With_Ada = true;
           c.Parameters.With_Aws = true;
        },
        "Keste Context :Ok, Neural Context :Ok, System Context :Ok, Objects Context :Ok, "
        "Language Context :Ok, Projects Context :\n"
        "Name_Length :  1 /=  1024\nUnit_Max :  65536 /=  1024\nwith Gtk : TRUE /= FALSE\n"
        "With_Ada : TRUE /= FALSE\nWith_Aws : TRUE /= FALSE\n"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Kest::Keste::Keste_Context_Record context(Instance);
      context.Set_Parameters(Defaults);
      // Copied from Defaults, so the row's change is the only difference, the kit records
      // included.
      Keste_Parameters_Type p = Defaults;
      c.change(context, p);
      // Taken after the change, so the comparison below shows whether the check itself altered the
      // context.
      Kest::Keste::Keste_Context_Record before = context;
      Test_Support::Recording_Sink output;
      EXPECT_THROW(context.Check_Parameters(p), Runtime::Program_Error);
      EXPECT_EQ(output.Text(), c.output);
      EXPECT_TRUE(context.Keste_Parameters == before.Keste_Parameters &&
                  context.Parameters == before.Parameters);
   }
}

TEST_F(Keste_Chain, A_Keste_Part_Left_By_The_Neural_Level_Fails_The_Keste_Check) {
   Keste_Parameters_Type p;
   p.Human_Lang = Kest::Human_Lang_Enum::FR;
   // Starts at the neural level, so the Keste part keeps EN although P says FR.
   Context.Set_Parameters(static_cast<const Neural_Parameters_Type&>(p));
   bool failed;
   EXPECT_EQ(Check(p, failed), "Keste Context :\nHuman_Lang : EN /= FR\n");
   EXPECT_TRUE(failed);
   // The neural check alone starts below it and agrees.
   Test_Support::Recording_Sink output;
   EXPECT_TRUE(Context.Check_Parameters(static_cast<const Neural_Parameters_Type&>(p)));
   EXPECT_EQ(output.Text(),
             "Neural Context :Ok, System Context :Ok, Objects Context :Ok, "
             "Language Context :Ok, Projects Context :Ok !\n");
}

TEST(Neural_Chain, A_User_Wait_Of_A_Day_Against_An_Hour) {
   Neural_Parameters_Type defaults;
   // Made without a Keste instance: the chain can begin at the neural level, and its text then has
   // no Keste header.
   Kest::Neural::Instance instance(defaults);
   Kest::Neural::Neural_Context_Record context(instance);
   // Copied from the context, so User_Wait is the only field that can differ.
   Neural_Parameters_Type p = context.Neural_Parameters;
   ASSERT_EQ(p.User_Wait, 86400s);
   p.User_Wait = 3600s;
   Test_Support::Recording_Sink output;
   EXPECT_THROW(context.Check_Parameters(p), Runtime::Program_Error);
   EXPECT_EQ(output.Text(), "Neural Context :\nUser_Wait :  86400.000000000 /=  3600.000000000\n");
}

TEST_F(Keste_Chain, The_Listing_Takes_Each_Field_From_Its_Own_Level) {
   Context.Set_Parameters(Defaults);
   {
      Test_Support::Recording_Sink output;
      Context.Put_Parameters();
      EXPECT_EQ(output.Text(),
                "Human_Lang : EN\n"
                "Self_Wait :  0.000050000\n"
                "User_Wait :  86400.000000000\n"
                "Self_Programming : FALSE\n"
                "Self_Executed : FALSE\n"
                "Objects_Max :  65536\n"
                "Char_Max :  256\n"
                "Version :  2016\n"
                "Name_Length :  1024\n"
                "Unit_Max :  1024\n"
                "With_Gtk : FALSE\n"
                "With_Ada : FALSE\n"
                "With_Aws : FALSE\n");
   }
   // A field of each part changed where only that part holds it.
   Context.Keste_Parameters.Human_Lang = Kest::Human_Lang_Enum::FR;
   Context.Neural_Parameters.User_Wait = 1500ms;
   Context.System_Parameters.Self_Executed = true;
   Context.Objects_Parameters.Objects_Max = 7;
   // This 2399 must appear; the 1983 put in the Keste part below would show instead if the listing
   // read the wrong level.
   Context.Language_Parameters.Version = 2399;
   Context.Parameters.With_Gtk = true;
   Context.Keste_Parameters.Version = 1983;  // not the part the listing reads
   Test_Support::Recording_Sink output;
   Context.Put_Parameters();
   EXPECT_EQ(output.Text(),
             "Human_Lang : FR\n"
             "Self_Wait :  0.000050000\n"
             "User_Wait :  1.500000000\n"
             "Self_Programming : FALSE\n"
             "Self_Executed : TRUE\n"
             "Objects_Max :  7\n"
             "Char_Max :  256\n"
             "Version :  2399\n"
             "Name_Length :  1024\n"
             "Unit_Max :  1024\n"
             "With_Gtk : TRUE\n"
             "With_Ada : FALSE\n"
             "With_Aws : FALSE\n");
}

}  // namespace
