#include "app/quit-saves.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>

#include "accounts/booking-journal.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "organizer/organizer-process.hpp"
#include "runtime/files.hpp"
#include "support/event-log.hpp"
#include "support/fake-modes.hpp"
#include "support/run-program.hpp"
#include "support/screen-grid.hpp"
#include "support/scripted-keys.hpp"
#include "support/temp-dir.hpp"
#include "support/test-workbench.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Temp_Dir;

const std::vector<std::string> Saved_Files = {"Projects.lst", "Archives/Projects.lst",
                                              "hardstock.txt", "softstock.txt", "zem-logs.txt"};

std::shared_ptr<Zem::Project::Project_Record> Project(const std::string& name) {
   auto project = std::make_shared<Zem::Project::Project_Record>();
   project->Name = name;
   return project;
}

// One file that cannot be written costs no other save, and the first
// failure, named with its file, is what the caller hears of.
TEST(Quit_Saves, Every_Save_Is_Attempted_And_The_First_Failure_Is_Raised) {
   struct Case {
      std::vector<std::string> Directories;  // made where these files go
      std::string Message;
   } cases[] = {
       {{"Projects.lst"}, "Projects.lst: Is a directory"},
       {{"Archives/Projects.lst"}, "Archives/Projects.lst: Is a directory"},
       {{"hardstock.txt"}, "hardstock.txt: Is a directory"},
       {{"zem-logs.txt"}, "zem-logs.txt: Is a directory"},
       {{"softstock.txt", "Projects.lst", "zem-logs.txt"}, "Projects.lst: Is a directory"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Message);
      Temp_Dir dir(true);
      fs::create_directory("Archives");
      for (const auto& name : c.Directories) fs::create_directory(name);
      Test_Support::Test_Workbench_Of<Brackmoor::Application_Record> workbench(24, 80);
      workbench.app.Projects.Projects.push_back(Project("tools"));
      workbench.app.Archives.Projects.push_back(Project("old"));
      Zem::Stocks_Manager::Hardware_Stocks.Last = 1;
      Zem::Stocks_Manager::Software_Stocks.Last = 1;

      try {
         Brackmoor::Save_Workbench_Data(workbench.app);
         ADD_FAILURE() << "no error raised";
      } catch (const Runtime::Use_Error& error) {
         EXPECT_EQ(error.Message(), c.Message);
      }
      for (const auto& name : Saved_Files) {
         bool broken =
             std::find(c.Directories.begin(), c.Directories.end(), name) != c.Directories.end();
         EXPECT_EQ(fs::is_regular_file(name), !broken) << name;
      }
      Zem::Stocks_Manager::Hardware_Stocks.Last = 0;
      Zem::Stocks_Manager::Software_Stocks.Last = 0;
   }
}

// The quit's write of a table that a booking could not write lets the
// booking's journal go: the quit makes every write it holds, the table it
// does not save (emptied since) included. A table whose file is still
// unwritable keeps the journal whole, holding the quit's content of each
// table, which the next start writes.
TEST(Quit_Saves, A_Table_The_Quit_Writes_Leaves_The_Booking_Journal) {
   namespace Stocks = Zem::Stocks_Manager;
   using Zem::Booking::Journal_Record;
   constexpr auto Whole = Zem::Booking::Write_Kind_Enum::WHOLE;
   const Stocks::Stock_Record stock{1, Zem::Accountant::To_Name(u"abc"), 3.0F, 1250, 2000};
   const std::string booked = Stocks::Encode_Stock(stock);  // what the booking left
   const Journal_Record both = {{Whole, "hardstock.txt", booked}, {Whole, "softstock.txt", booked}};
   struct Case {
      const char* What;
      Journal_Record Journal;
      int Software_Last;
      std::vector<std::string> Directories;
      Journal_Record Left;  // none: no journal
   } cases[] = {
       {"both written", both, 1, {}, {}},
       {"the hardware table written", {both[0]}, 1, {}, {}},
       {"the software table unwritable",
        both,
        1,
        {"softstock.txt"},
        {{Whole, "hardstock.txt", booked + booked}, both[1]}},
       {"the hardware table unwritable",
        both,
        1,
        {"hardstock.txt"},
        {{Whole, "hardstock.txt", booked + booked}, both[1]}},
       {"the software table emptied since", both, 0, {}, {}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir(true);
      fs::create_directory("Archives");
      for (const auto& name : c.Directories) fs::create_directory(name);
      Zem::Booking::Keep_In_Journal(c.Journal);
      Test_Support::Test_Workbench_Of<Brackmoor::Application_Record> workbench(24, 80);
      Stocks::Hardware_Stocks.Items[0] = stock;
      Stocks::Hardware_Stocks.Items[1] = stock;
      Stocks::Hardware_Stocks.Last = 2;  // the quit writes the table as it stands
      Stocks::Software_Stocks.Items[0] = stock;
      Stocks::Software_Stocks.Last = c.Software_Last;

      const bool failed = [&] {
         try {
            Brackmoor::Save_Workbench_Data(workbench.app);
            return false;
         } catch (const Runtime::Use_Error&) {
            return true;
         }
      }();
      EXPECT_EQ(failed, !c.Directories.empty());
      if (c.Left.empty()) {
         EXPECT_FALSE(fs::exists("zem-booking.txt"));
      } else {
         EXPECT_EQ(Zem::Booking::Read_Journal(), c.Left);
      }
      if (c.Directories.empty()) {
         EXPECT_EQ(Test_Support::Read_File("hardstock.txt"), booked + booked);
      }
      if (c.Software_Last == 0) {
         EXPECT_EQ(Test_Support::Read_File("softstock.txt"), booked) << "the journal's table";
      }
      Stocks::Hardware_Stocks.Last = 0;
      Stocks::Software_Stocks.Last = 0;
   }
}

// A kill at any point of the quit's saves leaves every data file whole:
// its old content or its new one. The child kills itself just before each
// step of the rewrites in turn (creating, writing, syncing, renaming), so
// every point is reached without any timing.
TEST(Quit_Saves, A_Kill_At_Any_Step_Leaves_Each_File_Old_Or_New_Never_Torn) {
   std::map<std::string, std::string> old_contents;
   for (const auto& name : Saved_Files) old_contents[name] = "old " + name + "\n";
   auto prepare = [&](const Temp_Dir& dir) {
      fs::create_directory(dir / "Archives");
      for (const auto& [name, content] : old_contents)
         Test_Support::Write_File(dir / name, content);
   };

   Temp_Dir finished;
   prepare(finished);
   auto run = Test_Support::Run_Program(QUIT_SAVES_CHILD, {finished.Path().string(), "-1"},
                                        finished.Path());
   ASSERT_EQ(run.Status, 0) << run.Err;
   std::map<std::string, std::string> new_contents;
   for (const auto& name : Saved_Files) {
      new_contents[name] = Test_Support::Read_File(finished / name);
      ASSERT_NE(new_contents[name], old_contents[name]) << name;
   }

   int kills = 0;
   int mixed = 0;  // kills that left some files new and some old
   for (int step = 0;; ++step) {
      ASSERT_LT(step, 1000) << "the child never finished";
      Temp_Dir dir;
      prepare(dir);
      run = Test_Support::Run_Program(QUIT_SAVES_CHILD, {dir.Path().string(), std::to_string(step)},
                                      dir.Path());
      SCOPED_TRACE("killed before step " + std::to_string(step));
      int renewed = 0;
      for (const auto& name : Saved_Files) {
         std::string content = Test_Support::Read_File(dir / name);
         bool is_new = content == new_contents[name];
         EXPECT_TRUE(is_new || content == old_contents[name]) << name << " torn: " << content;
         renewed += is_new;
      }
      // What a kill may leave besides: temporary files, never anything else.
      for (const auto& directory : {dir.Path(), dir / "Archives"}) {
         for (const auto& entry : fs::directory_iterator(directory)) {
            std::string name = fs::relative(entry.path(), dir.Path()).string();
            bool saved =
                std::find(Saved_Files.begin(), Saved_Files.end(), name) != Saved_Files.end();
            EXPECT_TRUE(saved || name == "Archives" || name.find(".new-") != std::string::npos)
                << name;
         }
      }
      if (run.Status == 0) {
         EXPECT_EQ(renewed, static_cast<int>(Saved_Files.size()));
         break;
      }
      ASSERT_EQ(run.Status, 128 + SIGKILL) << run.Err;
      ++kills;
      if (renewed > 0 && renewed < static_cast<int>(Saved_Files.size())) ++mixed;
   }
   // Four steps for each of the five files at the least.
   EXPECT_GE(kills, 20);
   EXPECT_GT(mixed, 0);
}

// An attribute typed while the organizer's rewrite fails at one of its
// calls stays shown, and the quit writes it: the file holds it after the
// quit, or the quit raises the failure, which the program reports with its
// error report and status 1. A rewrite that went through leaves the quit
// nothing to write.
TEST(Quit_Saves, A_Refused_Organizer_Rewrite_Is_Made_Again_By_The_Quit) {
   using Runtime::Files::Testing::Rewrite_Step;
   struct Case {
      const char* What;
      std::optional<Rewrite_Step> Step;  // none: nothing fails
      int Failures;                      // of that step, from the attribute's rewrite on
      bool Quit_Fails;
   } cases[] = {
       {"nothing fails", std::nullopt, 0, false},
       {"open fails once", Rewrite_Step::Create, 1, false},
       {"write fails once", Rewrite_Step::Write, 1, false},
       {"sync fails once", Rewrite_Step::Sync, 1, false},
       {"close fails once", Rewrite_Step::Close, 1, false},
       {"rename fails once", Rewrite_Step::Rename, 1, false},
       {"rename fails at the quit too", Rewrite_Step::Rename, 2, true},
   };
   const std::string before = "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n 0\n";
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir(true);
      fs::create_directory("Archives");
      Test_Support::Write_File("zem-organizer.txt", before);
      Test_Support::Screen_Grid grid(67, 240);
      Zem::Classes::Heap_Area heap;
      Test_Support::Test_Workbench_Of<Brackmoor::Application_Record> workbench(67, 240);
      Test_Support::Event_Log log;
      Test_Support::Fake_Modes modes(workbench.app, log);
      auto file = Runtime::Open_Wide_Lines("zem-organizer.txt");
      Zem::Rovane::Load_Organizer_Tree(workbench.app.Organizer, file, heap);
      int failures_left = c.Failures;
      Runtime::Files::Testing::Rewrite_Hook = [&](Rewrite_Step step, const std::string& temporary) {
         if (step != c.Step || failures_left == 0) return 0;
         if (temporary.find("zem-organizer.txt") == std::string::npos) return 0;
         --failures_left;
         return EIO;
      };
      {
         Test_Support::Installed_Mode<Brackmoor::Organizer_Process> organizer(
             workbench.app, Zem::Mode_Enum::ORGANIZER,
             Brackmoor::Clock_Process::Sources{std::chrono::hours(1),
                                               std::chrono::system_clock::now});
         organizer->Wake_Up(0);
         for (char32_t key : Test_Support::Keys_Of(u"ATTRIBUTE\nvip\nTRUE\n")) {
            organizer->Handle_Key(key);
         }
         organizer->Inspect(
             [](Brackmoor::Organizer_Variables&, const Brackmoor::Organizer_Screen&) {});
         EXPECT_EQ(grid.Text(19, 62, 9), "vip=TRUE ");
         EXPECT_EQ(grid.Bells(), c.Step ? 1 : 0);
      }
      const std::string with_vip = before.substr(0, before.size() - 3) + " 1\nvip=TRUE\n";
      EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"), c.Step ? before : with_vip);
      // What the quit would find changed behind the organizer's back: it is
      // left alone unless the quit owes the file a rewrite.
      const std::string other = c.Step ? before : "changed since\n";
      Test_Support::Write_File("zem-organizer.txt", other);

      try {
         Brackmoor::Save_Workbench_Data(workbench.app);
         EXPECT_FALSE(c.Quit_Fails) << "no error raised";
      } catch (const Runtime::Use_Error& error) {
         EXPECT_TRUE(c.Quit_Fails) << error.Message();
         EXPECT_EQ(error.Message(), "zem-organizer.txt: Input/output error");
      }
      Runtime::Files::Testing::Rewrite_Hook = nullptr;
      EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"),
                c.Quit_Fails ? before : (c.Step ? with_vip : other));
   }
}

}  // namespace
