#include "kest/kest-versions-environment.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "kest/kest-versions-version_io.hpp"
#include "kest/kest-versions.hpp"
#include "runtime/errors.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/wide-text.hpp"
#include "support/environment-set.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono_literals;
using namespace std::chrono;
namespace fs = std::filesystem;
namespace V = Kest::Versions;
namespace Env = Kest::Versions::Environment;
using Kest::Results::Lines_Array;
using Test_Support::Environment_Set;
using Test_Support::Write_File;

// Each test starts the persistent variables from their defaults, in a
// directory of its own, in a time zone two hours east of UTC.
class Kest_Versions_Environment : public ::testing::Test {
 protected:
   Kest_Versions_Environment() {
      V::Version().Assign({3, 6, 14, 'r'});
      V::New_Action().Assign(false);
      V::New_Description().Assign(false);
      V::New_Version().Assign(true);
      V::Start_Date().Assign(V::Init_Date());
   }

   Test_Support::Temp_Dir dir_{true};
   Environment_Set zone_{"TZ", "EET-2"};
};

TEST_F(Kest_Versions_Environment, Update_Version_Steps_By_Flags_And_Year) {
   struct Case {
      const char* Name;
      V::Version_Type Before;
      bool New_Version, New_Description, New_Action;
      int Result;
      V::Version_Type After;
   } cases[] = {
       {"defaults: Major one up, letter kept",
        {3, 6, 14, 'r'},
        true,
        false,
        false,
        0,
        {4, 0, 0, 'r'}},
       {"no new version: nothing", {3, 6, 14, 'a'}, false, true, true, 0, {3, 6, 14, 'a'}},
       {"year reached, a becomes b", {2025, 2, 3, 'a'}, true, false, false, 0, {2025, 2, 3, 'b'}},
       {"year reached, b stays", {2025, 2, 3, 'b'}, true, false, false, 0, {2025, 2, 3, 'b'}},
       {"both flags", {2025, 6, 14, 'b'}, true, true, true, 0, {2025, 7, 1, 'a'}},
       {"action only", {2025, 6, 14, 'b'}, true, false, true, 0, {2025, 6, 15, 'a'}},
       {"Minor at its limit", {2025, 365, 9, 'b'}, true, true, false, -1, {2025, 365, 9, 'a'}},
       {"Revision at its limit",
        {2025, 4, 86399, 'b'},
        true,
        false,
        true,
        -1,
        {2025, 4, 86399, 'a'}},
       {"Major at its limit", {2398, 1, 2, 'b'}, true, true, true, -1, {2398, 1, 2, 'b'}},
       {"below the year, then Minor", {2020, 8, 8, 'b'}, true, true, false, 0, {2021, 1, 0, 'a'}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      V::Version().Assign(c.Before);
      V::New_Version().Assign(c.New_Version);
      V::New_Description().Assign(c.New_Description);
      V::New_Action().Assign(c.New_Action);
      const int year = c.Before.Major == 2398 ? 2399 : 2025;
      EXPECT_EQ(Env::Update_Version(year), c.Result);
      EXPECT_EQ(V::Current(V::Version()), c.After);  // as its file holds it
      // The flags are only read.
      EXPECT_EQ(V::Current(V::New_Version()), c.New_Version);
      EXPECT_EQ(V::Current(V::New_Description()), c.New_Description);
      EXPECT_EQ(V::Current(V::New_Action()), c.New_Action);
   }
}

TEST_F(Kest_Versions_Environment, Major_Rises_One_Per_Call_Until_The_Year) {
   std::vector<std::string> images;
   // The third call's year is already reached.
   for (int year : {2025, 2025, 5}) {
      EXPECT_EQ(Env::Update_Version(year), 0);
      images.push_back(V::Version_IO::Image(V::Current(V::Version()), '.'));
   }
   EXPECT_EQ(images, (std::vector<std::string>{"4.0.0r", "5.0.0r", "5.0.0r"}));
}

TEST_F(Kest_Versions_Environment, Start_Date_Is_The_Local_Day_And_Seconds) {
   struct Case {
      const char* Name;
      Runtime::Calendar::Time Date;
      V::Date_Type Stored;
   } cases[] = {
       {"same day",
        Runtime::Calendar::Time_Of(sys_days{2026y / 3 / 4}, 10h + 20min + 30s + 500ms),
        {2026, 3, 4, 12h + 20min + 30s + 500ms}},
       {"next local day",
        Runtime::Calendar::Time_Of(sys_days{2026y / 3 / 4}, 23h + 30min),
        {2026, 3, 5, 1h + 30min}},
       {"last second of the day",
        Runtime::Calendar::Time_Of(sys_days{2026y / 3 / 4}, 21h + 59min + 59s + 750ms),
        {2026, 3, 4, 86399s}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      Env::Set_Start_Date(c.Date);
      EXPECT_EQ(V::Current(V::Start_Date()), c.Stored);
   }
}

// A project whose Units list the given paths, with the files' modification
// times set to the nanosecond.
class Kest_Versions_Environment_Files : public Kest_Versions_Environment {
 protected:
   Kest_Versions_Environment_Files() : context_(instance_) {
      context_.Context_Project = instance_.New_Project(false);
   }
   void List(const std::vector<std::string>& paths) {
      for (const auto& path : paths) {
         Kest::Projects::Unit_Record_Type unit;
         unit.Path.Set(path, instance_.Name_Length());
         context_.Context_Project->Units.Append(unit);
      }
   }
   // A file modified Offset after the stored start moment, 2026-01-01
   // 12:00:00 local time (10:00:00 UTC).
   static void Make(const std::string& path, nanoseconds offset) {
      Make_At(path, sys_days{2026y / 1 / 1} + 10h + offset);
   }
   // A file modified at the moment given.
   static void Make_At(const std::string& path, sys_time<nanoseconds> moment) {
      Write_File(path, "--\n");
      const nanoseconds since_1970 = moment.time_since_epoch();
      const auto whole = floor<seconds>(since_1970);
      timespec times[2] = {{whole.count(), (since_1970 - whole).count()},
                           {whole.count(), (since_1970 - whole).count()}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
   }
   static void Start_At(V::Date_Type date) { V::Start_Date().Assign(date); }

   Kest::Projects::Instance instance_{Kest::Parameters::Projects_Parameters_Type{}};
   Kest::Projects::Projects_Context_Record context_;
   Kest::Results::Spawn_Result_Type specifications_;
   Kest::Results::Spawn_Result_Type implementations_;
   Env::Instance environment_{specifications_, implementations_};
};

// The path the walk found joins the project's directory, its subdirectories
// and the file's name: on a terminal each shows on its own, so that a colour
// one of them switches on ends before the "/", and reads one byte a
// character, as the project's name does in the update's other lines; the
// lines keep the path.
TEST_F(Kest_Versions_Environment_Files, A_Modified_Files_Path_Ends_Each_Names_Colour) {
   Start_At({2026, 1, 1, 12h});
   const std::string path = "P\x1b[7mQ-1.0.0a/P\x1b[7mQ/b\xc3\xa9.adb";
   fs::create_directories("P\x1b[7mQ-1.0.0a/P\x1b[7mQ");
   Make(path, 1s);
   List({path});
   Test_Support::Recording_Sink sink;
   Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, true);
   const bool found = environment_.New_Implementations(context_);
   Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, false);
   EXPECT_TRUE(found);
   EXPECT_EQ(sink.Text(),
             "Modified filename : P\x1b[7mQ-1.0.0a\x1b[0m/P\x1b[7mQ\x1b[0m/b\u00c3\u00a9.adb\n");
   ASSERT_NE(implementations_.Lines, nullptr);
   EXPECT_EQ(*implementations_.Lines, Lines_Array{Runtime::Widen(path)});
}

TEST_F(Kest_Versions_Environment_Files, Only_Files_Strictly_Later_Count_In_Units_Order) {
   Start_At({2026, 1, 1, 12h});
   Make("./same.ads", 0ns);
   Make("./later.ads", 1ns);
   Make("./X.ADS", 1h);
   Make("./body.adb", 1s);
   Make("./old.adb", -1s);
   Make("./first.ads", 2h);
   Make("./notes.txt", 3h);
   List({"./same.ads", "./first.ads", "./X.ADS", "./body.adb", "./notes.txt", "./old.adb",
         "./later.ads"});

   Test_Support::Recording_Sink sink;
   EXPECT_TRUE(environment_.New_Specifications(context_));
   ASSERT_NE(specifications_.Lines, nullptr);
   EXPECT_EQ(*specifications_.Lines, (Lines_Array{u"./first.ads", u"./later.ads"}));
   EXPECT_EQ(sink.Text(), "");
   EXPECT_TRUE(environment_.New_Implementations(context_));
   ASSERT_NE(implementations_.Lines, nullptr);
   EXPECT_EQ(*implementations_.Lines, Lines_Array{u"./body.adb"});
   EXPECT_EQ(sink.Text(), "Modified filename : ./body.adb\n");

   // Nothing new since: False, and the lines found before stay.
   Start_At({2026, 1, 1, 15h});
   EXPECT_FALSE(environment_.New_Specifications(context_));
   EXPECT_FALSE(environment_.New_Implementations(context_));
   EXPECT_EQ(*specifications_.Lines, (Lines_Array{u"./first.ads", u"./later.ads"}));
   EXPECT_EQ(*implementations_.Lines, Lines_Array{u"./body.adb"});
}

// Days the clock changes, in three zones. Change is the moment of the
// change (UTC), Shift how far the clock moves, and Opening the local time of
// day three hours after the change.
struct Clock_Change {
   const char* What;
   const char* Zone;
   year_month_day Day;
   sys_time<nanoseconds> Change;
   nanoseconds Shift;
   bool Spring;  // forward in spring, back in autumn
   nanoseconds Opening;
};

constexpr const char* Paris = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* New_York = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* Lord_Howe = "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0";

const Clock_Change Clock_Changes[] = {
    {"Paris, spring", Paris, 2026y / 3 / 29, sys_days{2026y / 3 / 29} + 1h, 1h, true, 6h},
    {"Paris, autumn", Paris, 2026y / 10 / 25, sys_days{2026y / 10 / 25} + 1h, 1h, false, 5h},
    {"New York, spring", New_York, 2026y / 3 / 8, sys_days{2026y / 3 / 8} + 7h, 1h, true, 6h},
    {"New York, autumn", New_York, 2026y / 11 / 1, sys_days{2026y / 11 / 1} + 6h, 1h, false, 4h},
    {"Lord Howe, spring", Lord_Howe, 2026y / 10 / 4, sys_days{2026y / 10 / 3} + 15h + 30min, 30min,
     true, 5h + 30min},
    {"Lord Howe, autumn", Lord_Howe, 2026y / 4 / 5, sys_days{2026y / 4 / 4} + 15h, 30min, false,
     4h + 30min},
};

Runtime::Calendar::Time Calendar_Time(sys_time<nanoseconds> moment) {
   return Runtime::Calendar::Time_Of(sys_days{}, moment.time_since_epoch());
}

// Whether the declaration file, modified at Modified, counts as new.
class Kest_Versions_Clock_Change : public Kest_Versions_Environment_Files {
 protected:
   bool Modified_At(sys_time<nanoseconds> modified) {
      Make_At("./unit.ads", modified);
      return environment_.New_Specifications(context_);
   }
};

// Every moment of the day, stored and read back, is the same moment: a
// file modified then is not new, one modified a nanosecond later is. The
// wall-clock hour an autumn change repeats is left out (the stored date
// holds no zone), and so is the day's last second (stored at its start).
TEST_F(Kest_Versions_Clock_Change, The_Start_Date_Reads_Back_As_Stored_Across_The_Change) {
   List({"./unit.ads"});
   for (const auto& change : Clock_Changes) {
      SCOPED_TRACE(change.What);
      Environment_Set zone{"TZ", change.Zone};
      const auto first = change.Change - 12h;
      int checked = 0;
      for (auto moment = first; moment < first + 24h; moment += 41min + 13s + 123456789ns) {
         if (!change.Spring && moment >= change.Change - change.Shift &&
             moment < change.Change + change.Shift) {
            continue;
         }
         Env::Set_Start_Date(Calendar_Time(moment));
         if (V::Current(V::Start_Date(), &V::Date_Type::Seconds) == 86399s) continue;
         SCOPED_TRACE(Runtime::Calendar::Image(Calendar_Time(moment)) + " UTC");
         EXPECT_FALSE(Modified_At(moment));
         EXPECT_TRUE(Modified_At(moment + 1ns));
         ++checked;
      }
      EXPECT_GT(checked, 25);
   }
}

// What the user sees, three hours after each change: in spring a body
// changed within the hour after the opening is modified; in autumn one
// changed within the hour before it is not.
TEST_F(Kest_Versions_Clock_Change, Bodies_Changed_Near_The_Opening_Count_On_Their_Side_Of_It) {
   List({"./body.adb"});
   for (const auto& change : Clock_Changes) {
      SCOPED_TRACE(change.What);
      Environment_Set zone{"TZ", change.Zone};
      const auto opening = change.Change + 3h;
      Env::Set_Start_Date(Calendar_Time(opening));
      EXPECT_EQ(V::Current(V::Start_Date()),
                (V::Date_Type{static_cast<int>(change.Day.year()),
                              static_cast<int>(static_cast<unsigned>(change.Day.month())),
                              static_cast<int>(static_cast<unsigned>(change.Day.day())),
                              change.Opening}));
      const auto body = change.Spring ? opening + change.Shift / 2 : opening - change.Shift / 2;
      Make_At("./body.adb", body);
      Test_Support::Recording_Sink sink;
      EXPECT_EQ(environment_.New_Implementations(context_), change.Spring);
      EXPECT_EQ(sink.Text(), change.Spring ? "Modified filename : ./body.adb\n" : "");
   }
}

TEST_F(Kest_Versions_Environment_Files, A_Vanished_File_Is_A_Name_Error_After_The_Hits_Before) {
   Start_At({2026, 1, 1, 12h});
   Make("./one.ads", 1s);
   Make("./gone.ads", 1s);
   List({"./one.ads", "./gone.ads"});
   fs::remove("./gone.ads");
   EXPECT_THROW(environment_.New_Specifications(context_), Runtime::Name_Error);
   ASSERT_NE(specifications_.Lines, nullptr);
   EXPECT_EQ(*specifications_.Lines, Lines_Array{u"./one.ads"});
}

TEST_F(Kest_Versions_Environment_Files, A_Stored_Date_That_Is_No_Date_Is_A_Constraint_Error) {
   Make("./one.ads", 1s);
   List({"./one.ads"});
   for (V::Date_Type date : {V::Date_Type{2026, 2, 30, 0s}, V::Date_Type{2026, 13, 1, 0s},
                             V::Date_Type{1900, 1, 1, 0s}}) {
      SCOPED_TRACE(std::to_string(date.Year) + "-" + std::to_string(date.Month) + "-" +
                   std::to_string(date.Day));
      Start_At(date);
      EXPECT_THROW(environment_.New_Specifications(context_), Runtime::Constraint_Error);
   }
}

}  // namespace
