// The workbench ended by a signal: an interrupt, a hang-up or a termination
// runs the quit's saves, restores the terminal and exits with 128 + the
// signal's number; Ctrl-C while a program runs in the foreground ends only
// that program.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "support/e2e-fixture.hpp"
#include "support/project-fixture.hpp"
#include "support/quit-saves-fixture.hpp"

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
   using Save = Test_Support::Quit_Saves_Fixture::Save_Enum;
   const Test_Support::Quit_Saves_Fixture saves(
       dir, {Save::PROJECTS, Save::ARCHIVES, Save::HARDWARE_STOCKS});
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
   saves.Expect_Saved();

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

// A project moved to "Archives" on another file system: the interrupt sent
// to the terminal's foreground group (what Ctrl-C does) while `mv` copies
// never reaches the move, which the workbench waits for to its end before
// its saves; the project is then wholly moved and the lists agree.
TEST(Signals_E2E, A_Move_To_Another_File_System_Is_Not_Cut_Short_By_Ctrl_C) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   struct stat here {
   }, shm{};
   if (::stat(dir.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
       here.st_dev == shm.st_dev) {
      GTEST_SKIP() << "no file system apart from the test's directory (/dev/shm)";
   }
   char place[] = "/dev/shm/brackmoor-archives-XXXXXX";
   ASSERT_NE(::mkdtemp(place), nullptr);
   struct Removed {
      fs::path Path;
      ~Removed() {
         std::error_code error;
         fs::remove_all(Path, error);
      }
   } archives{place};
   fs::create_symlink(archives.Path, dir / "Archives");
   Make_Projects(dir);
   {
      std::ofstream big(dir / "tools-1.4.12b" / "big.bin", std::ios::binary);
      const std::string block(1 << 20, 'b');
      for (int n = 0; n < 256; ++n) big << block;
   }
   // The `mv` the workbench finds first on PATH waits for the go file
   // before it moves, so that the interrupt surely comes while the move
   // runs however fast the copy would be; in the workbench's own group the
   // interrupt would end it there.
   char bin_place[] = "/tmp/brackmoor-mv-XXXXXX";
   ASSERT_NE(::mkdtemp(bin_place), nullptr);
   Removed bin{bin_place};
   const fs::path real_mv = fs::exists("/usr/bin/mv") ? "/usr/bin/mv" : "/bin/mv";
   const fs::path go = bin.Path / "go";
   {
      std::ofstream wrapper(bin.Path / "mv");
      wrapper << "#!/bin/sh\nwhile [ ! -e " << Test_Support::Shell_Quote(go.string())
              << " ]; do sleep 0.01; done\nexec " << Test_Support::Shell_Quote(real_mv.string())
              << " \"$@\"\n";
   }
   fs::permissions(bin.Path / "mv", fs::perms::owner_all, fs::perm_options::add);
   // Started by a shell with job control, the workbench's group is the
   // terminal's foreground, as from a terminal.
   auto options = fixture.Session();
   const char* path = std::getenv("PATH");
   options.Environment["PATH"] = bin.Path.string() + ":" + (path ? path : "/usr/bin:/bin");
   options.Arguments.insert(options.Arguments.begin(),
                            {"/bin/bash", "-c", "set -m; \"$0\" \"$@\"; exit $?"});
   Tmux_Session session(options);
   Fixture::Wait_For_Shell(session);
   const auto workbench = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(workbench) << "no workbench process";
   Fixture::Switch(session, "F4", "Project name  : tools");
   session.Send_Keys({"BSpace"});
   const auto mv = session.Wait_For_Process("mv", workbench);
   ASSERT_TRUE(mv) << session.Screen();
   const pid_t group = ::getpgid(*workbench);
   ASSERT_GT(group, 1);
   ASSERT_NE(group, ::getpgrp());
   ASSERT_EQ(::kill(-group, SIGINT), 0);
   std::ofstream{go};
   EXPECT_EQ(session.Wait_For_Exit(), std::optional<int>(128 + SIGINT)) << session.Screen();
   EXPECT_FALSE(fs::exists(dir / "tools-1.4.12b"));
   std::error_code error;
   EXPECT_EQ(fs::file_size(archives.Path / "tools-1.4.12b" / "big.bin", error), 256U << 20);
   EXPECT_EQ(Read_File(dir / "Projects.lst"), Gear_Line);
   EXPECT_EQ(Read_File(archives.Path / "Projects.lst"), Tools_Line);
}

}  // namespace
