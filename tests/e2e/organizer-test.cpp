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
   session.Send_Keys({"F1"});
   ASSERT_TRUE(session.Wait_For_Text("Home#")) << session.Screen();
   auto prompt_is = [&session](const std::string& prompt) {
      return session.Wait_For(
          [&](const std::string& s) { return Fixture::Row(s, 28, 3, 20) == prompt; });
   };
   auto command = [&session](const std::string& line) {
      session.Type(line);
      session.Send_Keys({"Enter"});
   };

   // The listing takes rows 31 to 36: the root, a bar, A, a bar, A1 and B.
   command("TREE");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Has(Fixture::Row(s, 36, 3, 60), "UNIVERSE B 2024-03-01 09:18:00");
   })) << session.Screen();
   const std::string screen = session.Screen();
   EXPECT_TRUE(Fixture::Has(Fixture::Row(screen, 31, 3, 60), "UNIVERSE Home")) << screen;
   EXPECT_TRUE(Fixture::Has(Fixture::Row(screen, 33, 3, 60), "UNIVERSE A ")) << screen;
   EXPECT_TRUE(Fixture::Has(Fixture::Row(screen, 35, 3, 60), "UNIVERSE A1 ")) << screen;
   EXPECT_EQ(Fixture::Row(screen, 37, 3, 60), "") << screen;

   command("SEARCH A1");
   ASSERT_TRUE(prompt_is("A1#")) << session.Screen();
   command("parent");
   ASSERT_TRUE(prompt_is("A#")) << session.Screen();
   command("Parent");
   ASSERT_TRUE(prompt_is("Home#")) << session.Screen();
   command("PARENT");
   command("remove 1");
   ASSERT_TRUE(session.Wait_For([&](const std::string&) {
      return Test_Support::Read_File(file).find("A1") == std::string::npos;
   })) << session.Screen();
   EXPECT_EQ(Test_Support::Read_File(file),
             "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
             "UNIVERSE\n 1\n2024-03-01 09:18:00\nB\n 0\n 0\n");
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

// The file's lines, without their line feeds.
std::vector<std::string> Lines_Of(const std::string& text) {
   std::vector<std::string> lines;
   std::size_t start = 0;
   for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
   return lines;
}

TEST(Organizer, Make_Fills_A_Form_Builds_The_Item_And_Rewrites_The_File) {
   Workbench_Fixture fixture;
   auto options = fixture.Session();
   options.Environment["TZ"] = "Asia/Tokyo";
   Tmux_Session session(options);
   Fixture::Wait_For_Shell(session);
   session.Send_Keys({"F1"});
   ASSERT_TRUE(session.Wait_For_Text("Obj = null")) << session.Screen();
   auto line = [&session](const std::string& text) {
      session.Type(text);
      session.Send_Keys({"Enter"});
   };

   line("MAKE UNIVERSE");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 12, 62, 7) == "Name :";
   })) << session.Screen();
   const std::string before = Utc_Minute(0s);
   line("Home");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 28, 3, 6) == "Home#" &&
             Fixture::Row(s, 6, 5, 31) == "UNIVERSE         : Total  =  0";
   })) << session.Screen();
   const auto file = fixture.Directory() / "zem-organizer.txt";
   auto lines = Lines_Of(Test_Support::Read_File(file));
   ASSERT_EQ(lines.size(), 6u);
   EXPECT_EQ(lines[0], "UNIVERSE");
   EXPECT_EQ(lines[1], " 1");
   // Written at UTC, not at the local time of Tokyo.
   EXPECT_TRUE(lines[2].starts_with(before) || lines[2].starts_with(Utc_Minute(0s))) << lines[2];
   EXPECT_EQ(lines[3], "Home");
   EXPECT_EQ(lines[4], " 0");

   line("make event");
   for (const char* text : {"Walk", "2024-05-01 10:00:00", "1.5", "Park"}) line(text);
   line("dusk");
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 9, 5, 31) == "EVENT            : Total  =  1";
   })) << session.Screen();
   lines = Lines_Of(Test_Support::Read_File(file));
   ASSERT_GE(lines.size(), 13u);
   EXPECT_EQ(lines[6], "EVENT");
   EXPECT_NE(std::find(lines.begin(), lines.end(), " 90.000000000"), lines.end())
       << Test_Support::Read_File(file);
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

}  // namespace
