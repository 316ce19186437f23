// The workbench ended by a signal: an interrupt, a hang-up or a termination
// runs the quit's saves, restores the terminal and exits with 128 + the
// signal's number; Ctrl-C while a program runs in the foreground ends only
// that program.

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "support/e2e-fixture.hpp"
#include "support/project-fixture.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Read_File;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;
using Fixture = Workbench_Fixture;

const std::string Tools_Line = "tools-1.4.12b  3.60000000000000000E+03\n";
const std::string Gear_Line = "gear-0.2.0c  9.00000000000000000E+04\n";

// The seconds the activity log holds for the money box: the eleventh kind,
// its seconds on line 21.
long double Moneybox_Seconds(const fs::path& log) {
   std::istringstream lines(Read_File(log));
   std::string line;
   for (int n = 1; n <= 21 && std::getline(lines, line); ++n) {
   }
   return std::stold(line);
}

// Waits until row Line, from Column, reads Text.
void Wait_For_Row(const Tmux_Session& session, int line, int column, const std::string& text) {
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      return Fixture::Row(s, line, column, text.size()) == text;
   })) << "row "
       << line << " column " << column << " should read \"" << text << "\"\n"
       << session.Screen();
}

// Two projects, "tools" listed first.
void Make_Projects(const fs::path& dir) {
   Project_Fixture::Make_Project(dir, "tools", "1.4.12b");
   Project_Fixture::Make_Project(dir, "gear", "0.2.0c");
   Write_File(dir / "Projects.lst", Tools_Line + Gear_Line);
}

// Archives "tools" in the manager: both lists are rewritten at once.
void Archive_Tools(Tmux_Session& session) {
   Fixture::Switch(session, "F4", "Project name  : tools");
   session.Send_Keys({"BSpace"});
   ASSERT_TRUE(session.Wait_For_Text("Project name  : gear")) << session.Screen();
}

class Ending_Signal : public ::testing::TestWithParam<int> {};

// The time in the money box, still running when the signal comes, is
// written by the quit alone; the archiving writes both lists and the
// booking its stock at once, and the quit writes them again.
TEST_P(Ending_Signal, Runs_The_Quits_Saves_Restores_The_Terminal_And_Exits_128_Plus_N) {
   const int signal_number = GetParam();
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Make_Projects(dir);
   // A capital of 100.00: an invoice buys into the hardware stock.
   Write_File(dir / "zem.balance.balance",
              std::string("\x10\x27\x00\x00", 4) + std::string(12, '\0'));
   {
      Tmux_Session session(fixture.Session());
      Fixture::Wait_For_Shell(session);

      Archive_Tools(session);

      Fixture::Switch(session, "F5", "Moneybox DealIn");
      session.Type("bolt\n12.50\n2\n20\n");
      Wait_For_Row(session, 22, 11, "bolt");
      session.Send_Keys({"C-t"});
      // Booked: the invoice is empty again.
      ASSERT_TRUE(session.Wait_For([](const std::string& s) {
         return Fixture::Row(s, 22, 11, 4).empty();
      })) << session.Screen();
      ASSERT_FALSE(fs::exists(dir / "zem-logs.txt")) << "written by the quit only";

      const auto pid = session.Wait_For_Process("brackmoor");
      ASSERT_TRUE(pid) << "no workbench process";
      ASSERT_EQ(::kill(*pid, signal_number), 0);
      EXPECT_EQ(session.Wait_For_Exit(), std::optional<int>(128 + signal_number))
          << session.Screen();
      EXPECT_EQ(session.Mode_After(), session.Mode_Before());
   }
   EXPECT_EQ(Read_File(dir / "Projects.lst"), Gear_Line);
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"), Tools_Line);
   const std::string stock = Read_File(dir / "hardstock.txt");
   EXPECT_EQ(stock.size(), 88U);
   EXPECT_NE(stock.find(std::string("b\0o\0l\0t\0", 8)), std::string::npos);
   const long double seconds = Moneybox_Seconds(dir / "zem-logs.txt");
   EXPECT_GT(seconds, 0.0L);

   // The next start has them all.
   Tmux_Session again(fixture.Session());
   Fixture::Wait_For_Shell(again);
   Fixture::Switch(again, "F7", "Software Stocks : Update stock");
   again.Send_Keys({"Tab"});
   ASSERT_TRUE(again.Wait_For_Text("Hardware Stocks : Update stock")) << again.Screen();
   Wait_For_Row(again, 15, 11, "bolt");
   EXPECT_EQ(Fixture::Row(again.Screen(), 15, 39, 12), " 2.00000E+00") << again.Screen();
   Fixture::Switch(again, "F4", "Project name  : gear");
   Fixture::Back_To_Shell(again);
   Fixture::Quit(again);
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"), Tools_Line);
   EXPECT_GE(Moneybox_Seconds(dir / "zem-logs.txt"), seconds);
}

INSTANTIATE_TEST_SUITE_P(Signals_E2E, Ending_Signal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                            return std::string(sigabbrev_np(info.param));
                         });

// A save that fails is reported as the confirmed quit reports it, after the
// other saves, on a line of its own below the screen's windows, though the
// cursor stood in a form; the status stays the signal's.
TEST(Signals_E2E, A_Save_That_Fails_Is_Reported_And_The_Status_Stays_128_Plus_N) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   fs::create_directory(dir / "Projects.lst");
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F5", "Moneybox DealIn");
   const auto pid = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   ASSERT_EQ(::kill(*pid, SIGTERM), 0);
   EXPECT_EQ(session.Wait_For_Exit(), std::optional<int>(128 + SIGTERM));
   const std::string report = "raised USE_ERROR : Projects.lst: Is a directory";
   EXPECT_TRUE(session.Wait_For([&](const std::string& screen) {
      const auto lines = Fixture::Lines(screen);
      return std::find(lines.begin(), lines.end(), report) != lines.end();
   })) << session.Screen();
   EXPECT_EQ(session.Mode_After(), session.Mode_Before());
   EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt"));
}

// Closing the terminal's window: the workbench gets the hang-up with no
// terminal left to write to, and saves all the same.
TEST(Signals_E2E, A_Closed_Terminal_Ends_The_Workbench_Through_Its_Quit) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Make_Projects(dir);
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Archive_Tools(session);
   const auto pid = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";

   session.Close_Terminal();
   ASSERT_TRUE(Test_Support::Wait_For_Process_End(*pid));
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"), Tools_Line);
   EXPECT_TRUE(fs::exists(dir / "zem-logs.txt"));
}

// The prompt of the shell mode with nothing typed behind it, as the last
// line written.
bool Prompt_Is_Last(const std::string& screen) {
   static const std::regex prompt("XTERM: .*\\$ ?");
   auto lines = Fixture::Lines(screen);
   while (!lines.empty() && lines.back().empty()) lines.pop_back();
   return !lines.empty() && std::regex_match(lines.back(), prompt);
}

// Started by a shell with job control, as from a terminal: the workbench and
// what it runs have the terminal's Ctrl-C to themselves.
TEST(Signals_E2E, Ctrl_C_Ends_The_Foreground_Program_And_The_Workbench_Goes_On) {
   Workbench_Fixture fixture;
   auto options = fixture.Session();
   options.Arguments.insert(options.Arguments.begin(),
                            {"/bin/bash", "-c", "set -m; \"$0\" \"$@\"; exit $?"});
   Tmux_Session session(options);
   Fixture::Wait_For_Shell(session);
   const auto workbench = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(workbench) << "no workbench process";

   session.Type("sleep 30");
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(session.Wait_For_Process("sleep", workbench)) << session.Screen();
   session.Send_Keys({"C-c"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      auto lines = Fixture::Lines(s);
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
      return lines.size() > 1 && lines[lines.size() - 2].ends_with("Error: errno = -1") &&
             Prompt_Is_Last(s);
   })) << session.Screen();
   EXPECT_FALSE(fs::exists(fixture.Directory() / "zem-logs.txt")) << "the quit did not run";

   session.Type("echo still here");
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(session.Wait_For_Text("\nstill here\n")) << session.Screen();
   Fixture::Quit(session);
}

// ------------------------------------------------ a terminal that takes nothing

using namespace std::chrono_literals;

// How long the workbench may take to end on a signal while its terminal
// takes no output: its writes wait a second at most once it ends.
constexpr auto Ending_Bound = 2s;

std::string Proc_Text(const fs::path& path) {
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// Whether a thread of the process, or of a process started below it, waits
// in the terminal driver for room to write (the keyboard waits in poll, so
// this wait is only ever a write).
bool Waits_On_Terminal(pid_t pid) {
   std::error_code error;
   for (const auto& task :
        fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      if (Proc_Text(task.path() / "wchan") == "wait_woken") return true;
      std::istringstream children(Proc_Text(task.path() / "children"));
      for (pid_t child; children >> child;) {
         if (Waits_On_Terminal(child)) return true;
      }
   }
   return false;
}

// The files that only the quit writes, none of them there before.
void Expect_Quit_Saves(const fs::path& dir) {
   EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt"));
   EXPECT_TRUE(fs::is_regular_file(dir / "Projects.lst"));
}

class Stopped_Output : public ::testing::TestWithParam<int> {};

// Ctrl-S stops the terminal's output; the mode keys then draw until a write
// (or the "clear" of a way back to the shell) waits for room that never
// comes. The signal still ends the workbench at once, through its quit.
TEST_P(Stopped_Output, The_Signal_Ends_The_Workbench_With_Its_Saves) {
   const int signal_number = GetParam();
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   const auto pid = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   ASSERT_FALSE(fs::exists(dir / "zem-logs.txt"));

   session.Send_Keys({"C-s"});
   bool blocked = false;
   for (int round = 0; round < 50 && !blocked; ++round) {
      session.Send_Keys({"F1", "F4", "F9"});
      for (int look = 0; look < 20 && !blocked; ++look) {
         blocked = Waits_On_Terminal(*pid);
         if (!blocked) std::this_thread::sleep_for(10ms);
      }
   }
   ASSERT_TRUE(blocked) << "no write waits on the stopped terminal";

   ASSERT_EQ(::kill(*pid, signal_number), 0);
   EXPECT_EQ(session.Wait_For_Exit(Ending_Bound), std::optional<int>(128 + signal_number));
   EXPECT_EQ(session.Mode_After(), session.Mode_Before());
   Expect_Quit_Saves(dir);
}

INSTANTIATE_TEST_SUITE_P(Signals_E2E, Stopped_Output, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                            return std::string(sigabbrev_np(info.param));
                         });

// A terminal that reads nothing at all: its queue fills, and the ending
// must not wait on it either.
TEST(Signals_E2E, A_Terminal_That_Reads_Nothing_Does_Not_Keep_The_Workbench_From_Ending) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   const auto environment = fixture.Environment();
   int terminal = -1;
   winsize size{};
   size.ws_row = Test_Support::Screen_Geometry::Default_Lines;
   size.ws_col = Test_Support::Screen_Geometry::Default_Columns;
   const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
   ASSERT_GE(pid, 0);
   if (pid == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      ::execl(BRACKMOOR_BINARY, BRACKMOOR_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
   }
   // Mode keys, over and over, until a write waits: nothing reads the
   // terminal, so its queue fills up.
   bool blocked = false;
   const std::string keys = "\x1bOP\x1bOS\x1b[20~";
   for (int round = 0; round < 200 && !blocked; ++round) {
      ASSERT_EQ(::write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
      for (int look = 0; look < 20 && !blocked; ++look) {
         blocked = Waits_On_Terminal(pid);
         if (!blocked) std::this_thread::sleep_for(10ms);
      }
   }
   EXPECT_TRUE(blocked) << "no write waits on the full terminal";

   ASSERT_EQ(::kill(pid, SIGTERM), 0);
   int status = 0;
   pid_t ended = 0;
   const auto deadline = std::chrono::steady_clock::now() + Ending_Bound;
   while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
          std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
   }
   if (ended == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ::close(terminal);
      FAIL() << "the workbench did not end on SIGTERM";
   }
   ::close(terminal);
   ASSERT_TRUE(WIFEXITED(status));
   EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
   Expect_Quit_Saves(dir);
}

}  // namespace
