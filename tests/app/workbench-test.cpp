/*
 * Drives a workbench through its whole life with fake modes: construction, Make_Modes, Halt_Tasks,
 * End, and destruction without an explicit end. The fakes write their calls into an event log, and
 * a trace callback records the finalization steps, so the tests can compare the order of events.
 * Failures are thrown in the middle of the shutdown to check that the remaining steps still run
 * and that a single Program_Error comes out. The finalization list, the layout of the application
 * record and a lone mode's thread are tested separately.
 */
#include "app/workbench.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/application-record.hpp"
#include "runtime/errors.hpp"
#include "support/fake-modes.hpp"
#include "support/test-workbench.hpp"
#include "workbench/finalization.hpp"

namespace {

using Test_Support::Event_Log;

// Steps 2 and 3 throw different errors, yet step 1 still runs after them. The caller sees neither
// error, just one Program_Error whose message is the text given to the list's constructor.
TEST(Finalization_List, Finalises_Last_First_And_Reports_One_Failure_After_All_Ran) {
   std::vector<int> order;
   Brackmoor::Finalization_List list("brackmoor:99");
   list.Add([&] { order.push_back(1); });
   list.Add([&] {
      order.push_back(2);
      throw Runtime::Use_Error();
   });
   list.Add([&] {
      order.push_back(3);
      throw Runtime::Data_Error();
   });
   list.Add([&] { order.push_back(4); });
   try {
      list.Finalize_All();
      FAIL() << "no error";
   } catch (const Runtime::Program_Error& error) {
      EXPECT_EQ(error.Message(), "brackmoor:99");
   }
   EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1}));

   // A list without a failing step must end silently, so the error above comes from the failures
   // and not from finalizing as such.
   Brackmoor::Finalization_List clean("brackmoor:1");
   clean.Add([&] { order.push_back(5); });
   EXPECT_NO_THROW(clean.Finalize_All());
}

// The program's record joins the subsystems' states over one virtual base;
// each state's part must sit where its type's alignment says, or every
// access through it is misaligned.
TEST(Application_Record, Each_Subsystem_State_Sits_At_Its_Types_Alignment) {
   Test_Support::Test_Workbench_Of<Brackmoor::Application_Record> workbench(24, 80);
   // Gives the remainder of the part's address divided by its type's alignment, so 0 means well
   // placed. An address 8 bytes past a multiple of 16 would give 8 for a type aligned to 16.
   auto offset = [](const auto* part) {
      return reinterpret_cast<std::uintptr_t>(part) % alignof(decltype(*part));
   };
   auto& app = workbench.app;
   EXPECT_EQ(offset(static_cast<const Brackmoor::App_Record*>(&app)), 0U);
   EXPECT_EQ(offset(static_cast<const Brackmoor::Organizer_State*>(&app)), 0U);
   EXPECT_EQ(offset(static_cast<const Brackmoor::Accounts_State*>(&app)), 0U);
   EXPECT_EQ(offset(static_cast<const Brackmoor::Projects_State*>(&app)), 0U);
}

// Makes every mode a fake recording into the log.
Brackmoor::Mode_Factory Fake_Factory(Event_Log& log) {
   // The log is captured by reference, so it must outlive the factory and each mode made by it.
   // The tests declare it before the workbench for that reason.
   return [&log](Brackmoor::All_Mode& record, Brackmoor::App_Record& app) {
      return Brackmoor::Mode_Pointer<>(
          Brackmoor::Make_Mode<Test_Support::Fake_Mode>(record, app, log));
   };
}

// Building the workbench sets the defaults but makes no mode; the factory runs in Make_Modes. The
// names it collects show the order, which must match the enumeration's positions.
TEST(Workbench, Modes_Are_Made_In_Enumeration_Order_After_The_Defaults_Of_The_State) {
   Event_Log log;
   Test_Support::Fake_Clock clock;
   std::vector<std::string> made;
   auto factory = [&](Brackmoor::All_Mode& record, Brackmoor::App_Record& app) {
      made.push_back(Zem::Image(record.Kind));
      return Brackmoor::Mode_Pointer<>(
          Brackmoor::Make_Mode<Test_Support::Fake_Mode>(record, app, log));
   };
   Brackmoor::Workbench workbench(67, 240, Zem::Style_Enum::COLOR_AND_COLOR, factory, clock,
                                  [](const std::string&) {});
   // These are the state's own defaults, not the 67 and 240 passed to the constructor.
   EXPECT_EQ(workbench.App.Lines, 80);
   EXPECT_EQ(workbench.App.Columns, 320);
   EXPECT_EQ(workbench.App.Selected_Mode, Zem::Mode_Enum::LOG);
   workbench.Make_Modes();
   ASSERT_EQ(made.size(), 13u);
   // Position, slot and kind must agree: the mode made at step i sits in Modes[i] and has the
   // enumeration value at i. Its task must still be running at this point.
   for (std::size_t i = 0; i < 13; ++i) {
      auto kind = Zem::Val<Zem::Mode_Enum>(i);
      EXPECT_EQ(made[i], Zem::Image(kind));
      ASSERT_NE(workbench.App.Modes[i], nullptr);
      EXPECT_EQ(workbench.App.Modes[i]->Kind, kind);
      EXPECT_FALSE(workbench.App.Modes[i]->Proc->Ended());
   }
   // QUIT has a slot but no mode, so code that walks the slots has to expect a null pointer there.
   EXPECT_EQ(workbench.App.Modes[Zem::Pos(Zem::Mode_Enum::QUIT)], nullptr);

   workbench.Halt_Tasks();
   workbench.End();
   EXPECT_TRUE(workbench.Console.Ended());
   EXPECT_TRUE(workbench.Cpu.Ended());
   auto events = log.Take();
   // Halt_Tasks followed by End must not halt a mode twice.
   EXPECT_EQ(std::count(events.begin(), events.end(), "NONE.Halt"), 1);
   EXPECT_EQ(std::count(events.begin(), events.end(), "LIBRARY.Halt"), 1);
}

// Halt_Tasks comes first and End second, since the finalization steps destroy state that running
// tasks could still use.
TEST(Workbench, Ends_Every_Task_Then_Finalises_Last_Built_First_Despite_Failures) {
   Test_Support::Fake_Clock clock;
   Event_Log log;
   auto factory = Fake_Factory(log);
   Brackmoor::Workbench workbench(67, 240, Zem::Style_Enum::COLOR_AND_COLOR, factory, clock,
                                  [](const std::string&) {});
   workbench.Make_Modes();
   // The Kest layers are there with their default sizes.
   EXPECT_EQ(workbench.Kest_Projects.Name_Length(), 1024);
   EXPECT_EQ(workbench.Akeste.Akeste_Projects().Unit_Max(), 1024);
   EXPECT_EQ(workbench.Akeste.Objects_Layer().Objects_Max(), 65536);
   EXPECT_NE(workbench.Akeste.Akeste_Projects().New_Project(true), nullptr);
   // The state leads the projects manager to both project layers and to
   // the results its version update fills.
   EXPECT_EQ(workbench.App.Kest_Projects, &workbench.Kest_Projects);
   EXPECT_EQ(workbench.App.Akeste_Projects, &workbench.Akeste.Akeste_Projects());
   EXPECT_EQ(workbench.App.Specifications_Result, &workbench.Specifications_Result);
   EXPECT_EQ(workbench.App.Implementations_Result, &workbench.Implementations_Result);
   std::vector<std::string> steps;
   // The callback throws at two of the steps, standing in for finalizers that fail. The full list
   // of steps compared below shows that neither failure cuts the sequence short.
   workbench.Finalization_Trace = [&](const std::string& step) {
      // Every task has ended before anything is finalised.
      EXPECT_TRUE(workbench.Console.Ended());
      EXPECT_TRUE(workbench.Cpu.Ended());
      steps.push_back(step);
      if (step == "archives" || step == "specifications result") throw Runtime::Use_Error();
   };
   workbench.Halt_Tasks();
   try {
      workbench.End();
      FAIL() << "no error";
   } catch (const Runtime::Program_Error& error) {
      // Searching backwards from position 0 can match just at the start, so this tests for a
      // prefix and leaves the rest of the message open.
      EXPECT_EQ(error.Message().rfind("workbench:", 0), 0u) << error.Message();
   }
   EXPECT_EQ(steps, (std::vector<std::string>{"implementations result", "specifications result",
                                              "objects storage", "akeste projects storage",
                                              "kest projects storage", "state", "organizer tree",
                                              "archives", "projects", "mode records", "items"}));
   // Ended, the layers make no more records.
   EXPECT_THROW(workbench.Kest_Projects.New_Project(false), Runtime::Program_Error);
   EXPECT_THROW(workbench.Akeste.Akeste_Projects().New_Project(false), Runtime::Program_Error);
   EXPECT_TRUE(workbench.Akeste.Objects_Layer().Ended());
}

// The log stands outside the inner block because it is read after the workbench has been
// destroyed. Neither Halt_Tasks nor End is called here, so the single MENU.Halt must come from the
// destructor.
TEST(Workbench, Ending_Halts_Whatever_Still_Runs) {
   Test_Support::Fake_Clock clock;
   Event_Log log;
   auto factory = Fake_Factory(log);
   {
      Brackmoor::Workbench workbench(67, 240, Zem::Style_Enum::COLOR_AND_COLOR, factory, clock,
                                     [](const std::string&) {});
      workbench.Make_Modes();
      // The console ends on its own first, as after a failed request:
      workbench.Console.Halt();
   }  // the destructor halts the CPU task and ends without hanging
   auto events = log.Take();
   EXPECT_EQ(std::count(events.begin(), events.end(), "MENU.Halt"), 1);
}

// The mode is declared inside the try block, so the throw destroys it while its thread is running
// and nobody has halted it. A destructor that waited without ending the thread would hang before
// the handler is reached.
TEST(Mode_Task, An_Error_Past_A_Running_Unhalted_Mode_Reaches_Its_Handler) {
   Test_Support::Fake_Clock clock;
   Event_Log log;
   Brackmoor::Workbench workbench(67, 240, Zem::Style_Enum::COLOR_AND_COLOR, Fake_Factory(log),
                                  clock, [](const std::string&) {});
   Brackmoor::All_Mode record(Zem::Mode_Enum::NONE, workbench.App);
   bool handled = false;
   try {
      Test_Support::Fake_Mode mode(record, workbench.App, log);
      mode.Activate();
      mode.Handle_Key(u'a');
      throw Runtime::Data_Error("start-up:1");
   } catch (const Runtime::Data_Error& error) {
      // Reached only once the mode's thread has ended and been joined.
      handled = error.Message() == "start-up:1";
   }
   EXPECT_TRUE(handled);
   // The key is logged by its code, 97 for 'a'. No Halt entry appears, so the destructor ends the
   // thread without going through the mode's Halt.
   EXPECT_EQ(log.Take(), (std::vector<std::string>{"NONE.Handle_Key(97)"}));
}

}  // namespace
