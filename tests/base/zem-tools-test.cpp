/*
 * Checks the tools behind the command line: result records, quote and dot-slash removal, glob
 * patterns, wildcard walks, cd, directory search and file name completion. Two fixtures build
 * small trees in a temporary working directory. The shell's own directory is a Held_Directory that
 * is passed to Change_Directory and Complete_File_Name, while the process's working directory
 * stays put during a cd. Completion and search deliver their findings as Lines, whose first entry
 * is an empty line. Directory order is not fixed, so lists of names are sorted before they are
 * compared.
 */
#include "base/zem-tools.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "runtime/wide-text.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace Zem::Tools;
namespace fs = std::filesystem;

// Sets an environment variable (or unsets it, with null) for one test.
class Environment_Guard {
 public:
   Environment_Guard(const char* name, const char* value) : name_(name) {
      // The old value is copied into a string, because the pointer from getenv may no longer be
      // valid once the variable is changed.
      if (const char* old = ::getenv(name)) old_ = old;
      if (value) {
         ::setenv(name, value, 1);
      } else {
         ::unsetenv(name);
      }
   }
   ~Environment_Guard() {
      if (old_) {
         ::setenv(name_, old_->c_str(), 1);
      } else {
         ::unsetenv(name_);
      }
   }

 private:
   // Just the pointer is kept, so the name must outlive the guard; a string literal does.
   const char* name_;
   // Empty means that the variable was not set at all, which differs from a variable set to an
   // empty text: the first is unset again, the second is set back to "".
   std::optional<std::string> old_;
};

std::string Here() {
   return fs::current_path().string();
}

std::vector<std::string> Sorted(std::vector<std::string> texts) {
   std::sort(texts.begin(), texts.end());
   return texts;
}

// The lines of a result after its empty first line, in 8-bit form, sorted:
// directories yield their entries in no fixed order.
std::vector<std::string> Found(const Result_Record& result) {
   // Counting starts at 1 to pass over the empty first line. Lines must not be null, since it is
   // dereferenced without a check.
   std::vector<std::string> found;
   for (std::size_t i = 1; i < result.Lines->size(); ++i) {
      found.push_back(Runtime::Narrow((*result.Lines)[i]));
   }
   return Sorted(found);
}

// ---------------------------------------------------------------- results

TEST(Zem_Tools, Fresh_Records_Show_Their_Defaults) {
   Result_Record file(Result_Enum::FILE);
   EXPECT_EQ(file.Kind(), Result_Enum::FILE);
   EXPECT_EQ(file.Lines, nullptr);
   EXPECT_EQ(file.Number, 0);
   EXPECT_FALSE(file.Flag);
   // A record gives access to the part that belongs to its kind alone: a FILE record has neither a
   // search nor a spawn part, and asking for one is a Constraint_Error.
   EXPECT_THROW(file.Search(), Runtime::Constraint_Error);
   EXPECT_THROW(file.Spawn(), Runtime::Constraint_Error);

   Search_Result_Record search(Result_Enum::SEARCH);
   ASSERT_NE(search.Search().Text, nullptr);  // an empty text, not none
   EXPECT_EQ(*search.Search().Text, "");
   EXPECT_EQ(search.Search().Second_Text, nullptr);
   EXPECT_THROW(search.Spawn(), Runtime::Constraint_Error);

   Spawn_Result_Record spawn(Result_Enum::SPAWN);
   EXPECT_EQ(spawn.Spawn().Program_Name, u"");
   EXPECT_EQ(spawn.Spawn().Arguments, nullptr);
   EXPECT_FALSE(spawn.Spawn().Success);
   EXPECT_EQ(spawn.Spawn().Return_Code, 0);
}

TEST(Zem_Tools, Records_Compare_Their_Lines_By_Identity) {
   Spawn_Result_Record a(Result_Enum::SPAWN);
   a.Lines = std::make_shared<Lines_Array>(Lines_Array{u"", u"x"});
   // The copy shares the Lines array but has its own spawn part. That is why setting Program_Name
   // in the copy below makes the two records differ while both still point to the same lines.
   Spawn_Result_Record shared = a;
   EXPECT_TRUE(a == shared);
   Spawn_Result_Record separate(Result_Enum::SPAWN);
   separate.Lines = std::make_shared<Lines_Array>(*a.Lines);
   EXPECT_FALSE(a == separate);
   shared.Spawn().Program_Name = u"make";
   EXPECT_FALSE(a == shared);

   Search_Result_Record s1(Result_Enum::SEARCH);
   Search_Result_Record s2(Result_Enum::SEARCH);
   EXPECT_FALSE(s1 == s2);  // each made its own empty Text
   s2 = s1;
   EXPECT_TRUE(s1 == s2);
   Result_Record& base = s1;
   // The assignment goes through a base reference, so the compiler cannot refuse it, and the
   // mismatch between SEARCH and SPAWN has to be caught when it runs.
   EXPECT_THROW(base = a, Runtime::Constraint_Error);  // the kind never changes
}

TEST(Zem_Tools, Finalizing_Lines_Leaves_The_Array_To_Its_Holder) {
   Spawn_Result_Record record(Result_Enum::SPAWN);
   record.Lines = std::make_shared<Lines_Array>(Lines_Array{u"", u"a", u"b"});
   Spawn_Result_Record copy = record;
   // Finalizing empties the texts but keeps the number of lines, and since the array is shared,
   // the copy sees the change as well. Doing it again on a part of the array does no harm.
   Finalize_Lines_Array(*record.Lines);
   EXPECT_EQ(*copy.Lines, (Lines_Array{u"", u"", u""}));
   Finalize_Lines_Array(std::span(*record.Lines).subspan(1));  // a slice will do too
   // This gives up one of two shares in the array; the copy keeps it alive with its three lines.
   record.Lines.reset();
   EXPECT_EQ(copy.Lines->size(), 3u);
}

// ------------------------------------------------------------ word tools

TEST(Zem_Tools, Remove_Dot_Slash_And_Remove_Quotes) {
   // A removal that would leave nothing is not made, so "./", a lone quote and an empty pair of
   // quotes come back unchanged. Dot-slash is removed at the start of a text and not further in,
   // while quotes are removed wherever they stand.
   struct Case {
      const char* text;
      const char* result;
   } dot_slash[] = {{"./", "./"}, {"./a", "a"}, {"../x", "../x"},
                    {".x", ".x"}, {"", ""},     {"a/./b", "a/./b"}},
     quotes[] = {
         {"\"\"", "\"\""}, {"\"word\"", "word"}, {"", ""}, {"a\"b c\"d", "ab cd"}, {"\"", "\""}};
   for (const auto& c : dot_slash) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Remove_Dot_Slash(c.text), c.result);
   }
   for (const auto& c : quotes) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Remove_Quotes(c.text), c.result);
   }
}

// ----------------------------------------------------------------- globs

TEST(Zem_Tools, Glob_Matches_Stars_Classes_And_Alternatives) {
   // The star also matches "/" and a leading dot, unlike in a typical shell, so callers that need
   // path components must split the path first. A "]" directly after "[" is a member of the class,
   // a brace inside a class is an ordinary character, and a backslash at the very end stands for
   // itself. Alternatives nest: "{x,{y,z}}w" covers xw, yw and zw.
   struct Case {
      const char* pattern;
      const char* text;
      bool matches;
   } cases[] = {
       {"*.c", "a.c", true},       {"*.c", "a.h", false},      {"*", "a/b", true},
       {"*", ".hidden", true},     {"?", "ab", false},         {"??", "ab", true},
       {"[ab]x", "bx", true},      {"[!ab]x", "bx", false},    {"[]]", "]", true},
       {"[[:digit:]]", "7", true}, {"{a,b}.c", "b.c", true},   {"{a,b}.c", "c.c", false},
       {"x{,y}", "x", true},       {"{x,{y,z}}w", "zw", true}, {"[{]", "{", true},
       {"A*", "abc", false},       {"\\*", "*", true},         {"\\*", "a", false},
       {"a\\", "a\\", true},       {"*ab*", "xaby", true},     {"{a,b}{c,d}", "bd", true},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
      EXPECT_EQ(Glob(c.pattern).Matches(c.text), c.matches);
   }
}

TEST(Zem_Tools, Glob_Refuses_Unbalanced_Patterns_And_Runaway_Alternatives) {
   std::string runaway;
   // Each pair doubles the number of plain patterns, so 13 pairs give 2^13 = 8192, which must be
   // refused instead of expanded.
   for (int i = 0; i < 13; ++i) runaway += "{a,b}";  // 8192 patterns
   for (const std::string& pattern : {std::string("[abc"), std::string("{a,b"), std::string("a}"),
                                      std::string("[[:alpha:]"), std::string("{[}"), runaway}) {
      SCOPED_TRACE(pattern);
      EXPECT_THROW(Glob{pattern}, Pattern_Error);
   }
}

// ------------------------------------------------------- wildcard walking

class Zem_Tools_Tree : public ::testing::Test {
 protected:
   Zem_Tools_Tree() {
      for (const char* file : {"a.c", "b.c", "notes.txt", ".hidden.c", "src/b.c", "src/sub/c.c"}) {
         fs::create_directories((dir_ / file).parent_path());
         Test_Support::Write_File(dir_ / file, "x");
      }
   }

   // Collects the paths that Wildcard_Iterator passes to its action. Index has to equal the number
   // of calls so far, which is checked by comparing its last value with the number of paths;
   // without a match both are 0. A pattern or directory error passes through to the caller.
   std::vector<std::string> Walk(std::string_view path) {
      std::vector<std::string> paths;
      int last_index = 0;
      Wildcard_Iterator(path, [&](const std::string& p, Iteration_State& state) {
         paths.push_back(p);
         last_index = state.Index;
      });
      EXPECT_EQ(last_index, static_cast<int>(paths.size()));
      return Sorted(paths);
   }

   Test_Support::Temp_Dir dir_{true};
};

TEST_F(Zem_Tools_Tree, Walk_Follows_Pattern_Components) {
   std::string root = Here();
   struct Case {
      std::string path;
      std::vector<std::string> found;
   } cases[] = {
       {"*.c", {"./.hidden.c", "./a.c", "./b.c"}},
       {"src/*.c", {"./src/b.c"}},
       {"*/*.c", {"./src/b.c"}},
       {"src/*/c.?", {"./src/sub/c.c"}},
       {"{a,b}.c", {"./a.c", "./b.c"}},
       // A last component after "./" reads every entry; the caller filters.
       {"./*.c", {"./.hidden.c", "./a.c", "./b.c", "./notes.txt", "./src"}},
       {"./src/*.c", {"./src/b.c"}},
       {"src/../a.c", {"./src/../a.c"}},
       {"src/..", {"./src/.."}},
       {".", {"./."}},
       {root + "/src/*.c", {root + "/src/b.c"}},
       {"", {}},
       {"nosuch/*", {}},
       {"a.c/*", {}},
       {"src/", {}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      EXPECT_EQ(Walk(c.path), c.found);
   }
}

TEST_F(Zem_Tools_Tree, Walk_Stops_When_The_Action_Quits_And_Reports_Bad_Patterns) {
   int calls = 0;
   Wildcard_Iterator("*", [&](const std::string&, Iteration_State& state) {
      ++calls;
      // Quit is read after each call of the action: the directory holds several entries, but the
      // count must stop at 1.
      state.Quit = true;
   });
   EXPECT_EQ(calls, 1);
   EXPECT_THROW(Walk("src/[x"), Pattern_Error);
}

TEST_F(Zem_Tools_Tree, Walk_Reports_A_Directory_It_Cannot_Read) {
   if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
   // Without owner permissions the directory can still be named but not listed. They are put back
   // at the end so that the tree can be cleaned up, and EXPECT, unlike ASSERT, lets the test go on
   // to that step after a failure.
   fs::permissions("src", fs::perms::owner_all, fs::perm_options::remove);
   EXPECT_THROW(Walk("src/*"), Directory_Error);
   fs::permissions("src", fs::perms::owner_all, fs::perm_options::add);
}

// ------------------------------------------------------------------- cd

using Runtime::Files::Held_Directory;

// Where a held directory is, by its name now: empty for the work directory.
std::string Named(const Held_Directory& directory) {
   // Is_Work is asked first, so an empty result means that the shell has not left the work
   // directory. The text in brackets stands for a directory that no longer has a name.
   return directory.Is_Work() ? std::string() : directory.Absolute_Name().value_or("(no name)");
}

class Zem_Tools_Cd : public ::testing::Test {
 protected:
   Zem_Tools_Cd() {
      fs::create_directories(dir_ / "one");
      fs::create_directories(dir_ / "two");
      fs::create_directories(dir_ / "home");
      // Taken from the system and not from dir_, so that it has the same form as the absolute
      // names it is compared with.
      start_ = Here();
   }
   Test_Support::Temp_Dir dir_{true};
   Test_Support::Recording_Sink sink_;
   std::string start_;
};

// The shell's directory moves; the process's never does.
TEST_F(Zem_Tools_Cd, Moves_The_Shell_Directory_Alone_And_Minus_Swaps_Back_And_Forth) {
   fs::create_directory_symlink("one", "link");
   Held_Directory directory;
   std::optional<std::string> previous;
   struct Step {
      std::string line;
      std::string directory;  // after the line
      std::string previous;
   } steps[] = {
       {"cd one", start_ + "/one", start_},
       {"cd -", start_, start_ + "/one"},
       {"cd -", start_ + "/one", start_},
       // Relative to the shell's directory, not the process's.
       {"cd ../two", start_ + "/two", start_ + "/one"},
       {"cd .", start_ + "/two", start_ + "/two"},
       // Entered as the system enters it: the link's target.
       {"cd ../link", start_ + "/one", start_ + "/two"},
       {"cd " + start_ + "/two/../home", start_ + "/home", start_ + "/one"},
   };
   for (const auto& step : steps) {
      SCOPED_TRACE(step.line);
      // Change_Directory moves the held directory it is given and returns the one it left, which
      // the caller must pass in again with the next line. From one, "cd -" goes to the start and
      // returns one, so the next "cd -" goes back to one.
      previous = Change_Directory(step.line, previous, directory);
      EXPECT_EQ(Named(directory), step.directory);
      EXPECT_EQ(previous, step.previous);
      EXPECT_EQ(Here(), start_);
   }
   EXPECT_EQ(sink_.Text(), "");
}

TEST_F(Zem_Tools_Cd, Alone_Enters_Home) {
   Environment_Guard home("HOME", (dir_ / "home").c_str());
   // Starting away from the work directory shows that the value returned is the directory left,
   // not the process's.
   Held_Directory directory = Held_Directory::Work().Enter("one");
   auto previous = Change_Directory("cd", std::nullopt, directory);
   EXPECT_EQ(Named(directory), start_ + "/home");
   EXPECT_EQ(previous, start_ + "/one");
   EXPECT_EQ(Here(), start_);
}

TEST_F(Zem_Tools_Cd, Lines_That_Do_Nothing_Keep_Both_Directories) {
   struct Case {
      const char* line;
      std::optional<std::string> previous;
      const char* output;
   } cases[] = {
       {"cd one two", "/old", ""},
       {"cd -", std::nullopt, "no old_pwd.\n"},
       {"cd -", "", "no old_pwd.\n"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      sink_.Clear();
      Held_Directory directory;
      // A line that does nothing returns the previous directory it was given, so a caller may
      // assign the result without checking. An empty previous directory counts as none, just like
      // a missing one.
      EXPECT_EQ(Change_Directory(c.line, c.previous, directory), c.previous);
      EXPECT_TRUE(directory.Is_Work());
      EXPECT_EQ(Here(), start_);
      EXPECT_EQ(sink_.Text(), c.output);
   }
}

TEST_F(Zem_Tools_Cd, Failure_Keeps_Both_Directories) {
   Test_Support::Write_File(dir_ / "file", "x");
   std::optional<std::string> previous = "/old";
   // The failures are tried both from the work directory and from a directory already entered,
   // because relative names are resolved differently in the two cases.
   for (const std::string& start : {std::string(), start_ + "/one"}) {
      SCOPED_TRACE("from \"" + start + "\"");
      Held_Directory directory =
          start.empty() ? Held_Directory() : Held_Directory::Work().Enter(start);
      struct Case {
         const char* line;
         const char* home;  // HOME for the line; "unset" unsets it
      } cases[] = {
          {"cd nosuch", nullptr},
          // Taken from the shell's directory: "one" holds no "two".
          {start.empty() ? "cd one/two" : "cd two", nullptr},
          {start.empty() ? "cd file" : "cd ../file", nullptr},
          {"cd \"one\"", nullptr},  // as typed
          {"cd", "unset"},
          {"cd", ""},
      };
      for (const auto& c : cases) {
         SCOPED_TRACE(c.line);
         // The guard lives for one pass of the loop, so HOME is back to its old value before the
         // next case. It stays empty for the lines that do not use HOME.
         std::optional<Environment_Guard> home;
         if (c.home) home.emplace("HOME", std::string(c.home) == "unset" ? nullptr : c.home);
         // The exception leaves before the assignment takes place, so previous keeps its value;
         // the held directory is passed by reference and must not have been changed by then
         // either.
         EXPECT_THROW(previous = Change_Directory(c.line, previous, directory), Directory_Error);
         EXPECT_EQ(previous, "/old");
         EXPECT_EQ(Named(directory), start);
      }
      // A previous directory that cannot be entered is kept after the failure and not cleared.
      previous = std::string("/nosuch/place");
      EXPECT_THROW(previous = Change_Directory("cd -", previous, directory), Directory_Error);
      EXPECT_EQ(previous, "/nosuch/place");
      EXPECT_EQ(Named(directory), start);
      // Put back for the next round of the outer loop, whose cases expect "/old" again.
      previous = "/old";
   }
   EXPECT_EQ(Here(), start_);
}

// The directory entered is held, not its name: a rename is followed, a
// removed one is left by "..", and one made later at the old name is not
// the one held.
TEST_F(Zem_Tools_Cd, Holds_The_Directory_Entered_Whatever_Becomes_Of_Its_Name) {
   Held_Directory directory;
   auto previous = Change_Directory("cd one", std::nullopt, directory);
   fs::rename("one", "renamed");
   EXPECT_EQ(Named(directory), start_ + "/renamed");
   fs::create_directory("one");
   Test_Support::Write_File(dir_ / "renamed/mark", "");
   std::optional<std::u16string> completed;
   std::unique_ptr<Result_Record> completion;
   // The file mark exists in the renamed directory and not in the new "one", so finding it shows
   // that the search uses the held directory and not the remembered name.
   Complete_File_Name("cat ma", completed, completion, directory);
   EXPECT_EQ(completed, Runtime::Widen("cat " + start_ + "/renamed/mark"));

   // Removed: no name is left to it, and a cd from it leaves "cd -"
   // nothing to return to, as the shell has no name for it.
   fs::remove(dir_ / "renamed/mark");
   // fs::remove deletes a directory only when it is empty, so the file inside had to go first.
   fs::remove("renamed");
   EXPECT_EQ(directory.Absolute_Name(), std::nullopt);
   // A try block is used in place of EXPECT_THROW because the message is checked too. It gives the
   // name under which the directory was entered, although another directory now exists at that
   // name.
   try {
      directory.Check_Usable();
      ADD_FAILURE() << "a removed directory taken for usable";
   } catch (const Runtime::Use_Error& error) {
      EXPECT_EQ(error.Message(), start_ + "/one: No such file or directory");
   }
   previous = Change_Directory("cd ..", previous, directory);
   EXPECT_EQ(Named(directory), start_);
   // The shell did move, but the directory it left has no name to return to, so the result is
   // empty and the next "cd -" prints its notice.
   EXPECT_EQ(previous, std::nullopt);
   sink_.Clear();
   previous = Change_Directory("cd -", previous, directory);
   EXPECT_EQ(sink_.Text(), "no old_pwd.\n");
   EXPECT_EQ(Here(), start_);
}

// ---------------------------------------------------- search, completion

TEST_F(Zem_Tools_Tree, Search_Lists_Matching_Entries_Of_The_Directory) {
   Spawn_Result_Record result(Result_Enum::SPAWN);
   // Search adds to the lines already there, so the array is made beforehand with its empty first
   // line. Without an array the call is a Constraint_Error, as checked below.
   result.Lines = std::make_shared<Lines_Array>(1);
   Search("src/", "*", result);
   Search("src", "*.c", result);  // joined with one "/" either way
   Search("", "*", result);
   Search("nosuch", "*", result);
   // The first call adds src/b.c and src/sub, the second src/b.c again, since repeated names are
   // not merged. An empty or missing directory adds nothing.
   EXPECT_EQ(Found(result), (std::vector<std::string>{"src/b.c", "src/b.c", "src/sub"}));

   Spawn_Result_Record no_lines(Result_Enum::SPAWN);
   EXPECT_THROW(Search(".", "*", no_lines), Runtime::Constraint_Error);
   EXPECT_THROW(Search(".", "{", result), Pattern_Error);
}

// The last word of the line is completed and the text before it stays as it is. The word may match
// anywhere in a name, so ".c" finds .hidden.c, a.c and b.c. A bare word becomes an absolute path,
// a word with a directory part keeps that part, and a leading "./" is shown in the list but
// dropped from the completed line.
TEST_F(Zem_Tools_Tree, Completion_Fills_A_Unique_Match_And_Lists_Several) {
   std::string here = Here();
   struct Case {
      const char* line;
      std::vector<std::string> found;
      std::optional<std::string> completed;
   } cases[] = {
       {"cat not", {here + "/notes.txt"}, "cat " + here + "/notes.txt"},
       {"cat src/s", {"src/sub"}, "cat src/sub"},
       {"cat src/sub/", {"src/sub/c.c"}, "cat src/sub/c.c"},
       {"cat ./not", {"./notes.txt"}, "cat notes.txt"},
       {"vi a.c x/ src/su", {"src/sub"}, "vi a.c x/ src/sub"},
       {"nOT", {}, std::nullopt},  // letter case counts
       {"cat .c", {here + "/.hidden.c", here + "/a.c", here + "/b.c"}, std::nullopt},
       {"cat src/[", {}, std::nullopt},  // no pattern: no match, no failure
       {"cat nosuch/x", {}, std::nullopt},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      std::optional<std::u16string> completed;
      std::unique_ptr<Result_Record> result;
      Complete_File_Name(c.line, completed, result, Held_Directory::Work());
      // The pointer was null before the call, so completion has to create the record itself, even
      // when nothing matches.
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->Kind(), Result_Enum::SPAWN);
      ASSERT_NE(result->Lines, nullptr);
      EXPECT_EQ((*result->Lines)[0], u"");  // every result starts with an empty line
      EXPECT_EQ(Found(*result), Sorted(c.found));
      if (c.completed) {
         ASSERT_TRUE(completed.has_value());
         EXPECT_EQ(Runtime::Narrow(*completed), *c.completed);
      } else {
         EXPECT_FALSE(completed.has_value());
      }
   }
}

TEST_F(Zem_Tools_Tree, Completion_Of_An_Empty_Word_Lists_The_Current_Directory) {
   std::string here = Here();
   std::vector<std::string> everything = {here + "/.hidden.c", here + "/a.c", here + "/b.c",
                                          here + "/notes.txt", here + "/src"};
   for (const char* line : {"", "   ", "cat "}) {
      SCOPED_TRACE(std::string("\"") + line + "\"");
      std::optional<std::u16string> completed = u"kept";  // left as passed when not unique
      // A record of another kind is passed in to show that completion replaces it with a new SPAWN
      // record instead of filling the old one.
      auto result = std::make_unique<Result_Record>(Result_Enum::FILE);
      Complete_File_Name(line, completed, result, Held_Directory::Work());
      EXPECT_EQ(result->Kind(), Result_Enum::SPAWN);
      EXPECT_EQ(Found(*result), everything);
      EXPECT_EQ(completed, u"kept");
   }
   // After a blank the word is new: the command word before it stays.
   fs::current_path("src/sub");
   std::optional<std::u16string> completed;
   std::unique_ptr<Result_Record> result;
   Complete_File_Name("cat ", completed, result, Held_Directory::Work());
   EXPECT_EQ(completed, Runtime::Widen("cat " + here + "/src/sub/c.c"));
}

// After a cd the shell completes in its own directory, while the process
// stays where it is: a bare word gives that directory's absolute path, a
// relative directory part is taken from it and kept as typed.
TEST_F(Zem_Tools_Tree, Completion_Looks_In_The_Shell_Directory) {
   const std::string here = Here();
   const std::string shell = here + "/src";
   // The shell is in src while the process stays in the directory above, so a lookup in the wrong
   // one finds different names: "not" would match notes.txt there.
   const Held_Directory held = Held_Directory::Work().Enter("src");
   struct Case {
      std::string line;
      std::vector<std::string> found;
      std::optional<std::string> completed;
   } cases[] = {
       {"cat su", {shell + "/sub"}, "cat " + shell + "/sub"},
       {"cat sub/", {"sub/c.c"}, "cat sub/c.c"},
       {"cat sub/c", {"sub/c.c"}, "cat sub/c.c"},
       {"cat ./b.", {"./b.c"}, "cat b.c"},
       {"cat ../not", {"../notes.txt"}, "cat ../notes.txt"},
       {"cat not", {}, std::nullopt},  // the process's directory is not looked in
       {"cat src/", {}, std::nullopt},
       {"cat " + here + "/not", {here + "/notes.txt"}, "cat " + here + "/notes.txt"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      std::optional<std::u16string> completed;
      std::unique_ptr<Result_Record> result;
      Complete_File_Name(c.line, completed, result, held);
      EXPECT_EQ(Found(*result), Sorted(c.found));
      EXPECT_EQ(completed,
                c.completed ? std::optional(Runtime::Widen(*c.completed)) : std::nullopt);
   }
   EXPECT_EQ(Here(), here);
}

TEST_F(Zem_Tools_Tree, Completion_Of_An_Unreadable_Directory_Finds_Nothing) {
   if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
   fs::permissions("src", fs::perms::owner_all, fs::perm_options::remove);
   std::optional<std::u16string> completed;
   std::unique_ptr<Result_Record> result;
   // The walk above reports the same condition as a Directory_Error; completion has to swallow it,
   // because pressing a key on a half-typed path should not fail.
   EXPECT_NO_THROW(Complete_File_Name("cat src/s", completed, result, Held_Directory::Work()));
   fs::permissions("src", fs::perms::owner_all, fs::perm_options::add);
   // One line is the empty first line, so nothing was found.
   EXPECT_EQ(result->Lines->size(), 1u);
   EXPECT_FALSE(completed.has_value());
}

}  // namespace
