// The switch phase of the real program, run in fresh directories.

#include <gtest/gtest.h>

#include "support/e2e-fixture.hpp"

namespace {

using Test_Support::Entries;
using Test_Support::Read_File;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;

const std::string Help =
    "Help: Brackmoor [ Options [ Parameters ] ]\n"
    "Help: Options : \n"
    "-F : Configuration filename => Wide_String\n"
    "-h : print this message => \n"
    "-v : print the version => \n"
    "-g : Descibe the term geometry ; (eg : 67x240) => String\n"
    "-s : style => string : Black_And_White, Black_And_Color, Color_And_White\n"
    "                       White_And_Color, Color_And_Color, White_And_White\n"
    "-i : initiaize total value => fixed from -999999.99 to 999999.99\n"
    "-t : print fixed from -999999.99 to 999999.99 => \n";

// Holds the report's whole line with its newline. A case that expects it had its switches
// accepted, so here it stands for a passed switch phase in spite of status 1.
const std::string Archives_Failure =
    "raised ZEM.SPEC_ERROR : Archives: Not a directory: brackmoor:192\n";
// Goes to standard output, after the switch's own message if there is one, while the report of the
// raised error goes to standard error.
const std::string Init_Failure = "Other error in initialization of Main_Interface.\n";

// The rows of the table fill these members by position, so a new or moved member means changing
// each row.
struct Case {
   const char* name;
   std::vector<std::string> args;
   std::string config;      // content of .config_file, when not empty
   std::string sum_before;  // content of zem.shared.total_sum, when not empty
   std::string out;
   std::string err_prefix;  // the report's start; empty: nothing on standard error
   int status;
   std::string sum_after;  // expected file content; empty: no file
};

TEST(Switches, Each_Switch_Does_Its_Job_And_Ends_The_Program) {
   // The total is stored as hundredths in four bytes, lowest first: 12.50 is 1250, or 0x04E2,
   // hence E2 04 00 00. The length is given because a plain literal would end at the first zero
   // byte. The lowest total, -99999999 hundredths, gives 01 1F 0A FA in two's complement.
   const std::string sum_12_50("\xe2\x04\x00\x00", 4);
   // Several rows pin a limit or an order. 1000000 is just past the greatest total and leaves the
   // old file intact. Geometry 82x340 is accepted while 83x240 and 67x341 are not, so the limits
   // are 82 and 340. With 83x240 and the style blue together, standard output stays empty: the
   // geometry failed before the style's message was written. The configuration line g 83x240 fails
   // alone but not beside -g 67x240, which replaces it.
   const Case cases[] = {
       {"help wins over version", {"-h", "-v"}, "", "", Help, "", 0, ""},
       {"help wins over a bad style", {"-h", "-s", "blue"}, "", "", Help, "", 0, ""},
       {"version", {"-v"}, "", "", "0.18.6r\n", "", 0, ""},
       {"initialise", {"-i", "12.5"}, "", "", "", "", 0, sum_12_50},
       {"initialise the lowest",
        {"-i", "-999999.99"},
        "",
        "",
        "",
        "",
        0,
        std::string("\x01\x1f\x0a\xfa", 4)},
       {"initialise out of range",
        {"-i", "1000000"},
        "",
        sum_12_50,
        "",
        "raised CONSTRAINT_ERROR : ",
        1,
        sum_12_50},
       {"initialise not a number", {"-i12,5"}, "", "", "", "raised CONSTRAINT_ERROR : ", 1, ""},
       {"total with no file", {"-t"}, "", "", " 0.00\n", "", 0, ""},
       {"total", {"-t"}, "", sum_12_50, " 12.50\n", "", 0, sum_12_50},
       {"total from a short file",
        {"-t"},
        "",
        std::string("\x01", 1),
        "",
        "raised END_ERROR : ",
        1,
        std::string("\x01", 1)},
       {"F without value",
        {"-F"},
        "",
        "",
        "No parameter for F\n" + Init_Failure,
        "raised ZEM.SPEC_ERROR : zem-options:110\n",
        1,
        ""},
       {"unknown switch",
        {"-q"},
        "",
        "",
        "Invalid Switch -q\n" + Init_Failure,
        "raised INVALID_SWITCH : ",
        1,
        ""},
       {"bad style",
        {"-s", "blue"},
        "",
        "",
        "Style error : not an style\n",
        "raised CONSTRAINT_ERROR : ",
        1,
        ""},
       {"geometry before style",
        {"-g", "83x240", "-s", "blue"},
        "",
        "",
        "",
        "raised CONSTRAINT_ERROR : ",
        1,
        ""},
       {"columns too many", {"-g", "67x341"}, "", "", "", "raised CONSTRAINT_ERROR : ", 1, ""},
       // Valid switches go on to the start-up, which a regular file named
       // "Archives" stops at its first check: the switch phase was passed.
       {"largest geometry and a style",
        {"-g82x340", "-s", "white_and_white"},
        "",
        "",
        "",
        Archives_Failure,
        1,
        ""},
       {"upper-case X falls back", {"-g", "67X240"}, "", "", "", Archives_Failure, 1, ""},
       {"config file acts at every start", {}, "v\n", "", "0.18.6r\n", "", 0, ""},
       {"config value missing", {}, "s\n", "", Init_Failure, "raised CONSTRAINT_ERROR : ", 1, ""},
       {"command line wins", {"-g", "67x240"}, "g 83x240\n", "", "", Archives_Failure, 1, ""},
       {"config geometry counts", {}, "g 83x240\n", "", "", "raised CONSTRAINT_ERROR : ", 1, ""},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Workbench_Fixture fixture;
      const auto& dir = fixture.Directory();
      Write_File(dir / "Archives", "");
      if (!c.config.empty()) Write_File(dir / ".config_file", c.config);
      if (!c.sum_before.empty()) Write_File(dir / "zem.shared.total_sum", c.sum_before);
      // Taken after the set-up files are written, so that they don't count as entries made by the
      // run.
      auto before = Entries(dir);

      auto result = fixture.Run(c.args);

      EXPECT_EQ(result.Out, c.out);
      if (c.err_prefix.empty()) {
         EXPECT_EQ(result.Err, "");
      } else {
         // Searching backwards from position 0 can match only there, which makes this a
         // starts-with test; the rest of the line may vary.
         EXPECT_EQ(result.Err.rfind(c.err_prefix, 0), 0u) << result.Err;
         EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
      }
      EXPECT_EQ(result.Status, c.status);
      if (c.sum_after.empty()) {
         EXPECT_FALSE(std::filesystem::exists(dir / "zem.shared.total_sum"));
         EXPECT_EQ(Entries(dir), before);
      } else {
         // For the rows that fail, this is the content set up before the run, so it also shows
         // that the file wasn't changed.
         EXPECT_EQ(Read_File(dir / "zem.shared.total_sum"), c.sum_after);
      }
   }
}

// Both runs share one directory, and the total passes between them through its file. The value
// starts with a dash and must still be taken as the parameter of -i.
TEST(Switches, Initialised_Sum_Is_Printed_By_The_Next_Run) {
   Workbench_Fixture fixture;
   ASSERT_EQ(fixture.Run({"-i", "-12.05"}).Status, 0);
   auto result = fixture.Run({"-t"});
   EXPECT_EQ(result.Out, "-12.05\n");
   EXPECT_EQ(result.Status, 0);
}

// On a terminal the unknown switch is shown as text: a shift-out written as
// it is would turn the terminal's later text into line drawing.
TEST(Switches, An_Unknown_Switch_Is_Shown_As_Text_On_A_Terminal) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Session({"-\x0e"}));
   EXPECT_EQ(session.Wait_For_Exit(), std::optional<int>(1)) << session.Screen();
   const std::string raw = session.Raw_Output();
   // Caret form adds 0x40 to the control code: 0x0E becomes 0x4E, the letter N.
   EXPECT_NE(raw.find("Invalid Switch -^N"), std::string::npos) << raw;
   EXPECT_EQ(raw.find('\x0e'), std::string::npos) << raw;
}

}  // namespace
