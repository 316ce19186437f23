/*
 * Checks what the bank mode writes when it is woken, and that keys and moves write nothing. The
 * fixture suspends the mode at once, so each test begins with a wake from dormant, the case that
 * brings the greeting. Output is read either as screen rows or as the separate writes sent to the
 * terminal.
 */
#include "accounts/bank-process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/environment-set.hpp"
#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"
#include "support/test-workbench.hpp"

namespace {

using Test_Support::Environment_Set;
using Zem::Mode_Enum;

class Bank_Test : public ::testing::Test {
 protected:
   Bank_Test() : bench(67, 240), modes(bench.app, log), bank(bench.app, Mode_Enum::BANK) {
      EXPECT_TRUE(bank->Is_Active());  // it starts active
      bank->Suspend();                 // as the console's start leaves it
   }

   Test_Support::Test_Workbench bench;
   Test_Support::Event_Log log;
   Test_Support::Fake_Modes modes;
   Test_Support::Installed_Mode<Brackmoor::Bank_Process> bank;
};

TEST_F(Bank_Test, Wake_From_Dormant_Greets_The_User_And_A_Second_Wake_Writes_Bank_Only) {
   Environment_Set user("USER", "ann");
   Test_Support::Screen_Grid grid(6, 40);  // as after the console's clearing
   bank->Wake_Up(0);
   // The mode is already active here, so this wake adds "Bank" without a second greeting.
   bank->Wake_Up(0);
   EXPECT_EQ(grid.Trimmed_Rows(),
             (std::vector<std::string>{"Bank", "Greetings ann!", "Bank", "", "", ""}));

   // Woken as the side mode it still writes at the cursor.
   bank->Suspend();
   // Made after the suspension, so it records just the next wake; offset 120 must not change the
   // text.
   Test_Support::Recording_Sink sink;
   bank->Wake_Up(120);
   EXPECT_EQ(sink.Writes(), (std::vector<std::string>{"Bank\n", "Greetings ann!\n"}));
}

TEST_F(Bank_Test, Unset_User_Greets_Nobody_And_Keys_Change_Nothing) {
   Environment_Set user("USER", std::nullopt);
   Test_Support::Recording_Sink sink;
   bank->Wake_Up(0);
   EXPECT_EQ(sink.Text(), "Bank\nGreetings !\n");

   // Drops the greeting, so that the check below sees output of the keys alone.
   sink.Clear();
   bank->Handle_Key(u'x');
   bank->Handle_Key(u'\n');
   bank->Line_Up();
   bank->Line_Down();
   bank->Page_Up();
   bank->Page_Down();
   bank->Move_Home();
   bank->Move_End();
   EXPECT_EQ(sink.Text(), "");
   EXPECT_TRUE(bank->Is_Active());
}

}  // namespace
