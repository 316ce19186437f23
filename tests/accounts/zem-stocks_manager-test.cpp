/*
 * Checks the stock tables kept in memory and their files: the byte layout of one record, loading
 * and saving, and the changes made by name or by number. Most tests build a table of their own,
 * change or load it, then compare Last and the items, where Last counts the records in use from
 * the start of Items. The tests of Save_Stocks and Load_Stocks work on the shared Hardware_Stocks
 * and Software_Stocks instead, so they set Last themselves before relying on it. File tests enter
 * a temporary directory first, since the file names are relative. After a refused call they check
 * that the table still holds what it held before.
 */
#include "accounts/zem-stocks_manager.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "accounts/booking-journal.hpp"
#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "support/temp-dir.hpp"

namespace {

using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Stock::Stock_Record;
using Zem::Stocks_Manager::Not_An_Stock;
using Zem::Stocks_Manager::Record_Size;
using Zem::Stocks_Manager::Stock_Table_Record;

// Copies the name over the start of item.Name without a length check, so it must fit the 32
// characters. The rest keeps what a new Stock_Record holds, which the layout test expects to be
// blanks.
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
   // The type word, written as eight zero bytes. The record is then 8 + 4 + 64 + 4 + 4 + 4 = 88
   // bytes.
   std::string expected(8, '\0');
   // 258 is 0x0102, so its low byte 02 comes first. The explicit lengths matter: without them each
   // literal would end at its first zero byte.
   expected += std::string("\x02\x01\x00\x00", 4);                    // N
   // Two bytes a character, low byte first: the euro sign, 0x20AC, becomes AC 20.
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
   // The third article lies beyond Last, so the file must hold two records and not three.
   saved.Last = 2;
   Write_File("hardstock.txt", Zem::Stocks_Manager::Stock_File_Image(saved));
   EXPECT_EQ(Read_File("hardstock.txt").size(), 2 * Record_Size);

   Stock_Table_Record loaded(4);
   // A wrong count on purpose: the load has to replace Last, not add to it or keep it.
   loaded.Last = 3;
   Zem::Stocks_Manager::Load_Stock_Table(loaded, "hardstock.txt");
   EXPECT_EQ(loaded.Last, 2);
   EXPECT_EQ(loaded.Items[0], saved.Items[0]);
   EXPECT_EQ(loaded.Items[1], saved.Items[1]);
}

// The count is the file's size divided by the 88 bytes of a record, rounded down: 88 + 88 + 40
// bytes give 2, and 87 bytes give 0. One whole record more than the table can hold raises an error
// instead of being cut off.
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
      // Differs from every count a successful case expects, so a load that did nothing would show.
      // After the error it must still be 1.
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
   // Neither call may throw or reset the count: a load changes the table only when it finds a
   // regular file.
   Zem::Stocks_Manager::Load_Stock_Table(table, "hardstock.txt");  // a directory
   Zem::Stocks_Manager::Load_Stock_Table(table, "softstock.txt");  // missing
   EXPECT_EQ(table.Last, 1);

   Write_File("softstock.txt", "old records");
   // The directory goes away first, so that the last check can tell whether the save created a
   // file for an empty table.
   std::filesystem::remove("hardstock.txt");
   Zem::Stocks_Manager::Hardware_Stocks.Last = 0;
   Zem::Stocks_Manager::Software_Stocks.Last = 0;
   Zem::Stocks_Manager::Save_Stocks(Zem::Booking::Write_Through_Journal);
   EXPECT_EQ(Read_File("softstock.txt"), "old records");
   EXPECT_FALSE(std::filesystem::exists("hardstock.txt"));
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
   Zem::Stocks_Manager::Save_Stocks(Zem::Booking::Write_Through_Journal);
   EXPECT_EQ(Read_File("hardstock.txt").size(), Record_Size);
   EXPECT_EQ(Read_File("softstock.txt"), "");

   for (int i = 0; i < 3; ++i)
      Software_Stocks.Items[static_cast<std::size_t>(i)] = Article(i + 1, u"Tool", 1.0F, 1, 1);
   Software_Stocks.Last = 3;
   Zem::Stocks_Manager::Save_Stocks(Zem::Booking::Write_Through_Journal);
   // Forgets both counts, so that the values checked below can only come from the files.
   Hardware_Stocks.Last = 0;
   Software_Stocks.Last = 0;
   Zem::Stocks_Manager::Load_Stocks();
   EXPECT_EQ(Hardware_Stocks.Last, 1);
   EXPECT_EQ(Hardware_Stocks.Items[0], Article(1, u"Disk", 2.0F, 8000, 2000));
   EXPECT_EQ(Software_Stocks.Last, 3);
   // The tables outlive this test, so they are left empty for whatever runs next in the same
   // process.
   Hardware_Stocks.Last = 0;
   Software_Stocks.Last = 0;
}

// Goes through To_Name because a lookup compares the whole fixed-length name, padding included.
Zem::Stock::Name_String Key(std::u16string_view name) {
   return Zem::Accountant::To_Name(name);
}

// A table of the articles numbered 1, 2, 3 named A, B, C, holding 1.0 each.
Stock_Table_Record Three_Articles(int max = 8) {
   // The default capacity leaves room for a test to add further articles. Each one is appended, so
   // number n sits at index n - 1.
   Stock_Table_Record table(max);
   Zem::Stocks_Manager::Add_Stock(table, Article(1, u"A", 1.0F, 100, 2000));
   Zem::Stocks_Manager::Add_Stock(table, Article(2, u"B", 1.0F, 200, 2000));
   Zem::Stocks_Manager::Add_Stock(table, Article(3, u"C", 1.0F, 300, 2000));
   return table;
}

TEST(Zem_Stocks_Manager, Add_Stock_Appends_Until_The_Table_Is_Full) {
   Stock_Table_Record table(128);
   for (int i = 1; i <= 128; ++i)
      Zem::Stocks_Manager::Add_Stock(table, Article(i, u"Part", 1.0F, 1, 1));
   // The 129th article is refused before anything changes: Last stays 128 and the last slot keeps
   // its article.
   EXPECT_THROW(Zem::Stocks_Manager::Add_Stock(table, Article(129, u"Part", 1.0F, 1, 1)),
                Zem::Spec_Error);
   EXPECT_EQ(table.Last, 128);
   EXPECT_EQ(table.Items[127].N, 128);
}

// The limit a call is expected to run into gives Spec_Error, the opposite one Constraint_Error.
// Adding may reach 100000 exactly (99990 + 10) but not pass it (99990 + 20). Removing may not even
// reach -100000 (0 - 100000 is refused), although adding a negative quantity may. A negative
// removal that ends above 100000 is out of range.
TEST(Zem_Stocks_Manager, Quantities_Stay_Within_Their_Asymmetric_Limits) {
   using Zem::Stocks_Manager::Add_Quantity;
   using Zem::Stocks_Manager::Remove_Quantity;
   enum Outcome { Fine, Refused, Out_Of_Range };
   struct Case {
      const char* What;
      float Held;
      bool Add;  // else remove
      float Quantity;
      Outcome Result;
      float Left;
   } cases[] = {
       {"99990 + 20", 99'990.0F, true, 20.0F, Refused, 99'990.0F},
       {"99990 + 10", 99'990.0F, true, 10.0F, Fine, 100'000.0F},
       {"add down to -100000", 0.0F, true, -100'000.0F, Fine, -100'000.0F},
       {"add below -100000", -1.0F, true, -100'000.0F, Out_Of_Range, -1.0F},
       {"2 - 5", 2.0F, false, 5.0F, Fine, -3.0F},
       {"0 - 200000", 0.0F, false, 200'000.0F, Refused, 0.0F},
       {"remove down to -100000", 0.0F, false, 100'000.0F, Refused, 0.0F},
       {"remove up to 100000", 0.0F, false, -100'000.0F, Fine, 100'000.0F},
       {"remove above 100000", 1.0F, false, -100'000.0F, Out_Of_Range, 1.0F},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Stock_Table_Record table = Three_Articles();
      // Set directly, since the starting quantity must not pass through the checks being tested.
      table.Items[1].Quantity = c.Held;
      // Wrapped in a lambda so that the same call can run plainly or inside EXPECT_THROW.
      auto change = [&] {
         if (c.Add) {
            Add_Quantity(table, Key(u"B"), c.Quantity);
         } else {
            Remove_Quantity(table, Key(u"B"), c.Quantity);
         }
      };
      switch (c.Result) {
         case Fine:
            change();
            break;
         case Refused:
            EXPECT_THROW(change(), Zem::Spec_Error);
            break;
         case Out_Of_Range:
            EXPECT_THROW(change(), Runtime::Constraint_Error);
            break;
      }
      EXPECT_EQ(table.Items[1].Quantity, c.Left);
   }
}

TEST(Zem_Stocks_Manager, Lookups_Match_All_32_Characters_And_Take_The_First) {
   Stock_Table_Record table = Three_Articles();
   // A second B, at index 3. By name only the first B, at index 1, can be reached; this one needs
   // its number.
   Zem::Stocks_Manager::Add_Stock(table, Article(4, u"B", 1.0F, 400, 550));
   EXPECT_TRUE(Zem::Stocks_Manager::Is_Stock(table, Key(u"A")));
   EXPECT_FALSE(Zem::Stocks_Manager::Is_Stock(table, Key(u"AB")));
   EXPECT_FALSE(Zem::Stocks_Manager::Is_Stock(table, Key(u" A")));
   // A name whose 32nd character is not a blank.
   Zem::Stock::Name_String last = Key(u"A");
   // Only the final character differs from the padded key, so a comparison that stopped early
   // would wrongly match.
   last[31] = u'x';
   EXPECT_FALSE(Zem::Stocks_Manager::Is_Stock(table, last));

   // The record form adds to the first B and takes the price and the rate,
   // but keeps the number and the name.
   Zem::Stocks_Manager::Add_Quantity(table, Article(99, u"B", 2.5F, 999, 1000));
   // 1.0 + 2.5 gives 3.5; the 99 passed in is dropped and the number stays 2.
   EXPECT_EQ(table.Items[1], Article(2, u"B", 3.5F, 999, 1000));
   EXPECT_EQ(table.Items[3], Article(4, u"B", 1.0F, 400, 550));
   Zem::Stocks_Manager::Add_Quantity(table, 4, 1.0F);
   EXPECT_EQ(table.Items[3].Quantity, 2.0F);

   EXPECT_THROW(Zem::Stocks_Manager::Add_Quantity(table, Key(u"D"), 1.0F), Not_An_Stock);
   EXPECT_THROW(Zem::Stocks_Manager::Add_Quantity(table, 5, 1.0F), Not_An_Stock);
   // Case counts: the table holds B, not b.
   EXPECT_THROW(Zem::Stocks_Manager::Remove_Quantity(table, Key(u"b"), 1.0F), Not_An_Stock);
   EXPECT_THROW(Zem::Stocks_Manager::Remove_Stock(table, 0), Not_An_Stock);

   // Records beyond Last are not in use, even when they hold a name.
   Stock_Table_Record empty(4);
   // Written straight into the slot without raising Last, which only Add_Stock would do here.
   empty.Items[0] = Article(1, u"A", 1.0F, 1, 1);
   EXPECT_FALSE(Zem::Stocks_Manager::Is_Stock(empty, Key(u"A")));
   EXPECT_THROW(Zem::Stocks_Manager::Add_Quantity(empty, Key(u"A"), 1.0F), Not_An_Stock);
   EXPECT_THROW(Zem::Stocks_Manager::Remove_Stock(empty, 1), Not_An_Stock);
}

TEST(Zem_Stocks_Manager, Remove_Stock_Closes_The_Gap_And_Keeps_Numbers) {
   Stock_Table_Record table = Three_Articles();
   // The argument is the article's number, not its index. C moves from index 2 to index 1 but is
   // still number 3, and the slot it leaves is reset to Null_Stock.
   Zem::Stocks_Manager::Remove_Stock(table, 2);
   EXPECT_EQ(table.Last, 2);
   EXPECT_EQ(table.Items[0].N, 1);
   EXPECT_EQ(table.Items[1], Article(3, u"C", 1.0F, 300, 2000));
   EXPECT_EQ(table.Items[2], Zem::Stocks_Manager::Null_Stock);
   EXPECT_EQ(Zem::Stocks_Manager::Null_Stock.Name, Key(u""));
   // Index 1 is filled again, yet no article has number 2 any more, so the numbers are not handed
   // on.
   EXPECT_THROW(Zem::Stocks_Manager::Remove_Stock(table, 2), Not_An_Stock);

   Zem::Stocks_Manager::Remove_Stock(table, 3);
   Zem::Stocks_Manager::Remove_Stock(table, 1);
   EXPECT_EQ(table.Last, 0);
   EXPECT_EQ(table.Items[0], Zem::Stocks_Manager::Null_Stock);
}

// The counters are shared by the whole process, so this holds only while no test run before it in
// that process raises them.
TEST(Zem_Stocks_Manager, Counters_Start_At_Zero) {
   EXPECT_EQ(Zem::Stocks_Manager::Last_Hardware_N, 0);
   EXPECT_EQ(Zem::Stocks_Manager::Last_Software_N, 0);
}

}  // namespace
