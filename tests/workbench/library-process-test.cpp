/*
 * Sends one library mode the requests the console would send and checks the text it writes to
 * standard output. The fixture installs the mode in a test workbench and suspends it at once, so
 * the first Wake_Up in each test finds it dormant. A Screen_Grid or Recording_Sink declared in the
 * test catches the output and has to exist before the request whose text it should hold.
 */
#include "workbench/library-process.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"
#include "support/test-workbench.hpp"

namespace {

using Zem::Mode_Enum;

// USER as a test wants it, put back afterwards.
class User_Variable {
 public:
   explicit User_Variable(const char* value) {
      // Copied before the change, because setenv may invalidate the pointer getenv returned. An
      // unset USER leaves saved_ empty, and the destructor then unsets it again.
      if (const char* old = std::getenv("USER")) saved_ = old;
      value ? ::setenv("USER", value, 1) : ::unsetenv("USER");
   }
   ~User_Variable() { saved_ ? ::setenv("USER", saved_->c_str(), 1) : ::unsetenv("USER"); }

 private:
   std::optional<std::string> saved_;
};

class Library_Test : public ::testing::Test {
 protected:
   Library_Test() : bench(67, 240), modes(bench.app, log), library(bench.app, Mode_Enum::LIBRARY) {
      library->Suspend();  // as the console's start leaves it
   }

   Test_Support::Test_Workbench bench;
   Test_Support::Event_Log log;
   Test_Support::Fake_Modes modes;
   Test_Support::Installed_Mode<Brackmoor::Library_Process> library;
};

TEST_F(Library_Test, First_Wake_Up_Greets_The_User_And_Later_Ones_Only_Write_Library) {
   User_Variable user("ada");
   Test_Support::Screen_Grid grid(10, 40);  // as after the console's clearing
   library->Wake_Up(0);
   library->Wake_Up(0);  // the console's second wake-up of a newly selected mode
   EXPECT_EQ(grid.Trimmed_Rows(), (std::vector<std::string>{"Library", "Greetings ada!", "Library",
                                                            "", "", "", "", "", "", ""}));

   library->Suspend();
   Test_Support::Recording_Sink sink;
   // The Suspend before it brings the greeting back. At column 120 the same two lines are written,
   // with no cursor positioning.
   library->Wake_Up(120);
   EXPECT_EQ(sink.Writes(), (std::vector<std::string>{"Library\n", "Greetings ada!\n"}));
}

TEST_F(Library_Test, Unset_User_Gives_An_Empty_Name) {
   User_Variable user(nullptr);
   Test_Support::Recording_Sink sink;
   library->Wake_Up(0);
   EXPECT_EQ(sink.Text(), "Library\nGreetings !\n");
}

TEST_F(Library_Test, Keys_And_Movements_Write_Nothing) {
   library->Wake_Up(0);
   Test_Support::Recording_Sink sink;
   library->Handle_Key(u'x');
   library->Handle_Key(u'\n');
   library->Line_Up();
   library->Line_Down();
   library->Page_Up();
   library->Page_Down();
   library->Move_Home();
   library->Move_End();
   EXPECT_EQ(sink.Text(), "");
   EXPECT_TRUE(library->Is_Active());
}

}  // namespace
