// The new-project template of the repository, packed by its script, and a
// project made from it through the new-project form of the real program.

#include <gtest/gtest.h>

#include <string>

#include "support/e2e-fixture.hpp"

namespace {

using Test_Support::Read_File;
using Test_Support::Run_Program;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
namespace fs = std::filesystem;

const std::string Pack_Script = std::string(BRACKMOOR_SOURCE_DIR) + "/scripts/pack-template";

TEST(Template, A_Project_Made_From_The_Packed_Template_Has_Its_Files_And_Layout) {
   Workbench_Fixture fixture;
   const auto dir = fixture.Directory();
   const fs::path archive = dir / ".Ada" / "Ada_Empty-6.4.0.tar.gz";
   auto packed = Run_Program(Pack_Script, {dir.string()}, dir);
   ASSERT_EQ(packed.Status, 0) << packed.Err;
   ASSERT_TRUE(fs::is_regular_file(archive));
   // A second packing, as a set-up run twice makes, succeeds and leaves the
   // archive there as it is, whatever it holds.
   const std::string archive_bytes = Read_File(archive);
   auto again = Run_Program(Pack_Script, {dir.string()}, dir);
   EXPECT_EQ(again.Status, 0) << again.Err;
   EXPECT_NE(again.Out.find("is there already"), std::string::npos) << again.Out;
   EXPECT_EQ(Read_File(archive), archive_bytes);
   Test_Support::Write_File(archive, "another template");
   auto other = Run_Program(Pack_Script, {dir.string()}, dir);
   EXPECT_EQ(other.Status, 0) << other.Err;
   EXPECT_EQ(Read_File(archive), "another template");
   Test_Support::Write_File(archive, archive_bytes);

   {
      Tmux_Session session(fixture.Session());
      Workbench_Fixture::Wait_For_Shell(session);
      Workbench_Fixture::Switch(session, "F4", "Version      : 0.0.0a");
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(session.Wait_For_Text("Abstract  : ")) << session.Screen();
      for (const char* text : {"A first project", "demo", "1.0.0a", "Ann", "lib1"}) {
         session.Type(text);
         session.Send_Keys({"Enter"});
      }
      session.Send_Keys({"C-t"});
      ASSERT_TRUE(session.Wait_For_Text("Project Name : demo")) << session.Screen();
      Workbench_Fixture::Back_To_Shell(session);
      Workbench_Fixture::Quit(session);
   }
   const fs::path project = dir / "demo-1.0.0a";
   EXPECT_EQ(Read_File(project / "Abstract.txt"), "A first project\n");
   EXPECT_EQ(Read_File(project / "Project.lst"), "demo\ndemo\nlib1\n");
   EXPECT_EQ(Read_File(project / "Versions.lst"), "1.0.0a\n");
   EXPECT_EQ(Read_File(project / "Copyright"), "Ann\n");
   EXPECT_EQ(Read_File(dir / "Projects.lst"), "demo-1.0.0a  0.00000000000000000E+00\n");
   // The template was packed again beside the project.
   EXPECT_TRUE(fs::is_regular_file(archive));
   // What the Makefile's targets made: the files that opening, upgrading
   // and building the project use.
   for (const char* made : {"demo/demo/src/demo.adb", "demo/lib1/src/lib", "log/Todo.lst-1.0.0a",
                            "doc/man/man1/demo.1.gz", "HOWTO", "HISTORY"}) {
      SCOPED_TRACE(made);
      EXPECT_TRUE(fs::exists(project / made));
   }
   EXPECT_NE(Read_File(project / "demo/demo/src/demo.adb").find("procedure demo is"),
             std::string::npos);
   // "make all" built the program where an Ada compiler is installed.
   if (Run_Program("/bin/sh", {"-c", "command -v gnatmake"}, dir).Status == 0) {
      auto run = Run_Program((project / "bin" / "demo").string(), {}, project);
      EXPECT_EQ(run.Status, 0) << run.Err;
      EXPECT_EQ(run.Out, "demo 1.0.0a\n");
   }
}

}  // namespace
