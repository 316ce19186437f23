#pragma once
// What the tests of the contacts and planning modes share: a workbench of a
// given size whose screen is a grid, an organizer tree whose root is a
// UNIVERSE named Home, and the reading of the cards on the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "organizer/item-trees.hpp"
#include "support/hostile-texts.hpp"
#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"
#include "support/test-workbench.hpp"

namespace Organizer_Test {

class Card_Screen_Test : public ::testing::Test {
 protected:
   // Cards Card_Height lines high, one under the other from line 2.
   explicit Card_Screen_Test(int card_height, int lines = 67, int columns = 240)
       : grid(lines, columns), bench(lines, columns), card_height_(card_height) {
      New_Root();
   }

   // Card K (from 0) of a mode woken at column 0: its first line of text
   // (blanks at the end dropped), and whether its frame is bold.
   std::string Card_Name(int k) const { return Trim(grid.Text(3 + card_height_ * k, 3, 116)); }
   bool Card_Bold(int k) const { return grid.At(2 + card_height_ * k, 2).Bold; }
   std::vector<std::string> Card_Names(int count) const {
      std::vector<std::string> names;
      for (int k = 0; k < count; ++k) names.push_back(Card_Name(k));
      return names;
   }

   // What the requests write; the grid does not see it.
   template <typename F>
   static std::string Output_Of(F requests) {
      Test_Support::Recording_Sink sink;
      requests();
      return sink.Text();
   }
   // A new root holding nothing yet, for a test that draws several trees.
   void New_Root() {
      root = trees.Item(u"Home");
      bench.app.Organizer.Root = root;
      bench.app.Organizer.Current = root;
   }
   // Every frame whole: the outer window of the mode woken at column 0 and
   // its first Count cards.
   void Expect_Frames_Whole(int count) const {
      EXPECT_TRUE(Test_Support::Frame_Is_Whole(grid, {1, 1, grid.Lines() - 3, 120}));
      for (int k = 0; k < count; ++k) {
         EXPECT_TRUE(
             Test_Support::Frame_Is_Whole(grid, {2 + card_height_ * k, 2, card_height_, 118}));
      }
   }
   static std::string Trim(std::string text) {
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
   }

   Test_Support::Screen_Grid grid;
   Test_Support::Test_Workbench_Of<Brackmoor::Organizer_State> bench;
   Item_Trees trees;
   Zem::Classes::Abstract_Class* root = nullptr;

 private:
   int card_height_;
};

}  // namespace Organizer_Test
