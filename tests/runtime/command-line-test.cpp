/*
 * Checks that the kept arguments are copies without the command name, and that each later Keep
 * replaces what the one before it stored.
 */
#include "runtime/command-line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Command_Line, Keeps_A_Copy_Of_The_Arguments_Without_The_Command_Name) {
   std::string first = "-n";
   std::string second = "32";
   std::string name = "tool";
   const char* argv[] = {name.c_str(), first.c_str(), second.c_str(), nullptr};
   Runtime::Command_Line::Keep(3, argv);
   first[1] = 'x';  // the caller's own strings may change afterwards
   EXPECT_EQ(Runtime::Command_Line::Arguments(), (Runtime::Argument_List{"-n", "32"}));

   Runtime::Command_Line::Keep(1, argv);
   EXPECT_TRUE(Runtime::Command_Line::Arguments().empty());
   // With a count of 0 there is not even a name to leave out.
   Runtime::Command_Line::Keep(0, argv);
   EXPECT_TRUE(Runtime::Command_Line::Arguments().empty());
}

}  // namespace
