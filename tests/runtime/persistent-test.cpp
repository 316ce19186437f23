/*
 * Tests of a value kept in memory and in a file of its own: assigning stores its byte image,
 * reading loads it back. They compare exact bytes on disk and check that a failed read or
 * assignment leaves the earlier value standing. File names are relative, so each test first makes
 * its Temp_Dir. Two tests inject system errors through the process-wide Call_Hook, which has to be
 * cleared before the file is used normally again.
 */
#include "runtime/persistent.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/temp-dir.hpp"

namespace {

using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;

// Each call gives a separate object on the same file name, so a second one sees the first one's
// value only by reading. The accepted range includes both ends, -99'999'999 and 99'999'999.
Runtime::Persistent<std::int32_t> Sum() {
   return Runtime::Persistent<std::int32_t>(
       "sum", 0, [](const std::int32_t& v) { return v >= -99'999'999 && v <= 99'999'999; });
}

TEST(Persistent, Stores_Little_Endian_Image_And_Reads_It_Back) {
   Temp_Dir dir(true);
   auto sum = Sum();
   sum.Assign(12345);
   // 12345 is 0x3039, lowest byte first: 39 30 00 00.
   EXPECT_EQ(Read_File("sum"), std::string("\x39\x30\x00\x00", 4));
   sum.Assign(-99'999'999);
   // A negative number is stored in two's complement: -99'999'999 is 0xFA0A1F01, hence 01 1F 0A
   // FA.
   EXPECT_EQ(Read_File("sum"), std::string("\x01\x1f\x0a\xfa", 4));

   auto other = Sum();
   other.Read();
   EXPECT_EQ(other.Value(), -99'999'999);
}

TEST(Persistent, Missing_File_Leaves_Value_Short_File_Is_End_Error) {
   Temp_Dir dir(true);
   Runtime::Persistent<std::int32_t> sum("sum", 7);
   sum.Read();
   EXPECT_EQ(sum.Value(), 7);
   EXPECT_FALSE(std::filesystem::exists("sum"));

   // Three bytes, one fewer than the image of a 32-bit integer needs.
   Write_File("sum", std::string("\x01\x02\x03", 3));
   EXPECT_THROW(sum.Read(), Runtime::End_Error);
   EXPECT_EQ(sum.Value(), 7);
}

// A file the system cannot tell is there is no missing file: a counter
// read as missing would keep its value and number two voices alike.
TEST(Persistent, A_File_That_Cannot_Be_Told_There_Is_An_Error_Naming_It) {
   Temp_Dir dir(true);
   namespace Testing = Runtime::Files::Testing;
   // Clears the hook even when an unexpected exception leaves the test, so that later tests do not
   // get its errors.
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   for (const bool there : {false, true}) {
      SCOPED_TRACE(there ? "there" : "not there");
      if (there) Write_File("sum", std::string("\x05\x00\x00\x00", 4));
      Runtime::Persistent<std::int32_t> sum("sum", 7);
      Testing::Call_Hook = [](Testing::File_Call call, const std::string& name) {
         return call == Testing::File_Call::Stat && name == "sum" ? EIO : 0;
      };
      // Caught by hand rather than with EXPECT_THROW because the message is checked too.
      try {
         sum.Read();
         ADD_FAILURE() << "read as missing";
      } catch (const Runtime::Use_Error& error) {
         EXPECT_EQ(error.Message(), "sum: Input/output error");
      }
      Testing::Call_Hook = nullptr;
      EXPECT_EQ(sum.Value(), 7);
      sum.Read();
      // The same object recovers once the hook is gone: 05 00 00 00 reads as 5, while with no file
      // the initial 7 stays.
      EXPECT_EQ(sum.Value(), there ? 5 : 7);
   }
}

// The value in memory counts as known only once the file gave it (a missing
// file included) or it was assigned: a value no read could give is never
// passed off as the file's.
TEST(Persistent, Only_A_Value_Read_Or_Assigned_Is_Known) {
   Temp_Dir dir(true);
   namespace Testing = Runtime::Files::Testing;
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   struct Case {
      const char* What;
      Testing::File_Call Failing;  // the call on "sum" that fails with EIO (Access: none made)
      std::string Content;
   };
   const std::string five("\x05\x00\x00\x00", 4);
   const Case cases[] = {
       {"cannot be told there", Testing::File_Call::Stat, five},
       {"cannot be opened", Testing::File_Call::Open, five},
       {"cannot be read", Testing::File_Call::Read, five},
       {"cut short", Testing::File_Call::Access, "\x05"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Write_File("sum", c.Content);
      auto sum = Sum();
      Testing::Call_Hook = [&c](Testing::File_Call call, const std::string& name) {
         return call == c.Failing && name == "sum" ? EIO : 0;
      };
      // The cases may raise different kinds of error, so the common base is expected. In the last
      // case the hook injects nothing and the one-byte file itself makes the read fail.
      EXPECT_THROW(sum.Read(), Runtime::Error);
      EXPECT_EQ(sum.Known_Value(), std::nullopt);
      Testing::Call_Hook = nullptr;
      Write_File("sum", five);
      sum.Read();
      EXPECT_EQ(sum.Known_Value(), 5);
      // A failed read after a good one keeps the good value, known.
      Write_File("sum", "\x01");
      EXPECT_THROW(sum.Read(), Runtime::End_Error);
      EXPECT_EQ(sum.Known_Value(), 5);
   }
   // The loop leaves a one-byte file behind, which would make the next read fail instead of
   // finding nothing.
   std::filesystem::remove("sum");
   auto missing = Sum();
   missing.Read();
   EXPECT_EQ(missing.Known_Value(), 0);
   auto assigned = Sum();
   assigned.Assign(9);
   EXPECT_EQ(assigned.Known_Value(), 9);
}

TEST(Persistent, Stored_Value_Out_Of_Range_Is_Refused_And_Leaves_Value) {
   Temp_Dir dir(true);
   auto sum = Sum();
   sum.Assign(42);
   // One above the upper limit: 0x05F5E100, lowest byte first.
   Write_File("sum", std::string("\x00\xe1\xf5\x05", 4));  // 100000000
   EXPECT_THROW(sum.Read(), Runtime::Constraint_Error);
   EXPECT_EQ(sum.Value(), 42);
   EXPECT_THROW(sum.Assign(100'000'000), Runtime::Constraint_Error);
   EXPECT_EQ(Read_File("sum"), std::string("\x00\xe1\xf5\x05", 4));
}

TEST(Persistent, A_File_That_Cannot_Be_Written_Leaves_The_Value) {
   Temp_Dir dir(true);
   // The parent directory does not exist, so the file cannot be created, and the value must not
   // change ahead of a successful write.
   Runtime::Persistent<std::int32_t> sum("missing-directory/sum", 5);
   EXPECT_THROW(sum.Assign(6), Runtime::Use_Error);
   EXPECT_EQ(sum.Value(), 5);
}

// The balance files are private to their owner, and may be kept elsewhere
// through a link: an assignment keeps both.
TEST(Persistent, Assignment_Keeps_The_Mode_And_A_Link_To_The_File) {
   Temp_Dir dir(true);
   std::filesystem::create_directory("private");
   auto sum = Sum();
   Write_File("private/sum", std::string(4, '\0'));
   ASSERT_EQ(::chmod("private/sum", 0600), 0);
   std::filesystem::create_symlink("private/sum", "sum");
   sum.Assign(12345);
   // Replacing the name by a newly written file would turn the link into a regular file and fail
   // here.
   EXPECT_TRUE(std::filesystem::is_symlink("sum"));
   EXPECT_EQ(Read_File("private/sum"), std::string("\x39\x30\x00\x00", 4));
   struct stat info {};
   ASSERT_EQ(::stat("private/sum", &info), 0);
   // The mask drops the file type bits and keeps the permission bits.
   EXPECT_EQ(info.st_mode & 07777, 0600U);
}

TEST(Persistent, A_File_That_Is_A_FIFO_Is_An_Error_At_Once_And_Leaves_The_Value) {
   Temp_Dir dir(true);
   // An ordinary blocking open of a FIFO waits for its other end, and no other process opens this
   // one, so such an open would hang the test.
   ASSERT_EQ(::mkfifo("sum", 0600), 0);
   Runtime::Persistent<std::int32_t> sum("sum", 7);
   EXPECT_THROW(sum.Read(), Runtime::Name_Error);
   EXPECT_THROW(sum.Assign(8), Runtime::Use_Error);
   EXPECT_EQ(sum.Value(), 7);
}

TEST(Persistent, Booleans_And_Records_Use_Their_Field_Images) {
   Temp_Dir dir(true);
   Runtime::Persistent<bool> flag("flag", false);
   flag.Assign(true);
   EXPECT_EQ(Read_File("flag"), std::string("\x01", 1));
   // A byte of 2 is neither false (0) nor true (1).
   Write_File("flag", std::string("\x02", 1));
   EXPECT_THROW(flag.Read(), Runtime::Constraint_Error);

   Runtime::Persistent<std::array<std::int32_t, 2>> pair("pair", {});
   pair.Assign({1, -1});
   // The elements follow each other without a length or padding: 1 as 01 00 00 00, then -1 as four
   // FF bytes.
   EXPECT_EQ(Read_File("pair"), std::string("\x01\x00\x00\x00\xff\xff\xff\xff", 8));
}

}  // namespace
