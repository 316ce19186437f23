/*
 * Checks variables that live in memory and are stored as packed little-endian images in files of
 * the working directory. Assigning a variable, or one component of it through a member pointer,
 * rewrites its file; Current reads the file again before it answers, while Value looks at memory
 * alone. The tests work from both sides, comparing written files with spelled-out bytes and
 * planting bytes for the next read. The variables outlast a single test, so the fixture has to
 * reset them and empty the directory before a test body runs.
 */
#include "kest/kest-versions.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "kest/kest-versions-version_io.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace V = Kest::Versions;
using Test_Support::Read_File;
using Test_Support::Write_File;

// Takes ints so that bytes such as 0xE8 can be listed without a cast, and appends them one by one
// so that zero bytes stay in the text; a plain string literal would end at the first zero.
std::string Bytes(std::initializer_list<int> bytes) {
   std::string text;
   for (int b : bytes) text += static_cast<char>(b);
   return text;
}

// The variables live for the whole program: each test starts them from
// their defaults again, in a directory of its own.
class Kest_Versions : public ::testing::Test {
 protected:
   Kest_Versions() {
      V::Version().Assign({3, 6, 14, 'r'});
      V::New_Action().Assign(false);
      V::New_Description().Assign(false);
      V::New_Version().Assign(true);
      V::Shared_Date().Assign(V::Init_Date());
      V::Start_Date().Assign(V::Init_Date());
      V::Date_Locked().Assign(false);
      V::Shared_Timer().Assign(V::Init_Timer());
      V::Shared_Alarm().Assign(V::Init_Alarm());
      // The assignments above have each written a file. Removing them leaves the defaults in
      // memory and no file on disk, which the tests for absent files count on.
      for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
   }

   // As a member it is built before the constructor's body runs, so the files written there land
   // in this directory.
   Test_Support::Temp_Dir dir_{true};
};

TEST_F(Kest_Versions, An_Empty_Directory_Gives_The_Defaults_And_Reads_Write_Nothing) {
   EXPECT_EQ(V::Current(V::Version()), (V::Version_Type{3, 6, 14, 'r'}));
   EXPECT_EQ(V::Current(V::Version(), &V::Version_Type::Revision), 14);
   EXPECT_TRUE(V::Current(V::New_Version()));
   EXPECT_FALSE(V::Current(V::New_Action()));
   EXPECT_FALSE(V::Current(V::New_Description()));
   EXPECT_FALSE(V::Current(V::Date_Locked()));
   EXPECT_EQ(V::Current(V::Start_Date()), V::Init_Date());
   EXPECT_EQ(V::Current(V::Shared_Date()), (V::Date_Type{1901, 1, 1, 0ns}));
   EXPECT_EQ(V::Current(V::Shared_Timer()), V::Init_Timer());
   EXPECT_EQ(V::Current(V::Shared_Alarm()), V::Init_Alarm());
   // With no file to read, Current gave the value in memory and did not create a file for it.
   EXPECT_TRUE(fs::is_empty("."));

   // Reading an existing file leaves it as it was.
   Write_File("kest.versions.version", Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 'z', 9}));
   auto before = fs::last_write_time("kest.versions.version");
   EXPECT_EQ(V::Current(V::Version()), (V::Version_Type{1, 2, 3, 'z'}));  // the 14th byte unread
   // A rewrite would have cut the file to the 13 bytes of a version image, so the size shows it
   // untouched even where the clock is too coarse to tell.
   EXPECT_EQ(Read_File("kest.versions.version").size(), 14u);
   EXPECT_EQ(fs::last_write_time("kest.versions.version"), before);
}

// The image is three 4-byte numbers and one character, 13 bytes. Each step changes one component
// and compares all 13, so a component lost from an earlier step would show: 0x0102 goes in as 02
// 01 at offset 4 while the 4 at offset 0 stays.
TEST_F(Kest_Versions, Each_Component_Assignment_Rewrites_The_Whole_Image) {
   V::Assign(V::Version(), &V::Version_Type::Major, 4);
   EXPECT_EQ(Read_File("kest.versions.version"),
             Bytes({0x04, 0, 0, 0, 0x06, 0, 0, 0, 0x0E, 0, 0, 0, 0x72}));
   V::Assign(V::Version(), &V::Version_Type::Minor, 0x0102);
   EXPECT_EQ(Read_File("kest.versions.version"),
             Bytes({0x04, 0, 0, 0, 0x02, 0x01, 0, 0, 0x0E, 0, 0, 0, 0x72}));
   V::Assign(V::Version(), &V::Version_Type::Release, 's');
   EXPECT_EQ(Read_File("kest.versions.version"),
             Bytes({0x04, 0, 0, 0, 0x02, 0x01, 0, 0, 0x0E, 0, 0, 0, 0x73}));
}

// Three 4-byte numbers are followed at once by an 8-byte count of nanoseconds, 12 + 8 = 20, with
// no padding before the count. The year 2024 is 0x07E8, stored as E8 07 00 00.
TEST_F(Kest_Versions, A_Start_Date_Is_Stored_As_Its_Twenty_Bytes) {
   V::Start_Date().Assign({2024, 5, 17, 10h});
   // 36,000,000,000,000 ns, 0x20BD_E736_4000, little-endian.
   EXPECT_EQ(Read_File("kest.versions.start_date"),
             Bytes({0xE8, 0x07, 0,    0,    0x05, 0,    0,    0,    0x11, 0,
                    0,    0,    0x00, 0x40, 0x36, 0xE7, 0xBD, 0x20, 0x00, 0x00}));
   EXPECT_FALSE(fs::exists("kest.versions.shared_date"));
}

// The sizes follow from the parts: a version is 3 * 4 + 1 = 13, a date 3 * 4 + 8 = 20, a timer a
// date and a flag, 21, and an alarm two dates and a flag, 41.
TEST_F(Kest_Versions, Every_Variable_Has_Its_File_And_Image_Size) {
   struct Case {
      const char* file;
      std::size_t size;
      std::function<void()> write;
   } cases[] = {
       {"kest.versions.version", 13, V::Write_Version},
       {"kest.versions.new_action", 1, V::Write_New_Action},
       {"kest.versions.new_description", 1, V::Write_New_Description},
       {"kest.versions.new_version", 1, V::Write_New_Version},
       {"kest.versions.shared_date", 20, V::Write_Shared_Date},
       {"kest.versions.start_date", 20, V::Write_Start_Date},
       {"kest.versions.date_locked", 1, V::Write_Date_Locked},
       {"kest.versions.shared_timer", 21, V::Write_Shared_Timer},
       {"kest.versions.shared_alarm", 41, V::Write_Shared_Alarm},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.file);
      // Checked just before the write, so a writer that used the file name of a later entry would
      // be caught there.
      EXPECT_FALSE(fs::exists(c.file));
      c.write();
      EXPECT_EQ(Read_File(c.file).size(), c.size);
   }
   EXPECT_EQ(Read_File("kest.versions.new_version"), Bytes({1}));
}

TEST_F(Kest_Versions, Timer_And_Alarm_Images_Keep_Their_Order) {
   V::Shared_Timer().Assign({{2000, 2, 3, 1ns}, true});
   EXPECT_EQ(Read_File("kest.versions.shared_timer"),
             Bytes({0xD0, 0x07, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
   V::Alarm_Type alarm{{1901, 1, 1, 0ns}, {2399, 12, 31, 86399s}, true};
   V::Shared_Alarm().Assign(alarm);
   std::string image = Read_File("kest.versions.shared_alarm");
   ASSERT_EQ(image.size(), 41u);
   // The second date starts at offset 20, right after the first; 2399 is 0x095F, so its year reads
   // 5F 09. The flag comes last, at offset 40.
   EXPECT_EQ(image.substr(20, 4), Bytes({0x5F, 0x09, 0, 0}));
   EXPECT_EQ(image[40], 1);

   V::Shared_Alarm().Assign(V::Init_Alarm());  // memory changes, the file follows
   // The assignment above has overwritten the file too, so the saved image is put back; the alarm
   // can then come from the file alone.
   Write_File("kest.versions.shared_alarm", image);
   EXPECT_EQ(V::Current(V::Shared_Alarm()), alarm);
}

TEST_F(Kest_Versions, Every_Read_Sees_The_File_Of_The_Moment) {
   V::Version().Assign({5, 1, 2, 'c'});
   EXPECT_EQ(V::Current(V::Version(), &V::Version_Type::Major), 5);
   // Another program rewrites the file between two component reads.
   Write_File("kest.versions.version", Bytes({9, 0, 0, 0, 8, 0, 0, 0, 7, 0, 0, 0, 'd'}));
   // Two component reads may come from two different files, here Major 5 and Minor 8. Code that
   // needs components that belong together has to take the whole value in one read.
   EXPECT_EQ(V::Current(V::Version(), &V::Version_Type::Minor), 8);

   V::New_Action().Assign(false);
   Write_File("kest.versions.new_action", Bytes({1}));
   EXPECT_TRUE(V::Current(V::New_Action()));

   // A file taken away leaves the value last read.
   fs::remove("kest.versions.version");
   // The last read asked for Minor alone, yet 9, 7 and 'd' are here as well: a component read
   // loads the whole image into memory.
   EXPECT_EQ(V::Current(V::Version()), (V::Version_Type{9, 8, 7, 'd'}));
}

TEST_F(Kest_Versions, Short_Files_And_Bad_Flags_Are_Errors_Without_Range_Checks) {
   Write_File("kest.versions.version", Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
   // Twelve bytes hold the three numbers but not the character. A short file is an error, unlike a
   // missing one, which leaves the value as it was.
   EXPECT_THROW(V::Read_Version(), Runtime::End_Error);
   Write_File("kest.versions.start_date", "");
   EXPECT_THROW(V::Read_Start_Date(), Runtime::End_Error);

   // A Boolean byte is 0 or 1, whatever the variable held.
   Write_File("kest.versions.date_locked", Bytes({2}));
   EXPECT_THROW(V::Read_Date_Locked(), Runtime::Constraint_Error);
   // Value is used because Current would read the bad byte and throw again. The refused byte has
   // not reached the variable.
   EXPECT_FALSE(V::Date_Locked().Value());
   Write_File("kest.versions.shared_timer", std::string(20, '\0') + Bytes({0xFF}));
   EXPECT_THROW(V::Read_Shared_Timer(), Runtime::Constraint_Error);

   // Out-of-range numbers are taken as they are.
   Write_File("kest.versions.start_date",
              Bytes({0xFF, 0xFF, 0xFF, 0xFF, 13, 0, 0, 0, 0, 0, 0, 0}) + std::string(8, '\xFF'));
   // Four 0xFF bytes are -1 as a signed 4-byte number and eight are -1 ns; month 13 and day 0 pass
   // as well.
   EXPECT_EQ(V::Current(V::Start_Date()), (V::Date_Type{-1, 13, 0, -1ns}));
}

TEST_F(Kest_Versions, A_Write_That_Fails_Leaves_The_Value_In_Memory) {
   // A directory under the file's name makes the write fail. Major must then still be 3, so a
   // failed assignment leaves memory as it was before the call.
   fs::create_directory("kest.versions.version");
   EXPECT_THROW(V::Assign(V::Version(), &V::Version_Type::Major, 4), Runtime::Use_Error);
   EXPECT_EQ(V::Version().Value(), (V::Version_Type{3, 6, 14, 'r'}));
}

TEST(Kest_Versions_Values, Null_Version_And_Images) {
   EXPECT_EQ(V::Null_Version(), (V::Version_Type{0, 0, 0, 'a'}));
   // The separator stands between the numbers but not before the letter, and numbers are neither
   // padded nor checked for range.
   EXPECT_EQ(V::Version_IO::Image({12, 0, 7, 'b'}, '-'), "12-0-7b");
   EXPECT_EQ(V::Version_IO::Image({3, 6, 14, 'r'}, '.'), "3.6.14r");
   EXPECT_EQ(V::Version_IO::Image({-1, 366, 86400, 'z'}, '.'), "-1.366.86400z");
   EXPECT_EQ(V::Init_Timer(), (V::Timer_Type{{1901, 1, 1, 0ns}, false}));
   EXPECT_EQ(V::Init_Alarm(), (V::Alarm_Type{V::Init_Date(), V::Init_Date(), false}));
}

}  // namespace
