// The bank, stocks and activity modes in the real program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e-fixture.hpp"

namespace {

using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;

using Fixture = Workbench_Fixture;
using Geometry = Workbench_Fixture::Geometry;

std::vector<std::string> Lines(const std::string& screen) {
   return Fixture::Lines(screen);
}

// F8 from the shell, which the console clears away first: the mode's two
// lines at the top left.
void Expect_Bank_Greeting(Tmux_Session::Options options, const std::string& greeting) {
   Tmux_Session session(options);
   ASSERT_TRUE(session.Wait_For_Text(greeting)) << session.Screen();  // the shell's own
   ASSERT_TRUE(session.Wait_For_Text("$")) << session.Screen();
   session.Send_Keys({"F8"});
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      const auto lines = Lines(s);
      return lines.size() > 2 && lines[0] == "Bank" && lines[1] == greeting;
   })) << session.Screen();
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Accounts_Modes, F8_Writes_Bank_And_Greets_The_User) {
   Workbench_Fixture fixture;
   auto options = fixture.Session();
   options.Environment["USER"] = "ann";
   Expect_Bank_Greeting(options, "Greetings ann!");
}

TEST(Accounts_Modes, F8_Without_User_Greets_Nobody) {
   Workbench_Fixture fixture;
   auto options = fixture.Session();
   options.Environment.erase("USER");
   options.Arguments.insert(options.Arguments.begin(), {"env", "-u", "USER"});
   Expect_Bank_Greeting(options, "Greetings !");
}

}  // namespace
