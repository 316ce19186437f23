// One workbench per work directory: a second start beside a running one is
// refused before it touches a file or the terminal, the first goes on and
// keeps what it books, and nothing of a killed workbench, nor a program it
// left running, keeps the directory from the next start.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/e2e-fixture.hpp"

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

TEST(One_Workbench_E2E, A_Second_Start_Is_Refused_With_Nothing_Written_And_The_First_Keeps_All) {
   Workbench_Fixture fixture;
   const fs::path& dir = fixture.Directory();
   // A stored capital of 100.00, so that a purchase can be paid.
   Write_File(dir / "zem.balance.balance",
              std::string("\x10\x27\x00\x00", 4) + std::string(12, '\0'));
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
   Fixture::Switch(first, "F5", "Moneybox DealIn");
   first.Type("abc\n12.50\n3\n20\n");
   Wait_For_Row(first, 22, 11, "abc");
   first.Send_Keys({"C-t"});
   Wait_For_Row(first, 63, 2, " Capital :  55.10,");
   Fixture::Back_To_Shell(first);
   Fixture::Quit(first);

   // 55.10 and 7.40 of tax paid; 3.0 of abc at 12.50 and 20.00 %; one voice.
   EXPECT_EQ(
       Read_File(dir / "zem.balance.balance"),
       std::string("\x86\x15\0\0", 4) + std::string(8, '\0') + std::string("\xe4\x02\0\0", 4));
   std::string abc(8, '\0');
   abc += std::string("\x01\0\0\0", 4);
   for (char c : std::string("abc") + std::string(29, ' ')) abc += std::string{c, '\0'};
   abc += std::string("\0\0\x40\x40", 4) + std::string("\xe2\x04\0\0", 4) +
          std::string("\xd0\x07\0\0", 4);
   EXPECT_EQ(Read_File(dir / "hardstock.txt"), abc);
   EXPECT_EQ(Read_File(dir / "billed.txt").substr(0, 28), " 1\n 607\n 37.50\n 7.40\n 44.90\n");
   EXPECT_FALSE(fs::exists(dir / "zem-booking.txt"));
}

// A purchase of 3 abc at 12.50 and 20 % booked in the money box, from the
// shell and back to it.
void Book_Purchase(Tmux_Session& session) {
   Fixture::Switch(session, "F5", "Moneybox DealIn");
   session.Type("abc\n12.50\n3\n20\n");
   Wait_For_Row(session, 22, 11, "abc");
   session.Send_Keys({"C-t"});
   Wait_For_Row(session, 63, 2, " Capital :  55.10,");
   Fixture::Back_To_Shell(session);
}

// The stock table one purchase of 3 abc at 12.50 and 20 % leaves.
std::string One_Purchase_Stock() {
   std::string abc(8, '\0');
   abc += std::string("\x01\0\0\0", 4);
   for (char c : std::string("abc") + std::string(29, ' ')) abc += std::string{c, '\0'};
   abc += std::string("\0\0\x40\x40", 4) + std::string("\xe2\x04\0\0", 4) +
          std::string("\xd0\x07\0\0", 4);
   return abc;
}

// The directory a workbench saves into is always the one it holds: the
// shell's cd takes the lock along, so a start in the directory entered is
// refused, the directory left is free for another, and a cd into a
// directory another workbench holds is refused with the shell staying put.
TEST(One_Workbench_E2E, A_Cd_Takes_The_Lock_Along_And_Is_Refused_Where_Another_Works) {
   Workbench_Fixture fixture;
   const fs::path a = fs::canonical(fixture.Directory()) / "A";
   const fs::path b = fs::canonical(fixture.Directory()) / "B";
   for (const fs::path& dir : {a, b}) {
      fs::create_directory(dir);
      Write_File(dir / "zem.balance.balance",
                 std::string("\x10\x27\x00\x00", 4) + std::string(12, '\0'));
   }
   Tmux_Session::Options in_a = fixture.Session();
   in_a.Directory = a;
   Tmux_Session::Options in_b = fixture.Session();
   in_b.Directory = b;

   Tmux_Session first(in_a);
   Fixture::Wait_For_Shell(first);
   first.Type("cd ../B\n");
   first.Type("pwd\n");
   ASSERT_TRUE(first.Wait_For_Text("\n" + b.string() + "\n")) << first.Screen();
   {
      Tmux_Session refused(in_b);
      EXPECT_EQ(refused.Wait_For_Exit(), 1) << refused.Screen();
      ASSERT_TRUE(refused.Wait_For_Raw_Text("raised USE_ERROR : " + b.string() +
                                            ": in use by another workbench\r\n"))
          << refused.Screen();
   }
   Tmux_Session second(in_a);
   Fixture::Wait_For_Shell(second);
   first.Type("cd ../A\n");
   ASSERT_TRUE(first.Wait_For_Text("../A: in use by another workbench")) << first.Screen();
   first.Send_Keys({"C-l"});
   first.Type("pwd\n");
   ASSERT_TRUE(first.Wait_For_Text("\n" + b.string() + "\n")) << first.Screen();

   Book_Purchase(first);
   Book_Purchase(second);
   Fixture::Quit(first);
   Fixture::Quit(second);
   for (const fs::path& dir : {a, b}) {
      SCOPED_TRACE(dir.string());
      EXPECT_EQ(Read_File(dir / "hardstock.txt"), One_Purchase_Stock());
      EXPECT_EQ(Read_File(dir / "billed.txt").substr(0, 28), " 1\n 607\n 37.50\n 7.40\n 44.90\n");
   }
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
