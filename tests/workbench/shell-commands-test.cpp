#include "workbench/shell-commands.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using Brackmoor::Find_On_Path;
using Brackmoor::Quote_For_Shell;
using Runtime::Files::Held_Directory;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;

void Write_Script(const fs::path& path, const std::string& body) {
   Write_File(path, "#!/usr/bin/sh\n" + body + "\n");
   fs::permissions(path, fs::perms::owner_all);
}

TEST(System_Runner, Runs_The_Text_Through_The_System_Shell_With_Its_Status) {
   Temp_Dir dir(true);
   // A program whose path needs quoting, run the way the shell runs one.
   fs::create_directories(dir / "it's here");
   Write_Script(dir / "it's here/prog", "exit $(( $1 + $2 ))");
   auto program = Find_On_Path("it's here/prog", nullptr, Held_Directory::Work());
   ASSERT_TRUE(program);
   EXPECT_EQ(Quote_For_Shell("a b"), "'a b'");
   EXPECT_EQ(Quote_For_Shell("it's"), "'it'\\''s'");

   struct sigaction before {};
   ::sigaction(SIGINT, nullptr, &before);
   auto& runner = Brackmoor::System_Runner();
   const Held_Directory there = Held_Directory::Work().Enter("it's here");
   struct Case {
      std::string text;
      int status;
      const Held_Directory& directory = Held_Directory::Work();  // where it runs
   } cases[] = {
       {Quote_For_Shell(*program) + " 3 4", 7},
       {"exit 0", 0},
       {"echo $((2 + 3)) > out.txt; exit 2", 2},
       {"echo *.d > out.txt", 0, there},
       // Ctrl-C reaches the program even though the workbench ignores it.
       {"kill -INT $$; exit 0", -1},
       {"kill -KILL $$", -1},
   };
   fs::create_directories(dir / "it's here/sub.d");
   for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(runner.Run_Shell(c.text, c.directory), c.status);
   }
   EXPECT_EQ(Test_Support::Read_File(dir / "out.txt"), "5\n");
   EXPECT_EQ(Test_Support::Read_File(dir / "it's here/out.txt"), "sub.d\n");
   EXPECT_EQ(fs::current_path(), dir.Path());
   struct sigaction after {};
   ::sigaction(SIGINT, nullptr, &after);
   EXPECT_EQ(after.sa_handler, before.sa_handler);  // the workbench's own again
}

// A directory the shell entered and that has been removed since runs
// nothing, and says which directory and why.
TEST(System_Runner, A_Directory_Removed_Since_The_Cd_Runs_Nothing_And_Is_Named) {
   Temp_Dir dir(true);
   const fs::path gone = fs::current_path() / "gone";
   fs::create_directory(gone);
   const Held_Directory held = Held_Directory::Work().Enter("gone");
   fs::remove(gone);
   Test_Support::Recording_Sink sink;
   EXPECT_EQ(Brackmoor::System_Runner().Run_Shell("echo ran > ../ran.txt", held), -1);
   EXPECT_EQ(sink.Text(), gone.string() + ": No such file or directory\n");
   EXPECT_FALSE(fs::exists(dir / "ran.txt"));
}

TEST(Substitute_Alias, Replaces_The_First_Word_By_The_First_Alias_Of_That_Name) {
   Zem::Shell::Attribut_Set aliases(8);
   Zem::Shell::Alias("alias ll=\"ls -l\"", aliases);
   Zem::Shell::Alias("alias g=grep", aliases);
   Zem::Shell::Alias("alias g=never", aliases);  // a second g: the first is used
   Zem::Shell::Alias("alias LL=nothing", aliases);
   struct Case {
      const char* line;
      std::optional<std::string> substituted;
   } cases[] = {
       {"ll", "ls -l"},
       {"ll ", "ls -l "},
       {"ll -a  x", "ls -l -a  x"},
       {"ll  ", "ls -l  "},                // the word alone matched, the text after the blank kept
       {"g \"a b\" f", "grep \"a b\" f"},  // the user's quotes stay for the system shell
       {"Ll", std::nullopt},
       {"lll", std::nullopt},
       {" ll", std::nullopt},  // a leading blank gives the empty word
       {"", std::nullopt},
       {"   ", std::nullopt},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string("\"") + c.line + "\"");
      EXPECT_EQ(Brackmoor::Substitute_Alias(c.line, aliases), c.substituted);
   }
}

}  // namespace
