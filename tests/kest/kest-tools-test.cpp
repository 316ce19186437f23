/*
 * Pins down the exact output of small text, calendar and file-search helpers, mostly through
 * tables of inputs and expected results. The number, quote and date tests need no surroundings.
 * The search and expansion tests share a fixture that writes a small tree into a temporary
 * directory and sets one environment variable; their patterns are relative, so they must run with
 * that directory as the working one. Results holding several paths go through a sorting helper
 * before they are compared, while single results are compared as they come.
 */
#include "kest/kest-tools.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Kest::Tools::Date_Difference_Record;

TEST(Kest_Tools, Images_Have_No_Blank) {
   EXPECT_EQ(Kest::Tools::Image(-7), "-7");
   EXPECT_EQ(Kest::Tools::Image(0), "0");
   EXPECT_EQ(Kest::Tools::Image(42), "42");
   // The magnitude of this value does not fit in an int, so an image made by negating the number
   // first would overflow.
   EXPECT_EQ(Kest::Tools::Image(INT32_MIN), "-2147483648");
   // A part keeps its unit even at zero, and the closing comma and blank belong to the result.
   EXPECT_EQ(Kest::Tools::Period_Image(2, 3, 5), "2y, 3m, 5d, ");
   EXPECT_EQ(Kest::Tools::Period_Image(0, -1, 10), "0y, -1m, 10d, ");
}

TEST(Kest_Tools, Quotes_And_Leading_Dot_Slash_Are_Removed) {
   // The two helpers each get the original text, so "./\"x\"" loses its quotes in one and its "./"
   // in the other. A "./" with nothing behind it stays, rather than leaving an empty name.
   struct Case {
      const char* text;
      const char* without_quotes;
      const char* without_dot_slash;
   } cases[] = {
       {"", "", ""},
       {"\"\"\"", "\"\"\"", "\"\"\""},
       {"\"word\"", "word", "\"word\""},
       {"a\"b c\"d", "ab cd", "a\"b c\"d"},
       {"./a", "./a", "a"},
       {"./", "./", "./"},
       {"a/./b", "a/./b", "a/./b"},
       {"../x", "../x", "../x"},
       {"./\"x\"", "./x", "\"x\""},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Kest::Tools::Remove_Quotes(c.text), c.without_quotes);
      EXPECT_EQ(Kest::Tools::Remove_Dot_Slash(c.text), c.without_dot_slash);
   }
}

// The conversion to sys_days does not refuse a day past the month's end but counts on into the
// next month, so the tables must name real dates.
Runtime::Calendar::Time At(int y, unsigned m, unsigned d, nanoseconds since_midnight = 0ns) {
   return Runtime::Calendar::Time_Of(sys_days{year{y} / month{m} / day{d}}, since_midnight);
}

// A missing day is borrowed from the month before the stop. From January 20, 10h to March 5, 9h
// the days are 5 - 20 + 28 = 13; the time borrow makes that 12 days and 9 - 10 + 24 = 23 hours. In
// a leap year February lends 29, which gives 13 days.
TEST(Kest_Tools, Date_Difference_Counts_Years_Months_Days_Then_The_Time) {
   struct Case {
      const char* name;
      Runtime::Calendar::Time start, stop;
      Date_Difference_Record expected;
   } cases[] = {
       {"day and time borrowed",
        At(2023, 1, 20, 10h),
        At(2023, 3, 5, 9h),
        {0, 1, 12, 23, 0, 0, 0ns}},
       {"same day and time", At(2023, 1, 20, 10h), At(2023, 3, 20, 10h), {0, 2, 0, 0, 0, 0, 0ns}},
       {"leap February", At(2024, 1, 20, 10h), At(2024, 3, 5, 9h), {0, 1, 13, 23, 0, 0, 0ns}},
       {"over the new year",
        At(2023, 11, 30, 86399'500ms),
        At(2024, 1, 15, 250ms),
        {0, 1, 15, 0, 0, 0, 750ms}},
       {"whole years",
        At(2020, 2, 29, 12h),
        At(2024, 2, 29, 12h + 30min + 15s + 7ns),
        {4, 0, 0, 0, 30, 15, 7ns}},
       {"nothing", At(2023, 6, 1, 1h), At(2023, 6, 1, 1h), {}},
       {"within the day",
        At(2023, 6, 1, 1h),
        At(2023, 6, 1, 23h + 59min + 59s),
        {0, 0, 0, 22, 59, 59, 0ns}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Kest::Tools::Date_Difference(c.start, c.stop), c.expected);
   }
}

TEST(Kest_Tools, Date_Difference_Refuses_What_It_Cannot_Count) {
   struct Case {
      const char* name;
      Runtime::Calendar::Time start, stop;
   } cases[] = {
       // The time borrow meets a day count of 0, though the dates are valid.
       {"borrow from no day", At(2023, 1, 5, 10h), At(2023, 2, 5, 9h)},
       // 28 - 31 + 1 days.
       {"negative day count", At(2023, 1, 31), At(2023, 3, 1)},
       {"start after stop", At(2023, 3, 1, 1ns), At(2023, 3, 1)},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_THROW(Kest::Tools::Date_Difference(c.start, c.stop), Runtime::Constraint_Error);
   }
}

// The blank-separated words of a text, sorted: paths come in directory order.
std::vector<std::string> Sorted_Words(const std::string& text) {
   // Each single blank ends a word, so an empty text yields one empty word, and a quoted path with
   // a blank inside would fall apart.
   std::vector<std::string> words;
   std::size_t first = 0;
   for (;;) {
      auto blank = text.find(' ', first);
      // For the last word blank is npos; the difference is then still at least as large as what is
      // left, and substr stops at the end of the text.
      words.push_back(text.substr(first, blank - first));
      if (blank == std::string::npos) break;
      first = blank + 1;
   }
   // The order is by byte value, "." before capitals before small letters, and the expected lists
   // have to be written that way.
   std::sort(words.begin(), words.end());
   return words;
}

class Kest_Tools_Search : public ::testing::Test {
 protected:
   Kest_Tools_Search() {
      for (const char* file : {"a.txt", "c.txt", "B.TXT", "b.log", ".hidden", "sub/x.txt",
                               "sub/deep/y.txt", "a/b c/d", "a/b c/e f/d"}) {
         fs::create_directories((dir_ / file).parent_path());
         Test_Support::Write_File(dir_ / file, "x");
      }
      ::setenv("KEST_TOOLS_WORD", "b.log", 1);
      ::unsetenv("KEST_TOOLS_UNSET");
   }
   // The environment belongs to the whole process, so the word would otherwise stay set for later
   // tests.
   ~Kest_Tools_Search() override { ::unsetenv("KEST_TOOLS_WORD"); }

   // As a member it is built before the constructor's body writes the files into it, and removed
   // after the destructor's body.
   Test_Support::Temp_Dir dir_{true};
};

TEST_F(Kest_Tools_Search, Paths_That_End_With_The_Name_Are_Found) {
   struct Case {
      const char* pattern;
      const char* name;
      std::vector<std::string> paths;  // sorted
   } cases[] = {
       {"*.txt", ".txt", {"a.txt", "c.txt"}},
       {"*.TXT", ".txt", {"B.TXT"}},                // the pattern keeps letter case
       {"*", ".TXT", {"B.TXT", "a.txt", "c.txt"}},  // the name does not
       {"{a,b}.*", "a.txt", {"a.txt"}},
       {"?.log", "log", {"b.log"}},
       {"[ab].txt", "txt", {"a.txt"}},
       {"sub/*/*.txt", "y.txt", {"sub/deep/y.txt"}},
       {"*/*.txt", ".txt", {"sub/x.txt"}},
       {"sub/../a.txt", "a.txt", {"sub/../a.txt"}},  // ".." met by itself
       {"./a.txt", "a.txt", {"./a.txt"}},  // "." met by itself: "././a.txt", one "./" removed
       {"*", "hidden", {".hidden"}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
      EXPECT_EQ(Sorted_Words(Kest::Tools::Wildcard_Search(c.pattern, c.name)), c.paths);
   }
}

TEST_F(Kest_Tools_Search, Dot_Entries_Match_Only_Themselves) {
   // "*" reaches neither "." nor "..": every other entry ends with a match
   // of "*".
   auto all = Sorted_Words(Kest::Tools::Wildcard_Search("*", "*"));
   EXPECT_EQ(all,
             (std::vector<std::string>{".hidden", "B.TXT", "a", "a.txt", "b.log", "c.txt", "sub"}));
   // If "*" matched ".", sub/./x.txt would be a hit; the bare name coming back shows that there
   // was none.
   EXPECT_EQ(Kest::Tools::Wildcard_Search("sub/*/x.txt", "x.txt"), "x.txt");
}

TEST_F(Kest_Tools_Search, Without_A_Hit_The_Expanded_Name_Comes_Back) {
   struct Case {
      const char* pattern;
      const char* name;
      const char* result;
   } cases[] = {
       {"*.none", "$KEST_TOOLS_WORD/x", "b.log/x"},
       {"*.txt", "nothing", "nothing"},
       {"[a", "bad pattern", "bad pattern"},  // the walk's error ends it
       {"", "*.txt", "*.txt"},
       // An empty expanded name reads no directory, however much would match.
       {"*", "$KEST_TOOLS_UNSET", ""},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
      EXPECT_EQ(Kest::Tools::Wildcard_Search(c.pattern, c.name), c.result);
   }
}

TEST_F(Kest_Tools_Search, A_Path_With_Blanks_Is_Quoted_From_Its_First_Such_Component) {
   EXPECT_EQ(Kest::Tools::Wildcard_Search("a/*/d", "/d"), "a/\"b c/d\"");
   // The quote opened before "b c" runs to the end of the path, so the later component "e f" gets
   // no pair of its own.
   EXPECT_EQ(Kest::Tools::Wildcard_Search("a/*/*/d", "d"), "a/\"b c/e f/d\"");
}

TEST_F(Kest_Tools_Search, Lines_Expand_Word_By_Word) {
   struct Case {
      const char* line;
      const char* expansion;
   } cases[] = {
       {"ls *.log nothing*", "ls b.log nothing*"},
       {"  cat $KEST_TOOLS_WORD  ", "cat b.log"},
       {"b.log  b.log", "b.log  b.log"},  // the second blank opens the next word
       {"x $KEST_TOOLS_UNSET", "x"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(Kest::Tools::Expand_Line(c.line), c.expansion);
   }
   auto two = Kest::Tools::Expand_Line("sub/*.txt *.log");
   EXPECT_EQ(Sorted_Words(two), (std::vector<std::string>{"b.log", "sub/x.txt"}));
   EXPECT_EQ(Kest::Tools::Expand_Words("b.log", "acc"), "acc b.log");
}

TEST_F(Kest_Tools_Search, Lines_Without_Words_Are_Range_Errors) {
   for (const char* line :
        {"", "   ", "$KEST_TOOLS_UNSET", "$KEST_TOOLS_UNSET $KEST_TOOLS_UNSET"}) {
      SCOPED_TRACE(line);
      EXPECT_THROW(Kest::Tools::Expand_Line(line), Runtime::Constraint_Error);
   }
   // Unlike Expand_Line, this one does not trim: after "a " an empty rest is left to expand, and
   // that is the error.
   for (const char* line : {"", "a ", "a b "}) {
      SCOPED_TRACE(line);
      EXPECT_THROW(Kest::Tools::Expand_Words(line, "acc"), Runtime::Constraint_Error);
   }
   // A blank in first place belongs to the word, so the word here is " ". Joined to "acc" by the
   // separating blank it gives two blanks.
   EXPECT_EQ(Kest::Tools::Expand_Words(" ", "acc"), "acc  ");
}

}  // namespace
