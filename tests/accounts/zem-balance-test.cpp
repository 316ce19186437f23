#include "accounts/zem-balance.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp-dir.hpp"

namespace {

using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Balance::Balance_Record;

TEST(Zem_Balance, Reads_Four_Little_Endian_Components_And_Keeps_Value_Without_File) {
   Temp_Dir dir(true);
   // 12345, -1, 0x01020304, 0
   Write_File("zem.balance.balance", std::string("\x39\x30\x00\x00"
                                                 "\xff\xff\xff\xff"
                                                 "\x04\x03\x02\x01"
                                                 "\x00\x00\x00\x00",
                                                 16));
   Zem::Balance::Read_Balance();
   EXPECT_EQ(Zem::Balance::Balance.Value(), (Balance_Record{12345, -1, 0x01020304, 0}));

   std::filesystem::remove("zem.balance.balance");
   Zem::Balance::Read_Balance();
   EXPECT_EQ(Zem::Balance::Balance.Value(), (Balance_Record{12345, -1, 0x01020304, 0}));

   Write_File("zem.balance.balance", std::string(15, '\0'));
   EXPECT_THROW(Zem::Balance::Read_Balance(), Runtime::End_Error);
}

TEST(Zem_Balance, Initialized_Is_One_Byte_Zero_Or_One) {
   Temp_Dir dir(true);
   Write_File("zem.balance.initialized", std::string("\x01", 1));
   Zem::Balance::Read_Initialized();
   EXPECT_TRUE(Zem::Balance::Initialized.Value());
   Write_File("zem.balance.initialized", std::string("\x00", 1));
   Zem::Balance::Read_Initialized();
   EXPECT_FALSE(Zem::Balance::Initialized.Value());
   Write_File("zem.balance.initialized", std::string("\x02", 1));
   EXPECT_THROW(Zem::Balance::Read_Initialized(), Runtime::Constraint_Error);
   EXPECT_FALSE(Zem::Balance::Initialized.Value());
}

}  // namespace
