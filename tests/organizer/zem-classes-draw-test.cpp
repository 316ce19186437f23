/*
 * Draws items and attribute tables into windows at fixed places and checks what reaches the
 * terminal. A Recording_Sink or a Screen_Grid is set up before the drawing call and takes its
 * output without being passed to it: the sink gives the exact bytes and the separate writes, the
 * grid the characters, colours and cursor that result. Expected bytes are put together from
 * terminal positions worked out from the window constants, so a change to a window moves the
 * numbers in the tests. Error cases also check what was written before the exception, since the
 * drawing goes line by line and takes nothing back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "organizer/zem-classes.hpp"
#include "runtime/calendar.hpp"
#include "runtime/errors.hpp"
#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"

namespace {

using namespace Zem::Classes;
using Test_Support::Recording_Sink;
using Test_Support::Screen_Grid;
using Zem::Class_Enum;
using Zem::ANSI::Windows::Metric_Error;

constexpr int Lines = 67;
constexpr int Columns = 240;
constexpr int White = 7;
constexpr int Red = 1;

// The organizer screen's head, fields and attribute windows at the default
// geometry, the terminal's first column being 1.
const Metrics_Record Head{5, 62, 6, 40};
const Metrics_Record Fields{11, 61, 7, 45};
// Attributes start in interior column 1, not 2, so the first name is expected at 19, 62.
const Metrics_Record Attribute_Window{18, 61, 12, 45};

Time At(const char* text) {
   return Runtime::Calendar::Value(text);
}

// The bytes of one placed text: white, then the cursor, then the text. Every placed text sets its
// colour again and so does not depend on what was drawn before it.
std::string Put(int line, int column, const std::string& text) {
   return "\x1b[37m\x1b[" + std::to_string(line) + ";" + std::to_string(column) + "H" + text;
}

class Item_Display : public ::testing::Test {
 protected:
   Screen_Type screen_{Lines, Columns};
};

TEST_F(Item_Display, Universe_Writes_Its_Four_Head_Lines_And_No_Field) {
   Universe_Class item;
   item.Header.Index = 1;
   item.Header.Name = u"Home";
   item.Header.Created = At("2024-03-01 09:15:00");
   Recording_Sink sink;
   // Passed as an Abstract_Class, so Draw itself has to find the item's class. The whole output is
   // compared, and a single field line after the head would fail the test.
   Draw(screen_, static_cast<const Abstract_Class&>(item), Head, Fields);
   EXPECT_EQ(sink.Text(), Put(6, 64, "Class : UNIVERSE") + Put(7, 64, "Index :  1") +
                              Put(8, 64, "Name : Home") +
                              Put(9, 64, "Created : 2024-03-01 09:15:00"));
}

// A number that is not negative has a blank where the sign would be, as in " 1"; here the minus
// takes that place. The label of the absent name keeps its trailing blank.
TEST_F(Item_Display, Item_Without_Name_Shows_The_Label_Alone_And_A_Negative_Index_Its_Sign) {
   Planning_Class item;
   item.Header.Index = -3;
   item.Header.Created = At("1999-12-31 23:59:59");
   item.From = At("2024-01-02 03:04:05");
   item.To = At("2025-06-07 08:09:10");
   Recording_Sink sink;
   Draw(screen_, static_cast<const Abstract_Class&>(item), Head, Fields);
   EXPECT_EQ(sink.Text(), Put(6, 64, "Class : PLANNING") + Put(7, 64, "Index : -3") +
                              Put(8, 64, "Name : ") + Put(9, 64, "Created : 1999-12-31 23:59:59") +
                              Put(12, 63, "From : 2024-01-02 03:04:05") +
                              Put(13, 63, "To : 2025-06-07 08:09:10"));
}

TEST_F(Item_Display, Appointment_Period_Is_Rounded_To_Whole_Minutes_Halves_Away_From_Zero) {
   using namespace std::chrono_literals;
   struct Case {
      std::chrono::nanoseconds Period;
      const char* Shown;
   };
   // A half minute decides: 89 min 30 s becomes 90, one nanosecond less stays 89, and -89 min 30 s
   // becomes -90, away from zero. A result of zero is shown without a minus.
   const Case cases[] = {
       {90min, "Period :  90 minutes"},
       {89min + 30s, "Period :  90 minutes"},
       {89min + 24s, "Period :  89 minutes"},
       {89min + 30s - 1ns, "Period :  89 minutes"},
       {0s, "Period :  0 minutes"},
       {29s, "Period :  0 minutes"},
       {-(89min + 30s), "Period : -90 minutes"},
       {-(89min + 29s), "Period : -89 minutes"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Shown);
      for (Class_Enum cls :
           {Class_Enum::EVENT, Class_Enum::JOB, Class_Enum::MEETING, Class_Enum::RENDEZVOUS}) {
         SCOPED_TRACE(Zem::Image(cls));
         Heap_Area heap;
         // The unchecked cast holds because all four kinds of the loop are appointments, and they
         // are expected to draw the same four fields.
         auto& item = static_cast<Appointment_Class&>(*heap.New_Item(cls));
         item.Date = At("2024-05-06 07:08:09");
         item.Period = c.Period;
         item.Locality = u"Room  2";
         item.Define = u"Review";
         Recording_Sink sink;
         Draw(screen_, static_cast<const Abstract_Class&>(item), Head, Fields);
         const std::string text = sink.Text();
         const std::string fields = Put(12, 63, "Date : 2024-05-06 07:08:09") +
                                    Put(13, 63, c.Shown) + Put(14, 63, "Locality : Room  2") +
                                    Put(15, 63, "Define : Review");
         // The fields are the last thing drawn, so only the tail is compared. Without this check a
         // shorter output would make the start of the substr wrap round and throw, instead of
         // failing with a message.
         ASSERT_GE(text.size(), fields.size());
         EXPECT_EQ(text.substr(text.size() - fields.size()), fields);
         EXPECT_TRUE(text.starts_with(Put(6, 64, "Class : " + Zem::Image(cls))));
      }
   }
}

// Locality is never set here. Date and Period are already out when it is reached, and Define,
// though present, is not drawn any more.
TEST_F(Item_Display, Appointment_Without_Locality_Raises_After_The_Lines_Before_It) {
   Event_Class item;
   item.Define = u"x";
   Recording_Sink sink;
   EXPECT_THROW(Draw(screen_, static_cast<const Abstract_Class&>(item), Head, Fields),
                Runtime::Constraint_Error);
   EXPECT_NE(sink.Text().find("Period : "), std::string::npos);
   EXPECT_EQ(sink.Text().find("Define : "), std::string::npos);
}

TEST_F(Item_Display, Content_Shows_Its_Price_With_Two_Decimals_And_Leaves_Out_An_Absent_Define) {
   struct Case {
      std::int32_t Price;
      Text Define;
      std::string Fields;
   };
   const Case cases[] = {
       {1250, u"Lamp", Put(12, 63, "Define : Lamp") + Put(13, 63, "Price :  12.50")},
       {-5, u"", Put(12, 63, "Define : ") + Put(13, 63, "Price : -0.05")},
       {0, std::nullopt, Put(13, 63, "Price :  0.00")},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Fields);
      Content_Class item;
      item.Price = c.Price;
      item.Content_Define = c.Define;
      Recording_Sink sink;
      Draw(screen_, static_cast<const Abstract_Class&>(item), Head, Fields);
      const std::string text = sink.Text();
      ASSERT_GE(text.size(), c.Fields.size());
      EXPECT_EQ(text.substr(text.size() - c.Fields.size()), c.Fields);
   }
}

// Unlike the locality of an appointment, an absent text of a profile is no error. Its line is
// passed over without being blanked, so clearing the window is up to the caller.
TEST_F(Item_Display, Profile_Leaves_The_Line_Of_An_Absent_Text_As_It_Was) {
   Profile_Class item;
   item.Header.Name = u"Ann";
   item.Profile_Name = u"Ann Lee";
   item.Born = At("1980-02-29 12:00:00");
   item.Phone = u"555 0100";
   item.Email = u"ann@example.org";
   Screen_Grid grid(Lines, Columns);
   grid.Feed("\x1b[14;63Hkept");  // what the caller's window held on line 3
   Draw(screen_, static_cast<const Abstract_Class&>(item), Head, Fields);
   EXPECT_EQ(grid.Text(12, 63, 14), "Name : Ann Lee");
   EXPECT_EQ(grid.Text(13, 63, 26), "Born : 1980-02-29 12:00:00");
   EXPECT_EQ(grid.Text(14, 63, 8), "kept    ");
   EXPECT_EQ(grid.Text(15, 63, 16), "Phone : 555 0100");
   EXPECT_EQ(grid.Text(16, 63, 23), "Email : ann@example.org");
   EXPECT_EQ(grid.At(16, 63).Foreground, White);
   EXPECT_EQ(grid.Cursor_Line(), 16);
   // The cursor rests just behind the last text: the 23 characters of the Email line start in
   // column 63.
   EXPECT_EQ(grid.Cursor_Column(), 63 + 23);

   // Every text absent: only Born remains of the fields.
   Profile_Class bare;
   Recording_Sink sink;
   Draw(screen_, static_cast<const Abstract_Class&>(bare), Head, Fields);
   const std::vector<std::string> writes = sink.Writes();
   const std::string born = Put(13, 63, "Born : " + Runtime::Calendar::Image(bare.Born));
   ASSERT_EQ(writes.size(), 4u + 1u);  // one write per placed text: the head's lines, then Born
   EXPECT_EQ(writes.back(), born);
}

// The name is set to show that the head is left out too, not just the fields.
TEST_F(Item_Display, Classes_Without_A_Drawing_Write_Nothing_At_All) {
   for (Class_Enum cls : {Class_Enum::NONE, Class_Enum::BOOK, Class_Enum::CDROM, Class_Enum::DVD,
                          Class_Enum::CAR, Class_Enum::HOUSE}) {
      SCOPED_TRACE(Zem::Image(cls));
      Heap_Area heap;
      Abstract_Class* item = heap.New_Item(cls);
      item->Header.Name = u"Named";
      Recording_Sink sink;
      Draw(screen_, *item, Head, Fields);
      EXPECT_TRUE(sink.Writes().empty());
   }
}

TEST_F(Item_Display, A_Name_Too_Long_For_The_Head_Is_Cut_At_Its_Frame) {
   Universe_Class item;
   // Interior columns 1 .. 38; the name line starts at column 2, so 37
   // columns are left for "Name : " and the name.
   item.Header.Name = std::u16string(37 - 7, u'n');
   Recording_Sink fits;
   Draw(screen_, static_cast<const Abstract_Class&>(item), Head, Fields);
   // Exactly 30 characters fit: the last one stands in interior column 38, next to the border.
   EXPECT_NE(fits.Text().find(Put(8, 64, "Name : " + std::string(30, 'n'))), std::string::npos);

   // One character more: the head is drawn whole, the name cut by one.
   *item.Header.Name += u'N';
   Recording_Sink sink;
   EXPECT_NO_THROW(Draw(screen_, static_cast<const Abstract_Class&>(item), Head, Fields));
   EXPECT_EQ(sink.Text(),
             Put(6, 64, "Class : UNIVERSE") + Put(7, 64, "Index :  1") +
                 Put(8, 64, "Name : " + std::string(30, 'n')) +
                 Put(9, 64, "Created : " + Runtime::Calendar::Image(item.Header.Created)));
}

TEST_F(Item_Display, Text_Fields_Are_Cut_And_A_Line_Off_The_Terminal_Is_Constraint_Error) {
   Content_Class item;
   item.Content_Define = std::u16string(50, u'd');  // wider than the fields window
   Recording_Sink content_sink;
   EXPECT_NO_THROW(Draw(screen_, static_cast<const Abstract_Class&>(item), Head, Fields));
   // Interior columns 1 .. 43 of the fields window: 42 from column 2.
   EXPECT_NE(content_sink.Text().find(Put(12, 63, "Define : " + std::string(42 - 9, 'd'))),
             std::string::npos);
   // Cutting the text above does not stop the drawing or move the line that follows.
   EXPECT_NE(content_sink.Text().find(Put(13, 63, "Price : ")), std::string::npos);

   // On a terminal of 5 lines the texts lie on lines 1 .. 3, even where
   // the window reaches further and the terminal line exists.
   Screen_Type small(5, Columns);
   Universe_Class universe;
   Recording_Sink sink;
   EXPECT_THROW(Draw_Common(small, universe.Header, Metrics_Record{0, 1, 20, 40}),
                Runtime::Constraint_Error);
   EXPECT_NE(sink.Text().find("Name : "), std::string::npos);
   EXPECT_EQ(sink.Text().find("Created : "), std::string::npos);
}

// Builds a table from pairs of name and value. Last is both the number of attributes and the index
// of the next free slot, so the slot is filled first and Last raised after it.
Attribute_Table Table(std::initializer_list<std::pair<const char*, const char*>> attributes) {
   Attribute_Table table;
   for (const auto& [name, value] : attributes) {
      table.Slot(table.Last) = Zem::Attributes::Create(name, value);
      ++table.Last;
   }
   return table;
}

TEST_F(Item_Display, Attribute_Line_Is_Name_A_Red_Sign_Placed_On_Its_Own_And_The_Value) {
   Recording_Sink sink;
   // The name "colour" takes columns 62 to 67, which puts the sign at 68 and the value at 69. The
   // value 42 is taken as a number and drawn with a blank for its sign; "blue" is not.
   Draw_Attributes(screen_, Table({{"colour", "blue"}, {"n", "42"}}), Attribute_Window);
   // The name and the value are placed texts, one write each; the sign
   // is its colour, its cursor and itself, each a write of its own.
   const std::vector<std::string> expected{
       "\x1b[37m\x1b[19;62Hcolour", "\x1b[31m", "\x1b[19;68H", "=", "\x1b[37m\x1b[19;69Hblue",
       "\x1b[37m\x1b[20;62Hn",      "\x1b[31m", "\x1b[20;63H", "=", "\x1b[37m\x1b[20;64H 42"};
   EXPECT_EQ(sink.Writes(), expected);
}

TEST_F(Item_Display, Attributes_Fill_Their_Lines_On_The_Screen_With_The_Sign_In_Red) {
   Screen_Grid grid(Lines, Columns);
   Draw_Attributes(screen_, Table({{"colour", "blue"}, {"due", "2024-02-29 10:00:00"}}),
                   Attribute_Window);
   EXPECT_EQ(grid.Text(19, 62, 12), "colour=blue ");
   EXPECT_EQ(grid.Text(20, 62, 24), "due=2024-02-29 10:00:00 ");
   EXPECT_EQ(grid.At(19, 61 + 1).Foreground, White);
   EXPECT_EQ(grid.At(19, 68).Foreground, Red);
   EXPECT_EQ(grid.At(19, 69).Foreground, White);
   // The name "due" takes columns 62 to 64, so the sign is next to it and not lined up with the
   // one above.
   EXPECT_EQ(grid.At(20, 65).Foreground, Red);

   Recording_Sink sink;
   Draw_Attributes(screen_, Attribute_Table{}, Attribute_Window);
   // An empty table does not even set a colour.
   EXPECT_TRUE(sink.Writes().empty());
}

TEST_F(Item_Display, Sign_Outside_The_Interior_Raises_Metric_Error_Before_It_Is_Written) {
   struct Case {
      const char* Why;
      Screen_Type Screen;
      Metrics_Record Window;
      std::string Name;
   };
   // A name of 9 fits a window of width 11 (interior 1 .. 9), its sign at
   // 10 does not; nor does a sign on column 13 of a 12-column terminal.
   const Case cases[] = {
       {"past the right border", Screen_Type(Lines, Columns), Metrics_Record{1, 1, 5, 11},
        std::string(9, 'a')},
       {"past the terminal's last column", Screen_Type(Lines, 12), Metrics_Record{1, 3, 5, 40},
        std::string(9, 'a')},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Why);
      Attribute_Table table;
      table.Slot(0) = Zem::Attributes::Create(c.Name, "x");
      table.Last = 1;
      Recording_Sink sink;
      // Caught by hand and not with EXPECT_THROW, so that a name refused too early is told apart
      // from a call that raises nothing.
      try {
         Draw_Attributes(c.Screen, table, c.Window);
         ADD_FAILURE() << "no error";
      } catch (const Metric_Error&) {
      } catch (const Runtime::Constraint_Error&) {
         // The name already does not fit: the sign's own check was not reached.
         ADD_FAILURE() << "the name was refused before the sign";
      }
      EXPECT_NE(sink.Text().find(c.Name), std::string::npos);  // the name went first
      // The place of the sign is checked before its colour is sent; otherwise the terminal would
      // be left in red for whatever is drawn next.
      EXPECT_EQ(sink.Text().find("\x1b[31m"), std::string::npos) << sink.Text();
      EXPECT_EQ(sink.Text().find('='), std::string::npos);
   }
}

TEST_F(Item_Display, Sign_Just_Inside_The_Interior_Is_Written) {
   Screen_Grid grid(Lines, Columns);
   Attribute_Table table = Table({{"abcdefgh", ""}});
   // Width 12: interior 1 .. 10; the name takes 1 .. 8, the sign 9, the
   // empty value only moves the cursor to 10.
   Draw_Attributes(screen_, table, Metrics_Record{1, 1, 3, 12});
   EXPECT_EQ(grid.Text(2, 2, 9), "abcdefgh=");
   EXPECT_EQ(grid.At(2, 10).Foreground, Red);
   // The window starts in column 1, so interior column 10, where the empty value is placed, is
   // terminal column 11.
   EXPECT_EQ(grid.Cursor_Column(), 11);
}

TEST_F(Item_Display, Attribute_Without_Name_Or_Value_Image_Is_Constraint_Error) {
   Attribute_Table no_name = Table({{"a", "1"}});
   no_name.Slot(0).Name = nullptr;
   Attribute_Table no_value = Table({{"a", "1"}});
   no_value.Slot(0).Value_Image = nullptr;
   // Last announces one attribute, but none was stored: the drawing has to find the slot without a
   // name and a value and raise, as it does for the two tables above.
   Attribute_Table short_table;
   short_table.Last = 1;
   for (const Attribute_Table* table : {&no_name, &no_value, &short_table}) {
      Recording_Sink sink;
      EXPECT_THROW(Draw_Attributes(screen_, *table, Attribute_Window), Runtime::Constraint_Error);
   }
}

}  // namespace
