/*
 * Checks how a mode's own thread accepts requests from callers that block until they are served. A
 * request stays pending while the mode is dormant or keeps it closed, and open ones may pass it.
 * The tests start such a request with std::async, wait until it counts as pending, and only then
 * send the one that releases it; without that wait the logged order would depend on thread timing.
 * The remaining tests cover request numbers, the column range, title drawing and the end of the
 * thread.
 */
#include "workbench/mode-task.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "runtime/errors.hpp"
#include "support/event-log.hpp"
#include "support/recording-sink.hpp"
#include "support/test-workbench.hpp"
#include "workbench/title-mode.hpp"

namespace {

using Events = std::vector<std::string>;
using Zem::Mode_Enum;

// A mode with a request of its own and keys that open only once that
// request has armed them, as a mode that takes keys by form does.
class Form_Mode final : public Brackmoor::Mode_Task {
 public:
   // Numbered from First_Own_Request to stay clear of the shared requests, whose numbers Own_Call
   // refuses with Program_Error.
   enum Own_Request : Entry { ARM = First_Own_Request };

   Form_Mode(Brackmoor::All_Mode& owner, Brackmoor::App_Record& state, bool starts_active,
             Test_Support::Event_Log& log)
       : Mode_Task("form", owner, state, starts_active), log_(log) {}

   void Arm() {
      Own_Call(ARM, [this] {
         armed_ = true;
         log_.Add("Arm");
      });
   }
   using Mode_Task::Screen_Column;

 private:
   // Only HANDLE_KEY is ever closed. ARM has to stay open, since nothing else sets armed_.
   bool Is_Open(Entry request) const override { return request != HANDLE_KEY || armed_; }
   void On_Handle_Key(char32_t key) override { log_.Add("Key " + std::to_string(key)); }
   void On_Wake_Up(int column, bool) override { log_.Add("Wake_Up " + std::to_string(column)); }
   void On_Page_Down() override { log_.Add("Page_Down"); }

   Test_Support::Event_Log& log_;
   bool armed_ = false;  // touched in the task's thread only
};

// Waits until the task holds this many calls it has not accepted.
void Wait_Pending(const Runtime::Task& task, std::size_t count) {
   while (task.Pending_Calls() != count) std::this_thread::yield();
}

class Mode_Task_Test : public ::testing::Test {
 protected:
   Test_Support::Test_Workbench bench{67, 240};
   Test_Support::Event_Log log;
};

TEST_F(Mode_Task_Test, A_Request_Of_Its_Own_Waits_While_Dormant_Like_The_Others) {
   Test_Support::Installed_Mode<Form_Mode> mode(bench.app, Mode_Enum::ORGANIZER, false, log);
   auto arming = std::async(std::launch::async, [&] { mode->Arm(); });
   Wait_Pending(*mode, 1);
   // The call is known to be pending here, so the empty log shows that dormancy holds it back, not
   // that it has yet to arrive.
   EXPECT_EQ(log.Take(), Events{});
   mode->Wake_Up(3);
   // Arm may run after Wake_Up has returned, so the log is read only once the other thread has
   // finished.
   arming.get();
   EXPECT_EQ(log.Take(), (Events{"Wake_Up 3", "Arm"}));
}

TEST_F(Mode_Task_Test, A_Request_The_Mode_Keeps_Closed_Lets_Later_Open_Ones_Pass) {
   Test_Support::Installed_Mode<Form_Mode> mode(bench.app, Mode_Enum::ORGANIZER, true, log);
   auto key = std::async(std::launch::async, [&] { mode->Handle_Key(u'k'); });
   Wait_Pending(*mode, 1);
   // Strict first come, first served would hang here: the key ahead in the queue stays closed
   // until Arm.
   mode->Page_Down();
   EXPECT_EQ(log.Take(), Events{"Page_Down"});
   mode->Arm();
   key.get();
   EXPECT_EQ(log.Take(), (Events{"Arm", "Key 107"}));
}

TEST_F(Mode_Task_Test, Own_Call_Refuses_A_Number_Of_The_Shared_Requests) {
   struct Misnumbered final : Brackmoor::Mode_Task {
      Misnumbered(Brackmoor::All_Mode& owner, Brackmoor::App_Record& state)
          : Mode_Task("misnumbered", owner, state, true) {}
      void Call_Halt_As_Own() {
         Own_Call(HALT, [] {});
      }
      void On_Wake_Up(int, bool) override {}
   };
   Test_Support::Installed_Mode<Misnumbered> mode(bench.app, Mode_Enum::ORGANIZER);
   EXPECT_THROW(mode->Call_Halt_As_Own(), Runtime::Program_Error);
}

TEST(Mode_Task, Wake_Column_Is_Checked_And_Turned_Into_A_Screen_Column) {
   // Wake columns count from 0 and screen columns from 1, so 0 to 339 become 1 to 340. The first
   // and last cases lie just outside that range.
   const struct {
      int column;
      int screen_column;  // 0: Constraint_Error
   } cases[] = {{-1, 0}, {0, 1}, {120, 121}, {339, 340}, {340, 0}};
   for (const auto& c : cases) {
      SCOPED_TRACE(c.column);
      if (c.screen_column == 0) {
         EXPECT_THROW(Form_Mode::Screen_Column(c.column), Runtime::Constraint_Error);
      } else {
         EXPECT_EQ(Form_Mode::Screen_Column(c.column), c.screen_column);
      }
   }
}

TEST_F(Mode_Task_Test, Title_Is_Drawn_From_The_Wake_Column_When_The_Mode_Was_Dormant) {
   Test_Support::Recording_Sink screen;
   Test_Support::Installed_Mode<Brackmoor::Title_Mode> mode(bench.app, Mode_Enum::BANK, false,
                                                            u"BANK");
   mode->Wake_Up(120);
   mode->Wake_Up(120);  // awake already: nothing drawn
   // The sequence moves the cursor to row 1, column 121, one more than the wake column. A second
   // title would follow it in the text.
   EXPECT_EQ(screen.Text(), "\x1b[1;121HBANK");
   // The range is checked even when the mode is awake and would draw nothing.
   EXPECT_THROW(mode->Wake_Up(340), Runtime::Constraint_Error);
}

// The mode pointer ends the task while the mode is whole: when a member of
// the derived mode goes, the thread that could still reach it has ended.
TEST_F(Mode_Task_Test, Mode_Pointer_Ends_The_Task_Before_The_Modes_Own_Members_Go) {
   // Held as a member of the derived mode, it is destroyed before the Mode_Task base. If only the
   // base's destructor ended the task, the thread would still be running here and ended would
   // become false.
   struct Witness {
      const Runtime::Task* task = nullptr;
      bool* ended_at_destruction = nullptr;
      ~Witness() {
         if (task) *ended_at_destruction = task->Ended();
      }
   };
   struct Watched final : Brackmoor::Mode_Task {
      Watched(Brackmoor::All_Mode& owner, Brackmoor::App_Record& state, bool& ended)
          : Mode_Task("watched", owner, state, true) {
         witness.task = this;
         witness.ended_at_destruction = &ended;
      }
      void On_Wake_Up(int, bool) override {}
      Witness witness;
   };
   Brackmoor::All_Mode record(Mode_Enum::ORGANIZER, bench.app);
   // Declared before the mode because Witness writes to it through a pointer while the mode is
   // being destroyed.
   bool ended = false;
   auto mode = Brackmoor::Make_Mode<Watched>(record, bench.app, ended);
   mode->Activate();
   mode->Wake_Up(0);  // the task now waits in its next accept
   mode.reset();
   EXPECT_TRUE(ended);
}

}  // namespace
