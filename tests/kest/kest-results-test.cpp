/*
 * Exercises the spawn result record and the call that fills it. The first group checks resetting,
 * finalizing and line lists on plain values. The spawn group runs real shell scripts and compares
 * the captured lines, success flag, error code and process number. Most spawn tests first point
 * HOME at a temporary directory, because the output file is created under HOME, so the variable
 * must be set before Spawn or Output_Name is called.
 */
#include "kest/kest-results.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/wide-text.hpp"
#include "support/environment-set.hpp"
#include "support/temp-dir.hpp"

namespace {

using Kest::Results::Spawn_Result_Type;

// Each field is first given something other than its default, so a field that the reset skipped
// would show up. The default is not all zeros: Pid becomes -1, the value a run that started no
// process also reports, and Success becomes true.
TEST(Kest_Results, Init_Gives_The_Default_Value_Whatever_The_Object_Held) {
   Spawn_Result_Type result;
   result.Lines = std::make_shared<Kest::Results::Lines_Array>(1, u"line");
   result.Pid = 42;
   result.Program = u"make";
   result.Arguments = std::make_shared<std::vector<std::string>>(1, "all");
   result.Output_File = u"/tmp/out";
   result.Success = false;
   result.Error_Code = 127;
   result.Err_To_Out = true;

   Kest::Results::Init_Spawn_Result(result);
   EXPECT_EQ(result.Lines, nullptr);
   EXPECT_EQ(result.Pid, -1);
   EXPECT_TRUE(result.Program.empty());
   EXPECT_EQ(result.Arguments, nullptr);
   EXPECT_TRUE(result.Output_File.empty());
   EXPECT_TRUE(result.Success);
   EXPECT_EQ(result.Error_Code, 0);
   EXPECT_FALSE(result.Err_To_Out);
}

TEST(Kest_Results, Finalize_Releases_Both_Texts_And_Keeps_Shared_Lines) {
   Spawn_Result_Type result;
   result.Program = u"gnatmake";
   result.Output_File = u"/home/u/out";
   result.Lines = std::make_shared<Kest::Results::Lines_Array>(2, u"name.ads");
   // The copy holds its own texts but shares the line list through the pointer. Finalizing the
   // original therefore must not empty the copy's Program, and the copy's reference keeps both
   // lines alive.
   Spawn_Result_Type copy = result;

   EXPECT_NO_THROW(Kest::Results::Finalize(result));
   EXPECT_TRUE(result.Program.empty());
   EXPECT_TRUE(result.Output_File.empty());
   EXPECT_EQ(copy.Program, u"gnatmake");
   ASSERT_NE(copy.Lines, nullptr);
   EXPECT_EQ(copy.Lines->size(), 2U);
}

// Finalize_All runs the whole list before reporting. A failing step neither stops the later ones
// nor lets its own Use_Error out; one Program_Error with a fixed message takes its place, even
// when both steps fail.
TEST(Kest_Results, A_Failed_Step_Gives_One_Program_Error_After_Every_Step_Ran) {
   struct Case {
      bool First_Fails;
      bool Second_Fails;
   };
   for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
      SCOPED_TRACE(std::to_string(c.First_Fails) + std::to_string(c.Second_Fails));
      std::vector<int> ran;
      // Builds one step as a closure. The number and the flag are captured by value because they
      // are parameters that end when this lambda returns, while ran is captured by reference so
      // that the steps share one record of the order.
      auto step = [&](int n, bool fails) {
         return [&ran, n, fails] {
            ran.push_back(n);
            if (fails) throw Runtime::Use_Error("texts");
         };
      };
      if (!c.First_Fails && !c.Second_Fails) {
         EXPECT_NO_THROW(Kest::Results::Finalize_All({step(1, false), step(2, false)}));
      } else {
         try {
            Kest::Results::Finalize_All({step(1, c.First_Fails), step(2, c.Second_Fails)});
            ADD_FAILURE() << "no error";
         } catch (const Runtime::Program_Error& error) {
            EXPECT_EQ(error.Full_Name(), "PROGRAM_ERROR");
            EXPECT_EQ(error.Message(), "kest-results:43");
         }
      }
      // Checked in all four combinations: with {true, false} the first step throws, yet 2 is still
      // recorded after 1.
      EXPECT_EQ(ran, (std::vector<int>{1, 2}));
   }
}

}  // namespace

namespace {

namespace fs = std::filesystem;
using Kest::Results::Lines_Array;
using Test_Support::Temp_Dir;

using Test_Support::Environment_Set;

// The permission change is what makes the file runnable; a file written without it is reported as
// not found, as a later test shows. Calling this again with the same path replaces the script,
// which the case loop below relies on.
std::string Write_Script(const fs::path& path, const std::string& body) {
   Test_Support::Write_File(path, "#!/bin/sh\n" + body + "\n");
   fs::permissions(path, fs::perms::owner_all);
   return path.string();
}

// The cases fix how bytes become lines. A line end closes a line, and one final empty line is
// dropped: 'a\n\n' gives only "a", while 'a\n\nb\n' keeps the empty line in the middle. The list
// is never empty here, since no output at all still gives one empty line. Errors land between the
// output lines in the order written, and the octal bytes 303 251 are decoded as UTF-8 into the
// single character U+00E9.
TEST(Kest_Results_Spawn, Captures_Output_And_Errors_As_Lines_And_Deletes_The_File) {
   Temp_Dir home;
   Environment_Set home_set("HOME", home.Path().string());
   const fs::path output = home / ".Fenwoldrix-out_file.txt";
   struct Case {
      const char* Name;
      const char* Body;
      Lines_Array Lines;
   } cases[] = {
       {"nothing", "exit 0", {u""}},
       {"three", "echo one; echo two; echo three", {u"one", u"two", u"three"}},
       {"interleaved",
        "echo out1; echo err1 >&2; echo out2; echo err2 >&2",
        {u"out1", u"err1", u"out2", u"err2"}},
       {"last line without end", "printf 'a\\nb'", {u"a", u"b"}},
       {"final empty line dropped", "printf 'a\\n\\n'", {u"a"}},
       {"inner empty line kept", "printf 'a\\n\\nb\\n'", {u"a", u"", u"b"}},
       {"line end alone", "printf '\\n'", {u""}},
       {"UTF-8", "printf 'caf\\303\\251\\n'", {u"caf\u00e9"}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      std::string script = Write_Script(home / "prog", c.Body);
      auto result = Kest::Results::Spawn(script);
      ASSERT_NE(result.Lines, nullptr);
      EXPECT_EQ(*result.Lines, c.Lines);
      EXPECT_TRUE(result.Success);
      EXPECT_EQ(result.Error_Code, 0);
      EXPECT_GT(result.Pid, 0);
      EXPECT_TRUE(result.Err_To_Out);
      EXPECT_EQ(result.Program, Runtime::Widen(script));
      EXPECT_EQ(result.Output_File, Runtime::Widen(output.string()));
      // symlink_status does not follow links, so even a dangling link left at the output name
      // would count as existing and fail the check.
      EXPECT_FALSE(fs::exists(fs::symlink_status(output)));
   }
}

// The script prints each argument in brackets, which shows where one ends and the next begins. The
// quotes around "a b" are removed and its blank does not split it, but an empty pair of quotes
// reaches the program as two literal quote characters, not as an empty argument.
TEST(Kest_Results_Spawn, Arguments_Lose_Their_Quotes_And_A_Quoted_Blank_Stays_In_One) {
   Temp_Dir home;
   Environment_Set home_set("HOME", home.Path().string());
   std::string script = Write_Script(home / "args", "for a in \"$@\"; do echo \"[$a]\"; done");
   auto result = Kest::Results::Spawn(script + " \"a b\" x \"\"");
   ASSERT_NE(result.Lines, nullptr);
   EXPECT_EQ(*result.Lines, (Lines_Array{u"[a b]", u"[x]", u"[\"\"]"}));
   ASSERT_NE(result.Arguments, nullptr);
   EXPECT_EQ(*result.Arguments, (std::vector<std::string>{"a b", "x", "\"\""}));
}

TEST(Kest_Results_Spawn, A_Failing_Run_Keeps_Errno_Not_The_Exit_Status) {
   Temp_Dir home;
   Environment_Set home_set("HOME", home.Path().string());
   std::string script = Write_Script(home / "fails", "echo before; exit 3");
   auto result = Kest::Results::Spawn(script);
   // errno is read straight after the run, before another library call can change it. Error_Code
   // is compared with this value and not with the script's exit status 3.
   const int error_after = errno;
   EXPECT_FALSE(result.Success);
   EXPECT_EQ(result.Error_Code, error_after);
   EXPECT_GT(result.Pid, 0);
   ASSERT_NE(result.Lines, nullptr);
   // Output written before the failure is still delivered, so a caller can show it.
   EXPECT_EQ(*result.Lines, (Lines_Array{u"before"}));
   EXPECT_FALSE(fs::exists(home / ".Fenwoldrix-out_file.txt"));
}

// Three ways to have no runnable program: an unknown name, a file without execute permission, and
// a directory. Each gives error code 127, Pid -1 and a single line made from the program word
// alone, so "nosuchprog x" is reported without its argument.
TEST(Kest_Results_Spawn, A_Program_Not_Found_Starts_Nothing_And_Makes_No_File) {
   Temp_Dir home;
   Environment_Set home_set("HOME", home.Path().string());
   Test_Support::Write_File(home / "plain", "echo not executable\n");
   struct Case {
      std::string Command;
      std::u16string Line;
   } cases[] = {
       {"nosuchprog x", u"nosuchprog : command not found."},
       {(home / "plain").string(),
        Runtime::Widen((home / "plain").string()) + u" : command not found."},
       {home.Path().string() + " a",
        Runtime::Widen(home.Path().string()) + u" : command not found."},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Command);
      auto result = Kest::Results::Spawn(c.Command);
      ASSERT_NE(result.Lines, nullptr);
      EXPECT_EQ(*result.Lines, Lines_Array{c.Line});
      EXPECT_EQ(result.Error_Code, 127);
      EXPECT_FALSE(result.Success);
      EXPECT_EQ(result.Pid, -1);
      EXPECT_FALSE(fs::exists(home / ".Fenwoldrix-out_file.txt"));
   }
}

// A command with no word in it, empty or only blanks, is refused with Constraint_Error. In the
// last check HOME is a regular file, so no output file can be created beneath it; /bin/sh itself
// can be found, which leaves the output name as the cause of the Name_Error.
TEST(Kest_Results_Spawn, No_Word_Is_A_Range_Error_And_An_Unusable_Home_A_Name_Error) {
   EXPECT_THROW(Kest::Results::Spawn(""), Runtime::Constraint_Error);
   EXPECT_THROW(Kest::Results::Spawn("   "), Runtime::Constraint_Error);

   Temp_Dir dir;
   Test_Support::Write_File(dir / "file", "a file, not a directory");
   Environment_Set home_set("HOME", (dir / "file").string());
   EXPECT_THROW(Kest::Results::Spawn("/bin/sh -c true"), Runtime::Name_Error);
}

// With a link already at the output name the run is refused, and the file it points to keeps its
// text. Had the link been followed, "over" would have replaced "kept".
TEST(Kest_Results_Spawn, A_Link_At_The_Output_Name_Is_Not_Followed) {
   Temp_Dir home;
   Environment_Set home_set("HOME", home.Path().string());
   Test_Support::Write_File(home / "target", "kept\n");
   fs::create_symlink(home / "target", home / ".Fenwoldrix-out_file.txt");
   EXPECT_THROW(Kest::Results::Spawn("/bin/sh -c \"echo over\""), Runtime::Name_Error);
   EXPECT_EQ(Test_Support::Read_File(home / "target"), "kept\n");
}

// An interrupted open of the output is made again, as interrupted reads
// are: the run's lines are read, not taken for a file that cannot be opened.
TEST(Kest_Results_Spawn, An_Interrupted_Open_Of_The_Output_Is_Made_Again) {
   Temp_Dir home;
   Environment_Set home_set("HOME", home.Path().string());
   namespace Testing = Runtime::Files::Testing;
   // The hook is global and refers to locals of this test. If Spawn throws, the guard still clears
   // it, so later tests do not call into variables that are gone.
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   int interrupted = 0;
   const std::string output = Kest::Results::Output_Name();
   // The conditions short-circuit, so only opens of the output name reach the counter. The first
   // finds 0 and is answered with EINTR; the second finds 1 and gets 0, which lets the open go
   // ahead.
   Testing::Call_Hook = [&](Testing::File_Call call, const std::string& name) {
      return call == Testing::File_Call::Open && name == output && interrupted++ == 0 ? EINTR : 0;
   };
   auto result = Kest::Results::Spawn("/bin/sh -c \"echo over\"");
   Testing::Call_Hook = nullptr;
   ASSERT_NE(result.Lines, nullptr);
   EXPECT_EQ(*result.Lines, Lines_Array{u"over"});
   EXPECT_TRUE(result.Success);
   EXPECT_EQ(interrupted, 2);  // the interrupted open and the one made again
}

// Appending to a result without a list starts one. Copies share the list by pointer, so a later
// append must give the result a new list instead of growing the shared one: the copy stays at two
// lines while the result has three. Start_Lines likewise replaces the list and leaves the copy's
// alone.
TEST(Kest_Results, Line_Lists_Start_Anew_And_Append_Without_Touching_A_Copy) {
   Kest::Results::Spawn_Result_Type result;
   Kest::Results::Append_Line(result, u"first");
   Kest::Results::Append_Line(result, u"second");
   Kest::Results::Spawn_Result_Type copy = result;
   Kest::Results::Append_Line(result, u"third");
   EXPECT_EQ(*result.Lines, (Lines_Array{u"first", u"second", u"third"}));
   EXPECT_EQ(*copy.Lines, (Lines_Array{u"first", u"second"}));
   Kest::Results::Start_Lines(result, u"again");
   EXPECT_EQ(*result.Lines, Lines_Array{u"again"});
   EXPECT_EQ(*copy.Lines, (Lines_Array{u"first", u"second"}));

   Kest::Results::Search_Result_Type search;
   EXPECT_EQ(search.Lines, nullptr);
   // A fresh search result differs between its arrays: the first is present but empty, while the
   // other two and Lines are null and need a check before use.
   ASSERT_NE(search.First_Array, nullptr);
   EXPECT_TRUE(search.First_Array->empty());
   EXPECT_EQ(search.Second_Array, nullptr);
   EXPECT_EQ(search.Third_Array, nullptr);
}

}  // namespace
