/*
 * Checks the project form and the lookups around it. The form tests build a default form on five
 * windows and then fill it twice from one record, to see texts cut, padded and cleared. The lookup
 * tests need no windows: they read command words, delete components from a record, find projects
 * by number in a list and derive the greeting language from LANG.
 */
#include "projects/zem-rovane-project_form.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "projects/zem-rovane-project_lookups.hpp"
#include "runtime/errors.hpp"

namespace {

using Zem::ANSI::Console::Color_Enum;
using Zem::Project::Project_Record;
using Zem::Rovane::Manager_Command_Enum;

struct Form_Fixture : ::testing::Test {
   Zem::ANSI::Windows::Instance ansi_windows{67, 240};
   Zem::Windows::Instance windows{ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR};
   std::vector<Zem::Windows::Window_Record> given;

   // Each window gets its own first two values, 3 and 11 for the first up to 15 and 15 for the
   // fifth, so a form that mixed up two windows can be told from a right one.
   Form_Fixture() {
      for (int i = 1; i <= 5; ++i) {
         given.emplace_back(windows);
         given.back().Initialize(i * 3, 10 + i, 3, 100, Color_Enum::BLUE, Color_Enum::RED);
      }
   }
   Zem::Rovane::Project_Form_Record Form() const {
      return Zem::Rovane::Default_Project_Form(given[0], given[1], given[2], given[3], given[4]);
   }
};

TEST_F(Form_Fixture, The_Default_Form_Has_Its_Labels_On_The_Given_Windows) {
   const auto form = Form();
   // Each label is 12 characters long, which is why every value starts in column 13.
   const char* labels[] = {"            ", "Abstract  : ", "Name      : ",
                           "Version   : ", "Author    : ", "Library   : "};
   for (int i = 0; i <= 5; ++i) {
      SCOPED_TRACE(i);
      const auto& field = form.Fields[static_cast<std::size_t>(i)];
      EXPECT_EQ(field.Field_Label, labels[i]);
      EXPECT_EQ(field.Field_Code, i);
      EXPECT_EQ(field.Field_Value, std::u16string(78, u' '));
      EXPECT_EQ(field.Field_Length, 0);
      EXPECT_EQ(field.Field_Line, 1);
      EXPECT_EQ(field.Field_Column, 13);
      // Field 0 has no window of its own among the five and keeps a default one; field i takes
      // given[i - 1].
      if (i == 0) {
         EXPECT_TRUE(field.Field_Window == Zem::Windows::Window_Record(windows));
      } else {
         EXPECT_TRUE(field.Field_Window == given[static_cast<std::size_t>(i - 1)]);
      }
   }
   EXPECT_EQ(form.Current_Field, 1);
}

TEST_F(Form_Fixture, Filling_Shows_Name_Version_And_Author_Cut_To_The_Field) {
   auto form = Form();
   Project_Record project(256);
   project.Name = "tools";
   project.Version = {1, 4, 12, 'b'};
   // Of the 81 characters only the first 78 fit, so the accented letter is dropped and the length
   // reads 78, not 81.
   project.Author_Line = std::string(80, 'a') + "\xe9";  // 81 characters, the last Latin-1
   Zem::Rovane::Fill_Project_Form(form, project);
   EXPECT_EQ(form.Fields[2].Field_Value, u"tools" + std::u16string(73, u' '));
   EXPECT_EQ(form.Fields[2].Field_Length, 5);
   EXPECT_EQ(form.Fields[3].Field_Value, u"1.4.12b" + std::u16string(71, u' '));
   EXPECT_EQ(form.Fields[3].Field_Length, 7);
   EXPECT_EQ(form.Fields[4].Field_Value, std::u16string(78, u'a'));
   EXPECT_EQ(form.Fields[4].Field_Length, 78);
   // Filling leaves the abstract empty and moves the current field from 1 to 5.
   EXPECT_EQ(form.Fields[1].Field_Length, 0);
   EXPECT_EQ(form.Current_Field, 5);

   // The second fill goes over the first. The blank after the two letters shows that the rest of
   // "tools" is gone, the byte E9 becomes the character U+00E9, and an absent author clears the 78
   // letters left from before.
   project.Name = "n\xe9";
   project.Author_Line.reset();
   Zem::Rovane::Fill_Project_Form(form, project);
   EXPECT_EQ(form.Fields[2].Field_Value.substr(0, 3), u"n\u00e9 ");
   EXPECT_EQ(form.Fields[4].Field_Value, std::u16string(78, u' '));
   EXPECT_EQ(form.Fields[4].Field_Length, 0);
}

TEST(Zem_Rovane_Lookups, Command_Word_Is_The_First_Word_In_Any_Case) {
   struct Case {
      const char* Line;
      Manager_Command_Enum Word;
   } cases[] = {
       {"make all", Manager_Command_Enum::MAKE},       {"upgrade", Manager_Command_Enum::UPGRADE},
       {"UpGrade", Manager_Command_Enum::UPGRADE},     {"remove 3", Manager_Command_Enum::REMOVE},
       {"ADD Tools.Files", Manager_Command_Enum::ADD}, {"help  me", Manager_Command_Enum::HELP},
       {"Quit", Manager_Command_Enum::QUIT},           {"none", Manager_Command_Enum::NONE},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Line);
      EXPECT_EQ(Zem::Rovane::Command_Word(c.Line), c.Word);
   }
   // The word ends at a blank and must match whole: " make" starts with an empty word, "ma ke"
   // gives "ma", and an underscore belongs to the word, so "make_all" is not MAKE.
   for (const char* line : {"compile", " make", "", "makeall", "make_all x", "ma ke"}) {
      SCOPED_TRACE(line);
      EXPECT_THROW(Zem::Rovane::Command_Word(line), Runtime::Constraint_Error);
   }
}

// Components named C1 .. Cn.
Project_Record With_Components(int count) {
   Project_Record project(256);
   for (int i = 1; i <= count; ++i) Zem::Project::Add_Component(project, "C" + std::to_string(i));
   return project;
}

// Slots count from 1 to Last. A slot without a name gives "<absent>", so a gap shows up in the
// comparison instead of shortening the list.
std::vector<std::string> Names(const Project_Record& project) {
   std::vector<std::string> names;
   for (int slot = 1; slot <= project.Last; ++slot) {
      names.push_back(project.Components.Item(slot).Name.value_or("<absent>"));
   }
   return names;
}

TEST(Zem_Rovane_Lookups, Deleting_A_Component_Moves_The_Later_Ones_Up) {
   struct Case {
      int Line;
      int Gone;  // the component that leaves
   } cases[] = {{37, 37}, {1, 1}, {39, 39}, {40, 40}, {99, 40}};
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Line);
      auto project = With_Components(40);
      Zem::Rovane::Delete_Component(project, c.Line);
      EXPECT_EQ(project.Last, 39);
      std::vector<std::string> expected;
      for (int i = 1; i <= 40; ++i) {
         if (i != c.Gone) expected.push_back("C" + std::to_string(i));
      }
      EXPECT_EQ(Names(project), expected);
      // The slot freed at the end must be empty again, not a second copy of C40 left behind by the
      // move.
      EXPECT_FALSE(project.Components.Item(40).Name.has_value());
      EXPECT_EQ(project.Components.Made(), 39);
   }
   auto none = With_Components(0);
   // With no component there is no last one to fall back on, so the call throws and Last does not
   // drop below 0.
   EXPECT_THROW(Zem::Rovane::Delete_Component(none, 1), Runtime::Constraint_Error);
   EXPECT_EQ(none.Last, 0);
}

// Days repeats the number, so a test can tell which project's data an info record carries.
std::shared_ptr<Project_Record> Numbered(int number, const std::string& name) {
   auto project = std::make_shared<Project_Record>(256);
   project->Number = number;
   project->Name = name;
   project->Days = number;
   return project;
}

TEST(Zem_Rovane_Lookups, A_Project_Is_Found_By_Its_First_Number) {
   Zem::Projects_Manager::Projects_List_Record list;
   Zem::Projects_Manager::Init_Projects_List(list, 4096);
   // A number that is not listed gives a null pointer from one lookup and a blank record from the
   // other, so callers of the second must look at the name to notice.
   EXPECT_EQ(Zem::Rovane::Project_By_Number(list, 1), nullptr);
   EXPECT_EQ(Zem::Rovane::Project_Info_By_Number(list, 1).Name, "");

   auto first = Numbered(2, "first");
   // Two projects share number 2 and the earlier one must win. Number 0 is searched for like the
   // rest, and finds the unnamed entry.
   list.Projects = {Numbered(1, "one"), first, Numbered(2, "second"), Numbered(0, "")};
   EXPECT_EQ(Zem::Rovane::Project_By_Number(list, 2), first);
   EXPECT_EQ(Zem::Rovane::Project_By_Number(list, 0)->Name, "");
   EXPECT_EQ(Zem::Rovane::Project_By_Number(list, 3), nullptr);

   // The list shares this record, so the change is seen through it. The name does not match the
   // record's own version, which shows that the directory is passed on as stored and not put
   // together anew.
   first->Directory = "first-9.9.9z";
   auto info = Zem::Rovane::Project_Info_By_Number(list, 2);
   EXPECT_EQ(info.Name, "first");
   EXPECT_EQ(info.Days, 2);
   EXPECT_EQ(info.Directory, "first-9.9.9z");
   auto missing = Zem::Rovane::Project_Info_By_Number(list, 7);
   EXPECT_EQ(missing.Name, "");
   EXPECT_EQ(missing.Days, 0);
   EXPECT_EQ(missing.Version, Zem::Versions::Version_Record{});
}

}  // namespace

namespace {

TEST(Zem_Rovane_Lookups, The_Greeting_Language_Comes_From_The_First_Two_Characters_Of_LANG) {
   using Zem::Rovane::Language_Enum;
   struct Case {
      const char* lang;
      std::optional<Language_Enum> language;
   };
   // Two characters are compared, in either case and with blanks around the letter ignored: "C "
   // and " c" give C, while "C" alone is too short and "C.UTF-8" is read as "C.". A null pointer
   // stands for LANG not being set.
   const Case cases[] = {
       {"fr_FR.UTF-8", Language_Enum::FR},
       {"FR", Language_Enum::FR},
       {"en_US.UTF-8", Language_Enum::EN},
       {"C ", Language_Enum::C},
       {" c", Language_Enum::C},
       {"C", std::nullopt},
       {"C.UTF-8", std::nullopt},
       {"de_DE", std::nullopt},
       {"", std::nullopt},
       {nullptr, std::nullopt},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.lang == nullptr ? "unset" : c.lang);
      EXPECT_EQ(Zem::Rovane::Language_Of(c.lang), c.language);
   }
}

}  // namespace
