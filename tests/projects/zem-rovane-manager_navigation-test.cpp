/*
 * Walks a cursor through a paged project list and checks, after each step, the selected number,
 * the index of the page's first entry, the row on the page and the list iterator. One page record
 * carries over from step to step, so the order of the steps matters.
 */
#include "projects/zem-rovane-manager_navigation.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

namespace {

using Zem::Projects_Manager::Projects_List_Record;
using Zem::Rovane::List_Page_Record;

// Numbers run from 1 in list order, so the expected selection is the page's first index plus the
// row plus one.
Projects_List_Record List_Of(int count) {
   Projects_List_Record list;
   Zem::Projects_Manager::Init_Projects_List(list, 4096);
   for (int i = 1; i <= count; ++i) {
      auto project = std::make_shared<Zem::Project::Project_Record>();
      project->Number = i;
      list.Projects.push_back(project);
   }
   return list;
}

enum class Step { UP, DOWN, HOME, END };

// END on six projects starts the page at 6 - 4 = 2 with the cursor on row 3. Three UPs then bring
// the row to 0, and the fourth scrolls the page to 1.
TEST(Manager_Navigation, The_Cursor_Moves_And_The_Page_Follows_It) {
   struct Case {
      Step step;
      int selected, top, row;
   };
   // 27 lines: pages of four entries; six projects.
   const Case cases[] = {
       {Step::HOME, 1, 0, 0}, {Step::UP, 1, 0, 0},   {Step::DOWN, 2, 0, 1}, {Step::DOWN, 3, 0, 2},
       {Step::DOWN, 4, 0, 3}, {Step::DOWN, 5, 1, 3}, {Step::DOWN, 6, 2, 3}, {Step::DOWN, 6, 2, 3},
       {Step::UP, 5, 2, 2},   {Step::HOME, 1, 0, 0}, {Step::END, 6, 2, 3},  {Step::UP, 5, 2, 2},
       {Step::UP, 4, 2, 1},   {Step::UP, 3, 2, 0},   {Step::UP, 2, 1, 0},
   };
   auto list = List_Of(6);
   List_Page_Record page;
   int n = 0;
   for (const auto& c : cases) {
      SCOPED_TRACE("step " + std::to_string(++n));
      switch (c.step) {
         case Step::UP:
            Zem::Rovane::Line_Up(page, list);
            break;
         case Step::DOWN:
            Zem::Rovane::Line_Down(page, list, 27);
            break;
         case Step::HOME:
            Zem::Rovane::Move_Home(page, list);
            break;
         case Step::END:
            Zem::Rovane::Move_End(page, list, 27);
            break;
      }
      EXPECT_EQ(page.Selected, c.selected);
      EXPECT_EQ(page.Top, c.top);
      EXPECT_EQ(page.Row, c.row);
      // Stops the test here when the cursor is unset, because the next check dereferences it.
      ASSERT_TRUE(page.Cursor);
      EXPECT_EQ(std::distance(list.Projects.begin(), *page.Cursor), page.Top + page.Row)
          << "the cursor lies on its row of the drawn page";
   }
}

TEST(Manager_Navigation, Move_End_On_A_Short_List_And_Moves_On_An_Empty_One) {
   EXPECT_EQ(Zem::Rovane::Page_Entries(67), 12);
   auto list = List_Of(3);
   List_Page_Record page;
   // Three entries do not fill a page of twelve, so the page must start at 0 and not at 3 - 12 =
   // -9.
   Zem::Rovane::Move_End(page, list, 67);
   EXPECT_EQ(page.Selected, 3);
   EXPECT_EQ(page.Top, 0);
   EXPECT_EQ(page.Row, 2);

   // With no entry to designate, the four moves must leave the cursor unset and the selection at
   // 0.
   auto empty = List_Of(0);
   List_Page_Record none;
   Zem::Rovane::Move_End(none, empty, 67);
   Zem::Rovane::Move_Home(none, empty);
   Zem::Rovane::Line_Down(none, empty, 67);
   Zem::Rovane::Line_Up(none, empty);
   EXPECT_FALSE(none.Cursor);
   EXPECT_EQ(none.Selected, 0);
}

}  // namespace
