#include "accounts/stocks-process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hostile-texts.hpp"
#include "support/screen-grid.hpp"
#include "support/scripted-keys.hpp"
#include "support/test-workbench.hpp"

namespace {

using Test_Support::Screen_Grid;
using Zem::Mode_Enum;
namespace Stocks = Zem::Stocks_Manager;

constexpr char16_t Tab = 9, Enter = 10, Ctrl_E = 5, Ctrl_R = 18, Del = 127;

Zem::Stock::Stock_Record Stock(int n, std::u16string_view name, float quantity) {
   Zem::Stock::Stock_Record item;
   item.N = n;
   item.Name = Zem::Accountant::To_Name(name);
   item.Quantity = quantity;
   item.Unit_HT = 1250;
   item.TVA_Rate = 2000;
   return item;
}

// The two global tables emptied for the test and put back afterwards.
class Saved_Tables {
 public:
   Saved_Tables() : hardware_(Stocks::Hardware_Stocks), software_(Stocks::Software_Stocks) {
      Stocks::Hardware_Stocks.Last = 0;
      Stocks::Software_Stocks.Last = 0;
   }
   ~Saved_Tables() {
      Restore(Stocks::Hardware_Stocks, hardware_);
      Restore(Stocks::Software_Stocks, software_);
   }

 private:
   static void Restore(Stocks::Stock_Table_Record& table, const Stocks::Stock_Table_Record& old) {
      table.Last = old.Last;
      table.Items = old.Items;
   }
   Stocks::Stock_Table_Record hardware_;
   Stocks::Stock_Table_Record software_;
};

class Stocks_Test : public ::testing::Test {
 protected:
   explicit Stocks_Test(int lines = 67, int columns = 240)
       : grid(lines, columns),
         bench(lines, columns),
         modes(bench.app, log),
         stocks(bench.app, Mode_Enum::STOCKS, &keys) {
      Stocks::Add_Stock(Stocks::Software_Stocks, Stock(1, u"editor", 3.0F));
      Stocks::Add_Stock(Stocks::Software_Stocks, Stock(2, u"disk", 12.5F));
      Stocks::Add_Stock(Stocks::Software_Stocks, Stock(3, u"compiler", 1.0F));
   }

   void Type(const std::u16string& keys_typed) {
      for (char32_t key : Test_Support::Keys_Of(keys_typed)) stocks->Handle_Key(key);
   }
   // Row R of the list from its first column on: the number, then the name
   // from screen column 11, the quantity from 39, the amounts from 55 and 71.
   std::string Number(int row) const { return grid.Text(14 + row, 3, 6); }
   std::string Name(int row) const { return grid.Text(14 + row, 11, 24); }
   std::string Quantity(int row) const { return grid.Text(14 + row, 39, 12); }
   std::string Title() const { return grid.Text(3, 51, 31); }
   std::string Field(int line) const { return grid.Text(2 + line, 14, 32); }
   int Rows_Shown() const {
      int rows = 0;
      while (rows < 48 && Number(rows + 1) != "      ") ++rows;
      return rows;
   }

   Saved_Tables saved;
   Test_Support::Scripted_Keys keys;
   Screen_Grid grid;
   Test_Support::Test_Workbench_Of<Brackmoor::Accounts_State> bench;
   Test_Support::Event_Log log;
   Test_Support::Fake_Modes modes;
   Test_Support::Installed_Mode<Brackmoor::Stocks_Process> stocks;
};

TEST_F(Stocks_Test, Starts_Active_And_Draws_Only_When_Woken_From_Dormant) {
   EXPECT_TRUE(stocks->Is_Active());
   stocks->Wake_Up(0);  // ignored while active
   EXPECT_EQ(grid.Trimmed_Rows(), std::vector<std::string>(67, ""));

   stocks->Suspend();
   stocks->Wake_Up(0);
   EXPECT_EQ(grid.Text(12, 2, 75),
             "N    , Name                        , Quantity      , Unit HT     , TVA rate");
   EXPECT_EQ(grid.Text(13, 2, 118), std::string(118, '-'));
   EXPECT_EQ(grid.At(13, 2).Foreground, 4);
   EXPECT_EQ(Title(), "Software Stocks : Update stock ");
   EXPECT_EQ(grid.Text(4, 2, 12), "Name      : ");
   EXPECT_EQ(grid.Text(6, 2, 12), "Quantity  : ");
   EXPECT_EQ(Rows_Shown(), 3);
   // Each value in its own column window, the frames between them.
   EXPECT_EQ(grid.Text(16, 3, 80), " 2    ||disk" + std::string(20, ' ') +
                                       "|  | 1.25000E+01  || 12.50" + std::string(8, ' ') +
                                       "|| 20.00  |   ");
   // The cursor rests in the name field.
   EXPECT_EQ(grid.Cursor_Line(), 4);
   EXPECT_EQ(grid.Cursor_Column(), 14);
}

TEST_F(Stocks_Test, Tab_Shows_The_Other_Table_And_A_Wake_Up_Writes_The_Hardware_Quirk) {
   Stocks::Add_Stock(Stocks::Hardware_Stocks, Stock(7, u"screen", 2.0F));
   Type(u"sc");
   Type(std::u16string(1, Tab));
   EXPECT_EQ(Title(), "Hardware Stocks : Update stock ");
   EXPECT_EQ(Name(1), "screen                  ");
   EXPECT_EQ(Rows_Shown(), 1);
   EXPECT_EQ(Field(2), "sc" + std::string(30, ' '));  // the form's text stays

   stocks->Suspend();
   stocks->Wake_Up(120);  // as the side mode
   EXPECT_EQ(grid.Text(3, 171, 31), "Hardware Stocks  : update stock");
   EXPECT_EQ(grid.Text(15, 123, 6), " 7    ");

   stocks->Handle_Key(Tab);
   EXPECT_EQ(grid.Text(3, 171, 31), "Software Stocks : Update stock ");
}

TEST_F(Stocks_Test, Enter_Adds_The_Typed_Quantity_To_The_Stock_Of_That_Name) {
   stocks->Handle_Key(Enter);  // empty name
   EXPECT_EQ(grid.Bells(), 1);
   Type(u"disk");
   stocks->Handle_Key(Enter);
   EXPECT_EQ(grid.Cursor_Line(), 6);  // on to the quantity
   Type(u"2.5");
   stocks->Handle_Key(Enter);
   EXPECT_EQ(Stocks::Software_Stocks.Items[1].Quantity, 15.0F);
   EXPECT_EQ(Quantity(2), " 1.50000E+01");
   EXPECT_EQ(Field(2), std::string(32, ' '));  // the form is empty again
   EXPECT_EQ(Field(4), std::string(32, ' '));

   Type(u"disk\n-20\n");  // a negative quantity takes away
   EXPECT_EQ(Quantity(2), "-5.00000E+00");
   EXPECT_EQ(grid.Bells(), 1);
}

TEST_F(Stocks_Test, A_Full_Field_Rings_And_Delete_Takes_Back) {
   Type(std::u16string(33, u'n'));
   EXPECT_EQ(grid.Bells(), 1);
   EXPECT_EQ(Field(2), std::string(32, 'n'));
   Type({Del, Del});
   EXPECT_EQ(Field(2), std::string(30, 'n') + "  ");
   Type({Ctrl_R, 1, Del});  // other controls change nothing
   EXPECT_EQ(Field(2), std::string(29, 'n') + "   ");
}

TEST_F(Stocks_Test, What_Cannot_Be_Booked_Pauses_On_Stocks_Error_And_Leaves_The_Table) {
   struct Case {
      const char* Why;
      std::u16string Before;  // booked without a pause
      std::u16string Keys;
   };
   const std::vector<Case> cases{
       {"no number", u"", u"disk\nabc\n"},
       {"beyond the limit", u"", u"disk\n100001\n"},
       {"a result beyond the limit", u"", u"disk\n99999\n"},
       {"a result below the limit", u"disk\n-60000\n", u"disk\n-50000\n"},
       {"no stock of that name", u"", u"floppy\n1\n"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Why);
      Test_Support::Screen_Grid screen(67, 240);
      keys.Type(u"");
      Type(c.Before);
      const float before = Stocks::Software_Stocks.Items[1].Quantity;
      keys.Type(u"xy");  // the pause takes one key of its own
      Type(c.Keys);
      EXPECT_EQ(keys.Left(), 1U);
      EXPECT_EQ(Stocks::Software_Stocks.Items[1].Quantity, before);
      EXPECT_EQ(Stocks::Software_Stocks.Last, 3);
      // Cleared for the message (the form's window covers its second line),
      // then the screen once more with an empty form.
      EXPECT_EQ(screen.Row(1), "Stocks Error" + std::string(228, ' '));
      EXPECT_EQ(screen.Text(12, 2, 4), "N   ");
      EXPECT_EQ(screen.Text(4, 14, 32), std::string(32, ' '));
      EXPECT_EQ(screen.Cursor_Line(), 4);
   }
}

TEST_F(Stocks_Test, Line_Entry_Removes_The_Stock_Of_That_Number_And_Ignores_Other_Numbers) {
   struct Case {
      const char* Typed;
      int Rows_After;
   };
   const std::vector<Case> cases{{"99", 3}, {"word", 3}, {"0", 3}, {"-1", 3}, {"", 3}, {"2", 2}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Typed);
      stocks->Handle_Key(Ctrl_E);
      EXPECT_EQ(grid.Text(66, 2, 11), "Line num : ");
      Type(Runtime::Widen(c.Typed));
      EXPECT_EQ(grid.Text(66, 2, 15), "Line num : " + std::string(c.Typed) +
                                          std::string(4 - std::string(c.Typed).size(), ' '));
      stocks->Handle_Key(Enter);
      EXPECT_EQ(Rows_Shown(), c.Rows_After);
      EXPECT_EQ(grid.Text(66, 2, 15), std::string(15, ' '));  // line entry has ended
   }
   EXPECT_EQ(Name(2), "compiler                ");
   EXPECT_EQ(grid.Bells(), 0);

   // Eleven characters ring, as does Delete with nothing typed.
   stocks->Handle_Key(Ctrl_E);
   Type(u"12345678901");
   EXPECT_EQ(grid.Bells(), 1);
   Type(std::u16string(10, Del));
   EXPECT_EQ(grid.Bells(), 1);
   stocks->Handle_Key(Del);
   EXPECT_EQ(grid.Bells(), 2);
   // Tab switches the table and keeps line entry going.
   Type({Tab, u'1'});
   EXPECT_EQ(Title(), "Hardware Stocks : Update stock ");
   EXPECT_EQ(grid.Text(66, 2, 12), "Line num : 1");
}

TEST_F(Stocks_Test, Page_Keys_Move_By_Lines_Less_19_And_Ring_At_The_End) {
   for (int n = 1; n <= 100; ++n) {
      Stocks::Add_Stock(Stocks::Hardware_Stocks, Stock(n, u"part", 1.0F));
   }
   stocks->Handle_Key(Tab);
   ASSERT_EQ(Number(1), " 1    ");
   ASSERT_EQ(Rows_Shown(), 48);

   struct Step {
      bool Down;
      const char* First_Row;  // the number on row 1, blank past the end
      int Rows;
      int Bells;
   };
   const std::vector<Step> steps{
       {true, " 49   ", 48, 0},  {true, " 97   ", 4, 0},   {true, "      ", 0, 0},
       {true, "      ", 0, 1},   {false, " 53   ", 48, 1}, {false, " 5    ", 48, 1},
       {false, " 1    ", 48, 1}, {false, " 1    ", 48, 1},
   };
   int index = 0;
   for (const Step& step : steps) {
      SCOPED_TRACE(index++);
      step.Down ? stocks->Page_Down() : stocks->Page_Up();
      EXPECT_EQ(Number(1), step.First_Row);
      EXPECT_EQ(Rows_Shown(), step.Rows);
      EXPECT_EQ(grid.Bells(), step.Bells);
      EXPECT_EQ(Title(), "Hardware Stocks : Update stock ");
   }
}

TEST_F(Stocks_Test, Refresh_Draws_As_A_Wake_Up_Does) {
   stocks->Handle_Key(Tab);
   stocks->Refresh();
   EXPECT_EQ(grid.Text(3, 51, 31), "Hardware Stocks  : update stock");
   EXPECT_EQ(grid.Text(12, 2, 4), "N   ");
}

// Stock files are binary files other programs may write: whatever a name
// holds, it is cut to its column, the mode keeps serving and every frame of
// the list stays whole.
TEST_F(Stocks_Test, A_Hostile_Name_Is_Cut_To_Its_Column_And_The_Mode_Keeps_Serving) {
   // What the name column shows of each, in display columns: 24 of the
   // name's first 24 characters, a Tab shown as four blanks, a wide
   // character as two columns (a column it cannot fill whole is a blank),
   // every control character but colour sequences in caret form. The grid's
   // text leaves combining marks out.
   const std::vector<std::string> shown{
       "Bolt    M8" + std::string(14, ' '),
       "    " + std::string(20, 'w'),
       std::string(24, ' '),
       "Name^[[3" + std::string(16, ' '),
       std::string(24, 'h'),
       "\u5927\u962a\u5e9c\u5927\u962a\u5e02\u5317\u533a\u6885\u7530\u4e00\u4e01",
       "a\u3042\ud55c\uff21\u2615\u3042\ud55c\uff21\u2615\u3042\ud55c\uff21 ",
       std::string(24, 'a'),
       "^[[2J^[[1;1Hgone^[[5A^M ",
       "M-^[2JM-^EM-^]0;tM-^\\^?c",
       std::string(12, 'e') + std::string(12, ' '),
       // The mark stands on a no-break space of its own, not on the frame.
       "\u00a0" + std::string(23, 'k'),
   };
   ASSERT_EQ(shown.size(), Test_Support::Hostile_Texts().size());
   for (std::size_t k = 0; k < shown.size(); ++k) {
      const auto& hostile = Test_Support::Hostile_Texts().at(k);
      SCOPED_TRACE(hostile.Why);
      Stocks::Software_Stocks.Items[0] = Stock(1, hostile.Text, 3.0F);
      Stocks::Add_Stock(Stocks::Hardware_Stocks, Stock(7, hostile.Text, 2.0F));
      Screen_Grid screen(67, 240);
      stocks->Suspend();
      stocks->Wake_Up(0);
      EXPECT_EQ(screen.Text(15, 11, 24), shown[k]);
      EXPECT_EQ(screen.Text(15, 3, 6), " 1    ");
      EXPECT_EQ(screen.Text(15, 39, 12), " 3.00000E+00");
      for (const auto& window : bench.app.Stocks_Windows) {
         EXPECT_TRUE(Test_Support::Frame_Is_Whole(screen, window.Metrics));
      }
      stocks->Handle_Key(Tab);
      stocks->Page_Down();
      stocks->Page_Up();
      EXPECT_EQ(screen.Text(15, 3, 6), " 7    ");
      EXPECT_EQ(screen.Text(15, 11, 24), shown[k]);
      EXPECT_EQ(screen.Text(15, 39, 12), " 2.00000E+00");
      for (const auto& window : bench.app.Stocks_Windows) {
         EXPECT_TRUE(Test_Support::Frame_Is_Whole(screen, window.Metrics));
      }
      EXPECT_TRUE(stocks->Is_Active());
      stocks->Handle_Key(Tab);
      Stocks::Hardware_Stocks.Last = 0;
   }
}

class Small_Stocks_Test : public Stocks_Test {
 protected:
   Small_Stocks_Test() : Stocks_Test(67, 159) {}
};

TEST_F(Small_Stocks_Test, A_Narrow_Terminal_Shows_Nothing_And_The_Mode_Keeps_Serving) {
   stocks->Suspend();
   stocks->Wake_Up(0);
   Type(u"disk\n1\n");
   stocks->Page_Down();
   stocks->Page_Up();
   stocks->Refresh();
   EXPECT_EQ(grid.Trimmed_Rows(), std::vector<std::string>(67, ""));
   EXPECT_TRUE(stocks->Is_Active());
}

}  // namespace
