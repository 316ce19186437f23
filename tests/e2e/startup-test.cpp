// Start-up, mode switching and quitting of the real program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "support/e2e-fixture.hpp"
#include "support/project-fixture.hpp"
#include "support/run-program.hpp"

namespace {

using Test_Support::Entries;
using Test_Support::Read_File;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;

void Double_Escape(Tmux_Session& session) {
   session.Send_Keys({"Escape", "Escape"});
}

// The first screen line, blanks at its end dropped.
std::string First_Line(const std::string& screen) {
   return Workbench_Fixture::Row(screen, 1, 1);
}

TEST(Startup, Immediate_Quit_Leaves_Archives_Projects_And_Logs_Only) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Session());
   Workbench_Fixture::Wait_For_Shell(session);
   Workbench_Fixture::Quit(session);

   EXPECT_EQ(Entries(fixture.Directory()),
             (std::vector<std::string>{"Archives", "Projects.lst", "zem-logs.txt"}));
   EXPECT_TRUE(std::filesystem::is_empty(fixture.Directory() / "Archives"));
   EXPECT_EQ(Read_File(fixture.Directory() / "Projects.lst"), "");
   auto logs = Read_File(fixture.Directory() / "zem-logs.txt");
   EXPECT_TRUE(std::regex_match(
       logs, std::regex("( [0-9]\\.[0-9]{17}E[+-][0-9]{2,}\n [0-9]{1,3}\\.[0-9]{2}\n){14}")))
       << logs;
}

TEST(Startup, Function_Keys_Switch_Modes_And_Quit_Question_Can_Be_Refused) {
   Workbench_Fixture fixture;
   // The halves of a 50 x 160 terminal.
   Tmux_Session session(fixture.Session({}, Workbench_Fixture::Geometry{50, 160}));
   Workbench_Fixture::Wait_For_Shell(session);

   // The organizer's outer frame takes the left half.
   const std::string organizer_top = "+" + std::string(75, '-') + "[X]+";
   session.Send_Keys({"F1"});
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      return First_Line(s) == organizer_top;
   })) << session.Screen();
   // The old current mode moves beside the new one; the editor itself
   // draws nothing.
   session.Send_Keys({"F2"});
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      return First_Line(s) == std::string(80, ' ') + organizer_top;
   })) << session.Screen();
   session.Send_Keys({"F8"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) { return First_Line(s) == "Bank"; }))
       << session.Screen();

   // The menu's double Escape brings the shell back.
   session.Send_Keys({"F10"});
   ASSERT_TRUE(session.Wait_For_Text("Main menu")) << session.Screen();
   Double_Escape(session);
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return s.find("Main menu") == std::string::npos && s.find("XTERM:") != std::string::npos;
   })) << session.Screen();

   Double_Escape(session);
   ASSERT_TRUE(session.Wait_For_Text("Realy quit ?")) << session.Screen();
   session.Type("n");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return s.find("Realy quit ?") == std::string::npos && s.find("$ n") != std::string::npos;
   })) << session.Screen();
   Double_Escape(session);
   ASSERT_TRUE(session.Wait_For_Text("Realy quit ?")) << session.Screen();
   session.Send_Keys({"Escape", "y"});
   ASSERT_EQ(session.Wait_For_Exit(), 0);
   EXPECT_EQ(session.Mode_After(), session.Mode_Before());
}

TEST(Startup, Start_Up_Failures_End_Before_The_Key_Loop) {
   std::string logs_27;
   for (int i = 0; i < 13; ++i) logs_27 += " 0.00000000000000000E+00\n 0.00\n";
   logs_27 += " 0.00000000000000000E+00\n";
   std::string six_lines = " 1\n 607\n 1.00\n 0.00\n 1.00\n" + std::string(32, 'P') + "\n";
   std::string short_peer = six_lines.substr(0, six_lines.size() - 2) + "\n2024-03-05 14:07:09\n";
   std::string headers_8093;
   for (int i = 0; i < 8093; ++i) headers_8093 += six_lines + "2024-03-05 14:07:09\n";
   std::string records_129(129 * 88, '\0');
   struct Case {
      const char* name;
      const char* file;
      std::string content;
      int status;
      std::string err;  // a pattern
   } cases[] = {
       {"a statistics file cut short", "zem-logs.txt", logs_27, 0, ""},
       {"a voice file cut short", "billed.txt", "1\n", 0, ""},
       {"a voice header of six lines", "billed.txt", six_lines, 0, ""},
       {"a balance of eight bytes", "zem.balance.balance", std::string(8, '\x01'), 0, ""},
       {"a peer name of 31 characters", "charged.txt", short_peer, 1,
        "raised CONSTRAINT_ERROR : charged\\.txt:6: zem-accountant:[0-9]+\n"},
       {"8093 invoices", "billed.txt", headers_8093, 1,
        "raised CONSTRAINT_ERROR : billed\\.txt:56645: zem-accountant:[0-9]+\n"},
       {"129 hardware stocks", "hardstock.txt", records_129, 1,
        "raised CONSTRAINT_ERROR : hardstock\\.txt: zem-stocks_manager:[0-9]+\n"},
       {"a regular file named Archives", "Archives", "", 1,
        "raised ZEM\\.SPEC_ERROR : Archives: Not a directory: brackmoor:192\n"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Workbench_Fixture fixture;
      Write_File(fixture.Directory() / c.file, c.content);
      auto before = Entries(fixture.Directory());
      auto result = fixture.Run({});
      EXPECT_EQ(result.Status, c.status);
      EXPECT_TRUE(std::regex_match(result.Err, std::regex(c.err))) << result.Err;
      EXPECT_EQ(Read_File(fixture.Directory() / c.file), c.content);
      if (std::string_view(c.file) != "Archives") {
         // Nothing saved: only the Archives directory the start-up made is new.
         before.push_back("Archives");
         std::sort(before.begin(), before.end());
      }
      EXPECT_EQ(Entries(fixture.Directory()), before);
   }
}

// "Archives" that can be read but not entered (strace fails the check of it
// with EACCES, as a directory without search permission does for any user
// but root): the start is refused naming the directory and the reason, and
// every file stays byte for byte as it was.
TEST(Startup, Archives_That_Cannot_Be_Entered_Refuse_The_Start_Naming_It) {
   if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace to fail a check";
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   std::filesystem::create_directory(dir / "Archives");
   const std::string archives_list = "old-0.9.0a  1.20000000000000000E+02\n";
   const std::string balance = std::string("\x10\x27\x00\x00", 4) + std::string(12, '\0');
   Write_File(dir / "Archives" / "Projects.lst", archives_list);
   Write_File(dir / "zem.balance.balance", balance);
   const auto before = Entries(dir);
   auto environment = fixture.Environment();
   Workbench_Fixture::Allow_Tracing(environment);
   auto result = Test_Support::Run_Program(
       "/usr/bin/strace",
       {"-f", "-qq", "-o", "/dev/null", "-e", "trace=faccessat,faccessat2", "-e",
        "inject=faccessat,faccessat2:error=EACCES", "-P", "Archives", BRACKMOOR_BINARY},
       dir, environment);
   EXPECT_EQ(result.Status, 1);
   EXPECT_NE(
       result.Err.find("raised ZEM.SPEC_ERROR : Archives: Permission denied: brackmoor:192\n"),
       std::string::npos)
       << result.Err;
   EXPECT_EQ(Entries(dir), before);
   EXPECT_EQ(Entries(dir / "Archives"), std::vector<std::string>{"Projects.lst"});
   EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"), archives_list);
   EXPECT_EQ(Read_File(dir / "zem.balance.balance"), balance);
}

TEST(Startup, The_Organizer_File_Is_Loaded_Before_The_Key_Loop) {
   const std::string planning =
       "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
       "PLANNING\n 1\n2024-03-03 08:00:00\nPlan\n 1\n"
       "2024-03-04 00:00:00\n2024-03-10 00:00:00\n 0\n";
   std::string too_deep;
   for (int level = 1; level <= 1001; ++level) {
      too_deep += "UNIVERSE\n 1\n2024-03-01 09:15:00\nL\n";
      too_deep += level < 1001 ? " 1\n 0\n" : " 0\n 0\n";
   }
   const std::regex constraint_report(
       "raised CONSTRAINT_ERROR : zem-organizer\\.txt:[0-9]+: zem[a-z-]*:[0-9]+\n");
   struct Case {
      const char* Name;
      std::string Content;
      int Status;
   } cases[] = {
       // Cut inside the block after the planning item: the program ends
       // quietly and writes nothing.
       {"cut short", planning + "EVENT\n 1\n", 0},
       {"malformed", "FOO\n", 1},
       {"nested too deep", too_deep, 1},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      Workbench_Fixture fixture;
      Write_File(fixture.Directory() / "zem-organizer.txt", c.Content);
      auto before = Entries(fixture.Directory());
      before.push_back("Archives");
      std::sort(before.begin(), before.end());
      auto result = fixture.Run({});
      EXPECT_EQ(result.Status, c.Status);
      if (c.Status == 0) {
         EXPECT_EQ(result.Err, "");
         auto first = result.Out.find("Name :Plan");
         EXPECT_NE(first, std::string::npos) << result.Out;
         EXPECT_EQ(result.Out.find("Name :Plan", first + 1), std::string::npos) << result.Out;
      } else {
         EXPECT_TRUE(std::regex_match(result.Err, constraint_report)) << result.Err;
      }
      EXPECT_EQ(Read_File(fixture.Directory() / "zem-organizer.txt"), c.Content);
      EXPECT_EQ(Entries(fixture.Directory()), before);
   }
}

// A malformed data file is named in the report, with the line where the
// file is text, so that the user can mend it; every file stays as it was.
TEST(Startup, A_Malformed_Data_File_Is_Named_In_The_Report) {
   const std::string item = "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n";
   const std::string header =
       " 1\n 607\n 1.00\n 0.00\n 1.00\n" + std::string(32, 'P') + "\n2024-03-05 14:07:09\n";
   const std::string seconds = " 0.00000000000000000E+00\n 0.00\n";
   struct Case {
      const char* File;
      std::string Content;
      std::string Report;  // a pattern
   } cases[] = {
       {"zem-organizer.txt", item + "FOO\n",
        "CONSTRAINT_ERROR : zem-organizer\\.txt:7: zem:[0-9]+"},
       {"zem-logs.txt", seconds + "soon\n 0.00\n",
        "CONSTRAINT_ERROR : zem-logs\\.txt:3: real-text:[0-9]+"},
       {"Projects.lst", "tools-1.0.0a  3.6E+03\ntools-1.0.0a  soon\n",
        "CONSTRAINT_ERROR : Projects\\.lst:2: real-text:[0-9]+"},
       {"Archives/Projects.lst", "old-0.9.0a  soon\n",
        "CONSTRAINT_ERROR : Archives/Projects\\.lst:1: real-text:[0-9]+"},
       // An entry must name a directory of its own list's directory.
       {"Projects.lst", "tools-1.0.0a  3.6E+03\n../x-1.0.0a  0.0\n",
        "CONSTRAINT_ERROR : Projects\\.lst:2: zem-projects_manager:[0-9]+"},
       {"Archives/Projects.lst", "../tools-1.0.0a  0.0\n",
        "CONSTRAINT_ERROR : Archives/Projects\\.lst:1: zem-projects_manager:[0-9]+"},
       {"billed.txt", header + " 2\n 9\n", "CONSTRAINT_ERROR : billed\\.txt:9: [a-z-]+:[0-9]+"},
       {"softstock.txt", std::string(257 * 88, '\0'),
        "CONSTRAINT_ERROR : softstock\\.txt: zem-stocks_manager:[0-9]+"},
       {"zem.balance.initialized", "\x02",
        "CONSTRAINT_ERROR : zem\\.balance\\.initialized: [a-z-]+:[0-9]+"},
       {"zem-booking.txt", "BOOKING\nEND",
        "DATA_ERROR : zem-booking\\.txt:2: booking-journal:[0-9]+"},
       // Seven lines of "x" appended would keep "billed.txt" from loading.
       {"zem-booking.txt", "BOOKING\nAPPEND billed.txt 780a780a780a780a780a780a780a\nEND\n",
        "DATA_ERROR : zem-booking\\.txt:2: booking-journal:[0-9]+"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.File) + ": " + c.Report);
      Workbench_Fixture fixture;
      const auto dir = fixture.Directory();
      std::filesystem::create_directory(dir / "Archives");
      Project_Fixture::Make_Project(dir, "tools", "1.0.0a");
      Write_File(dir / c.File, c.Content);
      const auto before = Entries(dir);
      auto result = fixture.Run({});
      EXPECT_EQ(result.Status, 1);
      EXPECT_TRUE(std::regex_match(result.Err, std::regex("raised " + c.Report + "\n")))
          << result.Err;
      EXPECT_EQ(Read_File(dir / c.File), c.Content);
      EXPECT_EQ(Entries(dir), before);
   }
}

// A journal whose write cannot be made where a link leads (into a
// directory that is not there) is refused before the start writes
// anything, "Archives" included: the report names the file and the
// system's reason, and the directory is as it was.
TEST(Startup, A_Refused_Journal_Makes_Not_Even_Archives) {
   namespace fs = std::filesystem;
   Workbench_Fixture fixture;
   const auto dir = fixture.Directory();
   // The form of the build before, without a checksum: an empty hardware
   // table to write.
   const std::string journal = "BOOKING\nWHOLE hardstock.txt \nEND\n";
   Write_File(dir / "zem-booking.txt", journal);
   fs::create_symlink("missing/hardstock.txt", dir / "hardstock.txt");
   const auto before = Entries(dir);
   auto result = fixture.Run({});
   EXPECT_EQ(result.Status, 1);
   EXPECT_TRUE(std::regex_match(
       result.Err,
       std::regex("raised USE_ERROR : hardstock\\.txt: missing/: No such file or directory\n")))
       << result.Err;
   EXPECT_EQ(Entries(dir), before);
   EXPECT_EQ(Read_File(dir / "zem-booking.txt"), journal);
}

// What killed writes of an earlier run left is made good before the loads:
// the journal of a booking cut short is finished, and the temporary files
// of rewrites cut short are removed. A file of another name, or a link at
// such a name, stays.
TEST(Startup, A_Start_Finishes_A_Killed_Booking_And_Removes_What_Killed_Rewrites_Left) {
   namespace fs = std::filesystem;
   Workbench_Fixture fixture;
   const auto dir = fixture.Directory();
   fs::create_directory(dir / "Archives");
   const std::string suffix = ".new-a8Fq2ZkR0pWm";
   const std::vector<std::string> leftovers = {"zem-organizer.txt" + suffix,
                                               "Archives/Projects.lst" + suffix};
   const std::vector<std::string> others = {"notes.txt" + suffix, "zem-logs.txt.new-a8Fq2ZkR0pW",
                                            "Archives/zem-logs.txt" + suffix};
   for (const auto& name : leftovers) Write_File(dir / name, "half");
   for (const auto& name : others) Write_File(dir / name, "mine");
   fs::create_symlink("notes.txt" + suffix, dir / ("zem-logs.txt" + suffix));
   // A booking killed once its journal was whole: a capital of 100.00.
   Write_File(dir / "zem-booking.txt",
              "BOOKING\nWHOLE zem.balance.balance 10270000000000000000000000000000\nEND\n");

   Tmux_Session session(fixture.Session());
   Workbench_Fixture::Wait_For_Shell(session);
   EXPECT_EQ(Read_File(dir / "zem.balance.balance"),
             std::string("\x10\x27\0\0", 4) + std::string(12, '\0'));
   EXPECT_FALSE(fs::exists(dir / "zem-booking.txt"));
   for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(dir / name)) << name;
   for (const auto& name : others) EXPECT_EQ(Read_File(dir / name), "mine") << name;
   EXPECT_TRUE(fs::is_symlink(dir / ("zem-logs.txt" + suffix)));
   Workbench_Fixture::Quit(session);
}

}  // namespace
