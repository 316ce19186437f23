#pragma once
// One article of a stock table.

#include <array>
#include <cstdint>

namespace Zem::Stock {

inline constexpr int Name_Length = 32;

// A blank-padded wide name of exactly Name_Length characters; all of it,
// trailing blanks included, is the article's key.
using Name_String = std::array<char16_t, Name_Length>;
constexpr Name_String Blank_Name() {
   Name_String name{};
   name.fill(u' ');
   return name;
}

struct Stock_Record {
   std::int32_t N = 0;
   Name_String Name = Blank_Name();
   float Quantity = 0.0F;
   std::int32_t Unit_HT = 0;   // hundredths
   std::int32_t TVA_Rate = 0;  // hundredths of a percent

   bool operator==(const Stock_Record&) const = default;
};

}  // namespace Zem::Stock
