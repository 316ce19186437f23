#pragma once
// One article of a stock table. Its name, price and rate have the types of
// the same fields of a voice line, from which the money box copies them.

#include <cstdint>

#include "accounts/zem-accountant.hpp"

namespace Zem::Stock {

inline constexpr int Name_Length = Accountant::Name_Length;

// A blank-padded wide name; all 32 characters, trailing blanks included,
// are the article's key.
using Name_String = Accountant::Name_String;
using Accountant::Blank_Name;

struct Stock_Record {
   std::int32_t N = 0;
   Name_String Name = Blank_Name();
   float Quantity = 0.0F;
   std::int32_t Unit_HT = 0;   // hundredths
   std::int32_t TVA_Rate = 0;  // hundredths of a percent

   bool operator==(const Stock_Record&) const = default;
};

}  // namespace Zem::Stock
