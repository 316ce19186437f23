// The organizer mode in the real program: its screen, its clock and its
// place as the side mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "support/e2e-fixture.hpp"

namespace {

using namespace std::chrono_literals;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;

using Fixture = Workbench_Fixture;

// Year, month, day, hours and minutes in UTC, a given while from now.
std::string Utc_Minute(std::chrono::seconds from_now) {
   const std::time_t when =
       std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + from_now);
   std::tm parts{};
   gmtime_r(&when, &parts);
   char text[32];
   std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
   return text;
}

// Types a line and Enter.
void Enter_Line(Tmux_Session& session, const std::string& text) {
   session.Type(text);
   session.Send_Keys({"Enter"});
}

// The file's lines, without their line feeds.
std::vector<std::string> Lines_Of(const std::string& text) {
   std::vector<std::string> lines;
   std::size_t start = 0;
   for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
   return lines;
}

// The bells the program has rung so far.
std::size_t Bells(const std::string& raw) {
   return static_cast<std::size_t>(std::count(raw.begin(), raw.end(), '\a'));
}

// The file's text with its lines numbered Created (0 = the first) put as
// "(created)", once each is seen to be a date written at UTC between
// Before (a minute) and now.
std::string Created_Masked(const std::string& text, std::initializer_list<std::size_t> created,
                           const std::string& before) {
   auto lines = Lines_Of(text);
   std::string masked;
   for (std::size_t k = 0; k < lines.size(); ++k) {
      if (std::find(created.begin(), created.end(), k) != created.end()) {
         const std::string& line = lines[k];
         EXPECT_TRUE(line.size() == 19 &&
                     (line.starts_with(before) || line.starts_with(Utc_Minute(0s))))
             << "line " << k << ": " << line;
         masked += "(created)\n";
      } else {
         masked += lines[k] + '\n';
      }
   }
   return masked;
}

const std::string Home_File = "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n 0\n";

// The attribute window's first line shows age= 44.
bool Shows_Age_44(const std::string& screen) {
   return Workbench_Fixture::Row(screen, 19, 62, 20) == "age= 44";
}

TEST(Organizer, Empty_Organizer_Shows_Its_Prompt_And_The_Utc_Time_Only_While_Current) {
   Workbench_Fixture fixture;
   auto options = fixture.Session();
   options.Environment["TZ"] = "Asia/Tokyo";
   Tmux_Session session(options);
   Fixture::Wait_For_Shell(session);

   session.Send_Keys({"F1"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 6, 5, 10) == "Obj = null" && Fixture::Row(s, 28, 3, 3) == "#";
   })) << session.Screen();
   // The clock writes within a second or so: the UTC date and time, whichever
   // minute it falls in.
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 3, 52, 19).size() == 19;
   })) << session.Screen();
   const std::string shown = Fixture::Row(session.Screen(), 3, 52, 19);
   EXPECT_TRUE(shown.starts_with(Utc_Minute(0s)) || shown.starts_with(Utc_Minute(-60s)))
       << shown << " against " << Utc_Minute(0s);

   // As the side mode it is drawn from column 121 and its clock stays still.
   session.Send_Keys({"F5"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 28, 123, 3) == "#" && Fixture::Row(s, 6, 125, 10) == "Obj = null";
   })) << session.Screen();
   EXPECT_FALSE(session.Wait_For(
       [](const std::string& s) {
          return !Fixture::Row(s, 3, 172, 19).empty() || !Fixture::Row(s, 3, 52, 19).empty();
       },
       2500ms))
       << session.Screen();
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Organizer, A_Loaded_Tree_Shows_Its_Root_Prompt_And_Counts_Current_And_Side) {
   Workbench_Fixture fixture;
   Write_File(fixture.Directory() / "zem-organizer.txt",
              "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
              "PROFILE\n 1\n2024-03-01 09:16:10\nAnn Smith\n 0\n"
              "Ann Smith\n1980-05-17 00:00:00\n1 Main Street\n555 0100\n\n 1\nage= 44\n");
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);

   session.Send_Keys({"F1"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 28, 3, 6) == "Home#";
   })) << session.Screen();
   const std::string screen = session.Screen();
   EXPECT_EQ(Fixture::Row(screen, 6, 5, 39), "UNIVERSE         : Total  =  0 UNIVERSE");
   EXPECT_EQ(Fixture::Row(screen, 7, 5, 39), "PROFILE          : Total  =  1 PROFILE");
   EXPECT_EQ(Fixture::Row(screen, 18, 5, 39), "HOUSE            : Total  =  0 HOUSE");

   session.Send_Keys({"F5"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 28, 123, 6) == "Home#" &&
             Fixture::Row(s, 7, 125, 39) == "PROFILE          : Total  =  1 PROFILE";
   })) << session.Screen();
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Organizer, Tree_Search_Parent_And_Remove_Work_On_The_Loaded_Tree) {
   Workbench_Fixture fixture;
   const auto file = fixture.Directory() / "zem-organizer.txt";
   Write_File(file,
              "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 2\n 0\n"
              "UNIVERSE\n 1\n2024-03-01 09:16:00\nA\n 1\n 0\n"
              "UNIVERSE\n 1\n2024-03-01 09:17:00\nA1\n 0\n 0\n"
              "UNIVERSE\n 2\n2024-03-01 09:18:00\nB\n 0\n 0\n");
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F1", "Home#");
   auto prompt_is = [&session](const std::string& prompt) {
      return session.Wait_For(
          [&](const std::string& s) { return Fixture::Row(s, 28, 3, 20) == prompt; });
   };

   // The listing takes rows 31 to 36: the root, a bar, A, a bar, A1 and B.
   Enter_Line(session, "TREE");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Has(Fixture::Row(s, 36, 3, 60), "UNIVERSE B 2024-03-01 09:18:00");
   })) << session.Screen();
   const std::string screen = session.Screen();
   EXPECT_TRUE(Fixture::Has(Fixture::Row(screen, 31, 3, 60), "UNIVERSE Home")) << screen;
   EXPECT_TRUE(Fixture::Has(Fixture::Row(screen, 33, 3, 60), "UNIVERSE A ")) << screen;
   EXPECT_TRUE(Fixture::Has(Fixture::Row(screen, 35, 3, 60), "UNIVERSE A1 ")) << screen;
   EXPECT_EQ(Fixture::Row(screen, 37, 3, 60), "") << screen;

   Enter_Line(session, "SEARCH A1");
   ASSERT_TRUE(prompt_is("A1#")) << session.Screen();
   Enter_Line(session, "parent");
   ASSERT_TRUE(prompt_is("A#")) << session.Screen();
   Enter_Line(session, "Parent");
   ASSERT_TRUE(prompt_is("Home#")) << session.Screen();
   Enter_Line(session, "PARENT");
   Enter_Line(session, "remove 1");
   ASSERT_TRUE(session.Wait_For([&](const std::string&) {
      return Test_Support::Read_File(file).find("A1") == std::string::npos;
   })) << session.Screen();
   EXPECT_EQ(Test_Support::Read_File(file),
             "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
             "UNIVERSE\n 1\n2024-03-01 09:18:00\nB\n 0\n 0\n");
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Organizer, Make_Fills_A_Form_Builds_The_Item_And_Rewrites_The_File) {
   Workbench_Fixture fixture;
   auto options = fixture.Session();
   options.Environment["TZ"] = "Asia/Tokyo";
   Tmux_Session session(options);
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F1", "Obj = null");

   Enter_Line(session, "MAKE UNIVERSE");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 12, 62, 7) == "Name :";
   })) << session.Screen();
   const std::string before = Utc_Minute(0s);
   Enter_Line(session, "Home");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 28, 3, 6) == "Home#" &&
             Fixture::Row(s, 6, 5, 39) == "UNIVERSE         : Total  =  0 UNIVERSE";
   })) << session.Screen();
   const auto file = fixture.Directory() / "zem-organizer.txt";
   // Written at UTC, not at the local time of Tokyo.
   EXPECT_EQ(Created_Masked(Test_Support::Read_File(file), {2}, before),
             "UNIVERSE\n 1\n(created)\nHome\n 0\n 0\n");

   Enter_Line(session, "make event");
   for (const char* text : {"Walk", "2024-05-01 10:00:00", "1.5", "Park"})
      Enter_Line(session, text);
   Enter_Line(session, "dusk");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 9, 5, 31) == "EVENT            : Total  =  1";
   })) << session.Screen();
   EXPECT_EQ(Created_Masked(Test_Support::Read_File(file), {2, 8}, before),
             "UNIVERSE\n 1\n(created)\nHome\n 1\n 0\n"
             "EVENT\n 1\n(created)\nWalk\n 0\n"
             "2024-05-01 10:00:00\n 90.000000000\nPark\ndusk\n 0\n");

   // Shown in whole minutes, the half rounded away from zero.
   // The item's form is drawn field by field, its name first.
   Enter_Line(session, "PRINT 1");
   const auto printed = Test_Support::Wait_For_Settled(
       session, [](const std::string& s) { return Fixture::Row(s, 8, 63, 20) == "Name : Walk"; });
   ASSERT_TRUE(printed) << session.Screen();
   const std::string& screen = *printed;
   EXPECT_EQ(Fixture::Row(screen, 7, 63, 20), "Index :  1");
   EXPECT_EQ(Fixture::Row(screen, 12, 63, 30), "Date : 2024-05-01 10:00:00");
   EXPECT_EQ(Fixture::Row(screen, 13, 63, 30), "Period :  2 minutes");
   EXPECT_EQ(Fixture::Row(screen, 14, 63, 30), "Locality : Park");
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

// A name from the file holding a terminal title request between two long
// runs of letters: PRINT shows it in caret form, cut to its window, cell for
// cell as it shows a name made of those very caret characters, and the
// request never reaches the terminal.
TEST(Organizer, Print_Shows_A_Title_Request_In_A_Name_As_Text_Inside_Its_Window) {
   Workbench_Fixture fixture;
   const std::string request = std::string(100, 'a') + "\x1b]0;t\a" + std::string(100, 'z');
   const std::string caret_form = std::string(100, 'a') + "^[]0;t^G" + std::string(100, 'z');
   auto profile = [](int index, const std::string& name) {
      return "PROFILE\n " + std::to_string(index) + "\n2024-03-01 09:16:10\n" + name + "\n 0\n" +
             name + "\n1980-05-17 00:00:00\n1 Main Street\n555 0100\n\n 0\n";
   };
   Write_File(fixture.Directory() / "zem-organizer.txt",
              "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 2\n 0\n" + profile(1, request) +
                  profile(2, caret_form));
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F1", "Home#");

   // The screen but for the index line and the clock, which goes on.
   auto steady_part = [](const std::string& screen) {
      std::vector<std::string> lines = Fixture::Lines(screen);
      if (lines.size() > 7) lines[6].clear();
      if (lines.size() > 3 && lines[2].size() > 51) lines[2].replace(51, 19, 19, '.');
      return lines;
   };
   // The item's form is drawn field by field, its index and name first:
   // the screen is kept once it has stopped changing.
   Enter_Line(session, "PRINT 2");
   std::string printed;
   ASSERT_TRUE(session.Wait_For(Test_Support::Settled([&](const std::string& s) {
      printed = s;
      return Fixture::Row(s, 7, 63, 20) == "Index :  2" &&
             Fixture::Row(s, 8, 63, 20) == "Name : " + std::string(13, 'a');
   }))) << session.Screen();
   const std::vector<std::string> caret_screen = steady_part(printed);

   Enter_Line(session, "PRINT 1");
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      return Fixture::Row(s, 7, 63, 20) == "Index :  1" && steady_part(s) == caret_screen;
   })) << session.Screen();
   EXPECT_FALSE(Fixture::Has(session.Raw_Output(), "\x1b]")) << session.Raw_Output();
   EXPECT_EQ(Bells(session.Raw_Output()), 0u);
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Organizer, A_Bad_Date_Rings_Leaves_The_File_And_Is_Typed_Again_Into_A_17_Line_File) {
   Workbench_Fixture fixture;
   const auto file = fixture.Directory() / "zem-organizer.txt";
   Write_File(file, Home_File);
   auto options = fixture.Session();
   options.Environment["TZ"] = "Asia/Tokyo";
   Tmux_Session session(options);
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F1", "Home#");

   Enter_Line(session, "MAKE PROFILE");
   const std::string before = Utc_Minute(0s);
   // The date lacks its seconds.
   for (const char* text : {"Ann", "1980-05-17 00:00", "1 Main Street", "555 0100"})
      Enter_Line(session, text);
   const std::size_t bells = Bells(session.Raw_Output());
   Enter_Line(session, "ann@example.org");
   ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
      return Bells(raw) == bells + 1;
   })) << session.Raw_Output();
   // The form stays open with all it holds, and nothing was written.
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 13, 62, 30) == "Born : 1980-05-17 00:00" &&
             Fixture::Row(s, 16, 62, 30) == "Email : ann@example.org";
   })) << session.Screen();
   EXPECT_EQ(Test_Support::Read_File(file), Home_File);

   // The date is the field being typed again: completed, it goes through.
   Enter_Line(session, ":00");
   for (int field = 3; field <= 5; ++field) session.Send_Keys({"Enter"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 7, 5, 31) == "PROFILE          : Total  =  1" &&
             Fixture::Row(s, 12, 62, 30).empty();
   })) << session.Screen();
   EXPECT_EQ(Created_Masked(Test_Support::Read_File(file), {8}, before),
             "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
             "PROFILE\n 1\n(created)\nAnn\n 0\n"
             "Ann\n1980-05-17 00:00:00\n1 Main Street\n555 0100\nann@example.org\n 0\n");
   EXPECT_EQ(Bells(session.Raw_Output()), bells + 1);
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Organizer, What_The_File_Keeps_Comes_Back_After_A_Restart_In_Utf_8) {
   Workbench_Fixture fixture;
   const auto file = fixture.Directory() / "zem-organizer.txt";
   Write_File(file, Home_File);
   std::string before;
   {
      Tmux_Session session(fixture.Session());
      Fixture::Wait_For_Shell(session);
      Fixture::Switch(session, "F1", "Home#");

      // An attribute is written at once.
      for (const char* text : {"ATTRIBUTE", "age", "44"}) Enter_Line(session, text);
      ASSERT_TRUE(session.Wait_For(Shows_Age_44)) << session.Screen();
      EXPECT_EQ(Test_Support::Read_File(file),
                "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n 1\nage= 44\n");

      // A book is kept for the session only; making it rewrites the file.
      for (const char* text : {"MAKE BOOK", "Dune", "Herbert", "Chilton"})
         Enter_Line(session, text);
      ASSERT_TRUE(session.Wait_For([](const std::string& s) {
         return Fixture::Row(s, 14, 5, 31) == "BOOK             : Total  =  1";
      })) << session.Screen();
      EXPECT_EQ(Test_Support::Read_File(file),
                "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n 1\nage= 44\n");

      before = Utc_Minute(0s);
      Enter_Line(session, "MAKE PROFILE");
      for (const char* text :
           {"Ann", "1980-05-17 00:00:00", "1 Main Street", "555 0100", "ann@example.org"}) {
         Enter_Line(session, text);
      }
      Enter_Line(session, "MAKE UNIVERSE");
      // Typed, a character beyond U+FFFF is one character: Backspace takes
      // it back whole, so three of them leave the field empty.
      session.Type("\xf0\x9f\x98\x80x\xf0\x9f\x98\x80");
      session.Send_Keys({"BSpace", "BSpace", "BSpace"});
      Enter_Line(session, "Zoë Ωmega");
      Enter_Line(session, "LIST");
      ASSERT_TRUE(session.Wait_For([](const std::string& s) {
         return Fixture::Has(Fixture::Row(s, 33, 3), " 3 UNIVERSE Zoë Ωmega ");
      })) << session.Screen();
      const std::string screen = session.Screen();
      EXPECT_TRUE(Fixture::Has(Fixture::Row(screen, 31, 3), " 1 BOOK Dune ")) << screen;
      EXPECT_TRUE(Fixture::Has(Fixture::Row(screen, 32, 3), " 2 PROFILE Ann ")) << screen;
      Fixture::Back_To_Shell(session);
      Fixture::Quit(session);
   }

   // The book is left out, the items after it are numbered as they are
   // read back, and the name is written in UTF-8.
   EXPECT_EQ(Created_Masked(Test_Support::Read_File(file), {9, 20}, before),
             "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 2\n 1\nage= 44\n"
             "PROFILE\n 1\n(created)\nAnn\n 0\n"
             "Ann\n1980-05-17 00:00:00\n1 Main Street\n555 0100\nann@example.org\n 0\n"
             "UNIVERSE\n 2\n(created)\nZo\xc3\xab \xce\xa9mega\n 0\n 0\n");

   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F1", "Home#");
   // The item's window and its counts are drawn again after the list.
   Enter_Line(session, "LIST");
   const auto listed = Test_Support::Wait_For_Settled(session, [](const std::string& s) {
      return Fixture::Has(Fixture::Row(s, 32, 3), " 2 UNIVERSE Zoë Ωmega ");
   });
   ASSERT_TRUE(listed) << session.Screen();
   std::string screen = *listed;
   EXPECT_TRUE(Fixture::Has(Fixture::Row(screen, 31, 3), " 1 PROFILE Ann ")) << screen;
   EXPECT_EQ(Fixture::Row(screen, 33, 3, 60), "") << screen;
   EXPECT_FALSE(Fixture::Has(screen, "null")) << screen;
   EXPECT_EQ(Fixture::Row(screen, 14, 5, 31), "BOOK             : Total  =  0");

   Enter_Line(session, "PRINT");
   ASSERT_TRUE(session.Wait_For(Shows_Age_44)) << session.Screen();
   Enter_Line(session, "SWITCH 2");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 28, 3, 14) == "Zoë Ωmega#";
   })) << session.Screen();
   Enter_Line(session, "PRINT");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 8, 63, 20) == "Name : Zoë Ωmega";
   })) << session.Screen();
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Organizer, An_Attribute_Survives_A_Restart_And_Its_Sign_Stays_Red_In_Black_And_White) {
   Workbench_Fixture fixture;
   const auto file = fixture.Directory() / "zem-organizer.txt";
   Write_File(file, Home_File);
   {
      Tmux_Session session(fixture.Session());
      Fixture::Wait_For_Shell(session);
      Fixture::Switch(session, "F1", "Home#");
      for (const char* text : {"ATTRIBUTE", "age", "44"}) Enter_Line(session, text);
      ASSERT_TRUE(session.Wait_For(Shows_Age_44)) << session.Screen();
      Fixture::Back_To_Shell(session);
      Fixture::Quit(session);
   }

   Tmux_Session session(fixture.Session({"-s", "Black_And_White"}));
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F1", "Home#");
   Enter_Line(session, "PRINT");
   ASSERT_TRUE(session.Wait_For(Shows_Age_44)) << session.Screen();
   // The sign in red; the name and the value in the style's white.
   const std::string raw = session.Raw_Output();
   EXPECT_TRUE(Fixture::Has(raw, "\x1b[31m\x1b[19;65H=")) << raw;
   EXPECT_TRUE(Fixture::Has(raw, "\x1b[37m\x1b[19;62Hage")) << raw;
   EXPECT_TRUE(Fixture::Has(raw, "\x1b[37m\x1b[19;66H 44")) << raw;
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Organizer, Make_At_The_Deepest_Level_Rings_And_The_Next_Start_Runs) {
   Workbench_Fixture fixture;
   const auto file = fixture.Directory() / "zem-organizer.txt";
   // A chain of a thousand levels, L1 to L1000.
   std::string chain;
   for (int k = 1; k <= 1000; ++k) {
      chain += "UNIVERSE\n 1\n2024-03-01 09:15:00\nL" + std::to_string(k) + "\n " +
               (k < 1000 ? "1" : "0") + "\n 0\n";
   }
   Write_File(file, chain);
   {
      Tmux_Session session(fixture.Session());
      Fixture::Wait_For_Shell(session);
      Fixture::Switch(session, "F1", "L1#");
      Enter_Line(session, "SEARCH L1000");
      ASSERT_TRUE(session.Wait_For([](const std::string& s) {
         return Fixture::Row(s, 28, 3, 8) == "L1000#";
      })) << session.Screen();
      const std::size_t bells = Bells(session.Raw_Output());
      Enter_Line(session, "MAKE UNIVERSE");
      ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
         return Bells(raw) == bells + 1;
      })) << session.Raw_Output();
      // No form: what follows goes to the command line.
      Enter_Line(session, "X");
      Fixture::Back_To_Shell(session);
      Fixture::Quit(session);
      const std::string raw = session.Raw_Output();
      EXPECT_EQ(Bells(raw), bells + 1);
      EXPECT_FALSE(Fixture::Has(raw, "\x1b[12;62HName : ")) << raw;
   }
   EXPECT_EQ(Test_Support::Read_File(file), chain);

   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Quit(session);
}

TEST(Organizer, Remove_Over_An_Inconsistent_Numbering_Shows_No_Index_Below_1) {
   Workbench_Fixture fixture;
   const auto file = fixture.Directory() / "zem-organizer.txt";
   // Three children all numbered 1.
   const std::string text =
       "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 3\n 0\n"
       "UNIVERSE\n 1\n2024-03-01 09:16:00\nA\n 0\n 0\n"
       "UNIVERSE\n 1\n2024-03-01 09:17:00\nB\n 0\n 0\n"
       "UNIVERSE\n 1\n2024-03-01 09:18:00\nC\n 0\n 0\n";
   Write_File(file, text);
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F1", "Home#");

   Enter_Line(session, "REMOVE 1");
   Enter_Line(session, "LIST");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Has(Fixture::Row(s, 32, 3, 60), "UNIVERSE C ");
   })) << session.Screen();
   std::string screen = session.Screen();
   EXPECT_TRUE(Fixture::Row(screen, 31, 3).starts_with(" 1 UNIVERSE B ")) << screen;
   EXPECT_TRUE(Fixture::Row(screen, 32, 3).starts_with(" 1 UNIVERSE C ")) << screen;
   EXPECT_EQ(Fixture::Row(screen, 33, 3, 60), "") << screen;

   Enter_Line(session, "PRINT 1");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 8, 63, 20) == "Name : B";
   })) << session.Screen();
   EXPECT_EQ(Fixture::Row(session.Screen(), 7, 63, 20), "Index :  1");
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
   EXPECT_EQ(Test_Support::Read_File(file), text);
}

// A root named Universe with forty children, C1 to C40.
std::string Forty_Children() {
   std::string text = "UNIVERSE\n 1\n2024-03-01 09:15:00\nUniverse\n 40\n 0\n";
   for (int k = 1; k <= 40; ++k) {
      text += "UNIVERSE\n " + std::to_string(k) + "\n2024-03-01 09:16:00\nC" + std::to_string(k) +
              "\n 0\n 0\n";
   }
   return text;
}

class Organizer_Forty : public ::testing::Test {
 protected:
   void SetUp() override {
      Fixture::Wait_For_Shell(session);
      Fixture::Switch(session, "F1", "Universe#");
   }
   void TearDown() override {
      Fixture::Back_To_Shell(session);
      Fixture::Quit(session);
   }

   Workbench_Fixture fixture;
   // The tree is on disk before the session starts the workbench, which
   // reads it once at its start.
   const bool tree_written_ =
       (Write_File(fixture.Directory() / "zem-organizer.txt", Forty_Children()), true);
   Tmux_Session session{fixture.Session()};
};

TEST_F(Organizer_Forty, Page_Down_Shows_The_Next_Page_Of_A_List_Or_Tree_And_Rings_Past_The_End) {
   // 36 lines to a page: the second page of the list begins with its 37th
   // line, that of the tree (its root and a bar first) with the 35th child.
   struct Case {
      const char* Command;
      const char* First;   // row 31 of the first page
      const char* Second;  // row 31 of the second page
      int Last_Row;        // the last row the second page fills
      const char* Last;    // and what it holds
   };
   const Case cases[] = {
       {"LIST", " 1 UNIVERSE C1 ", " 37 UNIVERSE C37 ", 34, " 40 UNIVERSE C40 "},
       {"TREE", " +  1 UNIVERSE Universe ", "  +  35 UNIVERSE C35 ", 36, "  +  40 UNIVERSE C40 "},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Command);
      Enter_Line(session, c.Command);
      ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
         return Fixture::Row(s, 31, 3).starts_with(c.First) && !Fixture::Row(s, 66, 3, 60).empty();
      })) << session.Screen();
      // A page is drawn from its first line down.
      session.Send_Keys({"NPage"});
      const auto paged = Test_Support::Wait_For_Settled(session, [&](const std::string& s) {
         return Fixture::Row(s, 31, 3).starts_with(c.Second);
      });
      ASSERT_TRUE(paged) << session.Screen();
      const std::string& screen = *paged;
      EXPECT_TRUE(Fixture::Row(screen, c.Last_Row, 3).starts_with(c.Last)) << screen;
      EXPECT_EQ(Fixture::Row(screen, c.Last_Row + 1, 3, 60), "") << screen;

      // No third page: the bell, and the page stays.
      const std::size_t bells = Bells(session.Raw_Output());
      session.Send_Keys({"NPage"});
      ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
         return Bells(raw) == bells + 1;
      })) << session.Raw_Output();
      session.Send_Keys({"PPage"});
      ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
         return Fixture::Row(s, 31, 3).starts_with(c.First);
      })) << session.Screen();
   }
}

TEST_F(Organizer_Forty, A_Typed_Line_Stops_With_The_Bell_At_The_Command_Window_Edge) {
   const std::size_t bells = Bells(session.Raw_Output());
   session.Type(std::string(50, 'x'));
   ASSERT_TRUE(session.Wait_For_Raw([&](const std::string& raw) {
      return Bells(raw) == bells + 3;
   })) << session.Raw_Output();
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 28, 3, 57) == "Universe# " + std::string(47, 'x');
   })) << session.Screen();
   EXPECT_EQ(Bells(session.Raw_Output()), bells + 3);
}

// At 28 lines the command window, lines 27 to 29, does not fit the
// terminal: there is no command line, and what is typed draws nothing on
// the outer window's bottom frame line. The keys still work: a MAKE typed
// blind opens its form.
TEST(Organizer, At_28_Lines_Typing_Leaves_The_Bottom_Frame_Line_Whole) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Session({}, Fixture::Geometry{28, 240}));
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F1", "Obj = null");
   const std::string bottom = "+" + std::string(118, '-') + "+";
   Enter_Line(session, "MAKE UNIVERSE");
   session.Type("Hom");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 12, 62, 10) == "Name : Hom";
   })) << session.Screen();
   const std::string screen = session.Screen();
   EXPECT_EQ(Fixture::Row(screen, 28, 1, 120), bottom) << screen;
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

}  // namespace
