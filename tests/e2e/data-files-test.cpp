// The data files of the real program when they are not what it expects:
// a save that fails at quit, a FIFO where a file should be, a project
// directory whose version file no longer reads.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/e2e-fixture.hpp"
#include "support/project-fixture.hpp"
#include "support/run-program.hpp"

namespace {

namespace fs = std::filesystem;
using Project_Fixture::Make_Project;
using Test_Support::Confirm_Quit;
using Test_Support::Read_File;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;

ino_t Inode_Of(const fs::path& path) {
   struct stat info {};
   EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
   return info.st_ino;
}

bool Shows_Shell(const Tmux_Session& session) {
   return session.Wait_For_Text("Greetings tester!");
}

// The first save of the quit that fails is reported by name after every
// other save was made; before, the saves after it were skipped and the
// report named neither the file nor the reason.
TEST(Data_Files, A_Save_That_Fails_At_Quit_Is_Reported_After_The_Other_Saves) {
   struct Case {
      const char* What;
      bool Replace_Archives_List;  // a directory made there while the workbench runs
      bool Projects_List_Directory;
      std::string Report;
   } cases[] = {
       {"the archived list", true, false,
        "raised USE_ERROR : Archives/Projects.lst: Is a directory"},
       {"the projects list", false, true, "raised USE_ERROR : Projects.lst: Is a directory"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Workbench_Fixture fixture;
      const fs::path dir = fixture.Directory();
      fs::create_directory(dir / "Archives");
      Make_Project(dir / "Archives", "old", "1.0.0a");
      const std::string archives_list = "old-1.0.0a  6.00000000000000000E+01\n";
      Write_File(dir / "Archives" / "Projects.lst", archives_list);
      const std::string stock(88, '\0');  // one record
      Write_File(dir / "hardstock.txt", stock);
      Write_File(dir / "softstock.txt", stock + stock);
      if (c.Projects_List_Directory) fs::create_directory(dir / "Projects.lst");
      const ino_t hard_before = Inode_Of(dir / "hardstock.txt");
      const ino_t soft_before = Inode_Of(dir / "softstock.txt");

      Tmux_Session session(fixture.Session());
      ASSERT_TRUE(Shows_Shell(session)) << session.Screen();
      if (c.Replace_Archives_List) {
         fs::remove(dir / "Archives" / "Projects.lst");
         fs::create_directory(dir / "Archives" / "Projects.lst");
      }
      EXPECT_EQ(Confirm_Quit(session), 1) << session.Screen();
      EXPECT_TRUE(session.Wait_For_Text(c.Report)) << session.Screen();
      EXPECT_EQ(session.Mode_After(), session.Mode_Before());

      // Every other save was made: the stock files were rewritten (a
      // rewrite is a new file), the statistics and the lists written.
      EXPECT_NE(Inode_Of(dir / "hardstock.txt"), hard_before);
      EXPECT_NE(Inode_Of(dir / "softstock.txt"), soft_before);
      EXPECT_EQ(Read_File(dir / "hardstock.txt"), stock);
      EXPECT_EQ(Read_File(dir / "softstock.txt"), stock + stock);
      EXPECT_TRUE(fs::is_regular_file(dir / "zem-logs.txt"));
      EXPECT_EQ(fs::is_regular_file(dir / "Projects.lst"), !c.Projects_List_Directory);
      if (!c.Replace_Archives_List) {
         EXPECT_EQ(Read_File(dir / "Archives" / "Projects.lst"), archives_list);
      }
   }
}

// Opening a FIFO for reading waits for a writer: a data file that is one
// must give its error (or be passed over, where only regular files are
// read) at once, and never leave the start-up waiting.
TEST(Data_Files, A_FIFO_Data_File_Never_Holds_Up_The_Start_Up) {
   struct Case {
      const char* Fifo;
      std::string Report;  // empty: the workbench starts
   } cases[] = {
       {"zem.balance.balance", "raised NAME_ERROR : zem.balance.balance: Not a regular file"},
       {"tools-1.0.0a/Versions.lst",
        "raised NAME_ERROR : tools-1.0.0a/Versions.lst: Not a regular file"},
       {"zem.shared.total_sum", ""},
       {"Projects.lst", ""},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Fifo);
      Workbench_Fixture fixture;
      const fs::path dir = fixture.Directory();
      Make_Project(dir, "tools", "1.0.0a");
      Write_File(dir / "Projects.lst", "tools-1.0.0a  0.00000000000000000E+00\n");
      fs::remove(dir / c.Fifo);
      ASSERT_EQ(::mkfifo((dir / c.Fifo).c_str(), 0600), 0);

      Tmux_Session session(fixture.Session());
      if (c.Report.empty()) {
         ASSERT_TRUE(Shows_Shell(session)) << session.Screen();
         // The prompt keeps ticking over a running sum it cannot read,
         // which it never shows as 0.00.
         if (std::string(c.Fifo) == "zem.shared.total_sum") {
            ASSERT_TRUE(session.Wait_For_Text("XTERM:")) << session.Screen();
            EXPECT_FALSE(session.Wait_For_Text("0.00$", std::chrono::milliseconds(1500)))
                << session.Screen();
         } else {
            ASSERT_TRUE(session.Wait_For_Text(": 0.00$")) << session.Screen();
         }
         auto status = Confirm_Quit(session);
         // A list that is no regular file is neither read nor replaced.
         if (std::string(c.Fifo) == "Projects.lst") {
            EXPECT_EQ(status, 1);
            EXPECT_TRUE(
                session.Wait_For_Text("raised USE_ERROR : Projects.lst: Not a regular file"))
                << session.Screen();
         } else {
            EXPECT_EQ(status, 0) << session.Screen();
         }
      } else {
         EXPECT_EQ(session.Wait_For_Exit(), 1) << session.Screen();
         EXPECT_TRUE(session.Wait_For_Text(c.Report)) << session.Screen();
      }
      EXPECT_EQ(session.Mode_After(), session.Mode_Before());
      struct stat info {};
      ASSERT_EQ(::lstat((dir / c.Fifo).c_str(), &info), 0);
      EXPECT_TRUE(S_ISFIFO(info.st_mode));
   }
}

// A version file that no longer reads gives version 0.0.0a; the quit must
// still write the entry under the directory it was loaded from.
TEST(Data_Files, A_Broken_Versions_File_Leaves_The_Projects_List_As_It_Was) {
   Workbench_Fixture fixture;
   const fs::path dir = fixture.Directory();
   Make_Project(dir, "tools", "1.4.12b");
   Make_Project(dir, "kept", "0.2.0a");
   Write_File(dir / "tools-1.4.12b" / "Versions.lst", "no version here\n");
   const std::string list =
       "tools-1.4.12b  3.60000000000000000E+03\n"
       "kept-0.2.0a  7.20000000000000000E+03\n";
   Write_File(dir / "Projects.lst", list);

   Tmux_Session session(fixture.Session());
   ASSERT_TRUE(Shows_Shell(session)) << session.Screen();
   Workbench_Fixture::Quit(session);
   EXPECT_EQ(Read_File(dir / "Projects.lst"), list);

   // And the next start finds every project again.
   Tmux_Session again(fixture.Session());
   ASSERT_TRUE(Shows_Shell(again)) << again.Screen();
   Workbench_Fixture::Quit(again);
   EXPECT_EQ(Read_File(dir / "Projects.lst"), list);
}

}  // namespace
