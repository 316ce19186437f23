/*
 * Checks that the editor mode draws nothing and acts on one key alone, Ctrl-D. A real
 * Editor_Process stands as the current mode among fakes, so calls to its neighbours show in the
 * log and output shows on the recorded screen.
 */
#include "workbench/editor-process.hpp"

#include <gtest/gtest.h>

#include "support/recording-sink.hpp"
#include "support/test-workbench.hpp"

namespace {

using Events = std::vector<std::string>;
using Zem::Mode_Enum;

class Editor_Test : public ::testing::Test {
 protected:
   Editor_Test() : bench(67, 240), modes(bench.app, log), editor(bench.app, Mode_Enum::EDITOR) {
      // The editor current, the organizer beside it.
      auto& app = bench.app;
      // The pair is set by hand, as no console runs here; the editor must be current and awake
      // before it can hand over.
      app.Current_Mode = &editor.Record();
      app.Side_Mode = app.Modes[Zem::Pos(Mode_Enum::ORGANIZER)];
      app.Selected_Mode = Mode_Enum::EDITOR;
      editor->Wake_Up(0);
   }

   Test_Support::Recording_Sink screen;
   Test_Support::Test_Workbench bench;
   Test_Support::Event_Log log;
   Test_Support::Fake_Modes modes;
   Test_Support::Installed_Mode<Brackmoor::Editor_Process> editor;
};

TEST_F(Editor_Test, Ctrl_D_Hands_The_Keyboard_To_Planning_And_Goes_Dormant) {
   // 4 is the character code of Ctrl-D. The old current mode moves to the side and PLANNING takes
   // its place, with the selection following.
   editor->Handle_Key(4);
   editor->Halt();  // taken once the hand-over is complete
   auto& app = bench.app;
   EXPECT_EQ(app.Current_Mode.load(), app.Modes[Zem::Pos(Mode_Enum::PLANNING)]);
   EXPECT_EQ(app.Side_Mode.load(), &editor.Record());
   EXPECT_EQ(app.Selected_Mode.load(), Mode_Enum::PLANNING);
   // Planning woken once from the left edge; nobody suspended, nothing cleared.
   EXPECT_EQ(log.Take(), Events{"PLANNING.Wake_Up(0)"});
   EXPECT_FALSE(editor->Is_Active());
   EXPECT_EQ(screen.Text(), "");
}

TEST_F(Editor_Test, Every_Other_Request_Draws_And_Changes_Nothing) {
   // Includes the plain letter in both cases and the codes 3 and 5 on either side of Ctrl-D, so
   // that only an exact 4 hands over.
   for (char16_t key : {u'd', u'D', char16_t(3), char16_t(5), u'\n', u'\x1b'})
      editor->Handle_Key(key);
   editor->Line_Up();
   editor->Line_Down();
   editor->Page_Up();
   editor->Page_Down();
   editor->Move_Home();
   editor->Move_End();
   editor->Wake_Up(0);
   editor->Suspend();
   editor->Wake_Up(120);
   EXPECT_TRUE(editor->Is_Active());
   EXPECT_EQ(bench.app.Current_Mode.load(), &editor.Record());
   EXPECT_EQ(bench.app.Selected_Mode.load(), Mode_Enum::EDITOR);
   EXPECT_EQ(log.Take(), Events{});
   EXPECT_EQ(screen.Text(), "");
}

}  // namespace
