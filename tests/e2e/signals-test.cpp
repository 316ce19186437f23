// The workbench ended by a signal: an interrupt, a hang-up or a termination
// runs the quit's saves, restores the terminal and exits with 128 + the
// signal's number; Ctrl-C while a program runs in the foreground ends only
// that program.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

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
// other saves; the status stays the signal's.
TEST(Signals_E2E, A_Save_That_Fails_Is_Reported_And_The_Status_Stays_128_Plus_N) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   fs::create_directory(dir / "Projects.lst");
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   const auto pid = session.Wait_For_Process("brackmoor");
   ASSERT_TRUE(pid) << "no workbench process";
   ASSERT_EQ(::kill(*pid, SIGTERM), 0);
   EXPECT_EQ(session.Wait_For_Exit(), std::optional<int>(128 + SIGTERM));
   EXPECT_TRUE(session.Wait_For_Text("raised USE_ERROR : Projects.lst: Is a directory"))
       << session.Screen();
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

}  // namespace
