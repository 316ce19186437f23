// One workbench per work directory: a second start beside a running one is
// refused before it touches a file or the terminal, the first goes on and
// keeps what it books, nothing of a killed workbench, nor a program it left
// running, keeps the directory from the next start, and the shell's cd never
// takes a workbench's files out of its directory.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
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

// Every name under the directory with what it is: a file's bytes, a
// directory, a link's target.
std::map<std::string, std::string> Snapshot(const fs::path& directory) {
   std::map<std::string, std::string> entries;
   for (const auto& entry : fs::recursive_directory_iterator(directory)) {
      const std::string name = fs::relative(entry.path(), directory).string();
      if (entry.is_symlink()) {
         entries[name] = "link to " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
         entries[name] = "directory";
      } else {
         entries[name] = "file " + Read_File(entry.path());
      }
   }
   return entries;
}

void Wait_For_Row(const Tmux_Session& session, int line, int column, const std::string& text) {
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      return Fixture::Row(s, line, column, text.size()) == text;
   })) << "row "
       << line << " column " << column << " should read \"" << text << "\"\n"
       << session.Screen();
}

// A purchase of 3 abc at 12.50 and 20 % booked in the money box, from the
// shell and back to it; the capital left is then shown.
void Book_Purchase(Tmux_Session& session, const std::string& capital) {
   Fixture::Switch(session, "F5", "Moneybox DealIn");
   session.Type("abc\n12.50\n3\n20\n");
   Wait_For_Row(session, 22, 11, "abc");
   session.Send_Keys({"C-t"});
   Wait_For_Row(session, 63, 2, capital);
   Fixture::Back_To_Shell(session);
}

// The stock table that purchases of `quantity` abc at 12.50 and 20 % leave.
std::string Purchased_Stock(int quantity) {
   std::string abc(8, '\0');
   abc += std::string("\x01\0\0\0", 4);
   for (char c : std::string("abc") + std::string(29, ' ')) abc += std::string{c, '\0'};
   // The quantity as a single-precision number: 3.0 or 6.0.
   abc += quantity == 3 ? std::string("\0\0\x40\x40", 4) : std::string("\0\0\xc0\x40", 4);
   abc += std::string("\xe2\x04\0\0", 4) + std::string("\xd0\x07\0\0", 4);
   return abc;
}

// A stored capital of 100.00, so that a purchase can be paid.
void Give_Capital(const fs::path& dir) {
   Write_File(dir / "zem.balance.balance",
              std::string("\x10\x27\x00\x00", 4) + std::string(12, '\0'));
}

TEST(One_Workbench_E2E, A_Second_Start_Is_Refused_With_Nothing_Written_And_The_First_Keeps_All) {
   Workbench_Fixture fixture;
   const fs::path& dir = fixture.Directory();
   Give_Capital(dir);
   Tmux_Session first(fixture.Session());
   Fixture::Wait_For_Shell(first);

   const auto before = Snapshot(dir);
   {
      Tmux_Session second(fixture.Session());
      EXPECT_EQ(second.Wait_For_Exit(), 1) << second.Screen();
      const std::string report =
          "raised USE_ERROR : " + fs::canonical(dir).string() + ": in use by another workbench";
      // The report is all it wrote to its terminal, whose mode it left as
      // it was.
      ASSERT_TRUE(second.Wait_For_Raw_Text(report + "\r\n")) << second.Screen();
      EXPECT_EQ(second.Raw_Output(), report + "\r\n");
      EXPECT_EQ(second.Mode_After(), second.Mode_Before());
   }
   EXPECT_EQ(Snapshot(dir), before) << "the refused start wrote in the directory";

   // The first books a purchase of 3 abc at 12.50 and 20 % and quits.
   Book_Purchase(first, " Capital :  55.10,");
   Fixture::Quit(first);

   // 55.10 and 7.40 of tax paid; 3.0 of abc at 12.50 and 20.00 %; one voice.
   EXPECT_EQ(
       Read_File(dir / "zem.balance.balance"),
       std::string("\x86\x15\0\0", 4) + std::string(8, '\0') + std::string("\xe4\x02\0\0", 4));
   EXPECT_EQ(Read_File(dir / "hardstock.txt"), Purchased_Stock(3));
   EXPECT_EQ(Read_File(dir / "billed.txt").substr(0, 28), " 1\n 607\n 37.50\n 7.40\n 44.90\n");
   EXPECT_FALSE(fs::exists(dir / "zem-booking.txt"));
}

// The workbench's files stay in the directory it started in, whatever the
// shell's cd does. Started in A, with another workbench running in B: after
// "cd ../B" the running sum, an attribute, an archived project, the menu's
// project program and a purchase are all A's, and after "cd ../X", an empty
// directory, a purchase and the quit's saves too. B keeps every byte until
// its own workbench books and quits, and X stays empty.
TEST(One_Workbench_E2E, A_Cd_In_The_Shell_Leaves_Every_File_In_The_Work_Directory) {
   using Project_Fixture::Make_Project;
   Workbench_Fixture fixture;
   const fs::path root = fs::canonical(fixture.Directory());
   const fs::path a = root / "A";
   const fs::path b = root / "B";
   const fs::path x = root / "X";
   for (const fs::path& dir : {a, b}) {
      fs::create_directories(dir / "Archives");
      Write_File(dir / "Archives" / "Projects.lst", "");
      Give_Capital(dir);
   }
   fs::create_directory(x);
   // A: a project to archive, and one with a program that notes its
   // arguments in its own directory.
   Make_Project(a, "gear", "0.2.0c", "Unit_A\n");
   Make_Project(a, "tool", "1.0.0a", "Unit_A\n");
   fs::create_directory(a / "tool-1.0.0a" / "bin");
   Write_File(a / "tool-1.0.0a" / "bin" / "tool", "#!/bin/sh\necho \"$@\" > ran.txt\n");
   fs::permissions(a / "tool-1.0.0a" / "bin" / "tool", fs::perms::owner_all);
   Write_File(a / "Projects.lst",
              "gear-0.2.0c  3.60000000000000000E+03\n"
              "tool-1.0.0a  0.00000000000000000E+00\n");
   Write_File(a / "zem-organizer.txt", "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n 0\n");
   Write_File(a / "zem.shared.total_sum", std::string("\x10\x27\0\0", 4));  // 100.00
   // B: a project list, an organizer and a running sum of its own.
   Make_Project(b, "bee", "1.0.0a", "Unit_B\n");
   Write_File(b / "Projects.lst", "bee-1.0.0a  7.20000000000000000E+03\n");
   Write_File(b / "zem-organizer.txt", "UNIVERSE\n 1\n2024-03-01 09:15:00\nThere\n 0\n 0\n");
   Write_File(b / "zem.shared.total_sum", std::string("\xf4\x01\0\0", 4));  // 5.00

   Tmux_Session::Options in_a = fixture.Session();
   in_a.Directory = a;
   Tmux_Session::Options in_b = fixture.Session();
   in_b.Directory = b;
   Tmux_Session other(in_b);
   Fixture::Wait_For_Shell(other);
   const auto b_before = Snapshot(b);

   Tmux_Session first(in_a);
   Fixture::Wait_For_Shell(first);
   first.Type("cd ../B\n");
   first.Type("pwd\n");
   ASSERT_TRUE(first.Wait_For_Text("\n" + b.string() + "\n")) << first.Screen();
   first.Type("+1\n");
   ASSERT_TRUE(first.Wait_For_Text(" 101.00$")) << first.Screen();

   Fixture::Switch(first, "F1", "Home#");
   for (const char* text : {"ATTRIBUTE", "age", "44"}) first.Type(std::string(text) + "\n");
   ASSERT_TRUE(first.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 19, 62, 20) == "age= 44";
   })) << first.Screen();

   Fixture::Switch(first, "F4", "Project name  : gear");
   first.Send_Keys({"BSpace"});
   ASSERT_TRUE(first.Wait_For_Text("Project name  : tool")) << first.Screen();

   Fixture::Switch(first, "F10", "Main menu");
   first.Send_Keys({"Enter"});
   ASSERT_TRUE(first.Wait_For_Text("tool-1.0.0a")) << first.Screen();
   first.Send_Keys({"Down", "Enter"});
   ASSERT_TRUE(first.Wait_For_Text("Arguments :")) << first.Screen();
   first.Type("from the menu\n");
   std::string ran;
   ASSERT_TRUE(Test_Support::Wait_For_File_Content(a / "tool-1.0.0a" / "ran.txt", ran))
       << first.Screen();
   EXPECT_EQ(ran, "from the menu\n");
   first.Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(first.Wait_For([](const std::string& s) {
      return !Fixture::Has(s, "Main menu") && Fixture::Has(s, "$");
   })) << first.Screen();

   Book_Purchase(first, " Capital :  55.10,");
   first.Type("cd ../X\n");
   first.Type("pwd\n");
   ASSERT_TRUE(first.Wait_For_Text("\n" + x.string() + "\n")) << first.Screen();
   Book_Purchase(first, " Capital :  10.20,");
   Fixture::Quit(first);

   EXPECT_EQ(Snapshot(b), b_before) << "the workbench in A wrote into B";
   EXPECT_TRUE(fs::is_empty(x)) << "the workbench in A wrote into X";
   EXPECT_EQ(Read_File(a / "zem.shared.total_sum"), std::string("\x74\x27\0\0", 4));
   EXPECT_EQ(Read_File(a / "zem-organizer.txt"),
             "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n 1\nage= 44\n");
   EXPECT_TRUE(fs::is_directory(a / "Archives" / "gear-0.2.0c"));
   EXPECT_FALSE(fs::exists(a / "gear-0.2.0c"));
   EXPECT_TRUE(Read_File(a / "Projects.lst").starts_with("tool-1.0.0a "));
   EXPECT_TRUE(Read_File(a / "Archives" / "Projects.lst").starts_with("gear-0.2.0c "));
   EXPECT_TRUE(fs::is_regular_file(a / "zem-logs.txt"));
   // Two voices of one purchase each: 6 of abc in stock.
   EXPECT_EQ(Read_File(a / "billed.txt").substr(0, 28), " 1\n 607\n 37.50\n 7.40\n 44.90\n");
   EXPECT_EQ(Read_File(a / "hardstock.txt"), Purchased_Stock(6));

   // The workbench in B, untouched by the other's cd, saves its own there.
   Book_Purchase(other, " Capital :  55.10,");
   Fixture::Quit(other);
   EXPECT_EQ(Read_File(b / "hardstock.txt"), Purchased_Stock(3));
   EXPECT_EQ(Read_File(b / "billed.txt").substr(0, 28), " 1\n 607\n 37.50\n 7.40\n 44.90\n");
   EXPECT_TRUE(Read_File(b / "Projects.lst").starts_with("bee-1.0.0a "));
   EXPECT_TRUE(fs::is_regular_file(b / "zem-logs.txt"));
   EXPECT_EQ(Read_File(b / "zem.shared.total_sum"), std::string("\xf4\x01\0\0", 4));
}

// The lock goes with the process, however it ends, and a program the
// workbench started and left running never holds it.
TEST(One_Workbench_E2E, A_Start_After_A_Kill_Of_The_First_Is_Not_Refused) {
   Workbench_Fixture fixture;
   const fs::path& dir = fixture.Directory();
   struct Stop_Left_Program {
      fs::path Pid_File;
      ~Stop_Left_Program() {
         std::error_code missing;
         if (!fs::exists(Pid_File, missing)) return;
         const std::string pid = Read_File(Pid_File);
         if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
      }
   } stop{dir / "left.pid"};
   // The first's terminal stays open, so that the program it left keeps
   // running: closing it would hang that program up.
   Tmux_Session first(fixture.Session());
   Fixture::Wait_For_Shell(first);
   first.Type("sleep 60 </dev/null >/dev/null 2>&1 & echo $! > left.pid\n");
   std::string left_pid;
   ASSERT_TRUE(Test_Support::Wait_For_File_Content(dir / "left.pid", left_pid)) << first.Screen();
   ASSERT_EQ(::kill(first.Program_Id(), SIGKILL), 0);
   ASSERT_EQ(first.Wait_For_Exit(), 128 + SIGKILL);
   const pid_t left = std::stoi(left_pid);
   ASSERT_EQ(::kill(left, 0), 0) << "the program the first started is still running";
   Tmux_Session again(fixture.Session());
   Fixture::Wait_For_Shell(again);
   Fixture::Quit(again);
}

}  // namespace
