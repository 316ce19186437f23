#pragma once
// Moving the selection through the projects and archives lists: the cursor,
// the entries skipped above the drawn page and the cursor's row in it.

#include "projects/zem-rovane-manager_panels.hpp"

namespace Zem::Rovane {

struct List_Page_Record {
   std::optional<List_Cursor> Cursor;  // none: the list is empty
   int Top = 0;                        // entries skipped above the page
   int Row = 0;                        // the cursor's row in the page, from 0
   int Selected = 0;                   // number of the project at the cursor
};

// Entries a page of a terminal of Lines lines holds: five lines each from
// line 7; at least one.
int Page_Entries(int Lines);

// Unless the cursor is on the first entry: to the previous one, the row up
// or else the page up one.
void Line_Up(List_Page_Record& Page, Projects_Manager::Projects_List_Record& List);
// Unless the cursor is on the last entry: to the next one, the row down
// while it stays on the page, else the page down one.
void Line_Down(List_Page_Record& Page, Projects_Manager::Projects_List_Record& List, int Lines);
// To the first entry, at the top of the first page.
void Move_Home(List_Page_Record& Page, Projects_Manager::Projects_List_Record& List);
// To the last entry, on the last row of the last page: Top := max (0,
// length - P), Row := length - 1 - Top, so the selection stays in view.
void Move_End(List_Page_Record& Page, Projects_Manager::Projects_List_Record& List, int Lines);

}  // namespace Zem::Rovane
