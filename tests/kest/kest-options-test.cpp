/*
 * Reads options from the command line and from an options file and compares the outcome with
 * literal lists. Keep installs an argument list, a reader turns it into records, and State and
 * Set_Options render those records as text. The package holds the records between calls, one array
 * for the command line and another for files, so options pile up until Initialize clears them. The
 * fixture clears them before its tests and leaves a bare argument list behind.
 */
#include "kest/kest-options.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "base/zem-options.hpp"
#include "runtime/command-line.hpp"
#include "runtime/wide-text.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

using Kest::Options::Option_Enum;
using Kest::Options::Options_Array;
using Test_Support::Write_File;

// The program's arguments as main would have kept them.
void Keep(std::vector<const char*> arguments) {
   // A C argument list has the program's name at index 0, so a name goes in front; Keep({})
   // therefore leaves a count of 1, not 0.
   arguments.insert(arguments.begin(), "tool");
   Runtime::Command_Line::Keep(static_cast<int>(arguments.size()), arguments.data());
}

// What a result says of one option: unset, set, or set with that value.
std::string State(const Options_Array& options, Option_Enum option) {
   // Slots are pointers indexed by the option's position in the enumeration, so the array must
   // hold a record in the slot asked for.
   const auto& record = *options[Zem::Pos(option)];
   if (!record.Is_Set) return "unset";
   // This has to be asked before Value, which throws Constraint_Error on a record made without a
   // value part. A value part can itself still be null, which is told apart from an empty text:
   // the first gives " without value", the second "=".
   if (!record.With_Value()) return "set";
   return record.Value() ? "=" + Runtime::Narrow(*record.Value()) : " without value";
}

// The options a result sets, in slot order, as "NAME" or "NAME=value".
std::vector<std::string> Set_Options(const Options_Array& options) {
   std::vector<std::string> set;
   for (std::size_t i = 0; i < options.size(); ++i) {
      auto option = Zem::Val<Option_Enum>(i);
      std::string state = State(options, option);
      if (state == "unset") continue;
      // A plain "set" adds nothing to the name, so "=32" gives "NAME_LENGTH=32" and " without
      // value" gives "VERSION without value".
      set.push_back(Zem::Image(option) + (state == "set" ? "" : state));
   }
   return set;
}

// The kits start from nothing set in every test, as at a program's start.
class Kest_Options : public ::testing::Test {
 protected:
   Kest_Options() { Kest::Options::Initialize(); }
   ~Kest_Options() override { Keep({}); }
};

TEST_F(Kest_Options, The_Command_Line_Is_Read_Getopt_Style) {
   // In the fourth row "file", "-" and "more" are passed over, -F takes "-x" as its value in spite
   // of the dash, and "--" ends the switches, so the "-h" after it is not read. In the fifth, V
   // takes the rest of its group as its value, and the empty argument counts as a value for -l.
   // Expected lists are in slot order, not in the order of the arguments.
   struct Case {
      std::vector<const char*> arguments;
      std::vector<std::string> set;
   } cases[] = {
       {{"-hv", "-n32", "-u", "64"}, {"HELP", "VERSION_EDITION", "NAME_LENGTH=32", "UNIT_MAX=64"}},
       {{"-n", "1", "-n", "2"}, {"NAME_LENGTH=2"}},
       {{}, {}},
       {{"file", "-", "-F", "-x", "more", "--", "-h"}, {"CONFIG_FILENAME=-x"}},
       {{"-hVAda 2012", "-l", "", "-s", "-h"},
        {"HELP", "VERSION=Ada 2012", "LANG=", "WITH_AWS=-h"}},
       {{"-Fcaf\xC3\xA9.txt"}, {"CONFIG_FILENAME=caf\xE9.txt"}},  // decoded to 8 bits
       {{"-cwea", "-o", "7", "-p1", "-W", "2.5", "-g0"},
        {"CHAR_MAX=wea", "OBJECTS_MAX=7", "SELF_PROGRAMMING=1", "USER_WAIT=2.5", "WITH_GTK=0"}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
      // Without this, options set by one row would still be set in the next.
      Kest::Options::Initialize();
      Keep(c.arguments);
      EXPECT_EQ(Set_Options(Kest::Options::Read_Command_Line()), c.set);
   }
}

TEST_F(Kest_Options, A_Second_Reading_Starts_From_The_First) {
   Keep({"-n", "32", "-h"});
   Options_Array first = Kest::Options::Read_Command_Line();
   Keep({"-u", "64"});
   // The new arguments hold neither -n nor -h, yet both stay set, because a reading only adds to
   // the records already there.
   Options_Array second = Kest::Options::Read_Command_Line();
   EXPECT_EQ(Set_Options(second),
             (std::vector<std::string>{"HELP", "NAME_LENGTH=32", "UNIT_MAX=64"}));
   EXPECT_EQ(State(first, Option_Enum::UNIT_MAX), "=64");  // the same records
   EXPECT_EQ(first, second);
   EXPECT_EQ(first, Kest::Options::Command_Line_Options);
   EXPECT_TRUE(Set_Options(Kest::Options::File_Options).empty());
}

TEST_F(Kest_Options, Unknown_And_Unfinished_Switches_Are_Reported) {
   Test_Support::Recording_Sink out;
   Keep({"-hx", "-n", "5"});
   try {
      Kest::Options::Read_Command_Line();
      ADD_FAILURE() << "no error";
   } catch (const Zem::Options::Invalid_Switch&) {
   }
   EXPECT_EQ(out.Text(), "Invalid Switch x\n");
   // The group "hx" is taken letter by letter: h was recorded before x was refused, and the error
   // does not undo it.
   EXPECT_EQ(State(Kest::Options::Command_Line_Options, Option_Enum::HELP), "set");

   out.Clear();
   Keep({"-u", "7", "-n"});
   try {
      Kest::Options::Read_Command_Line();
      ADD_FAILURE() << "no error";
   } catch (const Zem::Spec_Error& error) {
      EXPECT_EQ(error.Full_Name(), "ZEM.SPEC_ERROR");
      EXPECT_TRUE(error.Message().starts_with("kest-options:")) << error.Message();
   }
   EXPECT_EQ(out.Text(), "No parameter for n\n");
   // Here too the switch read before the failing one keeps its effect.
   EXPECT_EQ(State(Kest::Options::Command_Line_Options, Option_Enum::UNIT_MAX), "=7");

   // The byte FF cannot occur in UTF-8, so the value cannot be decoded.
   Keep({"-n\xFF"});
   EXPECT_THROW(Kest::Options::Read_Command_Line(), Runtime::Encoding_Error);
}

TEST_F(Kest_Options, The_Workbench_Switches_Read_The_Same_After_The_Kest_Reader) {
   const char* arguments[] = {"brackmoor", "-hv", "-g", "40x100", nullptr};
   // The arguments are copied into strings because argv needs writable characters. The literals
   // stay as the reference for the last check, that neither reader altered the text.
   char* argv[5];
   std::vector<std::string> storage(arguments, arguments + 4);
   for (std::size_t i = 0; i < 4; ++i) argv[i] = storage[i].data();
   argv[4] = nullptr;

   // Taken before the Kest reader runs, as the reference: any scanning state left behind by that
   // reader would show as a difference in the second reading.
   auto before = Zem::Options::Get_Command_Line_Options(4, argv);
   Runtime::Command_Line::Keep(4, argv);
   Kest::Options::Read_Command_Line();
   EXPECT_EQ(Set_Options(Kest::Options::Command_Line_Options),
             (std::vector<std::string>{"HELP", "VERSION_EDITION", "WITH_GTK=40x100"}));
   auto after = Zem::Options::Get_Command_Line_Options(4, argv);
   for (std::size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(after[i].Set, before[i].Set);
      EXPECT_EQ(after[i].Parameter ? *after[i].Parameter : u"-",
                before[i].Parameter ? *before[i].Parameter : u"-");
   }
   // Keeps the loop above from passing merely because both readings found nothing.
   EXPECT_TRUE(after[Zem::Pos(Zem::Option_Enum::GEOMETRY)].Set);
   for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(storage[i], arguments[i]);
}

TEST_F(Kest_Options, A_File_Gives_Letters_And_Values_From_The_Second_Character) {
   Test_Support::Temp_Dir dir(true);
   // The first character picks the option and the rest of the line is its value, blank included,
   // so "n 32" gives " 32". Lines that start with a blank, "#", or a character that is no switch
   // are skipped without an error. Text after h is dropped, since HELP has no value part, and of
   // "o1" and "o2" the later one wins.
   Write_File("options.txt",
              "n 32\n"
              "h any text\n"
              "v\n"
              " u 1\n"
              "# c 2\n"
              "N 3\n"
              "9 4\n"
              "x 5\n"
              "\xC3\xA9 6\n"
              "Fconf caf\xC3\xA9 \n"
              "V \n"
              "o1\n"
              "o2\n");
   EXPECT_EQ(Set_Options(Kest::Options::Read_Options_File(u"options.txt")),
             (std::vector<std::string>{"CONFIG_FILENAME=conf caf\xE9 ", "HELP", "VERSION_EDITION",
                                       "NAME_LENGTH= 32", "VERSION= ", "OBJECTS_MAX=2"}));
   EXPECT_TRUE(Set_Options(Kest::Options::Command_Line_Options).empty());

   // A second file adds to what the first set.
   Write_File("more.txt", "l FR");
   auto more = Kest::Options::Read_Options_File(u"more.txt");
   EXPECT_EQ(State(more, Option_Enum::LANG), "= FR");
   EXPECT_EQ(State(more, Option_Enum::NAME_LENGTH), "= 32");
}

TEST_F(Kest_Options, A_File_Stops_At_Its_First_Bad_Line) {
   Test_Support::Temp_Dir dir(true);
   // A value letter is marked as set before its value is stored, so a failure between the two
   // leaves "without value". The bytes C4 80 are valid UTF-8 for code 256, one above what 8 bits
   // can hold. In these rows the final "v" must stay unread.
   struct Case {
      const char* content;
      std::vector<std::string> set;  // what the lines up to the bad one set
   } cases[] = {
       {"h\nV\nv\n", {"HELP", "VERSION without value"}},  // a value letter alone
       {"u 1\n\nv\n", {"UNIT_MAX= 1"}},                   // an empty line
       {"\n\nv\n", {}},
       {"w 2\nn \xFF\nv\n", {"NAME_LENGTH without value", "SELF_WAIT= 2"}},      // no UTF-8
       {"w 2\nn \xC4\x80\nv\n", {"NAME_LENGTH without value", "SELF_WAIT= 2"}},  // 16 bits
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.content);
      Kest::Options::Initialize();
      Write_File("bad.txt", c.content);
      // The kind of error differs between rows; the single checks after the loop pin it down.
      EXPECT_ANY_THROW(Kest::Options::Read_Options_File(u"bad.txt"));
      EXPECT_EQ(Set_Options(Kest::Options::File_Options), c.set);
   }
   Write_File("bad.txt", "V");
   EXPECT_THROW(Kest::Options::Read_Options_File(u"bad.txt"), Runtime::Constraint_Error);
   Write_File("bad.txt", "v\n\nv");
   EXPECT_THROW(Kest::Options::Read_Options_File(u"bad.txt"), Runtime::Constraint_Error);
   Write_File("bad.txt", "n\xC4\x80");
   EXPECT_THROW(Kest::Options::Read_Options_File(u"bad.txt"), Runtime::Encoding_Error);
   EXPECT_THROW(Kest::Options::Read_Options_File(u"missing.txt"), Runtime::Name_Error);

   // The last line feed ends the file: no empty line follows it.
   for (const char* content : {"v\n", "\n", ""}) {
      Write_File("good.txt", content);
      EXPECT_NO_THROW(Kest::Options::Read_Options_File(u"good.txt"));
   }
}

TEST(Kest_Options_Records, Assignment_Across_The_Value_Part_Is_Refused) {
   // The constructor's flag decides whether a record has a value part. An assignment between the
   // two kinds throws before anything is copied, so the target keeps both its flag and its text.
   Kest::Options::Option_Tagged_Type with(true), without(false);
   with.Value() = std::make_shared<std::u16string>(u"v");
   with.Is_Set = true;
   EXPECT_THROW(with = without, Runtime::Constraint_Error);
   EXPECT_TRUE(with.Is_Set);
   EXPECT_EQ(*with.Value(), u"v");
   EXPECT_THROW(without.Value(), Runtime::Constraint_Error);
   Kest::Options::Option_Tagged_Type other(true);
   other = with;
   // Compares pointers: a permitted assignment shares the text and does not duplicate it.
   EXPECT_EQ(other.Value(), with.Value());
}

}  // namespace
