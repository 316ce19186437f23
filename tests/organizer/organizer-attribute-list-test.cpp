// The organizer's attribute list in every terminal style: the sign stays
// red, names and values are cut to the window.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "item-trees.hpp"
#include "organizer/organizer-process.hpp"
#include "support/screen-grid.hpp"
#include "support/test-workbench.hpp"

namespace {

using namespace std::chrono_literals;
using Zem::Style_Enum;

// Colour numbers as the grid reports them in Foreground.
constexpr int Red = 1, White = 7;

// Runs once for each terminal style on a 67 by 240 screen. The expected colours are the same
// constants in every run, so a style that changed the list's colours would fail.
class Attribute_List_Test : public ::testing::TestWithParam<Style_Enum> {
 protected:
   Attribute_List_Test()
       : grid(67, 240),
         bench(67, 240, GetParam()),
         organizer(bench.app, Zem::Mode_Enum::ORGANIZER,
                   Brackmoor::Clock_Process::Sources{1h, std::chrono::system_clock::now}) {}

   void Type(std::u16string_view keys) {
      for (char16_t key : keys) organizer->Handle_Key(key);
      organizer->Inspect(
          [](Brackmoor::Organizer_Variables&, const Brackmoor::Organizer_Screen&) {});
   }

   Test_Support::Screen_Grid grid;
   Test_Support::Test_Workbench_Of<Brackmoor::Organizer_State> bench;
   Test_Support::Installed_Mode<Brackmoor::Organizer_Process> organizer;
   Organizer_Test::Item_Trees trees;
};

// The attribute window: rows 19 .. 28, interior columns 62 .. 118, its
// right side on column 119.
TEST_P(Attribute_List_Test, Sign_Is_Red_And_Texts_Are_Cut_To_The_Window) {
   // The window has 118 - 62 + 1 = 57 columns inside, and the lengths are set around that: a name
   // of 57 fills it, one of 56 leaves a column for the sign, and "k=" leaves 55 for its value.
   auto* home = trees.Item(u"Home");
   const std::string long_name(57, 'n');
   const std::string long_value(80, 'w');
   const std::pair<std::string, std::string> attributes[] = {
       {"colour", "blue"},
       {long_name, "v"},             // fills the interior: no room for the sign
       {std::string(56, 'm'), "v"},  // the sign on the last column, no value
       {"k", long_value},
   };
   for (const auto& [name, value] : attributes) {
      // The slot at Last is filled before Last moves on, so the next attribute goes into the slot
      // after it.
      home->Attributes.Slot(home->Attributes.Last) = Zem::Attributes::Create(name, value);
      ++home->Attributes.Last;
   }
   bench.app.Organizer.Root = home;
   bench.app.Organizer.Current = home;
   organizer->Wake_Up(0);
   Type(u"PRINT\n");

   EXPECT_EQ(grid.Text(19, 62, 12), "colour=blue ");
   EXPECT_EQ(grid.At(19, 62).Foreground, White);
   // The name has six letters, so the sign falls on column 62 + 6 = 68 and the value starts on 69.
   // White on both sides shows that the red covers the sign alone.
   EXPECT_EQ(grid.At(19, 68).Foreground, Red);
   EXPECT_EQ(grid.At(19, 69).Foreground, White);
   EXPECT_EQ(grid.Text(20, 62, 57), long_name);
   EXPECT_EQ(grid.Text(21, 62, 57), std::string(56, 'm') + "=");
   EXPECT_EQ(grid.At(21, 118).Foreground, Red);
   EXPECT_EQ(grid.Text(22, 62, 57), "k=" + long_value.substr(0, 55));
   for (int row = 19; row <= 22; ++row) {
      // Three of the four rows reach column 118, so a text cut one column too late would overwrite
      // the side here.
      EXPECT_EQ(grid.At(row, 119).Char, u'|') << row;
   }
   EXPECT_EQ(grid.Bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Every_Style, Attribute_List_Test,
                         ::testing::Values(Style_Enum::BLACK_AND_WHITE, Style_Enum::BLACK_AND_COLOR,
                                           Style_Enum::COLOR_AND_WHITE, Style_Enum::WHITE_AND_COLOR,
                                           Style_Enum::COLOR_AND_COLOR,
                                           Style_Enum::WHITE_AND_WHITE),
                         [](const ::testing::TestParamInfo<Style_Enum>& info) {
                            // The style's own image becomes the last part of the test name, so a
                            // failure tells which style it was.
                            return std::string(Zem::Image(info.param));
                         });

}  // namespace
