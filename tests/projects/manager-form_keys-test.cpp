/*
 * Drives the manager's new-project form key by key and checks three things after the keys: the
 * manager's variables, the screen rebuilt from the recorded output, and the programs the runner
 * noted. The fixture opens the form from the trailing list entry and clears the recording, so
 * bells and rows come only from what follows. Tests clear it again before a key whose own output
 * they check, because the bell count covers everything since the last clearing. The later tests
 * carry the form through to a made project, a refused name and a failed making.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "projects/manager-fixture.hpp"
#include "support/scripted-keys.hpp"
#include "workbench/zem-rovane-command_status.hpp"

namespace {

using namespace Manager_Tests;

// A control key sends its letter's place in the alphabet. In the form Ctrl-A starts afresh, Ctrl-E
// asks for a component's line number and Ctrl-T makes the project.
constexpr char16_t Ctrl_A = 1;
constexpr char16_t Ctrl_E = 5;
constexpr char16_t Ctrl_T = 20;

class Form_Keys_Test : public Manager_Test {
 protected:
   explicit Form_Keys_Test(int lines = 67) : Manager_Test(lines) {}
   // The manager on an open new-project form.
   Manager_Process& Open_Form() {
      auto& task = Start_On_New_Entry();
      task.Handle_Key(Enter);
      sink.Clear();
      return task;
   }
   static void Type(Manager_Process& task, const std::u16string& text) {
      for (char32_t key : Test_Support::Keys_Of(text)) task.Handle_Key(key);
   }
   // Types each field and Enter after it: abstract, name, version, author,
   // then each library.
   static void Fill(Manager_Process& task, const std::u16string& name,
                    const std::vector<std::u16string>& libraries = {}) {
      for (const auto& text : {std::u16string(u"My abstract"), name, std::u16string(u"1.0.0a"),
                               std::u16string(u"Ann")}) {
         // Enter moves on to the next field, so after the author the form stands in field 5, the
         // library field.
         Type(task, text + Enter);
      }
      // Enter in the library field adds the component and stays there, so the libraries can follow
      // one another.
      for (const auto& library : libraries) Type(task, library + Enter);
   }
   // Tests count the fields from 1: abstract, name, version, author, library. The reference is
   // into the live form and shows later keys too.
   const Zem::Rovane::Form_Field_Record& Field(int i) {
      return Vars().New_Project_Form.Fields.at(static_cast<std::size_t>(i));
   }
   // The runner makes the template's four files where tar extracts.
   void Extract_Template_Files() {
      // The action creates the files empty, so whatever a test reads from them later was written
      // by the making itself.
      runner.Action = [](const Projects_Test::Run_Record& run) {
         if (run.Arguments.front() == "tar" && run.Directory) {
            for (const char* file : {"Abstract.txt", "Project.lst", "Versions.lst", "Copyright"})
               Test_Support::Write_File(fs::path(*run.Directory) / file, "");
         }
         // Every run ends with status 3. The making goes on in spite of it, and the test of Ctrl-T
         // finds the 3 in Command_Status.
         return 3;
      };
   }
};

TEST_F(Form_Keys_Test, Typing_Fills_A_Field_Up_To_78_Characters_And_Erasing_Empties_It) {
   auto& task = Open_Form();
   Type(task, std::u16string(78, u'a'));
   EXPECT_EQ(Bells(), 0);
   EXPECT_EQ(Field(1).Field_Length, 78);
   task.Handle_Key(u'b');
   EXPECT_EQ(Bells(), 1);
   EXPECT_EQ(Field(1).Field_Value, std::u16string(78, u'a'));
   EXPECT_TRUE(Has(Grid().Row(2), "Abstract  : " + std::string(78, 'a')));
   sink.Clear();
   // As many erasures as characters pass silently; the next one finds the field empty and rings.
   Type(task, std::u16string(78, Backspace));
   EXPECT_EQ(Bells(), 0);
   task.Handle_Key(Backspace);
   EXPECT_EQ(Bells(), 1);
   EXPECT_EQ(Field(1).Field_Length, 0);
   // The value keeps its width of 78, filled with blanks; Field_Length alone tells how much was
   // typed.
   EXPECT_EQ(Field(1).Field_Value, std::u16string(78, u' '));
}

TEST_F(Form_Keys_Test, Enter_Goes_Forward_To_The_Library_Field_Which_Adds_Components) {
   auto& task = Open_Form();
   for (int field = 2; field <= 5; ++field) {
      task.Handle_Key(Enter);
      EXPECT_EQ(Vars().New_Project_Form.Current_Field, field);
   }
   task.Handle_Key(Enter);  // an empty library adds nothing
   EXPECT_EQ(Vars().New_Project->Last, 0);
   EXPECT_EQ(Vars().New_Project_Form.Current_Field, 5);
   // The Enter is made a string first: adding a char16_t to the literal would move a pointer
   // instead of appending.
   Type(task, u"src" + std::u16string(1, Enter));
   ASSERT_EQ(Vars().New_Project->Last, 1);
   EXPECT_EQ(Vars().New_Project->Components.Item(1).Name, "src");
   EXPECT_EQ(Field(5).Field_Length, 0);
   EXPECT_EQ(Vars().New_Project_Form.Current_Field, 5);
   EXPECT_TRUE(Has(Grid().Row(8), " 1 - src"));
   // Names that would lead out of the project's directory ring and stay.
   for (const std::u16string refused : {u"../x", u".", u"..", u"a/b", u"a\\b"}) {
      // A refused name stays in the field, so it is erased before the next is typed; otherwise "."
      // would arrive as "../x.". The clearing comes after, to count only the ring of Enter.
      Type(task, std::u16string(Field(5).Field_Length, Backspace));
      sink.Clear();
      Type(task, refused + Enter);
      EXPECT_EQ(Bells(), 1);
      EXPECT_EQ(Vars().New_Project->Last, 1);
   }
}

TEST_F(Form_Keys_Test, Ctrl_A_Starts_The_Form_Again_With_A_Fresh_Record) {
   auto& task = Open_Form();
   Fill(task, u"demo", {u"lib1"});
   // Holding the old record keeps it alive, so the new one can't have the same address by chance.
   const auto before = Vars().New_Project;
   task.Handle_Key(Ctrl_A);
   EXPECT_NE(Vars().New_Project, before);
   EXPECT_EQ(Vars().New_Project->Last, 0);
   EXPECT_EQ(Vars().New_Project_Form.Current_Field, 1);
   EXPECT_EQ(Field(2).Field_Length, 0);
}

TEST_F(Form_Keys_Test, The_Line_Number_Entry_Removes_The_Component_Typed) {
   auto& task = Open_Form();
   std::vector<std::u16string> libraries;
   for (int i = 1; i <= 40; ++i) libraries.push_back(u"lib" + Runtime::Widen(std::to_string(i)));
   Fill(task, u"demo", libraries);
   ASSERT_EQ(Vars().New_Project->Last, 40);
   task.Handle_Key(Ctrl_E);
   EXPECT_EQ(Vars().State, Manager_State_Enum::LINE_NUMBER_ENTRY);
   EXPECT_TRUE(Has(Grid().Row(66), "Line num  : "));
   task.Handle_Key(u'3');
   EXPECT_TRUE(Has(Grid().Row(66), "Line num  : 3 "));
   task.Handle_Key(u'7');
   EXPECT_TRUE(Has(Grid().Row(66), "Line num  : 37"));
   // The entry goes 37, 371, 37, 379; the fourth digit rings and is dropped, and the last
   // Backspace leaves 37 for Enter.
   task.Handle_Key(u'1');
   task.Handle_Key(Backspace);
   sink.Clear();
   task.Handle_Key(u'9');
   task.Handle_Key(u'9');  // a fourth digit
   EXPECT_EQ(Bells(), 1);
   task.Handle_Key(Backspace);
   task.Handle_Key(Enter);
   EXPECT_EQ(Vars().State, Manager_State_Enum::NEW_PROJECT_FORM);
   EXPECT_EQ(Vars().Digit_Count, 0);
   const auto& project = *Vars().New_Project;
   ASSERT_EQ(project.Last, 39);
   // Removing 37 closes the gap: lib36 stays, and lib38 to lib40 each move down by one.
   EXPECT_EQ(project.Components.Item(36).Name, "lib36");
   EXPECT_EQ(project.Components.Item(37).Name, "lib38");
   EXPECT_EQ(project.Components.Item(39).Name, "lib40");
   // A letter, or nothing, as the number changes nothing.
   for (const std::u16string typed : {u"x", u"", u"0", u"3x"}) {
      task.Handle_Key(Ctrl_E);
      Type(task, typed + Enter);
      EXPECT_EQ(Vars().State, Manager_State_Enum::NEW_PROJECT_FORM);
      EXPECT_EQ(Vars().New_Project->Last, 39);
   }
}

class Short_Form_Keys_Test : public Form_Keys_Test {
 protected:
   // With 20 lines the components window shows three components at a time, so five of them need
   // two pages.
   Short_Form_Keys_Test() : Form_Keys_Test(20) {}
};

TEST_F(Short_Form_Keys_Test, The_Component_Lines_Page_With_The_Byte_0_At_Either_End) {
   auto& task = Open_Form();
   Fill(task, u"demo", {u"l1", u"l2", u"l3", u"l4", u"l5"});
   ASSERT_EQ(Vars().Windows.Form_Components_Window.Metrics.Height, 5);  // pages of 3
   struct Step {
      void (Manager_Process::*Request)();
      // First counts from 0: after one page down it is 3, and the top line shows component 4.
      int First;
      bool Zero_Byte;
      const char* First_Line;
   } steps[] = {
       {&Manager_Process::Page_Down, 3, false, " 4 - l4"},
       {&Manager_Process::Page_Down, 3, true, nullptr},
       {&Manager_Process::Page_Up, 0, false, " 1 - l1"},
       {&Manager_Process::Page_Up, 0, true, nullptr},
   };
   for (const auto& step : steps) {
      sink.Clear();
      (task.*step.Request)();
      EXPECT_EQ(Vars().Text_First, step.First);
      // At either end the zero byte must be the whole output. It is built by count, since a "\0"
      // literal would convert to an empty string.
      EXPECT_EQ(sink.Text() == std::string(1, '\0'), step.Zero_Byte);
      if (step.First_Line) {
         EXPECT_TRUE(Has(Grid().Row(8), step.First_Line)) << Grid().Row(8);
      }
   }
}

TEST_F(Form_Keys_Test, Ctrl_R_Leaves_The_Form_As_It_Is_For_The_Projects_View) {
   auto& task = Open_Form();
   Fill(task, u"demo");
   const auto record = Vars().New_Project;
   task.Handle_Key(Ctrl_R);
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
   EXPECT_EQ(Vars().New_Project, record);
   EXPECT_EQ(Field(2).Field_Length, 4);
   EXPECT_TRUE(Has(Grid().Row(8), "Project Name : tools"));
   // Leaving by Ctrl-R keeps the record and fields; it is this Enter that replaces them. Ctrl-R
   // then also leaves from the line number entry, straight to the projects view.
   task.Handle_Key(Enter);  // still on the new-project entry: a fresh form
   task.Handle_Key(Ctrl_E);
   task.Handle_Key(Ctrl_R);
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
}

TEST_F(Form_Keys_Test, Ctrl_T_Makes_The_Project_And_Lists_It_Before_The_New_Entry) {
   Extract_Template_Files();
   auto& task = Open_Form();
   Fill(task, u"demo", {u"lib1", u"lib2"});
   const auto record = Vars().New_Project;
   task.Handle_Key(Ctrl_T);
   EXPECT_EQ(Bells(), 0);
   ASSERT_EQ(runner.Runs.size(), 5u);
   EXPECT_EQ(runner.Runs.back().Arguments,
             (std::vector<std::string>{"make", "prepare", "project", "all"}));
   EXPECT_EQ(runner.Runs.back().Directory, "demo-1.0.0a");
   EXPECT_EQ(Zem::Rovane::Command_Status, 3);
   EXPECT_EQ(Read_File(dir / "demo-1.0.0a" / "Project.lst"), "demo\ndemo\nlib1\nlib2\n");
   const auto& projects = bench.app.Projects;
   // The list grows from 3 to 4 entries, while Count goes from 2 to 3 because it leaves out the
   // trailing entry.
   ASSERT_EQ(projects.Projects.size(), 4u);
   EXPECT_EQ(projects.Count, 3);
   auto third = std::next(projects.Projects.begin(), 2);
   // The list takes the form's own record, not a copy, and the form lets go of it.
   EXPECT_EQ(*third, record);
   EXPECT_EQ(record->Number, 3);
   EXPECT_EQ(record->Name, "demo");
   EXPECT_EQ(record->Author_Line, "Ann");
   EXPECT_EQ(projects.Projects.back()->Number, 0);
   EXPECT_EQ(Vars().New_Project, nullptr);
   EXPECT_EQ(Vars().State, Manager_State_Enum::PROJECTS_VIEW);
   EXPECT_EQ(Vars().Selection.Selected_Number, 1);
   EXPECT_EQ(*Vars().Selection.Projects_Cursor, projects.Projects.begin());
   EXPECT_EQ(Vars().List_Top, 0);
   EXPECT_EQ(Vars().List_Row, 0);
   EXPECT_EQ(Vars().New_Project_Form.Current_Field, 1);
   // The first project's name is on row 8 and each project takes five rows, so the third is on row
   // 18.
   EXPECT_TRUE(Has(Grid().Row(18), "Project Name : demo"));
}

TEST_F(Form_Keys_Test, Ctrl_T_Refuses_A_Name_That_Is_No_Directory_Of_Its_Own) {
   // With the template files at hand, a ring can't come from a failed extraction. No run may be
   // noted either: the name is refused before any program starts.
   Extract_Template_Files();
   auto& task = Open_Form();
   for (const std::u16string name : {u"", u"../x", u"a b", u"-x", u".", u"..", u"a\\b"}) {
      SCOPED_TRACE(Runtime::Narrow(name));
      // A refusal keeps the typed fields, so the form is started again before the next name.
      task.Handle_Key(Ctrl_A);
      Fill(task, name);
      sink.Clear();
      task.Handle_Key(Ctrl_T);
      EXPECT_EQ(Bells(), 1);
      EXPECT_EQ(Vars().State, Manager_State_Enum::NEW_PROJECT_FORM);
      EXPECT_EQ(runner.Runs.size(), 0u);
      EXPECT_EQ(bench.app.Projects.Projects.size(), 3u);
      EXPECT_EQ(Field(2).Field_Length, static_cast<int>(name.size()));
   }
   // "../x" with its version would have landed beside the working directory, not in it.
   EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "x-1.0.0a"));
}

TEST_F(Form_Keys_Test, A_Failed_Making_Rings_And_Keeps_The_Form_And_The_List) {
   auto& task = Open_Form();  // no template files appear: the first append fails
   Fill(task, u"demo");
   const auto record = Vars().New_Project;
   task.Handle_Key(Ctrl_T);
   EXPECT_EQ(Bells(), 1);
   EXPECT_EQ(Vars().State, Manager_State_Enum::NEW_PROJECT_FORM);
   EXPECT_EQ(Vars().New_Project, record);
   EXPECT_EQ(bench.app.Projects.Projects.size(), 3u);
   EXPECT_EQ(bench.app.Projects.Count, 2);
   // A failure must leave the working directory as it was, since later relative paths depend on
   // it.
   EXPECT_EQ(fs::current_path(), dir.Path());
   task.Handle_Key(u'x');  // still served
   EXPECT_EQ(Field(5).Field_Length, 1);
}

}  // namespace
