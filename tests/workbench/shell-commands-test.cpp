#include "workbench/shell-commands.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/files.hpp"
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

// A directory the shell entered where nothing can start any more (removed,
// no longer to be searched, its state not to be had) runs nothing, and says
// which directory and why.
TEST(System_Runner, A_Directory_No_Line_Can_Start_In_Runs_Nothing_And_Is_Named) {
   using Runtime::Files::Testing::File_Call;
   Temp_Dir dir(true);
   const std::string there = (fs::current_path() / "there").string();
   struct Case {
      const char* what;
      bool removed;
      File_Call failing;
      int error;
      std::string shown;
   } cases[] = {
       {"removed", true, File_Call::Open, 0, there + ": No such file or directory"},
       {"no longer searchable", false, File_Call::Access, EACCES, there + ": Permission denied"},
       {"state untold", false, File_Call::Stat, EIO, there + ": Input/output error"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      fs::create_directory(there);
      const Held_Directory held = Held_Directory::Work().Enter("there");
      if (c.removed) fs::remove(there);
      Runtime::Files::Testing::Call_Hook = [&c, &there](File_Call call, const std::string& name) {
         return call == c.failing && name == there ? c.error : 0;
      };
      Test_Support::Recording_Sink sink;
      const int status = Brackmoor::System_Runner().Run_Shell("echo ran > ../ran.txt", held);
      Runtime::Files::Testing::Call_Hook = nullptr;
      EXPECT_EQ(status, -1);
      EXPECT_EQ(sink.Text(), c.shown + "\n");
      EXPECT_FALSE(fs::exists(dir / "ran.txt"));
      fs::remove(there);
   }
}

// Records where each look-up and each run took place.
class Recording_Runner final : public Brackmoor::Program_Runner {
 public:
   std::optional<std::string> Find_Program(const std::string& word,
                                           const Held_Directory& directory) override {
      Places.push_back(directory.Shown_Name());
      return "/bin/" + word;
   }
   int Run_Shell(const std::string&, const Held_Directory& directory) override {
      Places.push_back(directory.Shown_Name());
      return 0;
   }
   std::vector<std::string> Places;
};

// Whatever reason the system gives for refusing a cd, at its open or at its
// search check, the shell says "Directory not found", keeps both its
// directory and the one "cd -" returns to, and goes on.
TEST(Execute_Command, A_Cd_The_System_Refuses_Keeps_Both_Directories) {
   using Runtime::Files::Testing::File_Call;
   Temp_Dir dir(true);
   fs::create_directories("sub/next");
   const std::string top = fs::current_path().string();
   const std::string sub = top + "/sub";
   Brackmoor::Shell_Tables tables;
   Recording_Runner runner;
   std::mutex directory_lock;
   Test_Support::Recording_Sink sink;
   const auto run = [&](const std::string& line) {
      Brackmoor::Execute_Command(line, tables, runner, directory_lock);
      return std::exchange(runner.Places, {});
   };
   run("cd sub");
   for (File_Call failing : {File_Call::Open, File_Call::Access}) {
      for (int error : {EIO, EACCES, ENOENT, ENOTDIR, ENAMETOOLONG, ELOOP}) {
         SCOPED_TRACE(std::string(failing == File_Call::Open ? "open: " : "search check: ") +
                      std::strerror(error));
         Runtime::Files::Testing::Call_Hook = [&](File_Call call, const std::string& name) {
            return call == failing && name == "next" ? error : 0;
         };
         sink.Clear();
         EXPECT_NO_THROW(run("cd next"));
         Runtime::Files::Testing::Call_Hook = nullptr;
         EXPECT_EQ(sink.Text(), "Directory not found\n");
         EXPECT_EQ(tables.Old_Pwd, top);
         EXPECT_EQ(run("true"), (std::vector<std::string>{sub, sub}));
      }
   }
   run("cd -");
   EXPECT_EQ(run("true"), (std::vector<std::string>{top, top}));
   run("cd sub/next");
   EXPECT_EQ(run("true"), (std::vector<std::string>{sub + "/next", sub + "/next"}));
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
