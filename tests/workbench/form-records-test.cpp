/*
 * Tests the form functions on plain records: Reset lays a form out from its layout, Type and Erase
 * change the selected field, and Draw_Texts writes the fields to a window. Typing is bounded
 * twice, by a limit in UTF-16 units and by the columns the window shows from the field on. Most
 * typing tests therefore measure against a wide window so that the unit limit binds, and the last
 * one varies the window width. Output is compared as raw control sequences or through a screen
 * grid.
 */
#include "workbench/form-records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/errors.hpp"
#include "runtime/wide-text.hpp"
#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"
#include "support/scripted-keys.hpp"
#include "terminal/ansi_windows.hpp"
#include "workbench/window-text.hpp"

namespace {

using namespace Zem::Forms;
using Test_Support::Recording_Sink;
using Test_Support::Screen_Grid;
using Zem::ANSI::Console::Color_Enum;

// Builds the expected write for a text: white, then the cursor move, then the text. Lines and
// columns are those of the screen, not of the window.
std::string Placed(int line, int column, const std::string& text = "") {
   return "\x1b[37m\x1b[" + std::to_string(line) + ";" + std::to_string(column) + "H" + text;
}

class Form_Records : public ::testing::Test {
 protected:
   Form_Records() {
      window_.Initialize(11, 61, 7, 45, Color_Enum::BLUE, Color_Enum::RED);
      wide_window_.Initialize(11, 61, 7, 100, Color_Enum::BLUE, Color_Enum::RED);
   }

   Zem::ANSI::Windows::Instance ansi_windows_{67, 240};
   Zem::Windows::Instance windows_{ansi_windows_, Zem::Style_Enum::COLOR_AND_COLOR};
   Zem::Windows::Window_Record window_{windows_};
   // Room for more than any field holds, where the limit in units is tested.
   Zem::Windows::Window_Record wide_window_{windows_};

   // A form of three fields in use and a placeholder at the end, like the
   // money box form's last field.
   static constexpr Form_Layout<4> Layout{std::nullopt, Field_Place{1, 2}, Field_Place{2, 12},
                                          Field_Place{4, 3}, std::nullopt};
};

TEST_F(Form_Records, Reset_Empties_Every_Field_Places_It_And_Selects_The_First) {
   Form_Record<4> form;
   // Leftovers of an earlier use.
   for (auto& field : form.Fields) {
      // Each member gets a value that Reset must replace, so a forgotten one shows in the
      // comparison.
      field.Id = 9;
      field.Text.fill(u'x');
      field.Last = 7;
      field.Line = field.Column = 5;
   }
   form.Selected = 3;
   Reset(form, Layout);
   // Five rows for a form of four, since slot 0 is a placeholder. Slot 4 has no layout entry and
   // so also gets Id 0 and the place 1, 1.
   const struct {
      int Id, Line, Column;
   } expected[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 12}, {3, 4, 3}, {0, 1, 1}};
   for (std::size_t k = 0; k < form.Fields.size(); ++k) {
      SCOPED_TRACE(k);
      const Form_Field_Record& field = form.Fields[k];
      EXPECT_EQ(field.Id, expected[k].Id);
      EXPECT_EQ(field.Line, expected[k].Line);
      EXPECT_EQ(field.Column, expected[k].Column);
      EXPECT_EQ(field.Last, 0);
      EXPECT_EQ(std::u16string(field.Text.begin(), field.Text.end()),
                std::u16string(Field_Capacity, u' '));
   }
   EXPECT_EQ(form.Selected, 1);

   // Field 0 stays a placeholder whatever its layout entry says.
   Form_Layout<4> with_zero = Layout;
   // Slot 0 is given a real place here, which Reset must ignore.
   with_zero[0] = Field_Place{3, 3};
   Reset(form, with_zero);
   EXPECT_EQ(form.Fields[0].Id, 0);
   EXPECT_EQ(form.Fields[0].Line, 1);
   EXPECT_EQ(form.Fields[0].Column, 1);
}

TEST_F(Form_Records, Drawing_A_Reset_Form_Only_Moves_The_Cursor_Ending_At_The_First_Field) {
   Form_Record<4> form;
   Reset(form, Layout);
   Recording_Sink sink;
   Draw_Texts(form, window_);
   // One write per field: its colour and cursor, its text being empty.
   const std::vector<std::string> expected{"\x1b[37m\x1b[12;63H", "\x1b[37m\x1b[13;73H",
                                           "\x1b[37m\x1b[15;64H", "\x1b[37m\x1b[12;63H"};
   // Three fields are in use but four writes are made: the selected field, here the first, is
   // drawn once more at the end to leave the cursor there.
   EXPECT_EQ(sink.Writes(), expected);
}

TEST_F(Form_Records, Selected_Field_Is_Drawn_Again_Last_So_The_Cursor_Rests_After_It) {
   Form_Record<4> form;
   Reset(form, Layout);
   // Type works on the selected field, so changing Selected between the loops is what spreads the
   // texts over the fields.
   for (char16_t c : std::u16string(u"Ann")) ASSERT_TRUE(Type(form, c, 45, wide_window_));
   form.Selected = 2;
   for (char16_t c : std::u16string(u"Lee é")) ASSERT_TRUE(Type(form, c, 45, wide_window_));
   form.Selected = 3;
   ASSERT_TRUE(Type(form, u'7', 45, wide_window_));
   form.Selected = 2;

   Recording_Sink sink;
   Draw_Texts(form, window_);
   EXPECT_EQ(sink.Text(), Placed(12, 63, "Ann") + Placed(13, 73, "Lee \xc3\xa9") +
                              Placed(15, 64, "7") + Placed(13, 73, "Lee \xc3\xa9"));

   Screen_Grid grid(67, 240);
   Draw_Texts(form, window_);
   EXPECT_EQ(grid.Cursor_Line(), 13);
   // Five columns after the start of field 2: "Lee é" has five characters, though its last one
   // takes two bytes in the output.
   EXPECT_EQ(grid.Cursor_Column(), 73 + 5);
   EXPECT_EQ(grid.At(12, 63).Foreground, 7);
}

TEST_F(Form_Records, Typing_Stops_At_The_Form_Limit_And_Erasing_Gives_Back_Blanks) {
   // The limit is given with each call and is not stored in the form. The window is wide enough
   // for both limits, so the units and not the columns stop the typing.
   for (int limit : {32, 45}) {
      SCOPED_TRACE(limit);
      Form_Record<2> form;
      Reset(form, Form_Layout<2>{std::nullopt, Field_Place{1, 1}, Field_Place{2, 1}});
      for (int i = 0; i < limit; ++i) {
         ASSERT_TRUE(Type(form, static_cast<char16_t>(u'a' + i % 26), limit, wide_window_));
      }
      // A copy of the full field, to show that the refused key changed nothing in it.
      const Form_Field_Record full = form.Fields[1];
      EXPECT_FALSE(Type(form, u'z', limit, wide_window_));
      EXPECT_EQ(form.Fields[1].Last, limit);
      EXPECT_EQ(form.Fields[1].Text, full.Text);
      // A refused key does not spill over into the next field.
      EXPECT_EQ(form.Fields[2].Last, 0);

      Erase(form);
      EXPECT_EQ(form.Fields[1].Last, limit - 1);
      // Last counts the units held, so the erased unit sits at the new Last: for a limit of 32,
      // Last goes from 32 to 31 and Text[31] is blank again.
      EXPECT_EQ(form.Fields[1].Text[static_cast<std::size_t>(limit - 1)], u' ');
      EXPECT_TRUE(Type(form, u'Z', limit, wide_window_));
      EXPECT_EQ(form.Fields[1].Typed().back(), u'Z');
   }
}

// A character beyond U+FFFF takes two of a field's places: it is taken
// whole or not at all, and erased whole.
TEST_F(Form_Records, A_Character_Beyond_16_Bits_Is_Typed_And_Erased_Whole) {
   Form_Record<1> form;
   Reset(form, Form_Layout<1>{std::nullopt, Field_Place{1, 1}});
   // The emoji takes two units and the letter one, so three of the four allowed are used.
   ASSERT_TRUE(Type(form, U'\U0001F600', 4, wide_window_));
   ASSERT_TRUE(Type(form, u'a', 4, wide_window_));
   EXPECT_EQ(form.Fields[1].Typed(), u"\U0001F600a");
   // One place is left: refused, nothing of it taken.
   EXPECT_FALSE(Type(form, U'\U0001F600', 4, wide_window_));
   EXPECT_EQ(form.Fields[1].Typed(), u"\U0001F600a");
   EXPECT_EQ(form.Fields[1].Text[3], u' ');
   // The first call removes the letter, from 3 units to 2; the second removes both halves of the
   // emoji, from 2 to 0.
   Erase(form);
   Erase(form);
   EXPECT_EQ(form.Fields[1].Last, 0);
   EXPECT_EQ(form.Fields[1].Text[0], u' ');
   EXPECT_EQ(form.Fields[1].Text[1], u' ');
}

TEST_F(Form_Records, Erasing_An_Empty_Field_Changes_Nothing) {
   Form_Record<2> form;
   Reset(form, Form_Layout<2>{std::nullopt, Field_Place{1, 1}, Field_Place{2, 1}});
   Type(form, u'q', 45, wide_window_);
   form.Selected = 2;
   // Field 1 holds a letter while field 2 is selected and empty, so an Erase that reached back
   // into the field before would show.
   const Form_Record<2> before = form;
   Erase(form);
   EXPECT_EQ(form.Fields[2].Last, 0);
   EXPECT_EQ(form.Fields[2].Text, before.Fields[2].Text);
   EXPECT_EQ(form.Fields[1].Typed(), u"q");
}

TEST_F(Form_Records, Limit_Beyond_The_Capacity_Or_A_Selected_Number_Beyond_The_Form_Is_Refused) {
   Form_Record<2> form;
   Reset(form, Form_Layout<2>{std::nullopt, Field_Place{1, 1}, Field_Place{2, 1}});
   // The limit is checked before the key is stored, so Last stays 0.
   EXPECT_THROW(Type(form, u'a', Field_Capacity + 1, wide_window_), Runtime::Constraint_Error);
   EXPECT_EQ(form.Fields[1].Last, 0);
   // A form of two has slots 0 to 2, so 3 is the first number outside it.
   form.Selected = 3;
   EXPECT_THROW(Type(form, u'a', 45, wide_window_), Runtime::Constraint_Error);
   EXPECT_THROW(Erase(form), Runtime::Constraint_Error);
   Recording_Sink sink;
   EXPECT_THROW(Draw_Texts(form, window_), Runtime::Constraint_Error);
}

TEST_F(Form_Records, A_Text_Past_The_Window_Raises_From_The_Window_Layer) {
   Form_Record<2> form;
   // Twenty letters from column 30 would reach column 49 of a window 45 wide. They can be typed
   // only because the wide window is the one measured.
   Reset(form, Form_Layout<2>{std::nullopt, Field_Place{1, 30}, Field_Place{2, 1}});
   for (int i = 0; i < 20; ++i) Type(form, u'w', 45, wide_window_);
   Recording_Sink sink;
   EXPECT_THROW(Draw_Texts(form, window_), Zem::ANSI::Windows::Metric_Error);
   // The error comes before output starts, so no part of the text is left on the screen.
   EXPECT_TRUE(sink.Writes().empty());
}

// A field takes no more than its window shows from the field's column on: a
// wide character counts two columns, a combining mark none, and the limit in
// units still binds. What it holds is then drawn whole by the fitted drawing.
TEST_F(Form_Records, Typing_Stops_At_The_Columns_The_Field_Shows) {
   struct Case {
      const char* What;
      // The room from column 2 on is the width less 3: a width of 13 gives ten columns, 12 gives
      // nine.
      int Width;  // of the window; the field stands at column 2
      int Limit;  // in units
      std::u16string Key_Cycle;
      // Nine columns hold four characters of two columns, the ninth staying empty. For "e" with a
      // mark, ten columns hold ten pairs, so 20 keys are taken and the next "e" is refused.
      int Taken;  // keys taken before the first refused
   } cases[] = {
       {"CJK in ten columns", 13, 45, u"\u4E2D", 5},
       {"CJK in nine columns", 12, 45, u"\u4E2D", 4},
       {"emoji in seven columns", 10, 45, u"\U0001F600", 3},
       {"letters in ten columns", 13, 45, u"a", 10},
       {"marks take no column", 13, 45, u"e\u0301", 20},
       {"the unit limit first", 13, 5, u"a", 5},
       {"one CJK in three columns", 6, 45, u"\u4E2D", 1},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Zem::Windows::Window_Record window{windows_};
      window.Initialize(11, 61, 7, c.Width, Color_Enum::BLUE, Color_Enum::RED);
      Form_Record<1> form;
      Reset(form, Form_Layout<1>{std::nullopt, Field_Place{1, 2}});
      // Whole characters, not UTF-16 units, so that an emoji counts as one key.
      const std::u32string keys = Test_Support::Keys_Of(c.Key_Cycle);
      int taken = 0;
      // A hundred keys exceed the largest limit of 45 units, so the loop should end by a refusal.
      for (std::size_t i = 0; i < 100; ++i) {
         if (!Type(form, keys[i % keys.size()], c.Limit, window)) break;
         ++taken;
      }
      EXPECT_EQ(taken, c.Taken);
      const std::u16string held(form.Fields[1].Typed());
      EXPECT_LE(Zem::ANSI::Windows::Room_Needed(held), Field_Room(form.Fields[1], window));
      // Shown whole: the fitted drawing keeps every character held.
      Recording_Sink sink;
      Brackmoor::Put_Fitted_Text(window, 1, 2, Color_Enum::WHITE, held);
      EXPECT_EQ(sink.Text(), Placed(12, 63, Runtime::Encode_UTF8(held)));
   }
}

}  // namespace
