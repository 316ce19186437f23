/*
 * Checks the shell's variable and alias commands, which read a typed line and change or show an
 * Attribut_Set, and the functions that pick the first word from such a line. A set has a fixed
 * capacity, numbers its entries from 1 and may hold the same name twice. Output is captured by a
 * Recording_Sink, which a test creates before the commands that write.
 */
#include "base/zem-shell.hpp"

#include <gtest/gtest.h>

#include "runtime/errors.hpp"
#include "support/recording-sink.hpp"

namespace {

using namespace Zem::Shell;
using Zem::Shell_Command_Enum;

std::vector<std::string> Names(const Attribut_Set& set) {
   std::vector<std::string> names;
   for (const auto& item : set.Items()) names.push_back(*item.Name);
   return names;
}

TEST(Zem_Shell, Set_Twice_Keeps_Both_And_Unset_Removes_The_First) {
   Test_Support::Recording_Sink sink;
   Attribut_Set variables(2048);
   Set("set x=1", variables);
   Set("set x=2", variables);
   EXPECT_EQ(variables.Last(), 2);
   Put("x", variables);
   EXPECT_EQ(sink.Text(), " 1 2");
   // Both values must leave in a single write, so Put gathers its matches first instead of writing
   // them one at a time.
   EXPECT_EQ(sink.Writes().size(), 1u);

   // Of the two entries named x the earlier one goes, so the value 2 is left.
   Unset("unset x", variables);
   sink.Clear();
   Put_Line("x", variables);
   EXPECT_EQ(sink.Text(), " 2\n");
}

TEST(Zem_Shell, Alias_Alone_Lists_Every_Entry) {
   Test_Support::Recording_Sink sink;
   Attribut_Set aliases(2048);
   aliases.Append(Zem::Attributes::Create("ls", "ls --color"));
   Alias("alias ll=\"ls -l\"", aliases);  // quoted: one word, quotes kept
   Alias("alias n=5", aliases);
   Alias("ALIAS", aliases);
   // Entries are listed in the order they were added. The bare number 5 is shown with a blank
   // before it, as are the values of x in the test above, while the quoted text keeps its quotes.
   EXPECT_EQ(sink.Text(), "ls=ls --color\nll=\"ls -l\"\nn= 5\n");
}

// A value may hold a completed file name's own characters: on a terminal
// every value shown is shown as an outside text, each listed line apart
// from its line end, so that a colour one switches on ends with it.
TEST(Zem_Shell, Values_Shown_Are_Outside_Texts_On_A_Terminal) {
   Test_Support::Recording_Sink sink;
   Attribut_Set set(2048);
   Set("set x=a\x1b]0;t\a\x1b[7m", set);
   Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, true);
   Put("x", set);
   Put_Line("x", set);
   Alias("set", set);
   // The terminal setting outlives the sink and the set, so it is switched off again; otherwise
   // later tests would get escaped output.
   Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, false);
   EXPECT_EQ(sink.Text(),
             "a^[]0;t^G\x1b[7m\x1b[0m"
             "a^[]0;t^G\x1b[7m\x1b[0m\n"
             "x=a^[]0;t^G\x1b[7m\x1b[0m\n");
}

TEST(Zem_Shell, Lines_That_Define_Or_Remove_Nothing_Change_Nothing) {
   const char* lines[] = {
       "alias a b",  "alias novalue", "alias a=1 b=2",    "set a=1 a=1",
       "unset",      "unset a b",     "unset nosuchname",
       "unalias ll",  // names keep their letter case: LL stays
   };
   for (const char* line : lines) {
      SCOPED_TRACE(line);
      Test_Support::Recording_Sink sink;
      // Room for 8 entries with 2 in use: a line that adds nothing is refused for its form, not
      // for lack of space.
      Attribut_Set set(8);
      Alias("alias LL=ls", set);
      Alias("alias k=v", set);
      auto before = set.Items();
      if (std::string_view(line).starts_with("un")) {
         Unalias(line, set);
      } else {
         Alias(line, set);
      }
      // An ASSERT, because the checks below read entries 1 and 2 and need them to exist.
      ASSERT_EQ(set.Last(), 2);
      EXPECT_TRUE(Zem::Attributes::Equal(set.Item(1), before[0]));
      EXPECT_TRUE(Zem::Attributes::Equal(set.Item(2), before[1]));
      EXPECT_EQ(sink.Text(), "");
   }
}

// The commands and the set differ on purpose here: Alias drops an entry that does not fit without
// a word, while a direct Append to the same full set raises Constraint_Error.
TEST(Zem_Shell, Full_Table_Takes_Nothing_Silently) {
   Test_Support::Recording_Sink sink;
   Attribut_Set set(1);
   Alias("alias x=1", set);
   Alias("alias y=1", set);
   EXPECT_EQ(Names(set), std::vector<std::string>{"x"});
   EXPECT_EQ(sink.Text(), "");
   EXPECT_THROW(set.Append(Zem::Attributes::Create("z", "1")), Runtime::Constraint_Error);
}

TEST(Zem_Shell, Removing_Keeps_The_Order_Of_The_Rest) {
   Attribut_Set set(8);
   for (const char* line : {"set a=1", "set b=2", "set c=3", "set d=4", "set e=5"}) {
      Set(line, set);
   }
   Unset("unset b", set);
   EXPECT_EQ(Names(set), (std::vector<std::string>{"a", "c", "d", "e"}));
}

TEST(Zem_Shell, Put_Line_Ends_The_Line_Even_Without_A_Match) {
   Test_Support::Recording_Sink sink;
   Attribut_Set set(4);
   Put("nothing", set);
   EXPECT_TRUE(sink.Writes().empty());
   Put_Line("nothing", set);
   EXPECT_EQ(sink.Text(), "\n");
}

TEST(Zem_Shell, Get_Command_Reads_The_First_Word_In_Any_Case) {
   struct Case {
      const char* line;
      Shell_Command_Enum command;
   } cases[] = {
       {"PUT_LINE x", Shell_Command_Enum::PUT_LINE},
       {"alias", Shell_Command_Enum::ALIAS},
       {"Alias ll=ls", Shell_Command_Enum::ALIAS},
       {"cd", Shell_Command_Enum::CD},
       {"unset x", Shell_Command_Enum::UNSET},
       {"ls -l", Shell_Command_Enum::NONE},
       {" alias", Shell_Command_Enum::NONE},  // begins with a blank
       {"", Shell_Command_Enum::NONE},
       {"   ", Shell_Command_Enum::NONE},
       {"cd\tx", Shell_Command_Enum::NONE},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(Get_Command(c.line), c.command);
   }
}

// A word ends at a blank and not at a tab, so "a\tb c" gives "a\tb". A line that begins with a
// blank comes back whole, which is why " alias" names no command above, but a line of blanks alone
// gives an empty word.
TEST(Zem_Shell, Get_First_Word_Keeps_A_Line_That_Begins_With_A_Blank) {
   struct Case {
      const char* line;
      const char* word;
   } cases[] = {
       {"ls -l", "ls"}, {"ls ", "ls"}, {"ls", "ls"},       {"  ls -l", "  ls -l"},
       {"", ""},        {"   ", ""},   {"a\tb c", "a\tb"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(Get_First_Word(c.line), c.word);
   }
}

}  // namespace
