// The projects lists through a start and a quit of the real program.

#include <gtest/gtest.h>

#include "support/e2e-fixture.hpp"
#include "support/project-fixture.hpp"
#include "support/run-program.hpp"

namespace {

using Test_Support::Entries;
using Test_Support::Read_File;
using Test_Support::Run_Program;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;

// Seconds exact in double precision as in extended, so that both lists
// must come back as they were.
const std::string Projects_List =
    "tools-1.4.12b  3.60000000000000000E+03\n"
    "gear-0.2.0c  9.00000000000000000E+04\n";
const std::string Archives_List = "old-0.9.0a  1.20000000000000000E+02\n";

void Make_Lists(const std::filesystem::path& dir) {
   using Project_Fixture::Make_Project;
   Make_Project(dir, "tools", "1.4.12b", "Unit_A\nUnit_B\n");
   Make_Project(dir, "gear", "0.2.0c", "Unit_A\n");
   Make_Project(dir / "Archives", "old", "0.9.0a");
   Write_File(dir / "Projects.lst", Projects_List);
   Write_File(dir / "Archives" / "Projects.lst", Archives_List);
}

TEST(Projects, Both_Lists_Come_Back_Byte_For_Byte_After_A_Quit) {
   Workbench_Fixture fixture;
   Make_Lists(fixture.Directory());
   Tmux_Session session(fixture.Session());
   ASSERT_TRUE(session.Wait_For_Text("Greetings tester!")) << session.Screen();
   Workbench_Fixture::Quit(session);
   EXPECT_EQ(Read_File(fixture.Directory() / "Projects.lst"), Projects_List);
   EXPECT_EQ(Read_File(fixture.Directory() / "Archives" / "Projects.lst"), Archives_List);
}

// An end of file in a project's files ends the program quietly; any other
// load error with the error report. Neither saves anything.
TEST(Projects, A_Failing_Load_Ends_The_Start_With_Both_Lists_Untouched) {
   struct Case {
      const char* What;
      const char* Broken_File;  // relative to the workbench's directory
      const char* Content;      // nullptr: the file is removed
      int Status;
      const char* Error_Start;
   } cases[] = {
       {"an empty Copyright", "gear-0.2.0c/Copyright", "", 0, ""},
       {"an archived project cut short", "Archives/old-0.9.0a/Project.lst", "old\n", 0, ""},
       {"a missing project directory file", "gear-0.2.0c/Versions.lst", nullptr, 1,
        "raised NAME_ERROR : "},
       {"seconds that are no number", "Archives/Projects.lst", "old-0.9.0a  soon\n", 1,
        "raised CONSTRAINT_ERROR : "},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Workbench_Fixture fixture;
      const auto dir = fixture.Directory();
      Make_Lists(dir);
      if (c.Content) {
         Write_File(dir / c.Broken_File, c.Content);
      } else {
         std::filesystem::remove(dir / c.Broken_File);
      }
      const std::string archives = Read_File(dir / "Archives" / "Projects.lst");
      auto before = Entries(dir);
      auto result = Run_Program(BRACKMOOR_BINARY, {}, dir);
      EXPECT_EQ(result.Status, c.Status);
      EXPECT_EQ(result.Err.substr(0, std::string(c.Error_Start).size()), c.Error_Start)
          << result.Err;
      EXPECT_EQ(Read_File(dir / "Projects.lst"), Projects_List);
      EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"), archives);
      EXPECT_EQ(Entries(dir), before);
   }
}

}  // namespace
