#pragma once
// The money box mode under test: a fresh directory it runs in, the
// accounts' shared tables and stored values at their start, a terminal of
// a given size drawn into a screen grid, scripted keys for the error pause
// and a fixed date for bookings.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "accounts/moneybox-process.hpp"
#include "accounts/zem-accountant.hpp"
#include "accounts/zem-balance.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "support/screen-grid.hpp"
#include "support/scripted-keys.hpp"
#include "support/temp-dir.hpp"
#include "support/test-workbench.hpp"

namespace Moneybox_Testing {

// 2024-03-05 14:07:09 UTC.
inline Runtime::Calendar::Time Booking_Date() {
   using namespace std::chrono;
   return Runtime::Calendar::Time_Of(sys_days{year{2024} / 3 / 5},
                                     hours{14} + minutes{7} + seconds{9});
}

inline std::string Int32_Bytes(std::int32_t value) {
   std::string bytes;
   for (int i = 0; i < 4; ++i) {
      bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
   }
   return bytes;
}

inline std::string Balance_Bytes(std::int32_t capital, std::int32_t material, std::int32_t tva_in,
                                 std::int32_t tva_out) {
   return Int32_Bytes(capital) + Int32_Bytes(material) + Int32_Bytes(tva_in) + Int32_Bytes(tva_out);
}

// Everything a run starts with in a fresh directory: no voice, no stock, no
// stored value (and none in memory either).
inline void Start_Accounts() {
   namespace Z = Zem;
   Z::Accountant::Accounts.Invoices_Count = 0;
   Z::Accountant::Accounts.Outvoices_Count = 0;
   for (auto* table : {&Z::Stocks_Manager::Hardware_Stocks, &Z::Stocks_Manager::Software_Stocks}) {
      table->Last = 0;
      for (auto& item : table->Items) item = Z::Stocks_Manager::Null_Stock;
   }
   Z::Stocks_Manager::Last_Hardware_N = 0;
   Z::Stocks_Manager::Last_Software_N = 0;
   Z::Balance::Balance.Assign({});
   Z::Balance::Invoice_Num.Assign(0);
   Z::Balance::Outvoice_Num.Assign(0);
   for (const char* name :
        {"zem.balance.balance", "zem.balance.invoice_num", "zem.balance.outvoice_num"}) {
      std::filesystem::remove(name);
   }
}

class Moneybox {
 public:
   explicit Moneybox(int lines = 67, int columns = 240, bool balance_known = true)
       : bench_(lines, columns), grid_(lines, columns) {
      Start_Accounts();
      bench_.app.Balance_Known = balance_known;
      mode_.emplace(bench_.app, Zem::Mode_Enum::MONEYBOX,
                    Brackmoor::Moneybox_Platform{&keys_, [] { return Booking_Date(); }});
   }

   Brackmoor::Moneybox_Process& Mode() { return **mode_; }
   const Brackmoor::Moneybox_Variables& Vars() { return (*mode_)->Variables(); }
   Test_Support::Screen_Grid& Grid() { return grid_; }
   Test_Support::Scripted_Keys& Keys() { return keys_; }
   Brackmoor::Accounts_State& App() { return bench_.app; }
   const std::filesystem::path& Directory() const { return dir_.Path(); }

   void Wake(int column = 0) { Mode().Wake_Up(column); }
   void Press(std::u16string_view keys) {
      for (char32_t key : Test_Support::Keys_Of(keys)) Mode().Handle_Key(key);
   }
   // The four fields and Enter after each: one line added.
   void Add_Line(std::u16string_view name, std::u16string_view price, std::u16string_view quantity,
                 std::u16string_view rate) {
      for (auto field : {name, price, quantity, rate}) {
         Press(field);
         Press(u"\n");
      }
   }

 private:
   Test_Support::Temp_Dir dir_{true};
   Test_Support::Test_Workbench_Of<Brackmoor::Accounts_State> bench_;
   Test_Support::Screen_Grid grid_;
   Test_Support::Scripted_Keys keys_;
   std::optional<Test_Support::Installed_Mode<Brackmoor::Moneybox_Process>> mode_;
};

}  // namespace Moneybox_Testing
