#include "accounts/zem-accountant.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/files.hpp"
#include "support/temp-dir.hpp"

namespace {

using Test_Support::Temp_Dir;
using Test_Support::Write_File;
using Zem::Accountant::Invoice_Table;
using Zem::Accountant::Outvoice_Table;

std::string Peer(std::string_view name) {
   std::string line(name);
   line.resize(32, ' ');
   return line;
}

// One header as the money box appends it.
std::string Header(int num, const std::string& peer_line = Peer("ACME"),
                   std::string_view date = "2024-03-05 14:07:09") {
   return " " + std::to_string(num) + "\n 607\n 37.50\n 7.40\n 44.90\n" + peer_line + "\n" +
          std::string(date) + "\n";
}

std::u16string Name_Of(const Zem::Accountant::Abstracted_Voice& voice) {
   return std::u16string(voice.Peer_Name.begin(), voice.Peer_Name.end());
}

TEST(Zem_Accountant, Loads_Every_Header_And_Leaves_Other_Slots_At_Defaults) {
   Temp_Dir dir(true);
   // A peer name in UTF-8 counts its characters, not its bytes.
   std::string second =
       Header(6, "Z\xc3\xbcrich \xe2\x82\xac" + std::string(24, ' '), "1999-12-31 23:59:59");
   Write_File("billed.txt", Header(5) + second);
   auto table = std::make_unique<Invoice_Table>();
   EXPECT_EQ(Zem::Accountant::Load_Invoices(*table, "billed.txt"), 2);

   const auto& first = (*table)[0];
   EXPECT_EQ(first.Voice_Num, 5);
   EXPECT_EQ(first.Acc_N, 607);
   EXPECT_EQ(first.Total_HT, 3750);
   EXPECT_EQ(first.Total_TVA, 740);
   EXPECT_EQ(first.Total_TTC, 4490);
   EXPECT_EQ(Name_Of(first), u"ACME" + std::u16string(28, u' '));
   EXPECT_EQ(Runtime::Calendar::Image(first.Date), "2024-03-05 14:07:09");
   EXPECT_EQ(Name_Of((*table)[1]), u"Z\u00fcrich \u20ac" + std::u16string(24, u' '));
   EXPECT_EQ(Runtime::Calendar::Image((*table)[1].Date), "1999-12-31 23:59:59");
   EXPECT_EQ((*table)[2].Acc_N, 10);
   EXPECT_EQ((*table)[2].Voice_Num, 0);
}

TEST(Zem_Accountant, Number_Lines_Accept_Other_Images) {
   Temp_Dir dir(true);
   Write_File("charged.txt",
              "12\n  707 \n-3\n0.5\n 1000.05\n" + Peer("B") + "\n2024-01-01 00:00:00.50\n");
   auto table = std::make_unique<Outvoice_Table>();
   ASSERT_EQ(Zem::Accountant::Load_Outvoices(*table, "charged.txt"), 1);
   EXPECT_EQ((*table)[0].Voice_Num, 12);
   EXPECT_EQ((*table)[0].Acc_N, 707);
   EXPECT_EQ((*table)[0].Total_HT, -300);
   EXPECT_EQ((*table)[0].Total_TVA, 50);
}

TEST(Zem_Accountant, Empty_File_And_A_Trailing_Empty_Line_Add_Nothing) {
   Temp_Dir dir(true);
   auto table = std::make_unique<Invoice_Table>();
   Write_File("billed.txt", "");
   EXPECT_EQ(Zem::Accountant::Load_Invoices(*table, "billed.txt"), 0);
   Write_File("billed.txt", Header(1) + Header(2) + "\n");
   EXPECT_EQ(Zem::Accountant::Load_Invoices(*table, "billed.txt"), 2);
}

TEST(Zem_Accountant, A_Header_Cut_Short_Is_End_Error_At_Every_Line) {
   Temp_Dir dir(true);
   auto table = std::make_unique<Invoice_Table>();
   std::string whole = Header(1) + Header(2);
   std::vector<std::string> lines = Runtime::Files::Split_Lines(whole);
   for (std::size_t keep = 8; keep < 14; ++keep) {
      SCOPED_TRACE(keep);
      std::string text;
      for (std::size_t i = 0; i < keep; ++i) text += lines[i] + "\n";
      Write_File("billed.txt", text);
      EXPECT_THROW(Zem::Accountant::Load_Invoices(*table, "billed.txt"), Runtime::End_Error);
   }
}

TEST(Zem_Accountant, A_Line_That_Is_Not_Its_Field_Is_Constraint_Error) {
   Temp_Dir dir(true);
   auto table = std::make_unique<Invoice_Table>();
   struct Case {
      const char* What;
      std::string Text;
   } cases[] = {
       {"negative number",
        "-1\n 607\n 1.00\n 0.00\n 1.00\n" + Peer("A") + "\n2024-03-05 14:07:09\n"},
       {"Acc_N 9", " 1\n 9\n 1.00\n 0.00\n 1.00\n" + Peer("A") + "\n2024-03-05 14:07:09\n"},
       {"Acc_N 900000",
        " 1\n 900000\n 1.00\n 0.00\n 1.00\n" + Peer("A") + "\n2024-03-05 14:07:09\n"},
       {"amount beyond",
        " 1\n 607\n 10000000.00\n 0.00\n 1.00\n" + Peer("A") + "\n2024-03-05 14:07:09\n"},
       {"amount word", " 1\n 607\n ten\n 0.00\n 1.00\n" + Peer("A") + "\n2024-03-05 14:07:09\n"},
       {"peer 31",
        " 1\n 607\n 1.00\n 0.00\n 1.00\n" + Peer("A").substr(1) + "\n2024-03-05 14:07:09\n"},
       {"peer 33", " 1\n 607\n 1.00\n 0.00\n 1.00\n" + Peer("A") + " \n2024-03-05 14:07:09\n"},
       {"date", " 1\n 607\n 1.00\n 0.00\n 1.00\n" + Peer("A") + "\n2024-02-30 14:07:09\n"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Write_File("billed.txt", c.Text);
      EXPECT_THROW(Zem::Accountant::Load_Invoices(*table, "billed.txt"), Runtime::Constraint_Error);
   }
}

TEST(Zem_Accountant, Table_Holds_8092_Headers_And_The_Next_Is_Constraint_Error) {
   Temp_Dir dir(true);
   std::string text;
   for (int i = 1; i <= 8092; ++i) text += Header(i);
   Write_File("billed.txt", text);
   EXPECT_EQ(Zem::Accountant::Load_Invoices(Zem::Accountant::Invoices, "billed.txt"), 8092);
   EXPECT_EQ(Zem::Accountant::Invoices[8091].Voice_Num, 8092);

   Write_File("billed.txt", text + Header(8093));
   auto table = std::make_unique<Invoice_Table>();
   EXPECT_THROW(Zem::Accountant::Load_Invoices(*table, "billed.txt"), Runtime::Constraint_Error);
}

}  // namespace
