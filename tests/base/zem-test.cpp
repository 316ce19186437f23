/*
 * Checks the text forms and numeric positions of the enumerations, the full names of the root
 * errors, and the escape sequence that places the cursor.
 */
#include "base/zem.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Zem, Text_Forms_Ignore_Case_And_Surrounding_Blanks) {
   EXPECT_EQ(Zem::Value<Zem::Style_Enum>("color_and_color"), Zem::Style_Enum::COLOR_AND_COLOR);
   EXPECT_EQ(Zem::Value<Zem::Terminal_Enum>("  LINUX  "), Zem::Terminal_Enum::LINUX);
   EXPECT_EQ(Zem::Value<Zem::Terminal_Enum>("Xterm"), Zem::Terminal_Enum::XTERM);
   EXPECT_EQ(Zem::Image(Zem::Style_Enum::WHITE_AND_WHITE), "WHITE_AND_WHITE");
   // Surrounding blanks are dropped before the lookup, but a tab is not, so "LINUX\t" is refused.
   for (const char* bad : {"COLOR AND COLOR", "", "  ", "xterm-256color", "LINUX\t"}) {
      SCOPED_TRACE(bad);
      EXPECT_THROW(Zem::Value<Zem::Terminal_Enum>(bad), Runtime::Constraint_Error);
      EXPECT_THROW(Zem::Value<Zem::Style_Enum>(bad), Runtime::Constraint_Error);
   }
}

TEST(Zem, Positions_Are_Stable) {
   EXPECT_EQ(Zem::Pos(Zem::Mode_Enum::MENU), 10u);
   EXPECT_EQ(Zem::Pos(Zem::Mode_Enum::QUIT), 13u);
   EXPECT_EQ(Zem::Pos(Zem::Option_Enum::TOTAL), 7u);
   EXPECT_EQ(Zem::Pos(Zem::Class_Enum::HOUSE), 13u);
   EXPECT_EQ(Zem::Pos(Zem::Shell_Command_Enum::PUT_LINE), 7u);
   EXPECT_EQ(sizeof(Zem::Mode_Enum), 1u);
}

TEST(Zem, Root_Errors_And_Cursor_Text) {
   Zem::Spec_Error error("zem-options:110");
   EXPECT_EQ(error.Full_Name(), "ZEM.SPEC_ERROR");
   EXPECT_EQ(Zem::Impl_Limit().Full_Name(), "ZEM.IMPL_LIMIT");
   // A number that is not negative gets one zero in front instead of being padded to a width: 5
   // gives 05 and 12 gives 012. A negative one keeps its sign in that place.
   EXPECT_EQ(Zem::Cursor_Position(5, 12), "\x1b[05;012H");
   EXPECT_EQ(Zem::Cursor_Position(-3, 0), "\x1b[-3;00H");
}

}  // namespace
