/*
 * Checks how environment references and wildcards in a typed command line are replaced.
 * Expand_Environment handles the references in one word, Expand_Word turns the result into
 * matching file names, and Expand_Command_Line does both for a whole line. Expand_Word also
 * receives the word as typed, because that text decides which names are kept. The fixture supplies
 * a small file tree as the working directory and a few environment variables.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "base/zem-tools.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace Zem::Tools;
namespace fs = std::filesystem;

// The words of a text, sorted: names come in the order the directory yields
// them.
std::vector<std::string> Words(const std::string& text) {
   std::istringstream in(text);
   std::vector<std::string> words;
   for (std::string word; in >> word;) words.push_back(word);
   std::sort(words.begin(), words.end());
   return words;
}

class Zem_Tools_Expansion : public ::testing::Test {
 protected:
   Zem_Tools_Expansion() {
      for (const char* file : {"a.c", "b.c", "notes.txt", "My Dir/f g.c", "a/b c", "sub/x.c"}) {
         fs::create_directories((dir_ / file).parent_path());
         Test_Support::Write_File(dir_ / file, "x");
      }
      ::setenv("BRACKMOOR_WORD", "notes", 1);
      ::setenv("BRACKMOOR_EMPTY", "", 1);
      ::unsetenv("BRACKMOOR_UNSET");
   }
   // The environment belongs to the whole process, so the variables are removed again before
   // another test runs.
   ~Zem_Tools_Expansion() override {
      ::unsetenv("BRACKMOOR_WORD");
      ::unsetenv("BRACKMOOR_EMPTY");
   }
   Test_Support::Temp_Dir dir_{true};
};

// A name ends at the first character that cannot belong to it, so the dot after BRACKMOOR_EMPTY
// stays. An unset variable gives an empty text, "$$" gives one dollar sign, and a dollar sign that
// starts no complete reference is left as typed.
TEST_F(Zem_Tools_Expansion, Environment_References_Are_Replaced) {
   struct Case {
      const char* word;
      const char* expansion;
   } cases[] = {
       {"$BRACKMOOR_WORD", "notes"},
       {"${BRACKMOOR_WORD}.txt", "notes.txt"},
       {"a$BRACKMOOR_WORD/b", "anotes/b"},
       {"$BRACKMOOR_UNSET", ""},
       {"x$BRACKMOOR_EMPTY.y", "x.y"},
       {"$$", "$"},
       {"cost$", "cost$"},
       {"$-x", "$-x"},
       {"${BRACKMOOR_WORD", "${BRACKMOOR_WORD"},
       {"plain", "plain"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.word);
      EXPECT_EQ(Expand_Environment(c.word), c.expansion);
   }
}

TEST_F(Zem_Tools_Expansion, Words_Expand_To_The_Names_They_Match) {
   struct Case {
      const char* word;
      std::vector<std::string> names;
   } cases[] = {
       {"*.c", {"a.c", "b.c"}},
       {"./*.c", {"a.c", "b.c"}},  // every entry is read, only the .c files kept
       {"notes.txt", {"notes.txt"}},
       {"sub/*.c", {"sub/x.c"}},
       {"nothing", {"nothing"}},  // no entry: back as typed
       {"*.zz", {"*.zz"}},
       {"[oops", {"[oops"}},  // no pattern: back as typed
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.word);
      // The word goes through the same two steps as in a command line. Names come back as one text
      // separated by blanks, so Words splits them, which works here because no expected name
      // contains a blank.
      EXPECT_EQ(Words(Expand_Word(Expand_Environment(c.word), c.word)), c.names);
   }
}

TEST_F(Zem_Tools_Expansion, Names_With_Blanks_Come_Out_Quoted) {
   struct Case {
      const char* word;
      const char* name;
   } cases[] = {
       {"My*", "\"My Dir\""},
       {"My*/f*", "\"My Dir/f g.c\""},  // one quote from the first blank component to the end
       {"a/b*", "a/\"b c\""},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.word);
      EXPECT_EQ(Expand_Word(c.word, c.word), c.name);
   }
}

TEST_F(Zem_Tools_Expansion, Environment_References_Collect_No_Names) {
   std::string here = fs::current_path().string();
   ::setenv("BRACKMOOR_HERE", here.c_str(), 1);
   // The typed word, "$" and all, must end every path kept: none does.
   EXPECT_EQ(Expand_Word(here + "/notes.txt", "$BRACKMOOR_HERE/notes.txt"), here + "/notes.txt");
   // Both .c files exist in that directory, yet the pattern stays unexpanded, because the typed
   // word still has the variable's name in it.
   EXPECT_EQ(Expand_Command_Line("ls $BRACKMOOR_HERE/*.c"), "ls " + here + "/*.c");
   ::unsetenv("BRACKMOOR_HERE");
}

TEST_F(Zem_Tools_Expansion, Command_Line_Expands_Each_Word_And_Keeps_Runs_Of_Blanks) {
   std::string line = Expand_Command_Line("  ls *.c  ");
   ASSERT_TRUE(line.starts_with("ls "));
   EXPECT_EQ(Words(line), (std::vector<std::string>{"a.c", "b.c", "ls"}));
   // The two names may come in either order, so their words are compared sorted and the length is
   // compared separately. The length of 10 shows that the blanks at both ends are gone.
   EXPECT_EQ(line.size(), std::string("ls a.c b.c").size());

   EXPECT_EQ(Expand_Command_Line("cat  notes.txt"), "cat  notes.txt");
   EXPECT_EQ(Expand_Command_Line("echo $BRACKMOOR_WORD"), "echo notes");
   EXPECT_EQ(Expand_Command_Line(""), "");
   EXPECT_EQ(Expand_Command_Line("   "), "");
   // The second argument is text already collected; the new word is added after it with one blank
   // between.
   EXPECT_EQ(Expand_Words("x", "start"), "start x");
}

}  // namespace
