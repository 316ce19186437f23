/*
 * Checks that storing a project description puts a separate object into the data object, while the
 * text objects inside it are shared and not duplicated. Project in the data object is null until a
 * Set_Project call succeeds. The packages are made ready once for the whole test program, so the
 * last test, which finalises two of them in turn, has to initialise each again before it ends.
 */
#include "kest/kest-engineering.hpp"

#include <gtest/gtest.h>

#include "runtime/errors.hpp"

namespace {

using Kest::Engineering::Keste_Project_Type;

TEST(Kest_Engineering, A_Fresh_Data_Object_Has_No_Description) {
   Kest::Classified::Data_Class data;
   EXPECT_EQ(data.Project, nullptr);
}

TEST(Kest_Engineering, Set_Project_Stores_A_Fresh_Copy_Sharing_The_Texts) {
   Kest::Classified::Data_Class data;
   Keste_Project_Type project;
   project.First_Text = std::make_shared<std::string>("first");
   project.Second_Text = std::make_shared<std::u16string>(u"second");
   project.Third_Text = std::make_shared<std::u16string>(u"third");
   project.Fourth_Text = std::make_shared<std::u16string>(u"fourth");

   Kest::Engineering::Set_Project(data, project);
   // The cast gives null unless the complete derived object was stored, so it also guards against
   // a copy cut down to its base type.
   auto* first = dynamic_cast<Keste_Project_Type*>(data.Project);
   ASSERT_NE(first, nullptr);
   EXPECT_NE(first, &project);
   // Shared pointers compare by address: these lines pass only if the copy refers to the same
   // string objects, not to equal ones.
   EXPECT_EQ(first->First_Text, project.First_Text);
   EXPECT_EQ(first->Second_Text, project.Second_Text);
   EXPECT_EQ(first->Third_Text, project.Third_Text);
   EXPECT_EQ(first->Fourth_Text, project.Fourth_Text);

   // Changing the description passed in leaves the stored copy's references.
   auto kept_third = project.Third_Text;
   project.Third_Text = std::make_shared<std::u16string>(u"changed");
   EXPECT_EQ(first->Third_Text, kept_third);

   // A second call stores a second copy; the first stays where it was.
   Kest::Engineering::Set_Project(data, project);
   auto* second = dynamic_cast<Keste_Project_Type*>(data.Project);
   ASSERT_NE(second, nullptr);
   EXPECT_NE(second, first);
   EXPECT_EQ(second->Third_Text, project.Third_Text);
   EXPECT_EQ(first->Third_Text, kept_third);
}

TEST(Kest_Engineering, A_Description_With_Absent_Texts_Gives_Absent_Texts) {
   Kest::Classified::Data_Class data;
   Kest::Engineering::Set_Project(data, Keste_Project_Type{});
   auto* stored = dynamic_cast<Keste_Project_Type*>(data.Project);
   ASSERT_NE(stored, nullptr);
   EXPECT_EQ(stored->First_Text, nullptr);
   EXPECT_EQ(stored->Second_Text, nullptr);
   EXPECT_EQ(stored->Third_Text, nullptr);
   EXPECT_EQ(stored->Fourth_Text, nullptr);
}

TEST(Kest_Engineering, Set_Project_Needs_Its_Package_And_The_Storage_Area) {
   Kest::Classified::Data_Class data;
   Kest::Engineering::Finalize();
   EXPECT_THROW(Kest::Engineering::Set_Project(data, Keste_Project_Type{}), Runtime::Program_Error);
   // Ready again before the storage area is finalised, so that the second throw is not just a
   // repeat of the first cause.
   Kest::Engineering::Initialize();

   Kest::Abstracts::Finalize();
   EXPECT_THROW(Kest::Engineering::Set_Project(data, Keste_Project_Type{}), Runtime::Program_Error);
   Kest::Abstracts::Initialize();
   // Both refused calls must leave the object untouched; only the call below, made with both
   // packages ready, fills it.
   EXPECT_EQ(data.Project, nullptr);
   Kest::Engineering::Set_Project(data, Keste_Project_Type{});
   EXPECT_NE(data.Project, nullptr);
}

}  // namespace
