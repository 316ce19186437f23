/*
 * Moves the selection through a list while keeping Top + Row equal to the cursor's index from 0.
 * Each move sets cursor and project number together through Select; a step then changes Row, or
 * Top once the row is at the page's edge.
 */
#include "projects/zem-rovane-manager_navigation.hpp"

#include <algorithm>
#include <iterator>

namespace Zem::Rovane {

namespace {

void Select(List_Page_Record& page, List_Cursor cursor) {
   page.Cursor = cursor;
   page.Selected = *cursor ? (*cursor)->Number : 0;
}

}  // namespace

int Page_Entries(int Lines) {
   // 24 lines give 17 / 5 = 3 entries. The minimum of 1 keeps the last row from going negative.
   return std::max(1, (Lines - 7) / 5);
}

void Line_Up(List_Page_Record& Page, Projects_Manager::Projects_List_Record& List) {
   if (!Page.Cursor || *Page.Cursor == List.Projects.begin()) return;
   Select(Page, std::prev(*Page.Cursor));
   if (Page.Row > 0) {
      --Page.Row;
   } else if (Page.Top > 0) {
      --Page.Top;
   }
}

void Line_Down(List_Page_Record& Page, Projects_Manager::Projects_List_Record& List, int Lines) {
   if (!Page.Cursor || std::next(*Page.Cursor) == List.Projects.end()) return;
   Select(Page, std::next(*Page.Cursor));
   if (Page.Row < Page_Entries(Lines) - 1) {
      ++Page.Row;
   } else if (static_cast<int>(List.Projects.size()) > Page.Top) {
      ++Page.Top;
   }
}

void Move_Home(List_Page_Record& Page, Projects_Manager::Projects_List_Record& List) {
   if (List.Projects.empty()) return;
   Select(Page, List.Projects.begin());
   Page.Top = 0;
   Page.Row = 0;
}

void Move_End(List_Page_Record& Page, Projects_Manager::Projects_List_Record& List, int Lines) {
   if (List.Projects.empty()) return;
   Select(Page, std::prev(List.Projects.end()));
   const int length = static_cast<int>(List.Projects.size());
   // With 10 entries and 3 to a page, Top is 7 and Row 2; with 2 entries, Top stays 0 and Row is
   // 1.
   Page.Top = std::max(0, length - Page_Entries(Lines));
   Page.Row = length - 1 - Page.Top;
}

}  // namespace Zem::Rovane
