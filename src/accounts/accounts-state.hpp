#pragma once
// The workbench state as the accounts' modes see it: the state of every
// mode, the windows of the activity, stocks and money box modes, and whether
// a balance is known.

#include <array>

#include "terminal/windows.hpp"
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

struct alignas(App_Record) Accounts_State : virtual App_Record {
   // The windows are made from the window instance fixed for the whole run.
   explicit Accounts_State(const Zem::Windows::Instance& windows)
       : App_Record(windows),
         Activity_Windows(windows.Records<7>()),
         Stocks_Windows(windows.Records<5>()),
         Moneybox_Windows(windows.Records<8>()) {}

   std::array<Zem::Windows::Window_Record, 7> Activity_Windows;
   bool Balance_Known = false;
   std::array<Zem::Windows::Window_Record, 5> Stocks_Windows;
   std::array<Zem::Windows::Window_Record, 8> Moneybox_Windows;
};

}  // namespace Brackmoor
