/*
 * Follows the way from raw options to typed parameters. Initialize reads the command line and a
 * configuration file, converts the texts into fields and then prints the version or the help if
 * asked; it returns true when it printed one of them and throws on a bad switch, file or value.
 * The option records are shared through Kest::Default_Kit, so objects initialised one after
 * another see each other's options until Fresh_Kits runs. Configuration files are found by
 * relative name, which is why the tests work inside temporary directories.
 */
#include "kest/kest-parameters.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kest/kest-versions.hpp"
#include "runtime/command-line.hpp"
#include "runtime/wide-text.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

using Kest::Parameter_Enum;
using Kest::Parameters::Keste_Parameters_Type;
using Test_Support::Write_File;
using namespace std::chrono_literals;

void Keep(std::vector<const char*> arguments) {
   // Puts the program's name at index 0, where a C argument list has it.
   arguments.insert(arguments.begin(), "tool");
   Runtime::Command_Line::Keep(static_cast<int>(arguments.size()), arguments.data());
}

// Every case starts from fresh kits in a fresh directory, as a program's run.
class Kest_Parameters : public ::testing::Test {
 protected:
   // The flag makes the new directory the current one: a file written to directory_ / "conf.txt"
   // is later opened as plain "conf.txt".
   Kest_Parameters() : directory_(true) { Fresh_Kits(); }
   ~Kest_Parameters() override { Keep({}); }

   static void Fresh_Kits() {
      Kest::Initialize();
      Kest::Options::Initialize();
   }

   Test_Support::Temp_Dir directory_;
};

// Compared with the output character by character, so the spelling, the blanks at line ends and
// the order all count.
const std::vector<std::string> Help_Lines = {
    "Help: Quennet [ Options [ Parameters ] ]",
    "Help: Options : ",
    "-F : Configuration filename => Wide_String",
    "-h : print this message => ",
    "-v : print the edition version => ",
    "-n : Name length max => Name_Index_Type",
    "-u : Units max => Unit_Index_Type",
    "-c : Line length max => Char_Index_Type",
    "-V : Language version => Version_Index_Type",
    "-o : Object max => Objetcs_index_type",
    "-p : Self programming => Boolean",
    "-e : Self Executed => Boolean",
    "-w : Self wait => Duration",
    "-W : User wait => Duration",
    "-l : Human Language I18 abrev => Human_Lang_Enum",
    "-g : with GtkAda => Boolean",
    "-a : with Ada => Boolean",
    "-s : with AWS => Boolean",
};

// Ends each line with a line feed, the last one included, so that the result can be joined
// directly with other expected output, as in the case that prints the version first.
std::string Lines(const std::vector<std::string>& lines) {
   std::string text;
   for (const auto& line : lines) text += line + "\n";
   return text;
}

TEST_F(Kest_Parameters, Initialize_Cases) {
   std::vector<std::string> help_with_o = Help_Lines;
   // Entry 9 is the line for -o. Its last word reads differently once -o has been given a value,
   // so the case with "-o 100" and -h needs its own list.
   help_with_o[9] = "-o : Object max => Object_index_type";
   // Several rows mark limits: version 2399 is accepted while 2400 and 1982 are refused. The row
   // with "-h" and "-n 0" expects only the error line, which shows that values are converted
   // before any help is printed.
   struct Case {
      const char* name;
      std::vector<const char*> arguments;
      std::vector<std::pair<const char*, const char*>> files;  // written before the run
      bool fails;
      std::optional<bool> result;  // when it does not fail
      std::string output;
      // Also run after a failure, if given; an empty function means that only the result and the
      // output are compared.
      std::function<void(const Keste_Parameters_Type&)> check;
   } cases[] = {
       {"nothing given",
        {},
        {},
        false,
        false,
        "",
        [&](const Keste_Parameters_Type& p) {
           // Initialize leaves the object referring to the shared default records, so a fresh
           // object must be given the same kit before the two can be equal.
           EXPECT_EQ(p.Kit, Kest::Default_Kit);
           Keste_Parameters_Type expected;
           expected.Kit = Kest::Default_Kit;
           EXPECT_EQ(p, expected);
           // Starts at 1, so the case makes no statement about slot 0 after a run without
           // arguments.
           for (std::size_t i = 1; i < p.Kit.size(); ++i) EXPECT_FALSE(p.Kit[i]->Is_Set) << i;
        }},
       {"-h", {"-h"}, {}, false, true, Lines(Help_Lines), nullptr},
       {"-v", {"-v"}, {}, false, true, "3.6.14r\n", nullptr},
       {"-v -h, version first",
        {"-h", "-v"},
        {},
        false,
        true,
        "3.6.14r\n" + Lines(Help_Lines),
        nullptr},
       {"stored version", {"-v"}, {}, false, true, "12.0.7b\n", nullptr},
       {"file and switch",
        {"-n", "256"},
        {{"Config_File.txt", "n 512\n"}},
        false,
        false,
        "",
        [](const Keste_Parameters_Type& p) { EXPECT_EQ(p.Name_Length, 256); }},
       {"file alone",
        {},
        {{"Config_File.txt", "n 512\nu 7\n"}},
        false,
        false,
        "",
        [](const Keste_Parameters_Type& p) {
           // With no -n on the command line the file's 512 stands; in the case before, the
           // switch's 256 won over the same line.
           EXPECT_EQ(p.Name_Length, 512);
           EXPECT_EQ(p.Unit_Max, 7);
        }},
       {"help from the file",
        {},
        {{"Config_File.txt", "h\n"}},
        false,
        true,
        Lines(Help_Lines),
        nullptr},
       {"-F names another file",
        {"-F", "other.txt"},
        {{"Config_File.txt", "n 512\n"}, {"other.txt", "u 9\n"}},
        false,
        false,
        "",
        [](const Keste_Parameters_Type& p) {
           // 1024 is the default: once -F names a file, Config_File.txt and its "n 512" are not
           // read in addition.
           EXPECT_EQ(p.Name_Length, 1024);
           EXPECT_EQ(p.Unit_Max, 9);
        }},
       {"-F naming no file",
        {"-F", "missing.txt"},
        {},
        true,
        {},
        "Exception in initialization of \n",
        nullptr},
       {"-V 2399",
        {"-V", "2399"},
        {},
        false,
        false,
        "",
        [](const Keste_Parameters_Type& p) { EXPECT_EQ(p.Version, 2399); }},
       {"-V 2400", {"-V", "2400"}, {}, true, {}, "Exception in initialization of \n", nullptr},
       {"-V 1982", {"-V", "1982"}, {}, true, {}, "Exception in initialization of \n", nullptr},
       {"-w 0.5",
        {"-w", "0.5"},
        {},
        false,
        false,
        "",
        [](const Keste_Parameters_Type& p) { EXPECT_EQ(p.Self_Wait, 500ms); }},
       {"-l fr",
        {"-l", "fr"},
        {},
        false,
        false,
        "",
        [](const Keste_Parameters_Type& p) { EXPECT_EQ(p.Human_Lang, Kest::Human_Lang_Enum::FR); }},
       {"-l DE", {"-l", "DE"}, {}, true, {}, "Exception in initialization of \n", nullptr},
       {"-g yes", {"-g", "yes"}, {}, true, {}, "Exception in initialization of \n", nullptr},
       {"-h -n 0 prints no help",
        {"-h", "-n", "0"},
        {},
        true,
        {},
        "Exception in initialization of \n",
        nullptr},
       {"-o 100",
        {"-o", "100", "-h"},
        {},
        false,
        true,
        Lines(help_with_o),
        [](const Keste_Parameters_Type& p) { EXPECT_EQ(p.Objects_Max, 100); }},
       {"unknown switch",
        {"-x"},
        {},
        true,
        {},
        "Invalid Switch x\nException in initialization of \n",
        nullptr},
       {"-c -0 out of range",
        {"-p", " True ", "-e", "FALSE", "-W", "+2", "-c", "-0", "-a", "tRUE", "-s", "true", "-g",
         "false", "-u", "65536"},
        {},
        true,
        {},
        "Exception in initialization of \n",
        nullptr},
       {"every field converted",
        {"-p", " True ", "-e", "FALSE", "-W", "+2", "-c", "256", "-a", "tRUE", "-s", "true", "-g",
         "false", "-u", "65536"},
        {},
        false,
        false,
        "",
        [](const Keste_Parameters_Type& p) {
           // The arguments are those of the case above with "-c 256" in place of "-c -0", so it is
           // the -0 that made that one fail. Booleans are accepted in mixed case and with blanks
           // around them, and a number may carry a plus sign.
           EXPECT_TRUE(p.Self_Programming);
           EXPECT_FALSE(p.Self_Executed);
           EXPECT_EQ(p.User_Wait, 2s);
           EXPECT_EQ(p.Char_Max, 256);
           EXPECT_TRUE(p.With_Ada);
           EXPECT_TRUE(p.With_Aws);
           EXPECT_FALSE(p.With_Gtk);
           EXPECT_EQ(p.Unit_Max, 65536);
        }},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // A directory of its own for each case; otherwise a Config_File.txt written by an earlier
      // case would be read by the later ones.
      Test_Support::Temp_Dir run(true);
      Fresh_Kits();
      // The case is recognised by its name, so renaming it in the table alone would drop both its
      // version file and the reset at the end of the loop.
      const bool stored_version = std::string(c.name) == "stored version";
      if (stored_version) {
         // The length 13 must be given because the bytes contain zeros; without it the string
         // would end after the first byte.
         Write_File(run / "kest.versions.version",
                    std::string("\x0c\0\0\0\0\0\0\0\x07\0\0\0b", 13));
      }
      // Where no file is written and no -F is given, the absent Config_File.txt is accepted; a
      // file named by -F has to exist.
      for (const auto& [name, content] : c.files) Write_File(run / name, content);
      Keep(c.arguments);
      Keste_Parameters_Type parameters;
      Test_Support::Recording_Sink output;
      if (c.fails) {
         // Runtime::Error also matches the more specific kinds derived from it, so a bad switch,
         // file or number can share this check.
         EXPECT_THROW(parameters.Initialize(), Runtime::Error);
      } else {
         EXPECT_EQ(parameters.Initialize(), *c.result);
      }
      EXPECT_EQ(output.Text(), c.output);
      if (c.check) c.check(parameters);
      // The version in memory back to its default for the cases after.
      if (stored_version) Kest::Versions::Version().Assign({3, 6, 14, 'r'});
   }
}

// A file's name is bytes: a CJK character, a right-to-left override, a byte
// that is no UTF-8 at all; each names its file, which is read as any other.
TEST_F(Kest_Parameters, F_Opens_Its_File_Whatever_Bytes_Its_Name_Has) {
   for (const char* name : {"\xe4\xb8\xad.txt",
                            "\xe2\x80\xae"
                            "txt.cfg",
                            "a\x9b.txt"}) {
      SCOPED_TRACE(name);
      Fresh_Kits();
      Write_File(name, "n 48\n");
      Keep({"-F", name});
      Keste_Parameters_Type parameters;
      EXPECT_FALSE(parameters.Initialize());
      // 48 and not the default 1024 shows that the file was found under the exact bytes of its
      // name; a conversion that lost any of them would have missed it.
      EXPECT_EQ(parameters.Name_Length, 48);
   }
}

TEST_F(Kest_Parameters, A_Bad_Value_Keeps_The_Fields_Converted_Before_It) {
   Keep({"-l", "fr", "-w", "1.25", "-o", "70000", "-n", "12"});
   Keste_Parameters_Type parameters;
   Test_Support::Recording_Sink output;
   EXPECT_THROW(parameters.Initialize(), Runtime::Constraint_Error);
   // Fields are assigned one at a time and an error does not roll them back: "fr" and "1.25" had
   // been converted when 70000 was refused, so an object whose Initialize threw may be partly
   // filled.
   EXPECT_EQ(parameters.Human_Lang, Kest::Human_Lang_Enum::FR);
   EXPECT_EQ(parameters.Self_Wait, 1250ms);
   EXPECT_EQ(parameters.Objects_Max, 65536);  // the bad one, unchanged
   EXPECT_EQ(parameters.Name_Length, 1024);   // after it, not converted
}

TEST_F(Kest_Parameters, A_Second_Initialize_Starts_From_What_The_First_Set) {
   Keep({"-n", "32"});
   Keste_Parameters_Type first;
   EXPECT_FALSE(first.Initialize());
   Keep({"-u", "64"});
   Keste_Parameters_Type second;
   EXPECT_FALSE(second.Initialize());
   // The second argument list has no -n; 32 remains because the records were not cleared between
   // the two runs.
   EXPECT_EQ(second.Name_Length, 32);
   EXPECT_EQ(second.Unit_Max, 64);
   // Both objects refer to the same records, changed in place.
   EXPECT_EQ(first.Kit, second.Kit);
   EXPECT_EQ(first.Kit, Kest::Default_Kit);
}

TEST_F(Kest_Parameters, Put_Set_Parameters_Lists_What_Is_Set) {
   Keep({"-n", "32", "-h", "-l", "en"});
   Keste_Parameters_Type parameters;
   {
      // The -h makes Initialize print the help. This inner sink takes that text, so the one made
      // after the block records only the list under test.
      Test_Support::Recording_Sink output;
      EXPECT_TRUE(parameters.Initialize());
   }
   Test_Support::Recording_Sink output;
   Kest::Parameters::Put_Set_Parameters(parameters.Kit);
   // The list follows the order of the kit, not that of the arguments: -n was given before -h, yet
   // HELP comes first.
   EXPECT_EQ(output.Text(),
             "HELP setted without parameter.\n"
             "NAME_LENGTH setted with parameter : 32 ; \n"
             "HUMAN_LANG setted with parameter : en ; \n");
}

TEST_F(Kest_Parameters, Read_Configuration_And_Get_Parameter_Share_The_Default_Records) {
   Write_File(directory_ / "conf.txt", "n 77\nv\n");
   // Reading a configuration without Initialize already fills the shared default records; the
   // returned object merely refers to them.
   auto kit = Kest::Parameters::Read_Configuration(u"conf.txt");
   EXPECT_EQ(kit.Kit, Kest::Default_Kit);
   auto record = Kest::Parameters::Get_Parameter(kit.Kit, Parameter_Enum::NAME_LENGTH);
   EXPECT_TRUE(record.Is_Set);
   // Records hold the raw text with the blank after the letter. It does no harm to the later
   // conversion: "n 512" in a file gave 512 above.
   EXPECT_EQ(*record.Value(), u" 77");
   // A comparison of pointers: the record handed out shares its text with the one in the kit.
   EXPECT_EQ(record.Value(), Kest::Default_Kit[Zem::Pos(Parameter_Enum::NAME_LENGTH)]->Value());
   EXPECT_TRUE(Kest::Default_Kit[Zem::Pos(Parameter_Enum::VERSION_EDITION)]->Is_Set);
}

TEST_F(Kest_Parameters, A_Default_Object_Has_No_Records) {
   Keste_Parameters_Type parameters;
   for (const auto& record : parameters.Kit) EXPECT_EQ(record, nullptr);
   Test_Support::Recording_Sink output;
   // The slots stay null until a kit is assigned or Initialize runs, and these calls answer a null
   // slot with Constraint_Error. Convert_Values fails the same way before it changes a field, so
   // the defaults below are still in place.
   EXPECT_THROW(Kest::Parameters::Put_Help(parameters.Kit), Runtime::Constraint_Error);
   EXPECT_THROW(Kest::Parameters::Put_Set_Parameters(parameters.Kit), Runtime::Constraint_Error);
   EXPECT_THROW(Kest::Parameters::Get_Parameter(parameters.Kit, Parameter_Enum::HELP),
                Runtime::Constraint_Error);
   EXPECT_THROW(parameters.Convert_Values(), Runtime::Constraint_Error);
   EXPECT_EQ(parameters.Name_Length, 1024);
   EXPECT_EQ(parameters.Unit_Max, 1024);
   EXPECT_EQ(parameters.Char_Max, 256);
   EXPECT_EQ(parameters.Version, 2016);
   EXPECT_EQ(parameters.Objects_Max, 65536);
   EXPECT_EQ(parameters.Self_Wait, 50us);
   // 86400 seconds are 24 hours.
   EXPECT_EQ(parameters.User_Wait, 86400s);
   EXPECT_EQ(parameters.Human_Lang, Kest::Human_Lang_Enum::EN);
}

TEST_F(Kest_Parameters, Assign_Copies_The_Level_And_Keeps_The_Deeper_Fields) {
   Keste_Parameters_Type source;
   source.Kit = Kest::Default_Kit;
   source.Name_Length = 12;
   source.Version = 2000;
   source.Human_Lang = Kest::Human_Lang_Enum::FR;
   Keste_Parameters_Type target;
   // The cast to a base reference chooses how deep the copy goes: the kit, the name length and the
   // version belong to that level or above it, while the language is added by a more derived type
   // and stays EN.
   Kest::Parameters::Assign(static_cast<Kest::Parameters::Language_Parameters_Type&>(target),
                            source);
   EXPECT_EQ(target.Kit, Kest::Default_Kit);
   EXPECT_EQ(target.Name_Length, 12);
   EXPECT_EQ(target.Version, 2000);
   EXPECT_EQ(target.Human_Lang, Kest::Human_Lang_Enum::EN);  // below the level copied
   // Equal at the level copied, not at the deepest.
   EXPECT_TRUE(static_cast<const Kest::Parameters::Language_Parameters_Type&>(target) ==
               static_cast<const Kest::Parameters::Language_Parameters_Type&>(source));
   EXPECT_FALSE(target == source);
   // Kits compare by the records they designate, not by their contents.
   Keste_Parameters_Type other = source;
   // The two objects differ in nothing but the kit, so the kit alone must make them unequal.
   other.Kit = Kest::Switches_Kit;
   EXPECT_FALSE(static_cast<const Kest::Parameters::Projects_Parameters_Type&>(other) ==
                static_cast<const Kest::Parameters::Projects_Parameters_Type&>(source));
}

}  // namespace
