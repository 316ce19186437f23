// The organizer mode as the unit tests drive it: a workbench of 67 x 240
// whose organizer is the real task, with the keys and looks the tests share.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "item-trees.hpp"
#include "organizer/organizer-process.hpp"
#include "support/fake-modes.hpp"
#include "support/screen-grid.hpp"
#include "support/scripted-keys.hpp"
#include "support/test-workbench.hpp"

namespace {

using namespace std::chrono_literals;
using Brackmoor::Clock_Process;
using Brackmoor::Organizer_Process;
using Brackmoor::Organizer_Screen;
using Brackmoor::Organizer_Variables;
using Organizer_Test::Item_Trees;
using Test_Support::Installed_Mode;
using Test_Support::Screen_Grid;
using Zem::Class_Enum;
using Zem::Mode_Enum;
using Zem::Rovane::Organizer_Command_Enum;

constexpr int Red = 1, White = 7;
constexpr char16_t Enter = 10, Ctrl_A = 1, Delete = 127;

// A workbench of 67 x 240 whose organizer is the real task; its clock waits
// an hour unless a test gives it another period.
struct Organizer_Test : ::testing::Test {
   explicit Organizer_Test(Clock_Process::Sources clock = {1h, {}})
       : grid(67, 240),
         bench(67, 240),
         modes(bench.app, log),
         organizer(bench.app, Mode_Enum::ORGANIZER, Fill_Now(std::move(clock))) {}

   static Clock_Process::Sources Fill_Now(Clock_Process::Sources clock) {
      if (!clock.Now) clock.Now = std::chrono::system_clock::now;
      return clock;
   }
   // Root made current, as the loading leaves it.
   void Set_Root(Zem::Classes::Abstract_Class* root) {
      bench.app.Organizer.Root = root;
      bench.app.Organizer.Current = root;
   }
   // A key, then a call that waits for its redraw to end.
   void Key(char32_t key) {
      organizer->Handle_Key(key);
      organizer->Inspect([](Organizer_Variables&, const Organizer_Screen&) {});
   }
   void Type(std::u16string_view keys) {
      for (char32_t key : Test_Support::Keys_Of(keys)) Key(key);
   }
   template <typename F>
   void With_Variables(F look) {
      organizer->Inspect([&](Organizer_Variables& v, const Organizer_Screen&) { look(v); });
   }

   Screen_Grid grid;
   Test_Support::Test_Workbench_Of<Brackmoor::Organizer_State> bench;
   Test_Support::Event_Log log;
   Test_Support::Fake_Modes modes;
   Installed_Mode<Organizer_Process> organizer;
   Item_Trees trees;
};

}  // namespace
