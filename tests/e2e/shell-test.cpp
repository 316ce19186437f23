// The shell of the real program: its prompt, its command lines and the
// programs it runs with the terminal handed over.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "support/e2e-fixture.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Read_File;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;

// The screen's lines down to the last one written.
std::vector<std::string> Lines(const std::string& screen) {
   auto lines = Workbench_Fixture::Lines(screen);
   while (!lines.empty() && lines.back().empty()) lines.pop_back();
   return lines;
}

// A prompt line: kind, usage (a pattern), UTC time, running sum, then the
// command.
std::regex Prompt_Line_With(const std::string& usage) {
   return std::regex("XTERM:" + usage +
                     ": ([0-2][0-9]:[0-5][0-9]:[0-5][0-9]):[ -][0-9]+\\.[0-9]{2}\\$ ?(.*)");
}
// The usage the fixture's stub prints, and the six blanks of a prompt that
// has had no usage measured.
const std::regex Prompt_Line = Prompt_Line_With("  3\\.2%");
const std::regex Prompt_Line_Without_Usage = Prompt_Line_With("      ");

struct Prompt {
   std::string Time;
   std::string Command;
};

// The time and the command of a prompt line, if the line is one.
std::optional<Prompt> Prompt_Of(const std::string& line, const std::regex& prompt_line) {
   std::smatch match;
   if (!std::regex_match(line, match, prompt_line)) return std::nullopt;
   return Prompt{match[1].str(), match[2].str()};
}

// The command typed behind a prompt line, if the line is one.
std::optional<std::string> Command_Of(const std::string& line,
                                      const std::regex& prompt_line = Prompt_Line) {
   auto prompt = Prompt_Of(line, prompt_line);
   if (!prompt) return std::nullopt;
   return prompt->Command;
}

// Whether the screen shows `Command` on a prompt line, followed by `Below`
// and then a fresh prompt.
bool Shows(const std::string& screen, const std::string& command,
           const std::vector<std::string>& below, const std::regex& prompt_line = Prompt_Line) {
   auto lines = Lines(screen);
   for (std::size_t i = 0; i + below.size() + 1 < lines.size(); ++i) {
      if (Command_Of(lines[i], prompt_line) != command) continue;
      bool same = true;
      for (std::size_t k = 0; k < below.size() && same; ++k) same = lines[i + 1 + k] == below[k];
      if (same && Command_Of(lines[i + 1 + below.size()], prompt_line) == "") return true;
   }
   return false;
}

class Shell_E2E : public ::testing::Test {
 protected:
   using Usage_Program = Workbench_Fixture::Usage_Program;
   explicit Shell_E2E(bool own_process_group = false, Usage_Program usage = Usage_Program::STUB)
       : fixture(usage),
         session(Options(fixture, own_process_group)),
         prompt_line(usage == Usage_Program::STUB ? Prompt_Line : Prompt_Line_Without_Usage) {
      EXPECT_TRUE(session.Wait_For([this](const std::string& s) {
         auto lines = Lines(s);
         return lines.size() > 1 && lines[0] == "Greetings tester!" &&
                Command_Of(lines[1], prompt_line) == "";
      })) << session.Screen();
   }
   void Run(const std::string& line) {
      session.Type(line);
      session.Send_Keys({"Enter"});
   }
   bool Wait_Shows(const std::string& command, const std::vector<std::string>& below) {
      return session.Wait_For(
          [&](const std::string& s) { return Shows(s, command, below, prompt_line); });
   }
   // Types the text, waits for Tab to turn the line into `Completed`, then
   // runs it and waits for its output.
   void Complete_And_Run(const std::string& typed, const std::string& completed,
                         const std::vector<std::string>& output) {
      session.Type(typed);
      session.Send_Keys({"Tab"});
      ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
         auto lines = Lines(s);
         return !lines.empty() && Command_Of(lines.back(), prompt_line) == completed;
      })) << session.Screen();
      session.Send_Keys({"Enter"});
      ASSERT_TRUE(Wait_Shows(completed, output)) << session.Screen();
   }
   void Quit() { Workbench_Fixture::Quit(session); }

   // With its own process group, as a shell with job control starts it, the
   // workbench alone gets the terminal's Ctrl-C: the session's own shell
   // stays out of it.
   static Tmux_Session::Options Options(const Workbench_Fixture& fixture, bool own_process_group) {
      auto options = fixture.Session();
      if (own_process_group)
         options.Arguments.insert(options.Arguments.begin(),
                                  {"/bin/bash", "-c", "set -m; \"$0\" \"$@\"; exit $?"});
      return options;
   }

   Workbench_Fixture fixture;
   Tmux_Session session;
   const std::regex& prompt_line;
};

struct Shell_E2E_With_Job_Control : Shell_E2E {
   Shell_E2E_With_Job_Control() : Shell_E2E(true) {}
};

// Without the usage program a key costs no program's run: for lines of
// thousands of keys.
struct Shell_E2E_Without_Usage : Shell_E2E {
   Shell_E2E_Without_Usage() : Shell_E2E(false, Usage_Program::NONE) {}
};

TEST_F(Shell_E2E, Programs_Print_Below_The_Command_And_A_Failure_Shows_Its_Status) {
   Run("echo hi");
   ASSERT_TRUE(Wait_Shows("echo hi", {"hi"})) << session.Screen();
   Run("false");
   ASSERT_TRUE(Wait_Shows("false", {"Error: errno =  1"})) << session.Screen();
   Run("nosuch-program");
   ASSERT_TRUE(Wait_Shows("nosuch-program", {"", "Command not found"})) << session.Screen();
   Quit();
}

TEST_F(Shell_E2E_With_Job_Control,
       A_Program_Gets_An_Echoing_Terminal_And_Ctrl_C_Ends_It_Not_The_Workbench) {
   // Keys typed once the program runs echo, and reach it line by line.
   const std::string reader = "sh -c 'echo ready; read x; echo got-$x'";
   Run(reader);
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      auto lines = Lines(s);
      return !lines.empty() && lines.back() == "ready";
   })) << session.Screen();
   session.Type("abc");
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(Wait_Shows(reader, {"ready", "abc", "got-abc"})) << session.Screen();

   Run("echo started; sleep 60");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      auto lines = Lines(s);
      return !lines.empty() && lines.back() == "started";
   })) << session.Screen();
   session.Send_Keys({"C-c"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      auto lines = Lines(s);
      return lines.size() > 1 && lines[lines.size() - 2].ends_with("Error: errno = -1") &&
             Command_Of(lines.back()) == "";
   })) << session.Screen();
   Run("echo still here");
   ASSERT_TRUE(Wait_Shows("echo still here", {"still here"})) << session.Screen();
   Quit();
}

TEST_F(Shell_E2E, Running_Sum_Shows_In_The_Prompt_And_In_Its_File) {
   Run("+12.50");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      auto lines = Lines(s);
      return lines.size() > 2 && Command_Of(lines[1]) == "+12.50" &&
             std::regex_match(lines[2], std::regex(".*: 12\\.50\\$"));
   })) << session.Screen();
   EXPECT_EQ(Read_File(fixture.Directory() / "zem.shared.total_sum"),
             std::string("\xe2\x04\x00\x00", 4));
   // A line that is no amount stays, unexecuted, and the sum with it.
   Run("+x");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      auto lines = Lines(s);
      return lines.size() > 1 && lines[lines.size() - 2] == "-: error" &&
             Command_Of(lines.back()) == "+x";
   })) << session.Screen();
   EXPECT_EQ(Read_File(fixture.Directory() / "zem.shared.total_sum"),
             std::string("\xe2\x04\x00\x00", 4));
   Quit();
}

// The system refuses every open of the running sum's file (strace fails it
// with EACCES, as a file without read permission does for any user but
// root): the prompt shows no sum rather than 0.00, "+1" names the file and
// the system's reason, and the file keeps its 123.45.
TEST(Shell_Sum_E2E, An_Unreadable_Sum_Is_Never_Shown_As_Zero_And_Its_Change_Names_It) {
   if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace to fail an open";
   Workbench_Fixture fixture;
   const fs::path sum_file = fixture.Directory() / "zem.shared.total_sum";
   const std::string stored("\x39\x30\x00\x00", 4);
   Write_File(sum_file, stored);
   auto options = fixture.Session();
   Workbench_Fixture::Allow_Tracing(options.Environment);
   options.Arguments.insert(options.Arguments.begin(),
                            {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=openat", "-e",
                             "inject=openat:error=EACCES", "-P", "zem.shared.total_sum"});
   Tmux_Session session(options);
   const std::regex no_sum("XTERM:  3\\.2%: [0-2][0-9]:[0-5][0-9]:[0-5][0-9]:     \\$ ?(.*)");
   auto prompt_with = [&](const std::string& line, const std::string& command) {
      std::smatch match;
      return std::regex_match(line, match, no_sum) && match[1].str() == command;
   };
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      auto lines = Lines(s);
      return !lines.empty() && Workbench_Fixture::Has(s, "Greetings tester!") &&
             prompt_with(lines.back(), "");
   })) << session.Screen();
   session.Type("+1");
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      auto lines = Lines(s);
      return lines.size() > 2 && prompt_with(lines[lines.size() - 3], "+1") &&
             lines[lines.size() - 2] == "zem.shared.total_sum: Permission denied" &&
             prompt_with(lines.back(), "+1");
   })) << session.Screen();
   EXPECT_EQ(session.Screen().find("0.00$"), std::string::npos) << session.Screen();
   Workbench_Fixture::Quit(session);
   EXPECT_EQ(Read_File(sum_file), stored);
}

// After a cd the shell's lines run in the directory entered, where the
// system shell expands their wildcards and "./prog" is found and run by
// that name (before the cd too), and Tab completes there; "cd -" comes
// back.
TEST_F(Shell_E2E, Cd_Moves_Where_The_Shell_Runs_And_Completes) {
   const fs::path top = fs::canonical(fixture.Directory());
   const fs::path sub = top / "sub";
   fs::create_directories(sub / "inner");
   Write_File(sub / "only-in-sub.txt", "in sub\n");
   Write_File(sub / "inner/only-inner", "inner\n");
   // Each program says the name it was run by: the one it was found by.
   Write_File(top / "prog", "#!/bin/sh\necho \"$0 of top\"\n");
   fs::permissions(top / "prog", fs::perms::owner_all);
   Write_File(sub / "prog", "#!/bin/sh\necho \"$0 of sub\"\n");
   fs::permissions(sub / "prog", fs::perms::owner_all);
   Run("./prog");
   ASSERT_TRUE(Wait_Shows("./prog", {"./prog of top"})) << session.Screen();
   Run("cd sub");
   Run("pwd");
   ASSERT_TRUE(Wait_Shows("pwd", {sub.string()})) << session.Screen();
   Run("ls *.txt");
   ASSERT_TRUE(Wait_Shows("ls *.txt", {"only-in-sub.txt"})) << session.Screen();
   Run("./prog");
   ASSERT_TRUE(Wait_Shows("./prog", {"./prog of sub"})) << session.Screen();
   Complete_And_Run("cat only-in", "cat " + sub.string() + "/only-in-sub.txt", {"in sub"});
   Complete_And_Run("cat inner/on", "cat inner/only-inner", {"inner"});
   Run("cd nosuch");
   ASSERT_TRUE(Wait_Shows("cd nosuch", {"Directory not found"})) << session.Screen();
   Run("cd -");
   Run("pwd");
   ASSERT_TRUE(Wait_Shows("pwd", {top.string()})) << session.Screen();
   Quit();
}

// The shell holds the directory its cd entered, as the system holds a
// process's own: removed, its lines run nowhere and ".." leads out;
// renamed, it is followed; replaced by another at its name, the one entered
// still takes the lines.
TEST_F(Shell_E2E, Cd_Holds_The_Directory_Entered_Not_Its_Name) {
   const fs::path top = fs::canonical(fixture.Directory());
   fs::create_directory(top / "sub");
   Run("cd sub");
   ASSERT_TRUE(Wait_Shows("cd sub", {})) << session.Screen();
   fs::remove(top / "sub");
   const std::string touch_ran = "touch " + (top / "ran").string();
   Run(touch_ran);
   ASSERT_TRUE(Wait_Shows(
       touch_ran, {(top / "sub").string() + ": No such file or directory", "Error: errno = -1"}))
       << session.Screen();
   EXPECT_FALSE(fs::exists(top / "ran"));
   Run("cd ..");
   Run("pwd");
   ASSERT_TRUE(Wait_Shows("pwd", {top.string()})) << session.Screen();

   fs::create_directory(top / "sub");
   Run("cd sub");
   ASSERT_TRUE(Wait_Shows("cd sub", {})) << session.Screen();
   fs::rename(top / "sub", top / "sub2");
   Run("pwd");
   ASSERT_TRUE(Wait_Shows("pwd", {(top / "sub2").string()})) << session.Screen();
   Run("touch f");
   ASSERT_TRUE(Wait_Shows("touch f", {})) << session.Screen();
   EXPECT_TRUE(fs::exists(top / "sub2/f"));

   Run("cd ..");
   fs::create_directory(top / "sub");
   Run("cd sub");
   Run("echo entered");
   ASSERT_TRUE(Wait_Shows("echo entered", {"entered"})) << session.Screen();
   fs::rename(top / "sub", top / "sub.old");
   fs::create_directory(top / "sub");
   Run("touch g");
   ASSERT_TRUE(Wait_Shows("touch g", {})) << session.Screen();
   EXPECT_TRUE(fs::exists(top / "sub.old/g"));
   EXPECT_TRUE(fs::is_empty(top / "sub"));
   Quit();
}

// Deeper than any path the system takes whole (44 levels of 100-character
// names: more than 4,096 bytes): every level is entered by a relative cd,
// lines run and names complete at the bottom, and 44 "cd .." come back.
TEST_F(Shell_E2E_Without_Usage, Cd_Goes_Deeper_Than_A_Whole_Path_And_Back) {
   const fs::path top = fs::canonical(fixture.Directory());
   constexpr int Depth = 44;
   std::vector<std::string> names;
   int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   ASSERT_GE(at, 0) << std::strerror(errno);
   for (int level = 0; level < Depth; ++level) {
      std::string name(98, 'd');
      name += std::to_string(10 + level);
      names.push_back(name);
      ASSERT_EQ(::mkdirat(at, name.c_str(), 0755), 0) << std::strerror(errno);
      const int next = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(at);
      ASSERT_GE(next, 0) << std::strerror(errno);
      at = next;
   }
   const int bottom = at;
   const std::string script = "#!/bin/sh\necho prog at the bottom\n";
   const int prog = ::openat(bottom, "prog", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
   ASSERT_GE(prog, 0) << std::strerror(errno);
   ASSERT_EQ(::write(prog, script.data(), script.size()), static_cast<ssize_t>(script.size()));
   ::close(prog);

   std::string down;
   for (const std::string& name : names) down += "cd " + name + "\n";
   session.Type(down);
   // A cd that failed would leave the next one a level short, and the
   // last one's "Directory not found" under it.
   ASSERT_TRUE(Wait_Shows("cd " + names.back(), {})) << session.Screen();
   Run("touch marker");
   ASSERT_TRUE(Wait_Shows("touch marker", {})) << session.Screen();
   struct stat marker {};
   EXPECT_EQ(::fstatat(bottom, "marker", &marker, 0), 0) << std::strerror(errno);
   Run("./prog");
   ASSERT_TRUE(Wait_Shows("./prog", {"prog at the bottom"})) << session.Screen();
   Complete_And_Run("cat mar", "cat marker", {});

   std::string up;
   for (int level = 0; level < Depth; ++level) up += "cd ..\n";
   session.Type(up);
   Run("pwd");
   ASSERT_TRUE(Wait_Shows("pwd", {top.string()})) << session.Screen();
   Quit();
   ::close(bottom);
}

// A directory that may be entered but neither listed nor written (mode
// 0311) is entered, and one that may not be searched (0700 of another
// owner) is not, by a user who is not their owner: the tests run as root,
// for whom such a mode would not bind, so the workbench runs as another.
TEST(Shell_Other_User_E2E, Cd_Enters_A_Directory_Only_Where_It_May_Search_It) {
   if (::geteuid() != 0) GTEST_SKIP() << "running the workbench as another user needs root";
   constexpr uid_t Nobody = 65534;
   Workbench_Fixture fixture;
   Test_Support::Temp_Dir copy;
   const fs::path binary = copy / "brackmoor";
   fs::copy_file(BRACKMOOR_BINARY, binary);
   for (const fs::path& place :
        {fixture.Directory(), fixture.Home(), fixture.Reports(), copy.Path()})
      Test_Support::Give_To(place, Nobody);
   const fs::path search_only = fs::canonical(fixture.Directory()) / "search-only";
   fs::create_directory(search_only);
   fs::permissions(search_only, fs::perms::owner_exec | fs::perms::owner_write |
                                    fs::perms::owner_read | fs::perms::group_exec |
                                    fs::perms::others_exec);
   auto options = fixture.Session();
   options.Arguments = {"setpriv",
                        "--reuid=" + std::to_string(Nobody),
                        "--regid=" + std::to_string(Nobody),
                        "--clear-groups",
                        "--",
                        binary.string()};
   // Owned by root, the one user it lets in: the other may not search it.
   const fs::path owner_only = fs::canonical(fixture.Directory()) / "owner-only";
   fs::create_directory(owner_only);
   fs::permissions(owner_only, fs::perms::owner_all);
   Tmux_Session session(options);
   Workbench_Fixture::Wait_For_Shell(session);
   session.Type("cd owner-only\n");
   session.Type("pwd\n");
   ASSERT_TRUE(session.Wait_For_Text("cd owner-only\nDirectory not found\n")) << session.Screen();
   ASSERT_TRUE(session.Wait_For_Text("\n" + fs::canonical(fixture.Directory()).string() + "\n"))
       << session.Screen();
   session.Type("cd search-only\n");
   session.Type("pwd\n");
   ASSERT_TRUE(session.Wait_For_Text("\n" + search_only.string() + "\n")) << session.Screen();
   EXPECT_FALSE(Workbench_Fixture::Has(session.Screen(), "cd search-only\nDirectory not found"));
   Workbench_Fixture::Quit(session);
}

TEST_F(Shell_E2E, Tab_Completes_A_Unique_File_Name) {
   Write_File(fixture.Directory() / "unique-name.txt", "the contents\n");
   const std::string completed =
       "cat " + fs::canonical(fixture.Directory()).string() + "/unique-name.txt";
   Complete_And_Run("cat uniq", completed, {"the contents"});
   Quit();
}

// The completed line goes to the system shell on Enter: a file name that
// holds a command substitution must reach cat as a name, not run.
TEST_F(Shell_E2E, Tab_Quotes_A_Name_The_System_Shell_Would_Otherwise_Run) {
   Write_File(fixture.Directory() / "x$(touch PWNED)", "harmless\n");
   const std::string completed =
       "cat '" + fs::canonical(fixture.Directory()).string() + "/x$(touch PWNED)'";
   Complete_And_Run("cat x", completed, {"harmless"});
   Quit();
   EXPECT_FALSE(fs::exists(fixture.Directory() / "PWNED"));
   EXPECT_FALSE(fs::exists(fixture.Home() / "PWNED"));
}

// Enter pressed again and again while the prompt ticks: a tick that waits
// for the line lock must never meet a shell waiting for the ticking task.
TEST_F(Shell_E2E, Commands_Typed_Ahead_While_The_Prompt_Ticks_All_Run) {
   std::string burst;
   for (int i = 1; i <= 40; ++i) burst += "true " + std::to_string(i) + "\n";
   session.Type(burst + "echo done");
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(Wait_Shows("echo done", {"done"})) << session.Screen();
   Quit();
}

// A home without the usage program: the prompt measures at every tick and
// every key, and none of those may leave a line of its own on the screen.
TEST(Shell_E2E_Without_Usage_Program, Ticks_And_Keys_Leave_One_Prompt_Per_Command_Line) {
   Workbench_Fixture fixture(Workbench_Fixture::Usage_Program::NONE);
   Tmux_Session session(fixture.Session());
   auto command_of = [](const std::string& line) {
      return Command_Of(line, Prompt_Line_Without_Usage);
   };
   // Waits until the last line has been a prompt showing `Count` different
   // times: that many ticks at least.
   auto wait_for_ticks = [&session](std::size_t count) {
      std::set<std::string> times;
      return session.Wait_For([&](const std::string& s) {
         auto lines = Lines(s);
         if (lines.empty()) return false;
         if (auto prompt = Prompt_Of(lines.back(), Prompt_Line_Without_Usage)) {
            times.insert(prompt->Time);
         }
         return times.size() >= count;
      });
   };
   ASSERT_TRUE(wait_for_ticks(4)) << session.Screen();
   session.Type("echo hello");
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      auto lines = Lines(s);
      return lines.size() > 2 && lines[lines.size() - 2] == "hello" &&
             command_of(lines.back()) == "";
   })) << session.Screen();
   ASSERT_TRUE(wait_for_ticks(3)) << session.Screen();

   const std::string screen = session.Screen();
   auto lines = Lines(screen);
   ASSERT_EQ(lines.size(), 4U) << screen;
   EXPECT_EQ(lines[0], "Greetings tester!");
   EXPECT_EQ(command_of(lines[1]), "echo hello") << screen;
   EXPECT_EQ(lines[2], "hello");
   EXPECT_EQ(command_of(lines[3]), "") << screen;
   EXPECT_EQ(session.Raw_Output().find("zem_cpu"), std::string::npos);
   Workbench_Fixture::Quit(session);
}

// What the usage program prints is a data text: at every redraw of the
// prompt it is fitted to its five columns, its control sequences shown in
// caret form, so that it can neither clear the screen nor open a terminal
// request that swallows everything after it.
TEST(Shell_E2E_Hostile_Usage, The_Usage_Program_Output_Cannot_Take_The_Screen) {
   const struct {
      const char* why;
      const char* prints;  // printf's format
      const char* usage;   // the prompt's usage, a pattern
   } cases[] = {
       {"a screen clear", "\\033[2J9\\n", "\\^\\[\\[2J%"},
       {"a title request never ended", "\\033]0;P\\n", "\\^\\[\\]0;%"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.why);
      Workbench_Fixture fixture;
      const auto program = fixture.Home() / "bin" / "zem_cpu";
      Write_File(program, std::string("#!/bin/sh\nprintf '") + c.prints + "'\n");
      fs::permissions(program, fs::perms::owner_all);
      const std::regex prompt_line = Prompt_Line_With(c.usage);
      Tmux_Session session(fixture.Session());
      session.Type("echo still here");
      session.Send_Keys({"Enter"});
      auto output_shown = [&](const std::string& s) {
         auto lines = Lines(s);
         for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
            if (Command_Of(lines[i], prompt_line) == "echo still here" &&
                lines[i + 1] == "still here" && Command_Of(lines[i + 2], prompt_line) == "") {
               return true;
            }
         }
         return false;
      };
      ASSERT_TRUE(session.Wait_For(output_shown)) << session.Screen();
      // The prompt is drawn again every second, the usage measured each time.
      std::set<std::string> times;
      ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
         auto lines = Lines(s);
         if (auto prompt = lines.empty() ? std::nullopt : Prompt_Of(lines.back(), prompt_line)) {
            times.insert(prompt->Time);
         }
         return times.size() >= 3;
      })) << session.Screen();
      EXPECT_TRUE(output_shown(session.Screen())) << session.Screen();
      Workbench_Fixture::Quit(session);
   }
}

}  // namespace
