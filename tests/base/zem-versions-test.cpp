/*
 * Checks that Image writes a version record as text and that Value reads such text back, giving
 * the default record 0.0.0a or a partly filled one for input it cannot take whole.
 */
#include <gtest/gtest.h>

#include "base/zem-versions-version_io.hpp"

namespace {

using Zem::Versions::Version_Record;
using Zem::Versions::Version_IO::Image;
using Zem::Versions::Version_IO::Value;

TEST(Zem_Versions, Image_Joins_Numbers_And_Letter) {
   EXPECT_EQ(Image({1, 2, 3, 'a'}, '.'), "1.2.3a");
   EXPECT_EQ(Image({2024, 0, 17, 'b'}, '.'), "2024.0.17b");
   EXPECT_EQ(Image(Zem::Versions::Program_Version, '.'), "0.18.6r");
   EXPECT_EQ(Image(Version_Record{}, '.'), "0.0.0a");
}

TEST(Zem_Versions, Value_Keeps_The_Fields_Read_Before_The_First_Out_Of_Range) {
   struct Case {
      const char* text;
      Version_Record version;
   } cases[] = {
       {"1.2.3b", {1, 2, 3, 'b'}},
       {"1.2.3", {}},
       {"5", {}},
       {"5.3", {5, 0, 0, 'a'}},
       {"1.300.3a", {1, 0, 0, 'a'}},
       {"1.2.2000a", {1, 2, 0, 'a'}},
       {"1.2.3B", {1, 2, 3, 'a'}},
       {"2400.1.1a", {}},
       {"2400.1", {}},
       {"1.2.3.4a", {}},
       {"-1.2.3a", {}},
       {" 7 . 8 . 9 z", {7, 8, 9, 'z'}},
       {"1.2.", {}},
       {"x.2.3a", {}},
       {"1.-2.3a", {}},
       {"2399.255.1023z", {2399, 255, 1023, 'z'}},
   };
   // In "1.300.3a" the 1 is kept, 300 is out of range, and it and what follows stay at their
   // defaults. "2400.1.1a" fails on its first number, so nothing is kept.
   for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Value(c.text), c.version);
   }
}

}  // namespace
