/*
 * Drives a started Console_Process against fake modes, a fake clock and a recorded screen, and
 * checks which mode calls it makes, in what order, and what it leaves in the App_Record. In the
 * fixture, mode calls, pauses and shell commands land in one Event_Log, so a single list of
 * strings shows their order across objects, while drawn text goes to the recording sink. The
 * console may still be working after it has released a caller, so tests settle it before reading
 * the log of a switch. The last test holds the console inside a pause to queue calls behind it.
 */
#include "workbench/console.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "runtime/ending.hpp"
#include "support/ending-opened.hpp"
#include "support/fake-modes.hpp"
#include "support/recording-sink.hpp"

namespace {

using Brackmoor::Console_Process;
using Test_Support::Event_Log;
using Zem::Mode_Enum;
using Events = std::vector<std::string>;

// A timer counts as running when its Start differs from the Not_Running mark; the kind picks the
// slot through Pos.
bool Running(const Brackmoor::App_Record& app, Zem::Logs::Log_Enum kind) {
   return app.Times[Zem::Logs::Pos(kind)].Start != Zem::Logs::Not_Running;
}

// Tests pair this with Running: the one says the right timer runs, a count of 1 says that no other
// was left on.
int Running_Count(const Brackmoor::App_Record& app) {
   int count = 0;
   for (const auto& timer : app.Times) count += timer.Start != Zem::Logs::Not_Running;
   return count;
}

// Members are built in the order declared and destroyed in reverse. The console comes last because
// it uses app and clock, and its command callback writes to log; these must outlive it.
class Console_Test : public ::testing::Test {
 protected:
   Console_Test()
       : ansi_windows(67, 240),
         windows(ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR),
         app(windows),
         modes(app, log),
         clock(log),
         console(app, clock, [this](const std::string& command) { log.Add("system " + command); }) {
      // Set before the console starts. The side mode is woken at half of this, hence the 120 in
      // the expected Wake_Up events.
      app.Columns = 240;
      console.Activate();
      console.Start();
   }
   // A halted console refuses further calls with Tasking_Error, so a test that has already halted
   // and joined it must not halt it again here.
   ~Console_Test() override {
      if (!console.Ended()) console.Halt();
   }

   // Waits for whatever the console does after releasing its caller.
   Events Settle() {
      // The flag itself does not matter here: the call is only taken once the console is done with
      // the one before, so the log is complete when it returns.
      console.Set_Escape_Flag(false);
      return log.Take();
   }
   // Sets the pair directly, without a switch, so a case can start from a pair of its own choice.
   // Selected_Mode is left alone, and events logged so far are dropped so that the next Take holds
   // the console's answer only.
   void Show(Mode_Enum current, Mode_Enum side) {
      app.Current_Mode = app.Modes[Zem::Pos(current)];
      app.Side_Mode = app.Modes[Zem::Pos(side)];
      log.Take();
   }

   Zem::ANSI::Windows::Instance ansi_windows;
   Zem::Windows::Instance windows;
   Brackmoor::App_Record app;
   Event_Log log;
   Test_Support::Fake_Modes modes;
   Test_Support::Fake_Clock clock;
   Test_Support::Recording_Sink screen;
   Console_Process console;
};

TEST_F(Console_Test, Start_Suspends_Every_Mode_And_First_Switch_Shows_The_Shell) {
   Events start;
   // Thirteen is the number of modes, taken in the order of their positions.
   for (std::size_t i = 0; i < 13; ++i)
      start.push_back(Zem::Image(Zem::Val<Mode_Enum>(i)) + ".Suspend");
   EXPECT_EQ(log.Take(), start);
   EXPECT_EQ(app.Selected_Mode, Mode_Enum::LOG);

   console.Switch_Mode(Mode_Enum::NONE);
   // The pair before the switch was NONE beside LIBRARY, so these two are suspended. NONE was
   // already the current mode and is therefore woken once, not twice.
   EXPECT_EQ(Settle(), (Events{"NONE.Suspend", "LIBRARY.Suspend", "system clear", "sleep 250",
                               "NONE.Wake_Up(0)"}));
   EXPECT_EQ(app.Current_Mode.load()->Kind, Mode_Enum::NONE);
   EXPECT_EQ(app.Side_Mode.load()->Kind, Mode_Enum::NONE);
   EXPECT_EQ(app.Selected_Mode, Mode_Enum::NONE);
   EXPECT_TRUE(Running(app, Zem::Logs::Log_Enum::NONE));
   EXPECT_EQ(Running_Count(app), 1);
   EXPECT_EQ(screen.Text(), "");
}

TEST_F(Console_Test, New_Mode_Is_Woken_Twice_And_Same_Mode_Again_Only_Once) {
   console.Switch_Mode(Mode_Enum::NONE);
   Settle();
   console.Switch_Mode(Mode_Enum::ORGANIZER);
   // NONE is suspended twice because it stood on both sides after the first switch. As the new
   // side mode it is not woken; ORGANIZER, new to the screen, is woken twice after the pause.
   EXPECT_EQ(Settle(), (Events{"NONE.Suspend", "NONE.Suspend", "system clear", "sleep 250",
                               "ORGANIZER.Wake_Up(0)", "ORGANIZER.Wake_Up(0)"}));
   EXPECT_EQ(app.Selected_Mode, Mode_Enum::ORGANIZER);
   EXPECT_TRUE(Running(app, Zem::Logs::Log_Enum::ORGANIZER));
   EXPECT_EQ(Running_Count(app), 1);

   console.Switch_Mode(Mode_Enum::ORGANIZER);
   // Choosing the mode already selected suspends nothing, clears nothing and does not pause.
   EXPECT_EQ(Settle(), (Events{"ORGANIZER.Wake_Up(0)"}));
   EXPECT_TRUE(Running(app, Zem::Logs::Log_Enum::ORGANIZER));

   // The old current mode becomes the side mode, woken from the middle.
   console.Switch_Mode(Mode_Enum::EDITOR);
   // ORGANIZER moves to the side and is woken at column 120, half of 240, before the pause; EDITOR
   // follows after it. The timer that then runs for EDITOR is the COMPUTER one.
   EXPECT_EQ(Settle(),
             (Events{"ORGANIZER.Suspend", "NONE.Suspend", "system clear", "ORGANIZER.Wake_Up(120)",
                     "sleep 250", "EDITOR.Wake_Up(0)", "EDITOR.Wake_Up(0)"}));
   EXPECT_TRUE(Running(app, Zem::Logs::Log_Enum::COMPUTER));
   EXPECT_EQ(Running_Count(app), 1);
}

TEST_F(Console_Test, Escape_Rotates_The_Pair_Shown) {
   // The next pair depends on both modes, not on the current one alone: MANAGER beside ORGANIZER
   // swaps the two, while MANAGER beside BANK goes on to MONEYBOX with MANAGER at the side.
   struct Case {
      Mode_Enum current, side, new_current, new_side;
   } cases[] = {
       {Mode_Enum::NONE, Mode_Enum::LIBRARY, Mode_Enum::NONE, Mode_Enum::LIBRARY},
       {Mode_Enum::LOG, Mode_Enum::BANK, Mode_Enum::MENU, Mode_Enum::LIBRARY},
       {Mode_Enum::MENU, Mode_Enum::BANK, Mode_Enum::NONE, Mode_Enum::MENU},
       {Mode_Enum::MONEYBOX, Mode_Enum::ACTIVITY, Mode_Enum::MANAGER, Mode_Enum::ORGANIZER},
       {Mode_Enum::MANAGER, Mode_Enum::ORGANIZER, Mode_Enum::ORGANIZER, Mode_Enum::MANAGER},
       {Mode_Enum::ORGANIZER, Mode_Enum::NONE, Mode_Enum::EDITOR, Mode_Enum::ORGANIZER},
       {Mode_Enum::EDITOR, Mode_Enum::BANK, Mode_Enum::PLANNING, Mode_Enum::EDITOR},
       {Mode_Enum::PLANNING, Mode_Enum::BANK, Mode_Enum::MANAGER, Mode_Enum::PLANNING},
       {Mode_Enum::MANAGER, Mode_Enum::BANK, Mode_Enum::MONEYBOX, Mode_Enum::MANAGER},
       {Mode_Enum::MONEYBOX, Mode_Enum::BANK, Mode_Enum::ACTIVITY, Mode_Enum::MONEYBOX},
       {Mode_Enum::ACTIVITY, Mode_Enum::MONEYBOX, Mode_Enum::MONEYBOX, Mode_Enum::ACTIVITY},
       {Mode_Enum::STOCKS, Mode_Enum::BANK, Mode_Enum::ACTIVITY, Mode_Enum::STOCKS},
       {Mode_Enum::BANK, Mode_Enum::MENU, Mode_Enum::BANK, Mode_Enum::MENU},
       {Mode_Enum::CONTACTS, Mode_Enum::LOG, Mode_Enum::CONTACTS, Mode_Enum::LOG},
       {Mode_Enum::LIBRARY, Mode_Enum::NONE, Mode_Enum::LIBRARY, Mode_Enum::NONE},
   };
   for (const auto& c : cases) {
      std::string name = Zem::Image(c.current) + "/" + Zem::Image(c.side);
      SCOPED_TRACE(name);
      Show(c.current, c.side);
      screen.Clear();
      console.Escape();
      // Escape clears with control sequences written to the screen, not with the shell command, so
      // no "system clear" is expected in the log.
      EXPECT_EQ(screen.Text(), "\x1b[;H\x1b[2J");
      EXPECT_EQ(app.Current_Mode.load()->Kind, c.new_current);
      EXPECT_EQ(app.Side_Mode.load()->Kind, c.new_side);
      // Both old modes are suspended, then the new side mode, even if it was among them. MENU
      // beside BANK gives MENU, BANK, MENU, then the pause and NONE.Wake_Up(0).
      Events expected{Zem::Image(c.current) + ".Suspend", Zem::Image(c.side) + ".Suspend",
                      Zem::Image(c.new_side) + ".Suspend"};
      // NONE and MENU are not drawn at the side, so they get no wake-up there.
      if (c.new_side != Mode_Enum::NONE && c.new_side != Mode_Enum::MENU) {
         expected.push_back(Zem::Image(c.new_side) + ".Wake_Up(120)");
      }
      expected.push_back("sleep 250");
      expected.push_back(Zem::Image(c.new_current) + ".Wake_Up(0)");
      EXPECT_EQ(log.Take(), expected);
      // Some modes have no activity to time; for those Activity_Of yields nothing and no timer may
      // be left running.
      EXPECT_EQ(Running_Count(app), Brackmoor::Activity_Of(c.new_current) ? 1 : 0);
      EXPECT_EQ(console.Get_Mode(), c.new_current);
   }
}

TEST_F(Console_Test, Quit_Asks_And_Any_Switch_Comes_Back) {
   console.Switch_Mode(Mode_Enum::NONE);
   Settle();
   screen.Clear();
   console.Switch_Mode(Mode_Enum::QUIT);
   // The question replaces the modes: the pair is suspended and the screen cleared, but nobody is
   // woken and there is no pause. No timer runs while it stands.
   EXPECT_EQ(Settle(), (Events{"NONE.Suspend", "NONE.Suspend", "system clear"}));
   EXPECT_EQ(screen.Text(), "Realy quit ?");
   EXPECT_EQ(console.Get_Mode(), Mode_Enum::QUIT);
   EXPECT_EQ(Running_Count(app), 0);

   // NONE is still the current mode of the pair, so it is woken once; but the selected mode was
   // QUIT, so the full suspend, clear and pause are made, unlike a repeated choice of the same
   // mode.
   console.Switch_Mode(Mode_Enum::NONE);
   EXPECT_EQ(Settle(), (Events{"NONE.Suspend", "NONE.Suspend", "system clear", "sleep 250",
                               "NONE.Wake_Up(0)"}));
   EXPECT_EQ(console.Get_Mode(), Mode_Enum::NONE);
   EXPECT_TRUE(Running(app, Zem::Logs::Log_Enum::NONE));
}

TEST_F(Console_Test, Requests_Are_Forwarded_To_The_Current_Mode_Only) {
   console.Switch_Mode(Mode_Enum::BANK);
   Settle();
   console.Handle_Key(u'x');
   console.Page_Down();
   console.Page_Up();
   console.Line_Up();
   console.Line_Down();
   console.Move_Home();
   console.Move_End();
   console.Move_Left();
   console.Move_Right();
   // Move_Left and Move_Right leave no event, and NONE at the side gets none of the requests. The
   // key is logged by its code, 120 for 'x'.
   EXPECT_EQ(log.Take(),
             (Events{"BANK.Handle_Key(120)", "BANK.Page_Down", "BANK.Page_Up", "BANK.Line_Up",
                     "BANK.Line_Down", "BANK.Move_Home", "BANK.Move_End"}));
}

TEST_F(Console_Test, End_Of_Input_From_A_Mode_Reaches_The_Caller_And_Nothing_Ends) {
   console.Switch_Mode(Mode_Enum::BANK);
   Settle();
   // The fake mode fails one key only. The failed 'a' is not logged, so the 98 of 'b' alone shows
   // that the console and the mode still serve calls.
   modes.Mode(Mode_Enum::BANK).Fail_Next_Key_With_End = true;
   EXPECT_THROW(console.Handle_Key(u'a'), Runtime::End_Error);
   console.Handle_Key(u'b');
   EXPECT_EQ(log.Take(), (Events{"BANK.Handle_Key(98)"}));
}

// A redraw draws the pair shown again, as a switch draws it, and changes
// neither the pair nor the question; asked for from outside, it is made
// by the started console without the caller waiting.
TEST_F(Console_Test, Redraw_Draws_The_Pair_Shown_Again_As_It_Is) {
   // Unlike a switch, a redraw neither pauses nor wakes the current mode twice. A pair of the same
   // mode is suspended once, and NONE at the side is not woken.
   struct Case {
      Mode_Enum current, side;
      Events expected;
   } cases[] = {
       {Mode_Enum::NONE, Mode_Enum::NONE, {"NONE.Suspend", "NONE.Wake_Up(0)"}},
       {Mode_Enum::ORGANIZER,
        Mode_Enum::NONE,
        {"ORGANIZER.Suspend", "NONE.Suspend", "ORGANIZER.Wake_Up(0)"}},
       {Mode_Enum::EDITOR,
        Mode_Enum::ORGANIZER,
        {"EDITOR.Suspend", "ORGANIZER.Suspend", "ORGANIZER.Wake_Up(120)", "EDITOR.Wake_Up(0)"}},
       {Mode_Enum::NONE,
        Mode_Enum::MONEYBOX,
        {"NONE.Suspend", "MONEYBOX.Suspend", "MONEYBOX.Wake_Up(120)", "NONE.Wake_Up(0)"}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(Zem::Image(c.current) + "/" + Zem::Image(c.side));
      Show(c.current, c.side);
      screen.Clear();
      console.Redraw();
      EXPECT_EQ(log.Take(), c.expected);
      EXPECT_EQ(screen.Text(), "\x1b[;H\x1b[2J");
      EXPECT_EQ(app.Current_Mode.load()->Kind, c.current);
      EXPECT_EQ(app.Side_Mode.load()->Kind, c.side);
   }

   console.Switch_Mode(Mode_Enum::QUIT);
   Settle();
   screen.Clear();
   console.Redraw();
   // With the question up, a redraw writes it again after the clear and calls no mode.
   EXPECT_EQ(log.Take(), Events{});
   EXPECT_EQ(screen.Text(), "\x1b[;H\x1b[2JRealy quit ?");
   EXPECT_EQ(console.Get_Mode(), Mode_Enum::QUIT);

   console.Switch_Mode(Mode_Enum::ORGANIZER);
   Settle();
   Brackmoor::Request_Screen_Redraw();
   Events drawn;
   const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   // The request does not wait, so the events may arrive in several pieces; each Take empties the
   // log and the pieces are gathered. The ten seconds turn a missing redraw into a failed
   // comparison instead of an endless wait.
   while (drawn.size() < 3 && std::chrono::steady_clock::now() < give_up) {
      for (auto& event : log.Take()) drawn.push_back(std::move(event));
      std::this_thread::yield();
   }
   EXPECT_EQ(drawn, (Events{"ORGANIZER.Suspend", "NONE.Suspend", "ORGANIZER.Wake_Up(0)"}));
}

TEST_F(Console_Test, Halt_Folds_Timers_And_Halts_Every_Mode_In_Order) {
   console.Switch_Mode(Mode_Enum::NONE);
   Settle();
   console.Halt();
   Events halts;
   for (std::size_t i = 0; i < 13; ++i)
      halts.push_back(Zem::Image(Zem::Val<Mode_Enum>(i)) + ".Halt");
   EXPECT_EQ(log.Take(), halts);
   EXPECT_EQ(Running_Count(app), 0);
   // The modes have been halted when Halt returns; Join waits for the console itself to finish, so
   // that Ended can be checked without a race.
   console.Join();
   EXPECT_TRUE(console.Ended());
   for (std::size_t i = 0; i < 13; ++i) {
      app.Modes[i]->Proc->Join();
      EXPECT_TRUE(app.Modes[i]->Proc->Ended());
   }
   EXPECT_THROW(console.Get_Mode(), Runtime::Tasking_Error);
}

// A redraw asked for while the console is busy, and taken only after an
// ending has begun or the halt was asked for, draws nothing: the halt (the
// quit's saves wait for it) goes on as soon as the busy call ends.
TEST(Console_Halt, A_Redraw_Taken_After_An_Ending_Or_The_Halt_Draws_Nothing) {
   for (const bool ending : {false, true}) {
      SCOPED_TRACE(ending ? "an ending begun" : "the halt asked for");
      Test_Support::Ending_Opened opened;
      Zem::ANSI::Windows::Instance ansi_windows(67, 240);
      Zem::Windows::Instance windows(ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR);
      Brackmoor::App_Record app(windows);
      Event_Log log;
      Test_Support::Fake_Modes modes(app, log);
      // The switch's pause holds the console until the test lets it go.
      std::promise<void> paused;
      // One promise tells the test that the pause was reached, the other lets the console go on. A
      // promise can be set only once, so this clock allows for a single pause.
      std::promise<void> go_on;
      std::shared_future<void> going_on = go_on.get_future().share();
      Test_Support::Fake_Clock clock([&](std::chrono::milliseconds) {
         paused.set_value();
         going_on.wait();
      });
      Test_Support::Recording_Sink screen;
      Console_Process console(app, clock, [](const std::string&) {});
      app.Columns = 240;
      console.Activate();
      console.Start();

      // The switch runs on a thread of its own, so the test thread stays free to queue calls while
      // the console is held.
      std::thread switching([&] { console.Switch_Mode(Mode_Enum::ORGANIZER); });
      paused.get_future().wait();
      Brackmoor::Request_Screen_Redraw();
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // The redraw must be waiting before the ending or the halt comes, as the test is about a
      // redraw taken too late. Pending_Calls shows that it has arrived.
      while (console.Pending_Calls() < 1 && std::chrono::steady_clock::now() < give_up)
         std::this_thread::yield();
      ASSERT_EQ(console.Pending_Calls(), 1U) << "the redraw did not reach the console";
      std::thread halting;
      if (ending) {
         Runtime::Ending::Testing::End();
      } else {
         halting = std::thread([&] { console.Halt(); });
         while (console.Pending_Calls() < 2 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::yield();
         ASSERT_EQ(console.Pending_Calls(), 2U) << "the halt did not reach the console";
      }
      // Drops what the switch did before its pause; from here on the log holds only what follows
      // the release.
      log.Take();
      screen.Clear();

      go_on.set_value();
      switching.join();
      // An ending does not halt the console by itself here, so the test asks for it; in the other
      // case the halt is already queued behind the redraw.
      if (ending)
         console.Halt();
      else
         halting.join();
      // The two wake-ups finish the switch that was held. A redraw that was drawn would put
      // ORGANIZER.Suspend between them and the halts, and the clear sequence on the screen.
      Events expected{"ORGANIZER.Wake_Up(0)", "ORGANIZER.Wake_Up(0)"};
      for (std::size_t i = 0; i < 13; ++i)
         expected.push_back(Zem::Image(Zem::Val<Mode_Enum>(i)) + ".Halt");
      EXPECT_EQ(log.Take(), expected);
      EXPECT_EQ(screen.Text(), "");
   }
}

}  // namespace
