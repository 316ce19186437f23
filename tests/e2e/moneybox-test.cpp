// The money box mode in the real program: the screen, lines typed and
// removed, the error pause, paging, booking the opening outvoice, and a
// booking whose stock table cannot be written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e-fixture.hpp"

namespace {

using Test_Support::Read_File;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;

using Fixture = Workbench_Fixture;

std::string Row(const std::string& screen, int line, int column, std::size_t width) {
   return Fixture::Row(screen, line, column, width);
}

// Waits until row Line, from Column, reads Text, on a screen that has
// stopped changing (the same in two looks in a row): the money box draws
// its screen in many parts, the form's title among the first.
void Wait_For_Row(const Tmux_Session& session, int line, int column, const std::string& text) {
   ASSERT_TRUE(session.Wait_For(Test_Support::Settled([&](const std::string& s) {
      return Row(s, line, column, text.size()) == text;
   }))) << "row "
        << line << " column " << column << " should read \"" << text << "\"\n"
        << session.Screen();
}

void Type_Line(Tmux_Session& session, const std::string& name, const std::string& price,
               const std::string& quantity, const std::string& rate) {
   session.Type(name + "\n" + price + "\n" + quantity + "\n" + rate + "\n");
}

void Open_Moneybox(Tmux_Session& session) {
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F5", "Moneybox DealIn");
}

TEST(Moneybox_E2E, Lines_Are_Typed_Shown_Refused_Kept_And_Removed) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Session());
   Open_Moneybox(session);
   Wait_For_Row(session, 2, 51, "Moneybox DealIn");
   std::string screen = session.Screen();
   EXPECT_EQ(Row(screen, 19, 2, 25), "N     , Name            ,") << screen;
   EXPECT_EQ(Row(screen, 58, 2, 17), "Total HT  :  0.00") << screen;
   EXPECT_EQ(Row(screen, 63, 2, 66),
             " Capital :  0.00, Material : 0.00, TVA In : 0.00, TVA Out : 0.00")
       << screen;

   Type_Line(session, "abc", "12.50", "3", "20");
   Wait_For_Row(session, 60, 2, "Total TTC :  44.90");
   screen = session.Screen();
   struct Cell {
      int Column;
      std::string Text;
   };
   for (const Cell& cell :
        {Cell{3, " 1"}, Cell{11, "abc"}, Cell{29, " 12.50"}, Cell{41, " 3.00000E+00"},
         Cell{55, " 37.50"}, Cell{71, " 20.00"}, Cell{81, " 7.40"}, Cell{97, " 44.90"}}) {
      EXPECT_EQ(Row(screen, 22, cell.Column, cell.Text.size()), cell.Text) << screen;
   }
   EXPECT_EQ(Row(screen, 58, 2, 18), "Total HT  :  37.50") << screen;
   EXPECT_EQ(Row(screen, 59, 2, 17), "Total TVA :  7.40") << screen;

   // A price with a comma: the error pause, then the empty form again.
   Type_Line(session, "bad", "12,5", "1", "1");
   ASSERT_TRUE(session.Wait_For_Text("Press any key to continue")) << session.Screen();
   EXPECT_EQ(Row(session.Screen(), 1, 1, 13), "Invoice error");
   session.Type("k");
   Wait_For_Row(session, 2, 51, "Moneybox DealIn");
   screen = session.Screen();
   EXPECT_FALSE(Fixture::Has(screen, "Press any key")) << screen;
   EXPECT_EQ(Row(screen, 4, 14, 5), "") << "the form is empty: " << screen;
   EXPECT_EQ(Row(screen, 22, 11, 3), "abc") << screen;
   EXPECT_EQ(Row(screen, 23, 3, 2), "") << "the voice unchanged: " << screen;

   // Tab twice: the invoice's line is still there.
   session.Send_Keys({"Tab"});
   Wait_For_Row(session, 2, 51, "Moneybox DealOut");
   session.Send_Keys({"Tab"});
   Wait_For_Row(session, 2, 51, "Moneybox DealIn");
   EXPECT_EQ(Row(session.Screen(), 22, 11, 3), "abc");

   // Lines 2 and 3, then line 2 removed: the next line is numbered 4.
   Type_Line(session, "two", "1", "1", "0");
   Type_Line(session, "six", "1", "1", "0");
   Wait_For_Row(session, 24, 11, "six");
   session.Send_Keys({"C-r"});
   Wait_For_Row(session, 66, 2, "Line num :");
   session.Type("2\n");
   Wait_For_Row(session, 23, 11, "six");
   Type_Line(session, "new", "1", "1", "0");
   Wait_For_Row(session, 24, 3, " 4");
   screen = session.Screen();
   EXPECT_EQ(Row(screen, 23, 3, 2), " 3") << screen;
   EXPECT_EQ(Row(screen, 24, 11, 3), "new") << screen;

   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Moneybox_E2E, The_Opening_Outvoice_Closes_The_Balance_And_Fills_The_Software_Stock) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Session());
   Open_Moneybox(session);
   session.Send_Keys({"Tab"});
   Wait_For_Row(session, 2, 51, "Moneybox DealOut");
   Type_Line(session, "soft", "1000", "1", "20");
   Wait_For_Row(session, 22, 11, "soft");
   session.Send_Keys({"C-t"});
   Wait_For_Row(session, 63, 2, " Capital :  1000.00,");
   EXPECT_EQ(Row(session.Screen(), 22, 11, 4), "") << "the outvoice is empty again";

   const auto& dir = fixture.Directory();
   EXPECT_EQ(Read_File(dir / "zem.balance.balance"),
             std::string("\xa0\x86\x01\x00", 4) + std::string(12, '\0'));
   const std::string charged = Read_File(dir / "charged.txt");
   EXPECT_EQ(charged.substr(0, 33), " 1\n 10\n 1000.00\n 200.00\n 1200.00\n") << charged;
   const std::string stock = Read_File(dir / "softstock.txt");
   ASSERT_EQ(stock.size(), 88U) << "saved with the booking";
   EXPECT_EQ(stock.substr(12, 8), std::string("s\0o\0f\0t\0", 8));
   EXPECT_FALSE(std::filesystem::exists(dir / "zem-booking.txt"));

   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
   EXPECT_EQ(Read_File(dir / "softstock.txt"), stock);
}

// Once Ctrl-T has returned, the booking is on disk whole: a kill -9 then
// costs neither the article's stock nor the payment, and the next start
// finds both.
// Whether a process has a tracer attached, as its status in /proc says.
bool Traced(pid_t pid) {
   std::ifstream status("/proc/" + std::to_string(pid) + "/status");
   for (std::string line; std::getline(status, line);) {
      if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
   }
   return false;
}

// strace attached to the workbench's first thread alone, the one that reads
// the keyboard: its next read fails once with EIO. Ended and reaped when it
// goes (strace ends with the program it traces).
class Failed_Read {
 public:
   explicit Failed_Read(pid_t workbench) {
      const char* argv[] = {"strace", "-qq",        "-o",   "/dev/null",
                            "-e",     "trace=read", "-e",   "inject=read:error=EIO:when=1",
                            "-p",     nullptr,      nullptr};
      const std::string pid = std::to_string(workbench);
      argv[9] = pid.c_str();
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
      if (posix_spawnp(&tracer_, "strace", &actions, nullptr, const_cast<char**>(argv), environ) !=
          0) {
         tracer_ = -1;
      }
      posix_spawn_file_actions_destroy(&actions);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (tracer_ > 0 && !Traced(workbench) && std::chrono::steady_clock::now() < deadline) {
         int status = 0;
         if (::waitpid(tracer_, &status, WNOHANG) == tracer_) {
            tracer_ = -1;  // could not attach
            break;
         }
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      attached_ = tracer_ > 0 && Traced(workbench);
   }
   ~Failed_Read() {
      if (tracer_ <= 0) return;
      ::kill(tracer_, SIGTERM);
      int status = 0;
      ::waitpid(tracer_, &status, 0);
   }
   Failed_Read(const Failed_Read&) = delete;
   Failed_Read& operator=(const Failed_Read&) = delete;
   bool Attached() const { return attached_; }

 private:
   pid_t tracer_ = -1;
   bool attached_ = false;
};

// One failed read of the terminal just before Ctrl-T, in the money box with
// a purchase line entered and in the activity mode: no mode acts on it
// (nothing booked, the balance not closed), the
// quit's saves are made, and the workbench ends with the run time's report
// and a status other than 0.
TEST(Moneybox_E2E, A_Failed_Read_Of_The_Terminal_Ends_The_Workbench_With_Its_Saves) {
   if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace to fail a read";
   // The failed read is neither mode's key nor the end of input, which
   // turns to the other mode.
   struct Case {
      const char* Mode;
      void (*Open)(Tmux_Session& session);
   } cases[] = {
       {"money box",
        [](Tmux_Session& session) {
           Open_Moneybox(session);
           Type_Line(session, "abc", "12.50", "3", "20");
           Wait_For_Row(session, 22, 11, "abc");
        }},
       {"activity",
        [](Tmux_Session& session) {
           Fixture::Wait_For_Shell(session);
           Fixture::Switch(session, "F6", "Date : ");
        }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Mode);
      Workbench_Fixture fixture;
      const auto& dir = fixture.Directory();
      const std::string balance = std::string("\x10\x27\x00\x00", 4) +
                                  std::string("\xc8\0\0\0", 4) + std::string("\x1e\0\0\0", 4) +
                                  std::string("\x28\0\0\0", 4);
      Write_File(dir / "zem.balance.balance", balance);
      auto options = fixture.Session();
      Workbench_Fixture::Allow_Tracing(options.Environment);
      Tmux_Session session(options);
      c.Open(session);
      ASSERT_FALSE(std::filesystem::exists(dir / "zem-logs.txt")) << "written by the quit only";
      {
         Failed_Read failed_read(session.Program_Id());
         if (!failed_read.Attached()) GTEST_SKIP() << "strace could not attach";
         session.Send_Keys({"C-t"});
         EXPECT_EQ(session.Wait_For_Exit(), 1) << session.Screen();
      }
      EXPECT_TRUE(
          session.Wait_For_Raw_Text("raised DEVICE_ERROR : standard input: Input/output error\r\n"))
          << session.Raw_Output();
      EXPECT_EQ(Read_File(dir / "zem.balance.balance"), balance);
      EXPECT_FALSE(std::filesystem::exists(dir / "billed.txt"));
      EXPECT_FALSE(std::filesystem::exists(dir / "charged.txt"));
      EXPECT_FALSE(std::filesystem::exists(dir / "hardstock.txt"));
      EXPECT_TRUE(std::filesystem::exists(dir / "zem-logs.txt"))
          << "the quit's saves were not made";
   }
}

TEST(Moneybox_E2E, A_Kill_After_A_Booking_Keeps_The_Stock_And_The_Payment) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   // A stored capital of 100.00.
   Write_File(dir / "zem.balance.balance",
              std::string("\x10\x27\x00\x00", 4) + std::string(12, '\0'));
   {
      Tmux_Session session(fixture.Session());
      Open_Moneybox(session);
      Type_Line(session, "abc", "12.50", "3", "20");
      Wait_For_Row(session, 22, 11, "abc");
      session.Send_Keys({"C-t"});
      Wait_For_Row(session, 63, 2, " Capital :  55.10,");
      ASSERT_EQ(::kill(session.Program_Id(), SIGKILL), 0);
      ASSERT_EQ(session.Wait_For_Exit(), 128 + SIGKILL);
   }
   // 55.10 and 7.40 of tax paid; 3.0 of abc at 12.50 and 20.00 %.
   const std::string balance =
       std::string("\x86\x15\0\0", 4) + std::string(8, '\0') + std::string("\xe4\x02\0\0", 4);
   std::string abc(8, '\0');
   abc += std::string("\x01\0\0\0", 4);
   for (char c : std::string("abc") + std::string(29, ' ')) abc += std::string{c, '\0'};
   abc += std::string("\0\0\x40\x40", 4) + std::string("\xe2\x04\0\0", 4) +
          std::string("\xd0\x07\0\0", 4);
   EXPECT_EQ(Read_File(dir / "zem.balance.balance"), balance);
   EXPECT_EQ(Read_File(dir / "hardstock.txt"), abc);

   Tmux_Session again(fixture.Session());
   Open_Moneybox(again);
   Wait_For_Row(again, 63, 2, " Capital :  55.10,");
   Fixture::Back_To_Shell(again);
   Fixture::Quit(again);
   EXPECT_EQ(Read_File(dir / "zem.balance.balance"), balance);
   EXPECT_EQ(Read_File(dir / "hardstock.txt"), abc);
   EXPECT_EQ(Read_File(dir / "billed.txt").substr(0, 28), " 1\n 607\n 37.50\n 7.40\n 44.90\n");
}

// A voice in its file whose stock table cannot be written: the pause says
// it was booked and names the table, so that nobody books it twice; the
// voice is gone from the form, the journal keeps the table, and the quit
// saves the table once it can and lets the journal go.
TEST(Moneybox_E2E, A_Booked_Invoice_Whose_Stock_Cannot_Be_Written_Is_Said_Booked) {
   Workbench_Fixture fixture;
   const auto& dir = fixture.Directory();
   // A stored capital of 100.00: a balance is known from the start.
   Write_File(dir / "zem.balance.balance",
              std::string("\x10\x27\x00\x00", 4) + std::string(12, '\0'));
   std::filesystem::create_directory(dir / "hardstock.txt");
   Tmux_Session session(fixture.Session());
   Open_Moneybox(session);
   Type_Line(session, "bolt", "12.50", "3", "20");
   Wait_For_Row(session, 22, 11, "bolt");
   session.Send_Keys({"C-t"});
   ASSERT_TRUE(session.Wait_For_Text("Press any key to continue")) << session.Screen();
   const std::string message =
       "Invoice 1 booked, but hardstock.txt could not be written: Is a directory";
   EXPECT_EQ(Row(session.Screen(), 1, 1, message.size() + 1), message) << session.Screen();
   session.Type("k");
   // One payment of 44.90.
   Wait_For_Row(session, 63, 2, " Capital :  55.10,");
   EXPECT_EQ(Row(session.Screen(), 22, 11, 4), "") << "the invoice is empty again";
   const std::string billed = Read_File(dir / "billed.txt");
   EXPECT_EQ(std::count(billed.begin(), billed.end(), '\n'), 7) << "one voice: " << billed;
   EXPECT_EQ(billed.substr(0, 28), " 1\n 607\n 37.50\n 7.40\n 44.90\n") << billed;
   const std::string journal = Read_File(dir / "zem-booking.txt");
   // The booking's writes, the table among them, until they are all made.
   EXPECT_TRUE(journal.starts_with("BOOKING\nWHOLE zem.balance.balance ")) << journal;
   EXPECT_NE(journal.find("\nWHOLE hardstock.txt "), std::string::npos) << journal;
   EXPECT_NE(journal.find("\nEND\nCHECKSUM "), std::string::npos) << journal;

   std::filesystem::remove(dir / "hardstock.txt");
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
   const std::string stock = Read_File(dir / "hardstock.txt");
   ASSERT_EQ(stock.size(), 88U);
   EXPECT_EQ(stock.substr(12, 8), std::string("b\0o\0l\0t\0", 8));
   EXPECT_FALSE(std::filesystem::exists(dir / "zem-booking.txt"));
}

TEST(Moneybox_E2E, The_Table_Follows_The_33rd_Line_And_Page_Up_Shows_The_First) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Session());
   Open_Moneybox(session);
   for (int n = 1; n <= 33; ++n) Type_Line(session, "l" + std::to_string(n), "1", "1", "0");
   // 33 rows: the 33rd line moves the table up by one.
   Wait_For_Row(session, 53, 11, "l33");
   EXPECT_EQ(Row(session.Screen(), 22, 3, 3), " 2") << session.Screen();
   session.Send_Keys({"PPage"});
   Wait_For_Row(session, 22, 3, " 1");
   EXPECT_EQ(Row(session.Screen(), 54, 11, 3), "l33") << session.Screen();

   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Moneybox_E2E, Selling_An_Unknown_Article_Pauses_And_The_Mode_Goes_On) {
   Workbench_Fixture fixture;
   // A stored capital of 100.00: a balance is known from the start.
   Write_File(fixture.Directory() / "zem.balance.balance",
              std::string("\x10\x27\x00\x00", 4) + std::string(12, '\0'));
   Tmux_Session session(fixture.Session());
   Open_Moneybox(session);
   session.Send_Keys({"Tab"});
   Wait_For_Row(session, 2, 51, "Moneybox DealOut");
   Type_Line(session, "nowhere", "5", "1", "0");
   Wait_For_Row(session, 22, 11, "nowhere");
   session.Send_Keys({"C-t"});
   ASSERT_TRUE(session.Wait_For_Text("Press any key to continue")) << session.Screen();
   EXPECT_EQ(Row(session.Screen(), 1, 1, 14), "Outvoice error");
   session.Type(" ");
   Wait_For_Row(session, 22, 11, "nowhere");
   EXPECT_FALSE(std::filesystem::exists(fixture.Directory() / "charged.txt"));

   // The mode still takes lines.
   Type_Line(session, "more", "1", "1", "0");
   Wait_For_Row(session, 23, 11, "more");

   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

}  // namespace
