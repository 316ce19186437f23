/*
 * Feeds command lines and configuration files to Initialize and reads the outcome back through
 * Get_Parameter, the help text and the parameter listing. Tests that touch files work in a fresh
 * temporary directory, since Initialize looks for .config_file in the current one. Output is
 * captured by a recording sink, so failures are checked both by the error raised and by the lines
 * printed before it. The geometry functions at the end are pure text parsing and need no such
 * setup.
 */
#include "base/zem-interfaces.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/errors.hpp"
#include "runtime/wide-text.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

using Test_Support::Recording_Sink;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Option_Enum;

// Runs Initialize on an argument list (the program name is added).
void Initialize(Zem::Interfaces::Interface_Record& main, std::vector<std::string> args) {
   // The name goes in before the pointers are taken, because inserting can move the strings and
   // leave earlier pointers dangling.
   args.insert(args.begin(), "brackmoor");
   std::vector<char*> argv;
   for (auto& a : args) argv.push_back(a.data());
   // A C argument vector ends with a null pointer, which the count passed below leaves out.
   argv.push_back(nullptr);
   Zem::Interfaces::Initialize(main, static_cast<int>(args.size()), argv.data());
}

// Turns a missing value into a visible marker, so a failed comparison prints text instead of
// dereferencing a null pointer.
std::u16string Value_Of(const Zem::Interfaces::Interface_Record& main, Option_Enum kind) {
   auto record = Zem::Interfaces::Get_Parameter(main, kind);
   return record.Value ? *record.Value : u"<none>";
}

TEST(Zem_Interfaces, Command_Line_Wins_Over_Config_File) {
   Temp_Dir dir(true);
   // The first character of a line is the switch and the rest its value. Both sources set the
   // geometry here, and the file supplies the style. The last three lines begin with no known
   // switch and are passed over without an error, unlike an unknown switch on the command line.
   Write_File(".config_file", "g 67x240\nsCOLOR_AND_WHITE\n#comment\n x\nxyz\n");
   Zem::Interfaces::Interface_Record main;
   Initialize(main, {"-g", "50x100"});
   EXPECT_EQ(Value_Of(main, Option_Enum::GEOMETRY), u"50x100");
   EXPECT_EQ(Value_Of(main, Option_Enum::STYLE), u"COLOR_AND_WHITE");
   EXPECT_FALSE(Zem::Interfaces::Get_Parameter(main, Option_Enum::HELP).Set);
}

TEST(Zem_Interfaces, Joined_And_Attached_Switches) {
   Temp_Dir dir(true);
   Zem::Interfaces::Interface_Record main;
   // Switches h and v take no value, so the letters after them are read as further switches, while
   // g takes the rest of its argument, "20x30". A word that belongs to no switch is skipped, and a
   // separate value keeps its blanks.
   Initialize(main, {"-hvg20x30", "ignored", "-s", " blue "});
   EXPECT_TRUE(Zem::Interfaces::Get_Parameter(main, Option_Enum::HELP).Set);
   EXPECT_TRUE(Zem::Interfaces::Get_Parameter(main, Option_Enum::VERSION).Set);
   EXPECT_EQ(Value_Of(main, Option_Enum::GEOMETRY), u"20x30");
   EXPECT_EQ(Value_Of(main, Option_Enum::STYLE), u" blue ");
   EXPECT_FALSE(Zem::Interfaces::Get_Parameter(main, Option_Enum::TOTAL).Set);
   EXPECT_THROW(Zem::Interfaces::Get_Parameter(main, Option_Enum::NONE), Runtime::Constraint_Error);
}

TEST(Zem_Interfaces, F_Reads_Its_File_Instead_Of_Config_File) {
   Temp_Dir dir(true);
   // This file is a decoy: its geometry must not show up once -F names another file.
   Write_File(".config_file", "g10x10\n");
   Write_File("caf\xc3\xa9.cfg", "s white_and_white\nFother\nt\n");
   Zem::Interfaces::Interface_Record main;
   Initialize(main, {"-F", "caf\xc3\xa9.cfg"});
   EXPECT_FALSE(Zem::Interfaces::Get_Parameter(main, Option_Enum::GEOMETRY).Set);
   EXPECT_EQ(Value_Of(main, Option_Enum::STYLE), u" white_and_white");
   EXPECT_TRUE(Zem::Interfaces::Get_Parameter(main, Option_Enum::TOTAL).Set);
   // The line "Fother" inside the file neither replaces the name from the command line nor leads
   // to another file being read.
   EXPECT_EQ(Value_Of(main, Option_Enum::CONFIG_FILENAME), u"caf\u00e9.cfg");
}

// A file's name is bytes: a CJK character, a right-to-left override, a byte
// that is no UTF-8 at all; each names its file, which is read as any other.
TEST(Zem_Interfaces, F_Opens_Its_File_Whatever_Bytes_Its_Name_Has) {
   for (const char* name : {"\xe4\xb8\xad.cfg",
                            "\xe2\x80\xae"
                            "gfc.cfg",
                            "a\x9b.cfg"}) {
      SCOPED_TRACE(name);
      Temp_Dir dir(true);
      Write_File(name, "g 20x30\n");
      Zem::Interfaces::Interface_Record main;
      Initialize(main, {"-F", name});
      // The blank after the switch letter belongs to the value when it comes from a file.
      EXPECT_EQ(Value_Of(main, Option_Enum::GEOMETRY), u" 20x30");
   }
}

// Each case stops at its first failure, after which the general line is printed and the error goes
// on to the caller. Where a specific line exists, it comes before the general one.
TEST(Zem_Interfaces, Failures_Print_Their_Lines_And_Raise) {
   struct Case {
      const char* name;
      std::vector<std::string> args;
      const char* config;  // null: no .config_file
      std::string output;
      std::string full_name;
   } cases[] = {
       {"value missing",
        {"-F"},
        nullptr,
        "No parameter for F\nOther error in initialization of Main_Interface.\n",
        "ZEM.SPEC_ERROR"},
       {"unknown switch",
        {"-x"},
        nullptr,
        "Invalid Switch -x\nOther error in initialization of Main_Interface.\n",
        "INVALID_SWITCH"},
       {"F file missing",
        {"-F", "nowhere"},
        nullptr,
        "Other error in initialization of Main_Interface.\n",
        "NAME_ERROR"},
       {"empty config line",
        {},
        "h\n\nv\n",
        "Other error in initialization of Main_Interface.\n",
        "CONSTRAINT_ERROR"},
       {"config value missing",
        {},
        "g\n",
        "Other error in initialization of Main_Interface.\n",
        "CONSTRAINT_ERROR"},
       {"empty line before the last",
        {},
        "h\n\n\n",
        "Other error in initialization of Main_Interface.\n",
        "CONSTRAINT_ERROR"},
       {"value beyond 8 bits",
        {"-s", "\xe2\x82\xac"},
        nullptr,
        "Other error in initialization of Main_Interface.\n",
        "ENCODING_ERROR"},
   };
   for (const auto& c : cases) {
      // An empty line is an error when another line follows it, as in "h", empty, "v". A switch
      // that needs a value is one too when its line holds just the letter.
      SCOPED_TRACE(c.name);
      Temp_Dir dir(true);
      if (c.config) Write_File(".config_file", c.config);
      // The sink is set up before Initialize so that it catches what is printed on the way to the
      // error.
      Recording_Sink out;
      Zem::Interfaces::Interface_Record main;
      try {
         Initialize(main, c.args);
         ADD_FAILURE() << "no error raised";
      } catch (const Runtime::Error& error) {
         EXPECT_EQ(error.Full_Name(), c.full_name);
         if (c.full_name == "ZEM.SPEC_ERROR") {
            EXPECT_EQ(error.Message(), "zem-options:110");
         }
      }
      EXPECT_EQ(out.Text(), c.output);
   }
}

// On a terminal the switch typed is shown as outside texts on standard
// output are, as any outside text written there is; to a file or a pipe it
// is written as it is.
TEST(Zem_Interfaces, An_Unknown_Switch_Is_Shown_As_An_Outside_Text_On_A_Terminal) {
   // The byte 0x0E is the control character Ctrl-N, which a terminal gets in the visible form ^N.
   const struct {
      bool terminal;
      const char* output;
   } cases[] = {
       {true, "Invalid Switch -^N\nOther error in initialization of Main_Interface.\n"},
       {false, "Invalid Switch -\x0e\nOther error in initialization of Main_Interface.\n"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.terminal);
      Temp_Dir dir(true);
      Recording_Sink out;
      Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, c.terminal);
      Zem::Interfaces::Interface_Record main;
      EXPECT_THROW(Initialize(main, {"-\x0e"}), Runtime::Error);
      // The terminal setting is shared by the whole process, so it is put back before later tests
      // print.
      Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, false);
      EXPECT_EQ(out.Text(), c.output);
   }
}

// One empty line at the very end is accepted, and so is a last line without its line feed. Two
// empty lines at the end are not, because the first of them is no longer the last line.
TEST(Zem_Interfaces, A_Final_Empty_Line_Ends_The_Config_File) {
   for (const char* content : {"g 9x9\n\n", "g 9x9\n", "g 9x9"}) {
      SCOPED_TRACE(content);
      Temp_Dir dir(true);
      Write_File(".config_file", content);
      Zem::Interfaces::Interface_Record main;
      Initialize(main, {});
      EXPECT_EQ(Value_Of(main, Option_Enum::GEOMETRY), u" 9x9");
   }
}

TEST(Zem_Interfaces, Config_Values_Beyond_8_Bits_Become_Blanks_And_Directory_Is_Not_Read) {
   {
      Temp_Dir dir(true);
      // The literal is split because a hexadecimal escape takes in as many hex digits as follow,
      // and the letter b is one. The three bytes are the euro sign, a single character beyond 8
      // bits, so it becomes one blank; the same character on the command line raises an error.
      Write_File(".config_file",
                 "sa\xe2\x82\xac"
                 "b\n");
      Zem::Interfaces::Interface_Record main;
      Initialize(main, {});
      EXPECT_EQ(Value_Of(main, Option_Enum::STYLE), u"a b");
   }
   {
      Temp_Dir dir(true);
      // A directory by that name counts as no configuration file: nothing is set and nothing is
      // raised.
      std::filesystem::create_directory(".config_file");
      Zem::Interfaces::Interface_Record main;
      Initialize(main, {});
      EXPECT_FALSE(Zem::Interfaces::Get_Parameter(main, Option_Enum::STYLE).Set);
   }
}

// The help does not depend on the switches given, so an empty command line is enough.
TEST(Zem_Interfaces, Help_Lists_Every_Switch) {
   Temp_Dir dir(true);
   Zem::Interfaces::Interface_Record main;
   Initialize(main, {});
   Recording_Sink out;
   Zem::Interfaces::Put_Help(main);
   EXPECT_EQ(out.Text(),
             "Help: Brackmoor [ Options [ Parameters ] ]\n"
             "Help: Options : \n"
             "-F : Configuration filename => Wide_String\n"
             "-h : print this message => \n"
             "-v : print the version => \n"
             "-g : Descibe the term geometry ; (eg : 67x240) => String\n"
             "-s : style => string : Black_And_White, Black_And_Color, Color_And_White\n"
             "                       White_And_Color, Color_And_Color, White_And_White\n"
             "-i : initiaize total value => fixed from -999999.99 to 999999.99\n"
             "-t : print fixed from -999999.99 to 999999.99 => \n");
}

// The listing does not follow the order typed: -t comes first on the command line, yet GEOMETRY is
// listed before TOTAL. Switches that are not set are left out.
TEST(Zem_Interfaces, Parameter_Listing_Names_Set_Switches) {
   Temp_Dir dir(true);
   Zem::Interfaces::Interface_Record main;
   Initialize(main, {"-t", "-g", "9x9"});
   Recording_Sink out;
   Zem::Interfaces::Put_Parameters(main);
   EXPECT_EQ(out.Text(),
             "GEOMETRY setted with parameter : 9x9 ; \n"
             "TOTAL setted without parameter.\n");
}

TEST(Zem_Interfaces, Geometry_Halves) {
   struct Case {
      const char16_t* text;
      int lines, columns;
   } cases[] = {
       {u"67x240", 67, 240}, {u"67X240", 56, 160}, {u" 67 x 240 ", 67, 240},
       {u"", 56, 160},       {u"1x1", 1, 1},       {u"500x9000", 500, 9000},
   };
   // The separator is a lowercase x. "67X240" has none, so it gives the defaults 56 and 160, just
   // as an empty text does. Blanks around either number are ignored.
   for (const auto& c : cases) {
      SCOPED_TRACE(Runtime::Narrow(c.text));
      EXPECT_EQ(Zem::Interfaces::Get_Geometry_Lines(c.text), c.lines);
      EXPECT_EQ(Zem::Interfaces::Get_Geometry_Columns(c.text), c.columns);
   }
   // Once a separator is present there is no falling back to the defaults: an empty, zero,
   // negative or non-numeric half raises an error.
   for (const char16_t* bad : {u"x240", u"0x240", u"-5x240", u"axb"}) {
      SCOPED_TRACE(Runtime::Narrow(bad));
      EXPECT_THROW(Zem::Interfaces::Get_Geometry_Lines(bad), Runtime::Constraint_Error);
   }
   // The text is cut at the first x, so "67x2x" leaves "2x" for the columns, which is no number.
   for (const char16_t* bad : {u"67x", u"67x0", u"67x2x"}) {
      SCOPED_TRACE(Runtime::Narrow(bad));
      EXPECT_THROW(Zem::Interfaces::Get_Geometry_Columns(bad), Runtime::Constraint_Error);
   }
}

}  // namespace
