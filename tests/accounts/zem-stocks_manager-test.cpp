#include "accounts/zem-stocks_manager.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/errors.hpp"
#include "support/temp-dir.hpp"

namespace {

using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Stock::Stock_Record;
using Zem::Stocks_Manager::Record_Size;
using Zem::Stocks_Manager::Stock_Table_Record;

Stock_Record Article(int n, std::u16string_view name, float quantity, int unit_ht, int rate) {
   Stock_Record item;
   item.N = n;
   std::copy(name.begin(), name.end(), item.Name.begin());
   item.Quantity = quantity;
   item.Unit_HT = unit_ht;
   item.TVA_Rate = rate;
   return item;
}

TEST(Zem_Stocks_Manager, Record_Layout_Is_Field_By_Field_Little_Endian) {
   std::string bytes =
       Zem::Stocks_Manager::Encode_Stock(Article(258, u"A\u20ac", -1.5F, 1250, -2000));
   std::string expected(8, '\0');
   expected += std::string("\x02\x01\x00\x00", 4);                    // N
   expected += std::string("A\x00\xac\x20", 4);                       // two characters
   for (int i = 2; i < 32; ++i) expected += std::string(" \x00", 2);  // padding blanks
   expected += std::string("\x00\x00\xc0\xbf", 4);                    // -1.5
   expected += std::string("\xe2\x04\x00\x00", 4);                    // 1250
   expected += std::string("\x30\xf8\xff\xff", 4);                    // -2000
   ASSERT_EQ(bytes.size(), Record_Size);
   EXPECT_EQ(bytes, expected);

   // The type word carries nothing: a reader ignores whatever it holds.
   std::string other = bytes;
   other.replace(0, 8, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
   EXPECT_EQ(Zem::Stocks_Manager::Decode_Stock(other),
             Article(258, u"A\u20ac", -1.5F, 1250, -2000));
}

TEST(Zem_Stocks_Manager, Save_Writes_Records_Up_To_Last_And_Load_Reads_Them_Back) {
   Temp_Dir dir(true);
   Stock_Table_Record saved(4);
   saved.Items[0] = Article(1, u"Screws", 100.0F, 5, 2000);
   saved.Items[1] = Article(2, u"Bolts", 0.25F, 1999, 550);
   saved.Items[2] = Article(3, u"Not in use", 1.0F, 1, 1);
   saved.Last = 2;
   Zem::Stocks_Manager::Save_Stock_Table(saved, "hardstock.txt");
   EXPECT_EQ(Read_File("hardstock.txt").size(), 2 * Record_Size);

   Stock_Table_Record loaded(4);
   loaded.Last = 3;
   Zem::Stocks_Manager::Load_Stock_Table(loaded, "hardstock.txt");
   EXPECT_EQ(loaded.Last, 2);
   EXPECT_EQ(loaded.Items[0], saved.Items[0]);
   EXPECT_EQ(loaded.Items[1], saved.Items[1]);
}

TEST(Zem_Stocks_Manager, Load_Takes_Whole_Records_Within_The_Capacity) {
   Temp_Dir dir(true);
   std::string one = Zem::Stocks_Manager::Encode_Stock(Article(7, u"X", 1.0F, 1, 1));
   struct Case {
      const char* What;
      std::string Content;
      int Last;  // -2: Constraint_Error; the table keeps Last 1
   } cases[] = {
       {"empty", "", 0},
       {"two", one + one, 2},
       {"at capacity", one + one + one, 3},
       {"bytes after the last whole record", one + one + std::string(40, '\0'), 2},
       {"less than one record", std::string(87, '\0'), 0},
       {"one too many", one + one + one + one, -2},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Write_File("softstock.txt", c.Content);
      Stock_Table_Record table(3);
      table.Last = 1;
      if (c.Last == -2) {
         EXPECT_THROW(Zem::Stocks_Manager::Load_Stock_Table(table, "softstock.txt"),
                      Runtime::Constraint_Error);
      } else {
         Zem::Stocks_Manager::Load_Stock_Table(table, "softstock.txt");
      }
      EXPECT_EQ(table.Last, c.Last < 0 ? 1 : c.Last);
   }
}

TEST(Zem_Stocks_Manager, Files_That_Are_Not_Regular_And_Empty_Tables_Are_Left_Alone) {
   Temp_Dir dir(true);
   std::filesystem::create_directory("hardstock.txt");
   Stock_Table_Record table(128);
   table.Last = 1;
   Zem::Stocks_Manager::Load_Stock_Table(table, "hardstock.txt");  // a directory
   Zem::Stocks_Manager::Load_Stock_Table(table, "softstock.txt");  // missing
   EXPECT_EQ(table.Last, 1);

   Write_File("softstock.txt", "old records");
   Stock_Table_Record empty(256);
   Zem::Stocks_Manager::Save_Stock_Table(empty, "softstock.txt");
   Zem::Stocks_Manager::Save_Stock_Table(empty, "other.txt");
   EXPECT_EQ(Read_File("softstock.txt"), "old records");
   EXPECT_FALSE(std::filesystem::exists("other.txt"));
}

TEST(Zem_Stocks_Manager, Save_And_Load_Stocks_Use_Both_Files) {
   Temp_Dir dir(true);
   using Zem::Stocks_Manager::Hardware_Stocks;
   using Zem::Stocks_Manager::Software_Stocks;
   EXPECT_EQ(Hardware_Stocks.Max, 128);
   EXPECT_EQ(Software_Stocks.Max, 256);
   Hardware_Stocks.Items[0] = Article(1, u"Disk", 2.0F, 8000, 2000);
   Hardware_Stocks.Last = 1;
   Software_Stocks.Last = 0;
   Write_File("softstock.txt", "");
   Zem::Stocks_Manager::Save_Stocks();
   EXPECT_EQ(Read_File("hardstock.txt").size(), Record_Size);
   EXPECT_EQ(Read_File("softstock.txt"), "");

   for (int i = 0; i < 3; ++i)
      Software_Stocks.Items[static_cast<std::size_t>(i)] = Article(i + 1, u"Tool", 1.0F, 1, 1);
   Software_Stocks.Last = 3;
   Zem::Stocks_Manager::Save_Stocks();
   Hardware_Stocks.Last = 0;
   Software_Stocks.Last = 0;
   Zem::Stocks_Manager::Load_Stocks();
   EXPECT_EQ(Hardware_Stocks.Last, 1);
   EXPECT_EQ(Hardware_Stocks.Items[0], Article(1, u"Disk", 2.0F, 8000, 2000));
   EXPECT_EQ(Software_Stocks.Last, 3);
   Hardware_Stocks.Last = 0;
   Software_Stocks.Last = 0;
}

}  // namespace
