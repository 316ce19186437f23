// The organizer's prompt line with a current item whose name leaves no room
// for typing: the name is cut so that commands can still be typed and run,
// and the room for typing counts the name as it is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "item-trees.hpp"
#include "organizer/organizer-process.hpp"
#include "organizer/zem-rovane.hpp"
#include "runtime/column-widths.hpp"
#include "runtime/wide-text.hpp"
#include "support/hostile-texts.hpp"
#include "support/screen-grid.hpp"
#include "support/scripted-keys.hpp"
#include "support/test-workbench.hpp"

namespace {

using namespace std::chrono_literals;
using Brackmoor::Organizer_Screen;
using Brackmoor::Organizer_Variables;

constexpr char16_t Enter = 10;
// The command window's interior at 240 columns: line 28, columns 3 .. 59.
constexpr int Prompt_Line = 28, Prompt_Column = 3, Inside = 57;

std::u16string Repeated(std::u16string_view text, int count) {
   std::u16string out;
   for (int i = 0; i < count; ++i) out += text;
   return out;
}

std::string Repeated(std::string_view text, int count) {
   std::string out;
   for (int i = 0; i < count; ++i) out += text;
   return out;
}

// The interior of the command window as the grid shows it: the text, then
// blanks to its last column.
std::string Padded(std::string text) {
   const Runtime::Column_Widths widths;
   int columns = 0;
   for (char16_t c : Runtime::Decode_UTF8(text)) columns += widths.Of(c);
   text.append(static_cast<std::size_t>(std::max(Inside - columns, 0)), ' ');
   return text;
}

struct Organizer_Prompt_Test : ::testing::Test {
   Organizer_Prompt_Test()
       : bench(67, 240),
         organizer(bench.app, Zem::Mode_Enum::ORGANIZER,
                   Brackmoor::Clock_Process::Sources{1h, std::chrono::system_clock::now}) {}

   // "Home" as the root, an item of the given name below it made current
   // as SWITCH makes it, so that PARENT finds the way back.
   Zem::Classes::Abstract_Class* Current_Named(const std::u16string& name) {
      home = trees.Item(u"Home");
      auto* item = trees.Item(name, home);
      auto& tree = bench.app.Organizer;
      tree.Root = home;
      Zem::Rovane::Go_To_Root(tree);
      Zem::Rovane::Switch_To_Child(tree, 1);
      return item;
   }
   // Keys, then a call that waits for the last redraw to end.
   void Type(std::u16string_view keys) {
      for (char32_t key : Test_Support::Keys_Of(keys)) organizer->Handle_Key(key);
      organizer->Inspect([](Organizer_Variables&, const Organizer_Screen&) {});
   }

   Test_Support::Test_Workbench_Of<Brackmoor::Organizer_State> bench;
   Test_Support::Installed_Mode<Brackmoor::Organizer_Process> organizer;
   Organizer_Test::Item_Trees trees;
   Zem::Classes::Abstract_Class* home = nullptr;
};

struct Wide_Name {
   const char* Why;
   std::u16string Name;
   std::string Shown;  // the prompt's prefix on the screen
};

// Names too wide for the prompt: each is cut to 26 columns, Tabs drawn as
// four blanks, wide characters as two columns; what a Tab or a wide
// character that would pass the 26th column cannot fill is blank, nothing
// after it is shown, and "# " follows.
const Wide_Name Wide_Names[] = {
    {"300 characters", std::u16string(300, u'w'), std::string(26, 'w') + "# "},
    {"15 Tabs, 60 columns in 15 characters", std::u16string(15, u'\t'),
     std::string(26, ' ') + "# "},
    {"a Tab and a letter 30 times", Repeated(u"\tx", 30), "    x    x    x    x    x # "},
    {"a letter and 30 CJK characters", u"x" + std::u16string(30, u'\u4e2d'),
     "x" + Repeated("\u4e2d", 12) + " # "},
};

TEST_F(Organizer_Prompt_Test, A_Name_Too_Wide_For_The_Prompt_Is_Cut_And_Commands_Still_Run) {
   for (const Wide_Name& c : Wide_Names) {
      SCOPED_TRACE(c.Why);
      Test_Support::Screen_Grid grid(67, 240);
      auto* item = Current_Named(c.Name);
      organizer->Wake_Up(0);
      EXPECT_EQ(grid.Text(Prompt_Line, Prompt_Column, Inside), Padded(c.Shown));
      Type(u"parent");
      EXPECT_EQ(grid.Text(Prompt_Line, Prompt_Column, Inside), Padded(c.Shown + "parent"));
      Type(u"\n");
      EXPECT_EQ(bench.app.Organizer.Current, home);
      EXPECT_EQ(grid.Text(Prompt_Line, Prompt_Column, Inside), Padded("Home# "));
      Type(u"switch 1\n");
      EXPECT_EQ(bench.app.Organizer.Current, item);
      Type(u"root\n");
      EXPECT_EQ(bench.app.Organizer.Current, home);
      EXPECT_EQ(grid.Bells(), 0);
      organizer->Inspect([&](Organizer_Variables&, const Organizer_Screen& windows) {
         EXPECT_TRUE(Test_Support::Frame_Is_Whole(grid, windows.Command_Window.Metrics));
      });
   }
}

// The line is full once one more character would pass the window's inside,
// the prefix and the typed characters counted in columns as they are drawn:
// a name that leaves room for one character is kept whole, one that leaves
// none is cut.
TEST_F(Organizer_Prompt_Test, The_Room_For_Typing_Counts_The_Prefix_As_Drawn) {
   struct Case {
      const char* Why;
      std::u16string Name;
      std::string Shown;
      int Room;  // keys taken before the bell
      char16_t Key = u'q';
   } cases[] = {
       {"room for one character", std::u16string(54, u'n'), std::string(54, 'n') + "# ", 1},
       {"no room: cut", std::u16string(55, u'n'), std::string(26, 'n') + "# ", 29},
       {"colour sequences take no room", Repeated(u"\x1b[1m", 12) + u"Bold", "Bold# ", 51},
       {"a CJK name takes two columns a character", std::u16string(20, u'\u4e2d'),
        Repeated("\u4e2d", 20) + "# ", 15},
       {"typed CJK characters take two columns each", u"Home", "Home# ", 25, u'\u4e2d'},
       {"an escape that starts no colour shows in caret form", u"\x1b]0;t\a", "^[]0;t^G# ", 47},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Why);
      Test_Support::Screen_Grid grid(67, 240);
      Current_Named(c.Name);
      organizer->Wake_Up(0);
      const std::u16string keys(static_cast<std::size_t>(c.Room), c.Key);
      const std::string typed = Runtime::Encode_UTF8(keys);
      Type(keys);
      EXPECT_EQ(grid.Bells(), 0);
      Type(std::u16string(1, c.Key));
      EXPECT_EQ(grid.Bells(), 1);
      EXPECT_EQ(grid.Text(Prompt_Line, Prompt_Column, Inside), Padded(c.Shown + typed));
      organizer->Inspect([&](Organizer_Variables& v, const Organizer_Screen& windows) {
         EXPECT_EQ(v.Command_Last, c.Room);
         EXPECT_TRUE(Test_Support::Frame_Is_Whole(grid, windows.Command_Window.Metrics));
      });
      Type(u"\n");
   }
}

// The line on which the grid shows the text, and the column it starts at
// (rows of ASCII text), or none.
std::optional<std::pair<int, int>> Find(const Test_Support::Screen_Grid& grid,
                                        const std::string& text) {
   for (int line = 1; line <= grid.Lines(); ++line) {
      const std::size_t at = grid.Row(line).find(text);
      if (at != std::string::npos) return std::pair{line, static_cast<int>(at) + 1};
   }
   return std::nullopt;
}

// A name that switches a colour on ends it before the "# " and the keys
// typed after it, whole or cut, and before the date of its LIST and TREE
// lines: they are drawn as "Home# " and the class before the name are.
TEST_F(Organizer_Prompt_Test, A_Name_S_Colour_Ends_Before_The_Prompt_And_The_Date_After_It) {
   const struct {
      const char* Why;
      std::u16string Name;
   } cases[] = {
       {"kept whole", u"A \x1b[7;4m B"},
       {"cut to half the line", u"\x1b[7;4m" + std::u16string(60, u'n') + u" B"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Why);
      Test_Support::Screen_Grid grid(67, 240);
      Current_Named(c.Name);
      organizer->Wake_Up(0);
      const std::string shown = grid.Text(Prompt_Line, Prompt_Column, Inside);
      const std::size_t prompt = shown.find("# ");
      ASSERT_NE(prompt, std::string::npos) << shown;
      // "Home# " as the plain prompt draws it, then the name's prompt again.
      Type(u"parent\n");
      ASSERT_EQ(grid.Text(Prompt_Line, Prompt_Column, Inside), Padded("Home# ")) << shown;
      const auto plain = grid.At(Prompt_Line, Prompt_Column);
      Type(u"switch 1\nabc");
      ASSERT_EQ(grid.Text(Prompt_Line, Prompt_Column, Inside),
                Padded(shown.substr(0, prompt) + "# abc"));
      for (int k = 0; k < 5; ++k) {
         const int column = Prompt_Column + static_cast<int>(prompt) + k;
         EXPECT_TRUE(grid.At(Prompt_Line, column).Same_Rendition(plain))
             << "column " << column << ": " << testing::PrintToString(grid.At(Prompt_Line, column));
      }
      Type(u"\nroot\n");
   }
   Test_Support::Screen_Grid grid(67, 240);
   Current_Named(cases[0].Name);
   organizer->Wake_Up(0);
   for (const char16_t* command : {u"root\nlist\n", u"tree\n"}) {
      SCOPED_TRACE(Runtime::Encode_UTF8(command));
      Type(command);
      const auto at = Find(grid, "UNIVERSE A  B ");
      ASSERT_TRUE(at) << grid.Row(31);
      const auto [line, column] = *at;
      const auto plain = grid.At(line, column);
      for (int k = 13; k < 13 + 20; ++k) {
         EXPECT_TRUE(grid.At(line, column + k).Same_Rendition(plain))
             << "column " << column + k << ": " << testing::PrintToString(grid.At(line, column + k))
             << "\n"
             << grid.Row(line);
      }
   }
}

}  // namespace
