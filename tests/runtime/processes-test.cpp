#include "runtime/processes.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "runtime/ending.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/ending-opened.hpp"
#include "support/environment-set.hpp"
#include "support/temp-dir.hpp"
#include "support/tmux-driver.hpp"

namespace {

using Runtime::Processes::Run_And_Wait;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;

namespace fs = std::filesystem;
using Runtime::Processes::Find_On_Path;
using Test_Support::Write_File;

void Write_Script(const fs::path& path, const std::string& body) {
   Write_File(path, "#!/usr/bin/sh\n" + body + "\n");
   fs::permissions(path, fs::perms::owner_all);
}

// A name comes back as the system finds it from the directory looked in,
// never folded, so that the program checked is the program run; for the
// workbench's own programs, joined to the work directory's name.
TEST(Processes, Find_On_Path_Takes_Only_Executable_Files_And_Names_Them_As_Found) {
   Temp_Dir dir(true);
   fs::create_directories(dir / "bin/tool.d");
   fs::create_directories(dir / "other");
   fs::create_directories(dir / "deep/inner");
   Write_Script(dir / "bin/tool", "exit 0");
   Write_Script(dir / "other/tool", "exit 0");
   Write_Script(dir / "other/late", "exit 0");
   Write_File(dir / "bin/data", "not a program");
   Write_Script(dir / "here", "exit 0");
   // "link/.." is "deep", where the system takes it; folded it would be
   // the work directory, which holds no such program.
   fs::create_directory_symlink("deep/inner", dir / "link");
   Write_Script(dir / "deep/prog", "exit 0");
   const std::string bin = (dir / "bin").string(), other = (dir / "other").string();
   const std::string path = bin + ":" + other;
   const Runtime::Files::Held_Directory& work = Runtime::Files::Held_Directory::Work();
   const Runtime::Files::Held_Directory elsewhere = work.Enter("other");

   struct Case {
      const char* word;
      std::string path;
      std::optional<std::string> found;
      const Runtime::Files::Held_Directory* directory;  // relative names are taken from here
   } cases[] = {
       {"tool", path, bin + "/tool", &work},  // the first directory wins
       {"late", path, other + "/late", &work},
       {"data", path, std::nullopt, &work},    // not executable
       {"tool.d", path, std::nullopt, &work},  // a directory
       {"nosuch", path, std::nullopt, &work},
       {"", path, std::nullopt, &work},
       {"here", path, std::nullopt, &work},
       {"here", bin + "::" + other, "./here", &work},  // empty entry: the directory itself
       {"here", bin + ":.", "./here", &work},
       {"tool", "bin", "bin/tool", &work},
       {"bin/tool", "", "bin/tool", &work},  // a slash: a path, PATH unused
       {"./bin/../here", "", "./bin/../here", &work},
       {"link/../prog", "", "link/../prog", &work},
       {"prog", (dir / "link/..").string(), (dir / "link/../prog").string(), &work},
       {"bin/data", path, std::nullopt, &work},
       // From another directory.
       {"./late", "", "./late", &elsewhere},
       {"late", bin + "::", "./late", &elsewhere},
       {"late", bin + ":.", "./late", &elsewhere},
       {"here", ":.", std::nullopt, &elsewhere},
       {"tool", bin + ":", bin + "/tool", &elsewhere},
       {"tool", "../bin", "../bin/tool", &elsewhere},
       {"bin/tool", "", std::nullopt, &elsewhere},
       {"../bin/tool", "", "../bin/tool", &elsewhere},
       {"../link/../prog", "", "../link/../prog", &elsewhere},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.word) + " on " + c.path +
                   (c.directory == &work ? " from the work directory" : " from other"));
      EXPECT_EQ(Find_On_Path(c.word, c.path.c_str(), *c.directory), c.found);
   }

   // The workbench's own programs run in projects' directories too.
   const Test_Support::Environment_Set environment("PATH", bin + "::" + (dir / "link/..").string());
   EXPECT_EQ(Runtime::Processes::Find_On_Path_From_Work("tool"), bin + "/tool");
   EXPECT_EQ(Runtime::Processes::Find_On_Path_From_Work("here"), (dir / "here").string());
   EXPECT_EQ(Runtime::Processes::Find_On_Path_From_Work("link/../prog"),
             (dir / "link/../prog").string());
   EXPECT_EQ(Runtime::Processes::Find_On_Path_From_Work("prog"), (dir / "link/../prog").string());
   EXPECT_EQ(Runtime::Processes::Find_On_Path_From_Work("nosuch"), std::nullopt);
}

// The test's answers in place of the system's, for the length of a scope:
// a failing disk, a directory that may not be searched.
class Call_Answers {
 public:
   explicit Call_Answers(
       std::function<int(Runtime::Files::Testing::File_Call, const std::string&)> answer) {
      Runtime::Files::Testing::Call_Hook = std::move(answer);
   }
   ~Call_Answers() { Runtime::Files::Testing::Call_Hook = nullptr; }
   Call_Answers(const Call_Answers&) = delete;
   Call_Answers& operator=(const Call_Answers&) = delete;
};

TEST(Processes, Find_On_Path_Never_Takes_Could_Not_Tell_For_Not_There) {
   using Runtime::Files::Testing::File_Call;
   Temp_Dir dir(true);
   fs::create_directories(dir / "bin");
   fs::create_directories(dir / "other");
   Write_Script(dir / "bin/tool", "exit 0");
   Write_Script(dir / "other/tool", "exit 0");
   const std::string bin = (dir / "bin").string(), other = (dir / "other").string();
   const std::string path = bin + ":" + other;

   struct Case {
      const char* word;
      File_Call call;
      std::string failing;  // the name the call fails on
      int error;
      std::optional<std::string> found;  // when it is told
      std::string message;               // the Use_Error's, when it is not
   } cases[] = {
       // Not there, or not to be run: the next directory is looked in.
       {"tool", File_Call::Stat, bin + "/tool", ENOENT, other + "/tool", ""},
       {"tool", File_Call::Stat, bin + "/tool", ENOTDIR, other + "/tool", ""},
       {"tool", File_Call::Access, bin + "/tool", EACCES, other + "/tool", ""},
       // A directory that may not be searched is passed over, as shells do.
       {"tool", File_Call::Stat, bin + "/tool", EACCES, other + "/tool", ""},
       // Could not tell of a program ahead of the one that would be run.
       {"tool", File_Call::Stat, bin + "/tool", EIO, std::nullopt,
        bin + "/tool: Input/output error"},
       {"tool", File_Call::Stat, bin + "/tool", ELOOP, std::nullopt,
        bin + "/tool: Too many levels of symbolic links"},
       {"tool", File_Call::Access, bin + "/tool", EIO, std::nullopt,
        bin + "/tool: Input/output error"},
       // ... nor of one that would be the only one.
       {"nosuch", File_Call::Stat, other + "/nosuch", EIO, std::nullopt,
        other + "/nosuch: Input/output error"},
       // A fault behind the one found is never reached.
       {"tool", File_Call::Stat, other + "/tool", EIO, bin + "/tool", ""},
       // A path: every error but "no such name" is could not tell.
       {"bin/tool", File_Call::Stat, "bin/tool", EACCES, std::nullopt,
        "bin/tool: Permission denied"},
       {"bin/tool", File_Call::Stat, "bin/tool", ENOENT, std::nullopt, ""},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.word) + ": " + c.failing + " fails with " +
                   std::strerror(c.error));
      Call_Answers failing([&c](File_Call call, const std::string& name) {
         return call == c.call && name == c.failing ? c.error : 0;
      });
      if (c.message.empty()) {
         EXPECT_EQ(Find_On_Path(c.word, path.c_str(), Runtime::Files::Held_Directory::Work()),
                   c.found);
      } else {
         try {
            Find_On_Path(c.word, path.c_str(), Runtime::Files::Held_Directory::Work());
            ADD_FAILURE() << "no error";
         } catch (const Runtime::Use_Error& error) {
            EXPECT_EQ(error.Message(), c.message);
         }
      }
   }
}

TEST(Processes, Started_Child_Is_Waited_For_By_Its_Id_With_Errors_In_The_Output) {
   Temp_Dir dir;
   Runtime::Processes::Spawn_Options options;
   options.Output_File = (dir / "out.txt").string();
   options.Errors_To_Output = true;
   options.Output_No_Follow = true;
   options.Report_Failure = false;
   auto pid = Runtime::Processes::Start(
       "/bin/sh", {"sh", "-c", "echo 1; echo 2 >&2; echo 3; exit 4"}, options);
   ASSERT_TRUE(pid);
   auto status = Runtime::Processes::Wait_For(*pid);
   ASSERT_TRUE(status);
   EXPECT_TRUE(WIFEXITED(*status));
   EXPECT_EQ(WEXITSTATUS(*status), 4);
   EXPECT_EQ(Read_File(dir / "out.txt"), "1\n2\n3\n");

   // A link planted at the output's name is refused, its target untouched.
   Write_File(dir / "target", "kept");
   fs::create_symlink(dir / "target", dir / "link");
   options.Output_File = (dir / "link").string();
   errno = 0;
   EXPECT_FALSE(Runtime::Processes::Start("/bin/sh", {"sh", "-c", "echo no"}, options));
   EXPECT_EQ(errno, ELOOP);
   EXPECT_EQ(Read_File(dir / "target"), "kept");
}

TEST(Processes, Child_Gets_Its_Own_Directory_And_Output_File) {
   Temp_Dir dir;
   std::filesystem::create_directory(dir / "project");
   auto here = std::filesystem::current_path();
   Runtime::Processes::Spawn_Options options;
   options.Directory = (dir / "project").string();
   options.Output_File = (dir / "out.txt").string();
   EXPECT_EQ(Run_And_Wait("/bin/sh", {"sh", "-c", "pwd; exit 3"}, options), 3);
   EXPECT_EQ(Read_File(dir / "out.txt"), (dir / "project").string() + "\n");
   EXPECT_EQ(std::filesystem::current_path(), here);
}

TEST(Processes, A_Script_Without_Interpreter_Line_Runs_Through_The_Shell) {
   Temp_Dir dir;
   Test_Support::Write_File(dir / "script", "echo \"$0 $1\"\n");
   std::filesystem::permissions(dir / "script", std::filesystem::perms::owner_all);
   Runtime::Processes::Spawn_Options options;
   options.Output_File = (dir / "out.txt").string();
   EXPECT_EQ(Run_And_Wait((dir / "script").string(), {"script", "word"}, options), 0);
   EXPECT_EQ(Read_File(dir / "out.txt"), (dir / "script").string() + " word\n");
}

TEST(Processes, A_Program_That_Cannot_Start_Is_127_And_Can_Stay_Quiet) {
   Temp_Dir dir;
   // Standard error goes to a file for the time of the runs.
   int saved = ::dup(STDERR_FILENO);
   int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
   ::dup2(err, STDERR_FILENO);
   Runtime::Processes::Spawn_Options quiet;
   quiet.Report_Failure = false;
   int quiet_status = Run_And_Wait("/nonexistent/program", {"program"}, quiet);
   std::string after_quiet = Read_File(dir / "err");
   int loud_status = Run_And_Wait("/nonexistent/program", {"program"});
   ::dup2(saved, STDERR_FILENO);
   ::close(saved);
   ::close(err);
   EXPECT_EQ(quiet_status, 127);
   EXPECT_EQ(after_quiet, "");
   EXPECT_EQ(loud_status, 127);
   EXPECT_EQ(Read_File(dir / "err"), "/nonexistent/program: No such file or directory\n");
}

TEST(Processes, Interrupt_Reaches_The_Child_While_The_Workbench_Ignores_It) {
   Runtime::Processes::Interrupts_Ignored ignored;
   EXPECT_EQ(Run_And_Wait("/bin/sh", {"sh", "-c", "kill -INT $$; exit 0"}), 128 + SIGINT);
   struct sigaction now {};
   ::sigaction(SIGINT, nullptr, &now);
   EXPECT_EQ(now.sa_handler, SIG_IGN);
}

// The workbench blocks the ending signals in every thread; a program it
// starts gets them unblocked, and its default action for every signal the
// workbench ignores (a broken pipe and the file-size limit among them).
TEST(Processes, A_Child_Starts_With_No_Signal_Blocked_And_The_Default_Actions) {
   for (int signal_number : {SIGTERM, SIGQUIT, SIGPIPE, SIGXFSZ, SIGUSR1}) {
      SCOPED_TRACE(sigabbrev_np(signal_number));
      Temp_Dir dir;
      sigset_t ending, saved_mask;
      sigemptyset(&ending);
      for (int n : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, n);
      ::pthread_sigmask(SIG_BLOCK, &ending, &saved_mask);
      struct sigaction ignore {
      }, saved_action{};
      ignore.sa_handler = SIG_IGN;
      ::sigaction(signal_number, &ignore, &saved_action);
      Runtime::Processes::Spawn_Options options;
      options.Output_File = (dir / "out.txt").string();
      const std::string name = sigabbrev_np(signal_number);
      const std::string kill = "kill -" + name + " $$; echo alive";
      int status =
          Run_And_Wait("/bin/sh", {"sh", "-c", "grep SigBlk /proc/self/status; " + kill}, options);
      ::sigaction(signal_number, &saved_action, nullptr);
      ::pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
      EXPECT_EQ(status, 128 + signal_number);
      EXPECT_EQ(Read_File(dir / "out.txt"), "SigBlk:\t0000000000000000\n");
   }
}

// A move waited for to its end runs where the terminal's signals do not
// reach it, in a process group of its own, and reads nothing.
TEST(Processes, A_Waited_Move_Runs_In_A_Group_Of_Its_Own_With_No_Input) {
   Temp_Dir dir;
   Runtime::Processes::Spawn_Options options;
   options.Output_File = (dir / "out.txt").string();
   options.Ending = Runtime::Processes::At_Ending::WAITED;
   const std::string script =
       "[ \"$(ps -o pgid= -p $$ | tr -d ' ')\" = \"$$\" ] && echo own; "
       "readlink /proc/self/fd/0";
   EXPECT_EQ(Run_And_Wait("/bin/sh", {"sh", "-c", script}, options), 0);
   EXPECT_EQ(Read_File(dir / "out.txt"), "own\n/dev/null\n");
}

}  // namespace

namespace {

// A screen command whose shell starts a long program and waits for it: the
// ending comes once the program's pid is written, and kills them both. The
// ending comes all the same when no pid does, so the command's wait ends.
// Gives the program's pid, or nothing when the shell wrote none.
std::optional<pid_t> Run_Shell_Command_Until_Ending(
    const Temp_Dir& dir, const Runtime::Processes::Spawn_Options& options) {
   const fs::path pid_file = dir / "sleep.pid";
   std::string pid;
   std::thread ending([&] {
      EXPECT_TRUE(Test_Support::Wait_For_File_Content(pid_file, pid));
      Runtime::Ending::Testing::End();
   });
   const std::string command = "sleep 1000 & echo $! > '" + pid_file.string() + "'; wait";
   EXPECT_EQ(Runtime::Processes::Run_Shell_Command(command, options), 128 + SIGKILL);
   ending.join();
   if (pid.empty()) return std::nullopt;
   return std::stoi(pid);
}

// The screen's own command waits on a terminal that takes nothing: the
// ending kills the shell and the program it waits for, and the wait ends.
// Without the ending, the same command is waited for to its end.
TEST(Processes, The_Ending_Kills_A_Screen_Command_And_The_Program_Its_Shell_Runs) {
   Temp_Dir dir;
   Test_Support::Ending_Opened opened;
   Runtime::Processes::Spawn_Options options;
   options.Ending = Runtime::Processes::At_Ending::KILLED;
   EXPECT_EQ(Runtime::Processes::Run_Shell_Command("exit 3", options), 3);

   const auto program = Run_Shell_Command_Until_Ending(dir, options);
   ASSERT_TRUE(program);
   EXPECT_TRUE(Test_Support::Wait_For_Process_End(*program));
}

// A tree whose /proc list cannot be read is no tree without branches: the
// shell is killed all the same, and the list that failed is given once, for
// the report, with the system's reason.
TEST(Processes, A_Tree_That_Cannot_Be_Listed_Is_Told_Not_Taken_For_No_Children) {
   Temp_Dir dir;
   Test_Support::Ending_Opened opened;
   Runtime::Processes::Spawn_Options options;
   options.Ending = Runtime::Processes::At_Ending::KILLED;
   using Runtime::Files::Testing::File_Call;
   Call_Answers failing([](File_Call call, const std::string& name) {
      return call == File_Call::Open && name.starts_with("/proc/") && name.ends_with("/task") ? EIO
                                                                                              : 0;
   });
   const auto program = Run_Shell_Command_Until_Ending(dir, options);
   ASSERT_TRUE(program);
   const auto unlisted = Runtime::Processes::Unlisted_Programs();
   ASSERT_EQ(unlisted.size(), 1u);
   EXPECT_TRUE(unlisted[0].starts_with("/proc/")) << unlisted[0];
   EXPECT_TRUE(unlisted[0].ends_with("/task: Input/output error")) << unlisted[0];
   EXPECT_TRUE(Runtime::Processes::Unlisted_Programs().empty());
   // The program the shell ran was out of reach: it is this test's to end.
   ::kill(*program, SIGKILL);
   EXPECT_TRUE(Test_Support::Wait_For_Process_End(*program));
}

// An interrupted open of a process's list of children is made again, as
// interrupted reads are: the tree is whole, nothing is noted, and the
// program the shell ran is killed with it.
TEST(Processes, An_Interrupted_Open_Of_A_Children_List_Is_Made_Again) {
   Temp_Dir dir;
   Test_Support::Ending_Opened opened;
   Runtime::Processes::Spawn_Options options;
   options.Ending = Runtime::Processes::At_Ending::KILLED;
   using Runtime::Files::Testing::File_Call;
   std::mutex lock;
   std::set<std::string> interrupted;
   Call_Answers once([&](File_Call call, const std::string& name) {
      if (call != File_Call::Open || !name.ends_with("/children")) return 0;
      std::lock_guard held(lock);
      return interrupted.insert(name).second ? EINTR : 0;
   });
   const auto program = Run_Shell_Command_Until_Ending(dir, options);
   ASSERT_TRUE(program);
   EXPECT_TRUE(Runtime::Processes::Unlisted_Programs().empty());
   const bool ended = Test_Support::Wait_For_Process_End(*program);
   EXPECT_TRUE(ended);
   if (!ended) ::kill(*program, SIGKILL);
   std::lock_guard held(lock);
   EXPECT_FALSE(interrupted.empty());
}

// A process that waits until it is killed.
[[noreturn]] void Wait_Until_Killed() {
   for (;;) ::pause();
}

bool Listed_Below(pid_t pid) {
   const auto below = Runtime::Processes::Descendants();
   return std::find(below.begin(), below.end(), pid) != below.end();
}

// The side of the workbench for the test below, in a process of its own,
// which has no child but those it makes here. Its exit status is the step
// that failed, 0 where none did.
[[noreturn]] void List_Descendants() {
   if (!Runtime::Processes::Descendants().empty()) ::_exit(2);
   // Its only child one whose end signals no one, as a raw clone makes it.
   const long quiet = ::syscall(SYS_clone, 0UL, nullptr, nullptr, nullptr, 0UL);
   if (quiet == 0) Wait_Until_Killed();
   if (quiet < 0) ::_exit(3);
   const bool quiet_listed = Listed_Below(static_cast<pid_t>(quiet));
   ::kill(static_cast<pid_t>(quiet), SIGKILL);
   ::waitpid(static_cast<pid_t>(quiet), nullptr, __WALL);
   if (!quiet_listed) ::_exit(4);
   // Its only child one of another thread, still running, which has
   // started one of its own and tells its number on the pipe.
   int told[2];
   if (::pipe(told) != 0) ::_exit(5);
   std::promise<void> listed;
   std::promise<pid_t> started;
   std::thread starter([&, done = listed.get_future()] {
      const pid_t forked = ::fork();
      if (forked == 0) {
         const pid_t grandchild = ::fork();
         if (grandchild == 0) Wait_Until_Killed();
         if (::write(told[1], &grandchild, sizeof grandchild) != sizeof grandchild) ::_exit(1);
         Wait_Until_Killed();
      }
      started.set_value(forked);
      ::close(told[1]);
      done.wait();
   });
   const pid_t program = started.get_future().get();
   pid_t grandchild = -1;
   const bool told_it = ::read(told[0], &grandchild, sizeof grandchild) == sizeof grandchild;
   const bool program_listed = program > 0 && Listed_Below(program);
   const bool grandchild_listed = told_it && Listed_Below(grandchild);
   listed.set_value();
   starter.join();
   if (told_it) ::kill(grandchild, SIGKILL);
   if (program > 0) ::kill(program, SIGKILL);
   if (!told_it) ::_exit(6);
   if (!program_listed) ::_exit(7);
   ::_exit(grandchild_listed ? 0 : 8);
}

// Every process below the workbench is found, whichever of its threads
// started it and whatever its end signals, and what it started in turn;
// none where it has no child.
TEST(Processes, Descendants_Are_Every_Threads_Children_Of_Any_Kind_And_Theirs) {
   const pid_t workbench = ::fork();
   if (workbench == 0) List_Descendants();
   int status = 0;
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   pid_t ended = 0;
   while ((ended = ::waitpid(workbench, &status, WNOHANG)) == 0 &&
          std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   if (ended != workbench) {
      ::kill(workbench, SIGKILL);
      ::waitpid(workbench, &status, 0);
      FAIL() << "the listing did not end";
   }
   ASSERT_TRUE(WIFEXITED(status)) << status;
   // 2: something listed with no child; 3, 5: could not set up; 4: the
   // child whose end signals no one missed; 6: no grandchild made; 7: the
   // other thread's child missed; 8: the grandchild missed.
   EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
