#pragma once
// A work directory in which every save the quit makes has something to
// write that differs from what is on disk before the run, and the check
// that each saved file holds what the quit writes. A save dropped from the
// quit leaves its file as the fixture wrote it (or missing), and is seen;
// with an empty directory most saves write nothing at all.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/project-fixture.hpp"
#include "support/run-program.hpp"

namespace Test_Support {

class Quit_Saves_Fixture {
 public:
   enum class Save_Enum { PROJECTS, ARCHIVES, HARDWARE_STOCKS, SOFTWARE_STOCKS, ACTIVITY_LOG };

   // Writes the files of Dir for every save but those Left_Out (a test that
   // sets that file up itself, or makes it fail):
   // - "Projects.lst" and "Archives/Projects.lst" each list one project with
   //   its time in a form the load reads and the save writes otherwise;
   // - "hardstock.txt" and "softstock.txt" each hold one stock whose
   //   record's leading bytes, which the load passes over, are not the
   //   zeros the save writes;
   // - "zem-logs.txt" is missing, written by the quit alone.
   explicit Quit_Saves_Fixture(const std::filesystem::path& dir, std::set<Save_Enum> left_out = {})
       : dir_(dir), left_out_(std::move(left_out)) {
      if (Has(Save_Enum::PROJECTS)) {
         Project_Fixture::Make_Project(dir_, "tools", "1.4.12b");
         Write_File(dir_ / "Projects.lst", "tools-1.4.12b 3600\n");
      }
      if (Has(Save_Enum::ARCHIVES)) {
         Project_Fixture::Make_Project(dir_ / "Archives", "gear", "0.2.0c");
         Write_File(dir_ / "Archives" / "Projects.lst", "gear-0.2.0c 90000.0\n");
      }
      if (Has(Save_Enum::HARDWARE_STOCKS)) {
         Write_File(dir_ / "hardstock.txt", Stock_Record("leftover", 1, u"bolt", 3.0F, 1250, 20));
      }
      if (Has(Save_Enum::SOFTWARE_STOCKS)) {
         Write_File(dir_ / "softstock.txt", Stock_Record("leftover", 1, u"editor", 2.0F, 9900, 20));
      }
   }

   // Each saved file holds what the quit writes of what the fixture wrote.
   void Expect_Saved() const {
      if (Has(Save_Enum::PROJECTS)) {
         EXPECT_EQ(Read_File(dir_ / "Projects.lst"), "tools-1.4.12b  3.60000000000000000E+03\n");
      }
      if (Has(Save_Enum::ARCHIVES)) {
         EXPECT_EQ(Read_File(dir_ / "Archives" / "Projects.lst"),
                   "gear-0.2.0c  9.00000000000000000E+04\n");
      }
      const std::string zeros(8, '\0');
      if (Has(Save_Enum::HARDWARE_STOCKS)) {
         EXPECT_EQ(Read_File(dir_ / "hardstock.txt"),
                   Stock_Record(zeros, 1, u"bolt", 3.0F, 1250, 20))
             << "hardstock.txt";
      }
      if (Has(Save_Enum::SOFTWARE_STOCKS)) {
         EXPECT_EQ(Read_File(dir_ / "softstock.txt"),
                   Stock_Record(zeros, 1, u"editor", 2.0F, 9900, 20))
             << "softstock.txt";
      }
      if (Has(Save_Enum::ACTIVITY_LOG)) Expect_Activity_Log();
   }

 private:
   bool Has(Save_Enum save) const { return !left_out_.contains(save); }

   // One stock as the table's file holds it: 8 bytes the load passes over,
   // then the number, the name in 32 UTF-16 units, the quantity's float
   // bits, the unit price and the rate, each little-endian.
   static std::string Stock_Record(const std::string& leading, std::int32_t n,
                                   const std::u16string& name, float quantity, std::int32_t unit,
                                   std::int32_t rate) {
      std::string out = leading;
      auto put_32 = [&](std::uint32_t bits) {
         for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
      };
      put_32(static_cast<std::uint32_t>(n));
      for (std::size_t i = 0; i < 32; ++i) {
         const char16_t c = i < name.size() ? name[i] : u' ';
         out += static_cast<char>(c & 0xFF);
         out += static_cast<char>(c >> 8);
      }
      put_32(std::bit_cast<std::uint32_t>(quantity));
      put_32(static_cast<std::uint32_t>(unit));
      put_32(static_cast<std::uint32_t>(rate));
      return out;
   }

   // The activity log: for each of the 14 kinds its seconds, then its share.
   void Expect_Activity_Log() const {
      ASSERT_TRUE(std::filesystem::is_regular_file(dir_ / "zem-logs.txt")) << "zem-logs.txt";
      static const std::regex seconds("[ -]?[0-9]\\.[0-9]{17}E[+-][0-9]+");
      static const std::regex share("[ -][0-9]+\\.[0-9]{2}");
      std::istringstream lines(Read_File(dir_ / "zem-logs.txt"));
      std::string line;
      int count = 0;
      while (std::getline(lines, line)) {
         EXPECT_TRUE(std::regex_match(line, count % 2 == 0 ? seconds : share))
             << "zem-logs.txt line " << count + 1 << ": \"" << line << '"';
         ++count;
      }
      EXPECT_EQ(count, 28) << "zem-logs.txt";
   }

   std::filesystem::path dir_;
   std::set<Save_Enum> left_out_;
};

}  // namespace Test_Support
