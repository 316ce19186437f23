#pragma once
// The activity mode: every invoice and outvoice merged and listed by date
// from a start date the user types, under two boxes that total the voices up
// to the first and up to the last listed one, above the stored balance and
// the date line. Ctrl-T closes the balance; nothing else is written.
//
// A drawing never copies a voice: its lists refer to the voices where the
// tables hold them, and it reads the tables as they stand.
//
// A terminal under 194 columns or 27 lines cannot hold the mode's windows:
// the mode then draws nothing and keeps serving.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/accounts-state.hpp"
#include "accounts/zem-accountant.hpp"
#include "runtime/calendar.hpp"
#include "terminal/windows.hpp"
#include "workbench/mode-task.hpp"

namespace Zem::Rovane {

// Voices of a drawing, referred to where their tables hold them.
using Voice_Vectors = std::vector<const Accountant::Abstracted_Voice*>;

using Activity_Columns = std::array<Windows::Window_Record, 7>;

// 1970-01-01 00:00:00 in the local time zone.
Runtime::Calendar::Time Initial_Totals_Date();

// The running totals of a box. A total that left the amount range on the
// way is empty, and stays so.
struct Totals_Record {
   using Total = std::optional<Accountant::Money>;
   Runtime::Calendar::Time Date = Initial_Totals_Date();
   Total Deal_In_HT = 0;
   Total Deal_In_TTC = 0;
   Total TVA_Out = 0;
   Total Deal_Out_HT = 0;
   Total Deal_Out_TTC = 0;
   Total TVA_In = 0;
   Total Result = 0;
};

// The seven column windows of the list from the wake-up column (0 .. 339):
// Voice_Num, Acc_N, the three totals, Date and Peer_Name at screen columns
// Column + 2, 12, 20, 36, 52, 68 and 90, from line 15, Rows - 2 high, the
// last Width - 92 wide.
void Place_Activity_Columns(Activity_Columns& Columns_Windows, int Rows, int Width, int Column);

// Over the voices in order from the first: 607 adds its totals to the
// purchases (TVA to TVA_Out), 707 to the sales (TVA to TVA_In), 10 its
// Total_HT to Result, any other account nothing; it stops after the first
// voice dated later than Limit, or after the last. Then Result takes away
// the purchases after tax and TVA_In and adds the sales after tax and
// TVA_Out, in that order.
void Add_Voice_Totals(const Voice_Vectors& Voices, Runtime::Calendar::Time Limit,
                      Totals_Record& Totals);

// What one drawing lists: every voice sorted by date (equal dates in any
// order), the first Max_Rows of them dated at or after Since, and the two
// boxes' totals (up to Since, and up to the last listed voice).
struct Listing_Record {
   Voice_Vectors All_Voices;
   Voice_Vectors Shown_Voices;
   Totals_Record From;
   Totals_Record To;
};
Listing_Record Build_Listing(const Accountant::Voice_Tables_Record& Tables,
                             Runtime::Calendar::Time Since, int Max_Rows);

}  // namespace Zem::Rovane

namespace Brackmoor {

class Activity_Process final : public Mode_Task {
 public:
   using Clock_Reader = std::function<Runtime::Calendar::Time()>;
   // Start_Time is the clock's reading when the task is made; the real
   // clock when none is given. It starts dormant.
   Activity_Process(All_Mode& owner, Accounts_State& state, Clock_Reader clock = nullptr);

 private:
   // The base's State seen with the accounts' data: the same object.
   Accounts_State& State;

   void On_Handle_Key(char32_t key) override;
   void On_Wake_Up(int column, bool was_active) override;

   void Place_Windows(int column);
   void Full_Drawing();
   void Draw_Listing(Runtime::Calendar::Time since, int max_rows);
   void Draw_Balance() const;
   void Draw_Date_Line() const;
   void Close_The_Balance() const;
   std::size_t Date_Capacity() const;

   bool fits_ = false;  // whether the terminal holds the windows
   Runtime::Calendar::Time start_time_;
   std::u16string date_text_;  // what is typed on the date line
   Zem::Windows::Window_Record from_window_;
   Zem::Windows::Window_Record to_window_;
   Zem::Windows::Window_Record list_window_;
   Zem::Windows::Window_Record balance_window_;
   Zem::Windows::Window_Record date_window_;
};

}  // namespace Brackmoor
