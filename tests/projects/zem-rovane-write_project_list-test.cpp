/*
 * Checks that writing the project list replaces the components in Project.lst with the record's
 * own, and which directory it writes to. One record is written four times, and each step builds on
 * the files and components left by the one before.
 */
#include "projects/zem-rovane-write_project_list.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/errors.hpp"
#include "support/project-fixture.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Zem::Project::Project_Record;

TEST(Zem_Rovane_Write_Project_List, Rewrites_The_List_From_The_Record) {
   Temp_Dir workbench(true);
   Project_Fixture::Make_Project(workbench.Path(), "tools", "1.4.12b", "old1\nold2\nold3\n");
   Project_Record tools(Zem::Project::Project_Components);
   tools.Name = "tools";
   tools.Version = {1, 4, 12, 'b'};

   // No component: the file stays as it was.
   Zem::Rovane::Write_Project_List(tools);
   EXPECT_EQ(Read_File("tools-1.4.12b/Project.lst"), "tools\ntools\nold1\nold2\nold3\n");

   // An empty name still takes a line and a blank inside a name stays, so these three load back
   // with Last at 3.
   Zem::Project::Add_Component(tools, "lib1");
   Zem::Project::Add_Component(tools, "");
   Zem::Project::Add_Component(tools, "lib 3");
   Zem::Rovane::Write_Project_List(tools);
   EXPECT_EQ(Read_File("tools-1.4.12b/Project.lst"), "tools\ntools\nlib1\n\nlib 3\n");
   EXPECT_EQ(Zem::Project::Load_Project("tools-1.4.12b", Project_Fixture::No_Wait())->Last, 3);

   // The directory the record was loaded from, when it has one.
   fs::rename("tools-1.4.12b", "tools-old");
   tools.Directory = "tools-old";
   Zem::Rovane::Write_Project_List(tools);
   EXPECT_EQ(Read_File("tools-old/Project.lst"), "tools\ntools\nlib1\n\nlib 3\n");

   // Without a directory the path comes from name and version again, and that one was renamed
   // away.
   tools.Directory.clear();
   EXPECT_THROW(Zem::Rovane::Write_Project_List(tools), Runtime::Use_Error);
   EXPECT_FALSE(fs::exists("tools-1.4.12b"));
}

}  // namespace
