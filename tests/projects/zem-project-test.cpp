/*
 * Loads single projects from directories made on the spot and checks the record operations that
 * the list code builds on: adding components, summing elapsed time, making storage on demand, and
 * forming the directory name and the list line. File paths are relative, so a test makes its
 * Temp_Dir before it writes or loads anything. The loader is handed a fake clock, which notes the
 * pauses it asks for. Refused operations are expected to throw and to leave the record as it was.
 */
#include "projects/zem-project.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/errors.hpp"
#include "support/project-fixture.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono_literals;
using Noting_Clock = Test_Support::Fake_Clock;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Project::Project_Record;
using Zem::Versions::Version_Record;

// Each name ends in a line feed, so a count of 256 gives exactly 256 component lines with no open
// or empty line after them. That lets the callers hit the limit and the first count beyond it.
std::string Component_Lines(int count) {
   std::string lines;
   for (int i = 1; i <= count; ++i) lines += "Unit_" + std::to_string(i) + "\n";
   return lines;
}

// A project's name is 8-bit text: a report quoting a path made of it reads
// the path one byte a character, as the menu shows the name, whichever of
// its files is missing.
TEST(Zem_Project, A_Report_Of_A_Missing_File_Reads_The_Project_Path_One_Byte_A_Character) {
   for (const char* missing : {"", "Versions.lst", "Project.lst", "Copyright"}) {
      SCOPED_TRACE(missing);
      Temp_Dir dir(true);
      // The two bytes c3 a9 would be one character in UTF-8 but are two in Latin-1, so a wrong
      // reading of the path would show. The whole name is 12 bytes long.
      const std::string directory = "caf\xc3\xa9-1.0.0a";
      // With no file name to leave out, not even the directory is made. The report is then
      // expected to name "Versions.lst", the same as when only that file is missing.
      if (*missing != '\0') {
         std::filesystem::create_directory(directory);
         for (const char* file : {"Versions.lst", "Project.lst", "Copyright"}) {
            // One text serves all three files: its first line reads as a version, and its three
            // lines are enough for "Project.lst". The missing file is thus the only reason for the
            // load to fail.
            if (std::string(file) != missing) Write_File(directory + "/" + file, "1.0.0a\nx\nx\n");
         }
      }
      Noting_Clock clock;
      try {
         (void)Zem::Project::Load_Project(directory, clock);
         ADD_FAILURE() << "loaded";
      } catch (const Runtime::Name_Error& error) {
         const std::string path = directory + "/" + (*missing ? missing : "Versions.lst");
         EXPECT_EQ(error.Message().substr(0, path.size() + 2), path + ": ");
         // The span covers the path without the colon and blank that follow it. For "Versions.lst"
         // it runs from 0 to 25: 12 bytes of directory, one slash and 12 bytes of file name.
         EXPECT_EQ(error.Outside(), (std::vector<Runtime::Outside_Span>{
                                        {0, path.size(), Runtime::Reading_Enum::LATIN_1}}));
      }
   }
}

TEST(Zem_Project, Load_Project_Reads_The_Three_Files_As_They_Are) {
   // LOADED expects a record; the others expect Constraint_Error, Name_Error and End_Error in that
   // order. Rows that expect an error leave out the remaining fields, since those are not looked
   // at.
   enum class Outcome { LOADED, CONSTRAINT, NAME, END };
   struct Case {
      const char* What;
      std::string Versions;
      // The first line is the name, and components begin at the third. Lines end at the line feed
      // alone, so a carriage return stays in the text. In the second case "A \r", two empty lines
      // and the unterminated "B" make 4 components, while a single empty line at the very end is
      // not counted.
      std::string Project;
      std::optional<std::string> Copyright;  // nullopt: no such file
      Outcome Expected;
      Version_Record Version = {};
      int Last = 0;
      const char* Name = "";
      const char* Author = "";
   } cases[] = {
       {"two lines, no component",
        "1.4.12b\n",
        "tools\ntools\n",
        "(C) me\n",
        Outcome::LOADED,
        {1, 4, 12, 'b'},
        0,
        "tools",
        "(C) me"},
       {"lines kept as read",
        "1.0.0a\nlater lines\n",
        " tools \r\nmain\nA \r\n\n\nB",
        "me\r\n",
        Outcome::LOADED,
        {1, 0, 0, 'a'},
        4,
        " tools \r",
        "me\r"},
       {"256 components",
        "2.0.0c\n",
        "big\nbig\n" + Component_Lines(256),
        "x\n",
        Outcome::LOADED,
        {2, 0, 0, 'c'},
        256,
        "big",
        "x"},
       {"a final empty line is no component",
        "1.0.0a\n",
        "p\np\nA\n\n",
        "x\n",
        Outcome::LOADED,
        {1, 0, 0, 'a'},
        1,
        "p",
        "x"},
       {"an empty name", "1.0.0a\n", "\n\n", "x\n", Outcome::LOADED, {1, 0, 0, 'a'}, 0, "", "x"},
       {"a word is no version", "garbage\n", "p\np\n", "x\n", Outcome::LOADED, {}, 0, "p", "x"},
       {"a CRLF version line", "1.4.12b\r\n", "p\np\n", "x\n", Outcome::LOADED, {}, 0, "p", "x"},
       {"257 components", "1.0.0a\n", "big\nbig\n" + Component_Lines(257), "x\n",
        Outcome::CONSTRAINT},
       {"no Copyright", "1.0.0a\n", "p\np\n", std::nullopt, Outcome::NAME},
       {"an empty Copyright", "1.0.0a\n", "p\np\n", "", Outcome::END},
       {"an empty Versions.lst", "", "p\np\n", "x\n", Outcome::END},
       {"a Project.lst of one line", "1.0.0a\n", "p\n", "x\n", Outcome::END},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir(true);
      std::filesystem::create_directory("p-1");
      Write_File("p-1/Versions.lst", c.Versions);
      Write_File("p-1/Project.lst", c.Project);
      if (c.Copyright) Write_File("p-1/Copyright", *c.Copyright);
      Noting_Clock clock;
      auto load = [&] { return Zem::Project::Load_Project("p-1", clock); };
      // The error cases go on to the next row of the loop from inside the switch; only LOADED
      // reaches the field checks below it.
      switch (c.Expected) {
         case Outcome::CONSTRAINT:
            EXPECT_THROW(load(), Runtime::Constraint_Error);
            continue;
         case Outcome::NAME:
            EXPECT_THROW(load(), Runtime::Name_Error);
            continue;
         case Outcome::END:
            EXPECT_THROW(load(), Runtime::End_Error);
            continue;
         case Outcome::LOADED:
            break;
      }
      auto project = load();
      ASSERT_NE(project, nullptr);
      EXPECT_EQ(project->Version, c.Version);
      EXPECT_EQ(project->Name, c.Name);
      EXPECT_EQ(project->Author_Line, std::optional<std::string>(c.Author));
      EXPECT_EQ(project->Last, c.Last);
      EXPECT_EQ(project->Max_Components(), 256);
      // Number, Days, Elapsed and Directory keep their defaults here, because they come from an
      // entry of a projects list and not from the project's own files.
      EXPECT_EQ(project->Number, 0);
      EXPECT_EQ(project->Days, 0);
      EXPECT_EQ(project->Elapsed, 0ns);
      EXPECT_EQ(project->Directory, "");
      EXPECT_EQ(clock.Pauses(), (std::vector<Runtime::Clock::Duration>{100ms}));
      if (c.Last > 0) {
         EXPECT_TRUE(project->Components.Item(c.Last).Name.has_value());
      }
      // The guard is needed because slot 257 lies outside a record of 256, and asking for it would
      // throw instead of showing an unused slot.
      if (c.Last < 256) {
         EXPECT_FALSE(project->Components.Item(c.Last + 1).Name.has_value());
      }
   }
}

TEST(Zem_Project, Components_Keep_Their_Order_And_Text) {
   Temp_Dir dir(true);
   Project_Fixture::Make_Project(".", "tools", "1.4.12b", "Tools.Files\nTools.Text \r\n\nLast");
   Noting_Clock clock;
   auto project = Zem::Project::Load_Project("tools-1.4.12b", clock);
   ASSERT_EQ(project->Last, 4);
   // Slots count from 1 and this array from 0, so slot 3 is compared with names[2]. Its Name holds
   // an empty text, which is not the same as the nullopt of an unused slot.
   const char* names[] = {"Tools.Files", "Tools.Text \r", "", "Last"};
   for (int slot = 1; slot <= 4; ++slot) {
      SCOPED_TRACE(slot);
      EXPECT_EQ(project->Components.Item(slot).Name, std::optional<std::string>(names[slot - 1]));
   }
}

TEST(Zem_Project, A_Full_Record_Refuses_A_Component_And_Stays_As_It_Was) {
   // Works on a copy, so that the shared Default_Project is not touched by the attempt to add to
   // it.
   Project_Record none = Zem::Project::Default_Project;
   EXPECT_EQ(none.Max_Components(), 0);
   EXPECT_THROW(Zem::Project::Add_Component(none, "A"), Runtime::Constraint_Error);
   EXPECT_EQ(none.Last, 0);

   Project_Record two(2);
   Zem::Project::Add_Component(two, "A");
   // An empty name takes up a slot like any other, so the record is full after this call.
   Zem::Project::Add_Component(two, "");
   EXPECT_THROW(Zem::Project::Add_Component(two, "C"), Runtime::Constraint_Error);
   EXPECT_EQ(two.Last, 2);
   EXPECT_EQ(two.Components.Item(1).Name, std::optional<std::string>("A"));
   EXPECT_EQ(two.Components.Item(2).Name, std::optional<std::string>(""));
   EXPECT_THROW(two.Components.Item(3), Runtime::Constraint_Error);
   EXPECT_THROW(two.Components.Item(0), Runtime::Constraint_Error);
   EXPECT_THROW(Project_Record(Zem::Project::Components_Last + 1), Runtime::Constraint_Error);
}

TEST(Zem_Project, Elapsed_Time_Adds_The_Time_Since_The_Start_Each_Time) {
   using Runtime::Calendar::Time_Of;
   using namespace std::chrono;
   const auto day = sys_days{year{2026} / 12 / 14};
   Project_Record project(256);
   project.Elapsed = -5s;
   Zem::Project::Set_Start_Time(project, Time_Of(day, 10h));
   Zem::Project::Add_Elapsed_Time(project, Time_Of(day, 10h + 90s));
   // Adding does not move Start_Time, so a second call with the same time counts the same 90
   // seconds again: -5 + 90 + 90 = 175.
   Zem::Project::Add_Elapsed_Time(project, Time_Of(day, 10h + 90s));
   EXPECT_EQ(project.Elapsed, 175s);
   EXPECT_EQ(project.Start_Time, Time_Of(day, 10h));
   Zem::Project::Add_Elapsed_Time(project, Time_Of(day, 9h));  // a clock set back
   EXPECT_EQ(project.Elapsed, 175s - 1h);

   // From the 1970 start a time near 2399 is beyond the nanosecond count.
   Project_Record fresh(0);
   EXPECT_EQ(fresh.Start_Time, Time_Of(sys_days{year{1970} / 1 / 1}));
   fresh.Elapsed = 7s;
   // A 64-bit nanosecond count spans about 292 years, and 1970 to 2399 is 429. The period itself
   // cannot be held, and Elapsed must keep its 7 seconds.
   EXPECT_THROW(Zem::Project::Add_Elapsed_Time(fresh, Time_Of(sys_days{year{2399} / 12 / 31})),
                Runtime::Constraint_Error);
   EXPECT_EQ(fresh.Elapsed, 7s);
   // A sum past the range fails even when the period alone fits.
   fresh.Elapsed = nanoseconds{nanoseconds::max()};
   EXPECT_THROW(Zem::Project::Add_Elapsed_Time(fresh, Time_Of(sys_days{year{1970} / 1 / 2})),
                Runtime::Constraint_Error);
   EXPECT_EQ(fresh.Elapsed, nanoseconds::max());
}

// Thousands of projects of 256 slots with a 65,536-text set each must cost
// what they hold, not what they could hold.
TEST(Zem_Project, Storage_Is_Made_Only_For_What_Is_Used) {
   Temp_Dir dir(true);
   Project_Fixture::Make_Project(".", "p", "1.0.0a", "A\nB\n");
   Noting_Clock clock;
   auto project = Zem::Project::Load_Project("p-1.0.0a", clock);
   EXPECT_EQ(project->Components.Made(), 2);
   EXPECT_FALSE(project->Components.Item(1).Strings.Made());
   // Reading an unused slot shows an empty set with its full limit, yet must not create storage;
   // the second check of Made() below proves that it did not.
   const auto& untouched = project->Components.Item(200);
   EXPECT_FALSE(untouched.Name.has_value());
   EXPECT_EQ(untouched.Strings.Get().Max(), 65'536);
   EXPECT_EQ(untouched.Strings.Get().Last(), 0);
   EXPECT_EQ(project->Components.Made(), 2);

   // Change gives write access to a slot and Set makes its text set. Only slot 2 may gain one.
   Zem::Strings::Add(project->Components.Change(2).Strings.Set(), u"line");
   EXPECT_TRUE(project->Components.Item(2).Strings.Made());
   EXPECT_FALSE(project->Components.Item(1).Strings.Made());

   // A copy has sets of its own.
   Project_Record copy = *project;
   Zem::Strings::Add(copy.Components.Change(2).Strings.Set(), u"more");
   EXPECT_EQ(copy.Components.Item(2).Strings.Get().Last(), 2);
   EXPECT_EQ(project->Components.Item(2).Strings.Get().Last(), 1);
   EXPECT_EQ(*copy.Components.Item(2).Strings.Get().Item(1), u"line");

   // A reset slot at the end gives its storage back.
   project->Components.Reset(2);
   // Slot 2 was the last one made, so the count drops to 1, and the slot can still be read as an
   // unused one.
   EXPECT_EQ(project->Components.Made(), 1);
   EXPECT_FALSE(project->Components.Item(2).Strings.Made());
}

TEST(Zem_Project, The_Directory_Name_Is_The_Remembered_One_Else_Formed) {
   Project_Record project;
   project.Name = "tools";
   project.Version = {1, 4, 12, 'b'};
   EXPECT_EQ(Zem::Project::Directory_Name(project), "tools-1.4.12b");
   // Differs from the version on purpose, to show that a remembered directory wins over the name
   // formed from Name and Version.
   project.Directory = "tools-1.4.11a";
   EXPECT_EQ(Zem::Project::Directory_Name(project), "tools-1.4.11a");
   // One day and no rest gives 86400 seconds, written as 8.64E+04 after the remembered directory
   // name.
   project.Days = 1;
   std::string text;
   Zem::Project::Put_Line(project, text);
   EXPECT_EQ(text, "tools-1.4.11a  8.64000000000000000E+04\n");
   EXPECT_EQ(Zem::Project::Formed_Directory_Name("a b", {0, 0, 0, 'a'}), "a b-0.0.0a");
}

}  // namespace
