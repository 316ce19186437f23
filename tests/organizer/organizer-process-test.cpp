/*
 * Drives the organizer as a running task and checks what it leaves on the screen, in its
 * variables, in the item tree and in its file. A key is handed over with Handle_Key, which returns
 * before the redraw, so the tests go through Inspect, which waits for that redraw, before they
 * look. Inspect also lets a test set variables directly and so reach a state without typing the
 * commands for it. The clock tests supply their own source of time and count its readings, and
 * other tests put a sink of their own in place to see the bytes or to hold them back.
 */
#include "organizer/organizer-process.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "organizer-fixture.hpp"
#include "support/hostile-texts.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

const std::chrono::system_clock::time_point March_First =
    std::chrono::sys_days{std::chrono::year(2024) / 3 / 1} + 9h + 15min;

// Counts the clock's readings of the time and the threads that made them.
class Tick_Count {
 public:
   // The time read is 2024-03-01 09:15:00 UTC unless another is given.
   Clock_Process::Sources Sources(Clock_Process::Duration period,
                                  std::chrono::system_clock::time_point now = March_First) {
      return {period, [this, now] {
                 std::lock_guard lock(mutex_);
                 ++count_;
                 // A set keeps one entry for each thread id, so its size tells how many different
                 // threads have read the time, however often they did.
                 threads_.insert(std::this_thread::get_id());
                 changed_.notify_all();
                 return now;
              }};
   }
   int Count() {
      std::lock_guard lock(mutex_);
      return count_;
   }
   std::size_t Threads() {
      std::lock_guard lock(mutex_);
      return threads_.size();
   }
   // Waits for a total, not for that many more: a count already reached returns at once. The
   // result is false after 30 seconds, so a clock that stands still fails the test instead of
   // hanging it.
   bool Wait_For(int count) {
      std::unique_lock lock(mutex_);
      return changed_.wait_for(lock, 30s, [&] { return count_ >= count; });
   }

 private:
   std::mutex mutex_;
   std::condition_variable changed_;
   int count_ = 0;
   std::set<std::thread::id> threads_;
};

TEST_F(Organizer_Test, Empty_Organizer_Shows_Its_Bare_Prompt_And_No_Object) {
   organizer->Wake_Up(0);
   EXPECT_EQ(grid.Text(28, 3, 3), "#  ");
   EXPECT_EQ(grid.Text(6, 5, 10), "Obj = null");
   // The eight frames, each bold, all within the left half.
   EXPECT_EQ(grid.Text(1, 1, 120), "+" + std::string(115, '-') + "[X]+");
   EXPECT_TRUE(grid.At(1, 1).Bold);
   EXPECT_EQ(grid.Text(30, 2, 118), "+" + std::string(113, '-') + "[X]+");
   EXPECT_EQ(grid.Text(67, 2, 118), "+" + std::string(116, '-') + "+");
   EXPECT_EQ(grid.Bells(), 0);
   With_Variables([](Organizer_Variables& v) { EXPECT_EQ(v.Next_Index, 1); });
   // Typed text shows from the next key on, after "# ".
   Type(u"ab");
   EXPECT_EQ(grid.Text(28, 3, 5), "# ab ");
   // Waking draws the bare prompt again but keeps the typed text, which is why the next key shows
   // "abc" and not "c" alone.
   organizer->Wake_Up(0);
   EXPECT_EQ(grid.Text(28, 3, 5), "#    ");
   Key(u'c');
   EXPECT_EQ(grid.Text(28, 3, 6), "# abc ");
}

// Every window where it belongs, for the mode woken as current and as side
// mode: a profile shown, its ten attributes listed by the attribute form,
// and a page of text.
TEST_F(Organizer_Test, Windows_Lie_Where_The_Wake_Column_Puts_Them) {
   auto* bob = trees.Item(u"Bob", nullptr, Class_Enum::PROFILE);
   auto& profile = static_cast<Zem::Classes::Profile_Class&>(*bob);
   profile.Profile_Name = u"Bob Brown";
   profile.Addr = u"1 Mill Lane";
   profile.Phone = u"0102";
   profile.Email = u"bob@example.org";
   for (int i = 0; i < 10; ++i) {
      bob->Attributes.Slot(i) = Zem::Attributes::Create("a" + std::to_string(i), "v");
      bob->Attributes.Last = i + 1;
   }
   Set_Root(bob);
   With_Variables([](Organizer_Variables& v) {
      v.Item_Shown = true;
      for (int i = 1; i <= 40; ++i)
         Zem::Strings::Add(v.Text_Page, u"line " + Runtime::Widen(std::to_string(i)));
      v.Page_Lines = 40;
   });
   // 0 is the left half, for the current mode, and 120 the right half, for the side mode; the
   // expected columns are offsets from it.
   for (int c : {0, 120}) {
      SCOPED_TRACE(c);
      organizer->Wake_Up(c);
      EXPECT_EQ(grid.Text(28, c + 3, 6), "Bob#  ");
      // The item's text starts at column 63, so the column before it must stay blank.
      for (int row = 6; row <= 9; ++row) EXPECT_EQ(grid.At(row, c + 62).Char, u' ');
      EXPECT_EQ(grid.Text(6, c + 63, 15), "Class : PROFILE");
      EXPECT_EQ(grid.Text(9, c + 63, 10), "Created : ");
      EXPECT_EQ(grid.Text(12, c + 63, 16), "Name : Bob Brown");
      EXPECT_EQ(grid.Text(16, c + 63, 23), "Email : bob@example.org");
      EXPECT_EQ(grid.Text(31, c + 3, 7), "line 1 ");
      EXPECT_EQ(grid.Text(66, c + 3, 7), "line 36");
      // The attribute form opened from the command line lists the attributes.
      Type(u"ATTRIBUTE\n");
      Key(u'n');
      EXPECT_EQ(grid.Text(12, c + 62, 8), "Name : n");
      EXPECT_EQ(grid.Text(13, c + 62, 8), "Image : ");
      EXPECT_EQ(grid.Text(19, c + 62, 5), "a0=v ");
      EXPECT_EQ(grid.Text(28, c + 62, 5), "a9=v ");
      // In "a0=v" at column 62 the sign is the third character, column 64, and the value follows
      // at 65.
      EXPECT_EQ(grid.At(19, c + 64).Foreground, Red);
      EXPECT_EQ(grid.At(19, c + 65).Foreground, White);
      Key(Ctrl_A);
      // Ctrl-A empties the attribute form but leaves it open, so the command is reset here;
      // otherwise the second round's keys would go into the form instead of the command line.
      With_Variables([](Organizer_Variables& v) {
         v.Last_Command = Organizer_Command_Enum::NULL_CMD;
         v.Item_Shown = true;  // Enter on the command line put it away
      });
   }
   EXPECT_EQ(grid.Bells(), 0);
}

// Item names and texts come from the organizer's file: listed, printed and
// made current, each is cut to its window, every frame stays whole and no
// step fails.
TEST_F(Organizer_Test, Hostile_Item_Texts_Are_Cut_To_Their_Windows_And_The_Mode_Keeps_Serving) {
   for (const auto& hostile : Test_Support::Hostile_Texts()) {
      SCOPED_TRACE(hostile.Why);
      auto* home = trees.Item(u"Home");
      auto* item = trees.Item(hostile.Text, home, Class_Enum::PROFILE);
      auto& profile = static_cast<Zem::Classes::Profile_Class&>(*item);
      profile.Profile_Name = profile.Addr = profile.Phone = profile.Email = hostile.Text;
      Set_Root(home);
      // A new screen for each text, so that cells and bells left by the one before cannot affect
      // the checks.
      Screen_Grid screen(67, 240);
      organizer->Wake_Up(0);
      for (std::u16string_view line : {u"list", u"tree", u"print 1", u"switch 1"}) {
         Type(line);
         Key(Enter);
      }
      EXPECT_EQ(bench.app.Organizer.Current, item);
      // The Enter after "switch 1" put the item window away. It is switched on again so that the
      // hostile texts are drawn there as well.
      With_Variables([](Organizer_Variables& v) { v.Item_Shown = true; });
      organizer->Wake_Up(0);
      EXPECT_EQ(screen.Text(12, 63, 7), "Name : ");
      organizer->Inspect([&](Organizer_Variables&, const Organizer_Screen& windows) {
         for (const auto* window : windows.All()) {
            EXPECT_TRUE(Test_Support::Frame_Is_Whole(screen, window->Metrics));
         }
      });
      EXPECT_EQ(screen.Bells(), 0);
   }
}

// ------------------------------------------------------------------ clock
// ------------------------------------------------------------------ clock

// The clock's own count, made before the organizer that ticks into it.
struct Clock_Ticks {
   Tick_Count ticks;
};

// Bases are built in the order listed and destroyed in reverse. Clock_Ticks must stay first: the
// constructor below passes its `ticks` on to Organizer_Test, and the organizer's clock may read it
// until that base is gone.
struct Organizer_Clock_Test : Clock_Ticks, Organizer_Test {
   Organizer_Clock_Test() : Organizer_Test(ticks.Sources(1ms)) {}
   // A clock of its own, ticking as often, that shows how much time passed.
   bool Witness_Ticks(int count) {
      Tick_Count witness_ticks;
      Organizer_Screen witness(bench.windows, witness_ticks.Sources(1ms));
      witness.Proc.Activate();
      witness.Proc.Start_Ticking();
      const bool ticked = witness_ticks.Wait_For(count);
      // Stops the ticking before the locals go; `witness_ticks` is declared first and therefore
      // outlives the screen that reads it.
      witness.Proc.Halt();
      return ticked;
   }
};

TEST_F(Organizer_Clock_Test, Ticks_Once_Current_With_One_Clock_And_Stops_At_Suspend) {
   const int before = ticks.Count();
   // Column 120 makes the organizer the side mode, whose clock must not run.
   organizer->Wake_Up(120);
   ASSERT_TRUE(Witness_Ticks(20));
   EXPECT_EQ(ticks.Count(), before) << "the side mode's clock ticked";

   // Woken twice on purpose: the second wake must not start another clock beside the first, which
   // the thread count below would show as 2.
   organizer->Wake_Up(0);
   organizer->Wake_Up(0);
   // The second wake framed the clock's window afresh: wait for ticks after it.
   ASSERT_TRUE(ticks.Wait_For(ticks.Count() + 5));
   organizer->Suspend();
   EXPECT_EQ(ticks.Threads(), 1u);
   // Read after Suspend has returned, so a tick that came later would make the counts differ.
   const int stopped = ticks.Count();
   ASSERT_TRUE(Witness_Ticks(20));
   EXPECT_EQ(ticks.Count(), stopped) << "the clock ticked after Suspend";

   // The time at line 1 of the clock window, column 240 / 4 - 10, in white.
   EXPECT_EQ(grid.Text(3, 52, 19), "2024-03-01 09:15:00");
   EXPECT_EQ(grid.At(3, 52).Foreground, White);
}

TEST(Organizer_Clock, Writes_The_Time_Between_Saving_And_Restoring_The_Cursor) {
   Test_Support::Test_Workbench_Of<Brackmoor::Organizer_State> bench(67, 240);
   Tick_Count ticks;
   // With a period of an hour and the clock never started, the direct call of Tick below is what
   // writes.
   Organizer_Screen screen(
       bench.windows, ticks.Sources(1h, std::chrono::sys_days{std::chrono::year(2024) / 12 / 31} +
                                            23h + 59min + 59s));
   Zem::Rovane::Place_Organizer_Windows(screen, 0);
   Test_Support::Recording_Sink sink;
   screen.Proc.Tick();
   // The bytes save the cursor, choose white, move to row 3 and column 52, write the time and
   // restore the cursor, so a tick does not displace the cursor from where the user is typing.
   EXPECT_EQ(sink.Text(), "\x1b[s\x1b[37m\x1b[3;52H2024-12-31 23:59:59\x1b[u");
   // Narrower than 46 columns the time is cut to the window.
   Test_Support::Test_Workbench_Of<Brackmoor::Organizer_State> narrow(40, 44);
   // For 44 columns the start is 44 / 4 - 10 = 1, which lands on screen column 3, just as 50 lands
   // on 52 above. The window ends at column 20, leaving room for 18 of the 19 characters, so the
   // last digit of the seconds is lost.
   Organizer_Screen small(narrow.windows, ticks.Sources(1h));
   Zem::Rovane::Place_Organizer_Windows(small, 0);
   sink.Clear();
   small.Proc.Tick();
   EXPECT_EQ(sink.Text(), "\x1b[s\x1b[37m\x1b[3;3H2024-03-01 09:15:0\x1b[u");
}

// ------------------------------------------------------------------ keys

TEST_F(Organizer_Test, A_Pending_Attribute_Command_Wins_Over_An_Open_Form) {
   organizer->Wake_Up(0);
   // Sets both states at once, an open profile form and a pending ATTRIBUTE, to see which of them
   // receives the key.
   With_Variables([](Organizer_Variables& v) {
      v.Form_Class = Class_Enum::PROFILE;
      v.Last_Command = Organizer_Command_Enum::ATTRIBUTE;
   });
   Key(u'x');
   With_Variables([](Organizer_Variables& v) {
      EXPECT_EQ(v.Attribute_Form.Fields[1].Typed(), u"x");
      EXPECT_EQ(v.Command_Last, 0);
   });
}

// A sink that, once closed, keeps every writer waiting until it opens.
class Gate_Sink final : public Runtime::Sink {
 public:
   // Takes over the standard output and remembers the sink it replaced, which the destructor puts
   // back. Sinks that replace each other this way must therefore go in reverse order of their
   // making.
   Gate_Sink() { previous_ = Runtime::Set_Standard_Output(this); }
   ~Gate_Sink() override { Runtime::Set_Standard_Output(previous_); }
   void Write(std::string_view bytes) override {
      std::unique_lock lock(mutex_);
      ++waiting_;
      changed_.notify_all();
      // The wait gives up the mutex, so Set_Open, Text and Wait_For_Writer can still run while a
      // writer is held here. The bytes are added after the gate opens, so an empty Text means that
      // nothing has got through.
      changed_.wait(lock, [this] { return open_; });
      --waiting_;
      text_ += bytes;
   }
   void Set_Open(bool open) {
      std::lock_guard lock(mutex_);
      open_ = open;
      changed_.notify_all();
   }
   // Useful while the gate is closed: with it open a writer passes without giving up the mutex,
   // and no waiting writer is ever seen.
   bool Wait_For_Writer() {
      std::unique_lock lock(mutex_);
      return changed_.wait_for(lock, 30s, [this] { return waiting_ > 0; });
   }
   std::string Text() {
      std::lock_guard lock(mutex_);
      return text_;
   }

 private:
   std::mutex mutex_;
   std::condition_variable changed_;
   // Open from the start, so a test must close the gate itself before the write it wants to hold.
   bool open_ = true;
   int waiting_ = 0;
   std::string text_;
   Runtime::Sink* previous_;
};

TEST_F(Organizer_Test, Releases_The_Caller_Before_Redrawing) {
   organizer->Wake_Up(0);
   Gate_Sink sink;
   sink.Set_Open(false);
   // The key returns although its redraw cannot write yet.
   auto key = std::async(std::launch::async, [this] { organizer->Handle_Key(u'z'); });
   ASSERT_EQ(key.wait_for(30s), std::future_status::ready);
   ASSERT_TRUE(sink.Wait_For_Writer());
   EXPECT_EQ(sink.Text(), "");
   // Must come before With_Variables: that call waits for the redraw, and the redraw waits for the
   // gate.
   sink.Set_Open(true);
   // The next request waits for the redraw to end.
   With_Variables([](Organizer_Variables& v) { EXPECT_EQ(v.Command_Last, 1); });
   EXPECT_NE(sink.Text().find("# z"), std::string::npos);
}

TEST_F(Organizer_Test, Attribute_Form_Adds_To_The_Current_Node_And_Rewrites_The_File) {
   Test_Support::Temp_Dir dir(true);
   const auto file = dir / "zem-organizer.txt";
   auto* home = trees.Item(u"Home");
   Set_Root(home);
   organizer->Wake_Up(0);

   // Each case types `keys` from the command line on. With ten attributes already there the new
   // one is dropped without a bell and the file is left alone. The erase case sends three Deletes
   // for two characters, so the third meets an empty field. Its "c" is a separate literal because
   // a hexadecimal escape would take it in as one more digit.
   struct Case {
      const char* name;
      int attributes_before;
      std::u16string keys;
      int attributes_after;
      int bells;
      bool still_open;
      std::u16string name_field;
      bool rewritten;
   } cases[] = {
       {"empty name", 0, u"ATTRIBUTE\n\n", 0, 1, true, u"", false},
       {"name then value", 0, u"ATTRIBUTE\ncolour\nblue\n", 1, 0, false, u"", true},
       {"ten already", 10, u"ATTRIBUTE\nsize\n9\n", 10, 0, false, u"", false},
       {"ctrl-a starts over", 0, u"ATTRIBUTE\nab\nxy\x01", 0, 0, true, u"", false},
       {"erase", 0,
        u"ATTRIBUTE\nab\x7f\x7f\x7f"
        "c",
        0, 0, true, u"c", false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // A text the organizer would not write, so any rewrite shows as a difference.
      Test_Support::Write_File(file, "as it was\n");
      home->Attributes = {};
      for (int i = 0; i < c.attributes_before; ++i) {
         home->Attributes.Slot(i) = Zem::Attributes::Create("n" + std::to_string(i), "1");
         home->Attributes.Last = i + 1;
      }
      // The screen counts bells over the whole test, so a case is judged by the difference.
      const int bells = grid.Bells();
      Type(c.keys);
      EXPECT_EQ(home->Attributes.Last, c.attributes_after);
      EXPECT_EQ(grid.Bells() - bells, c.bells);
      EXPECT_EQ(Test_Support::Read_File(file),
                c.rewritten ? Zem::Rovane::Organizer_Text(home) : "as it was\n");
      With_Variables([&](Organizer_Variables& v) {
         EXPECT_EQ(v.Last_Command == Organizer_Command_Enum::ATTRIBUTE, c.still_open);
         if (c.still_open) {
            EXPECT_EQ(v.Attribute_Form.Selected, 1);
            EXPECT_EQ(v.Attribute_Form.Fields[1].Typed(), c.name_field);
            EXPECT_EQ(v.Attribute_Form.Fields[2].Typed(), u"");
         } else {
            EXPECT_EQ(v.Attribute_Form.Selected, 0);
            EXPECT_FALSE(v.Attribute_Name.has_value());
         }
         // Some cases leave the form open; closing it here lets the next case begin on the command
         // line.
         v.Last_Command = Organizer_Command_Enum::NULL_CMD;
      });
   }
   // The attribute shown as name, red sign, value, and written at once.
   home->Attributes = {};
   Type(u"ATTRIBUTE\ncolour\nblue\n");
   EXPECT_EQ(grid.Text(19, 62, 12), "colour=blue ");
   // "colour" takes columns 62 to 67, which puts the sign at 68.
   EXPECT_EQ(grid.At(19, 68).Foreground, Red);
   EXPECT_EQ(Zem::Attributes::Image(home->Attributes.Items[0]), "blue");
   EXPECT_EQ(Test_Support::Read_File(file),
             "UNIVERSE\n 1\n2024-05-01 08:30:00\nHome\n 0\n 1\ncolour=blue\n");

   // A refused rewrite rings; the attribute stays in memory, the form closes.
   std::filesystem::remove(file);
   std::filesystem::create_directory(file);
   const int bells = grid.Bells();
   Type(u"ATTRIBUTE\nsize\n9\n");
   EXPECT_EQ(grid.Bells() - bells, 1);
   // Unlike an item from an entry form, which is taken back when the file cannot be written, the
   // attribute is kept.
   ASSERT_EQ(home->Attributes.Last, 2);
   EXPECT_EQ(Zem::Attributes::Name(home->Attributes.Items[1]), "size");
   EXPECT_TRUE(std::filesystem::is_directory(file));
   With_Variables(
       [](Organizer_Variables& v) { EXPECT_EQ(v.Last_Command, Organizer_Command_Enum::NULL_CMD); });
}

TEST_F(Organizer_Test, The_Prompt_Stops_Growing_At_The_Command_Window_Edge) {
   Set_Root(trees.Item(u"Universe"));
   organizer->Wake_Up(0);
   // "Universe# " takes 10 columns and 47 characters fill the other 47 of the 57, up to column 59.
   // The 48th is refused with the bell.
   Type(std::u16string(47, u'q'));
   EXPECT_EQ(grid.Bells(), 0);
   Key(u'q');
   EXPECT_EQ(grid.Bells(), 1);
   EXPECT_EQ(grid.Text(28, 3, 57), "Universe# " + std::string(47, 'q'));
   Key(Delete);
   With_Variables([](Organizer_Variables& v) { EXPECT_EQ(v.Command_Last, 46); });
   // Characters of no width take no column: the full line still takes them,
   // on the last character typed.
   Key(u'q');
   Type(u"\u0301\U000E0101");
   EXPECT_EQ(grid.Bells(), 1);
   // Command_Last counts UTF-16 units: 47 letters, one unit for the accent and two for the
   // variation selector, which is a surrogate pair, make 50.
   With_Variables([](Organizer_Variables& v) { EXPECT_EQ(v.Command_Last, 50); });
   EXPECT_EQ(grid.At(28, 59).Char, u'q');
   EXPECT_EQ(grid.At(28, 59).Marks, u"\u0301\U000E0101");
   // A wide one rings, and nothing of it is taken.
   Key(U'\U0001F600');
   EXPECT_EQ(grid.Bells(), 2);
   With_Variables([](Organizer_Variables& v) { EXPECT_EQ(v.Command_Last, 50); });
}

// ------------------------------------------------------------------ pages

TEST_F(Organizer_Test, Page_Keys_Step_By_The_Text_Window_And_Ring_At_The_Ends) {
   organizer->Wake_Up(0);
   organizer->Page_Up();
   organizer->Page_Down();  // an empty page
   EXPECT_EQ(grid.Bells(), 2);
   // The page moves 36 lines at a time. Of 100 lines the starts 0, 36 and 72 are allowed and 108
   // rings. With 72 lines the start 72 is still allowed, although nothing is left to show, and the
   // next step rings.
   for (int lines : {100, 72}) {
      SCOPED_TRACE(lines);
      With_Variables([lines](Organizer_Variables& v) {
         Zem::Strings::Clear(v.Text_Page);
         for (int i = 1; i <= lines; ++i) {
            Zem::Strings::Add(v.Text_Page, u"line " + Runtime::Widen(std::to_string(i)));
         }
         v.Page_Lines = lines;
         v.Page_First = 0;
      });
      const int bells = grid.Bells();
      for (int first : {36, 72}) {
         Test_Support::Recording_Sink sink;
         organizer->Page_Down();
         // Besides checking the value, this waits for the redraw, so it has to stand before the
         // sink's text is taken.
         With_Variables([first](Organizer_Variables& v) { EXPECT_EQ(v.Page_First, first); });
         // The frame, bottom line first, and its reset come before the
         // page's first line; a page that starts at the last line is empty.
         const std::string text = sink.Text();
         const auto frame = text.find("\x1b[67;2H+--");
         const auto reset = text.find("\x1b[0m");
         // Page_First is the number of lines passed over, so the line at the top is one higher: 37
         // after the first step, 73 after the second.
         const auto page = text.find("\x1b[31;3Hline " + std::to_string(first + 1));
         ASSERT_NE(frame, std::string::npos);
         ASSERT_NE(reset, std::string::npos);
         EXPECT_LT(frame, reset);
         if (first < lines) {
            ASSERT_NE(page, std::string::npos);
            EXPECT_LT(reset, page);
         } else {
            EXPECT_EQ(text.find("line"), std::string::npos);
         }
      }
      organizer->Page_Down();
      EXPECT_EQ(grid.Bells(), bells + 1);
      organizer->Page_Up();
      With_Variables([](Organizer_Variables& v) { EXPECT_EQ(v.Page_First, 36); });
   }
   // Arrows, Home and End do nothing.
   Test_Support::Recording_Sink sink;
   organizer->Line_Up();
   organizer->Line_Down();
   organizer->Move_Home();
   organizer->Move_End();
   EXPECT_EQ(sink.Text(), "");
}

}  // namespace

// ------------------------------------------------------------------ commands

namespace {

// The tree the command tests share: Home holds A, B and 5, in that order, and Bob is under A. The
// third child has a digit for its name so that a number typed as an argument can also match a
// name. Home is the root and the current item when a test begins.
struct Organizer_Command_Test : Organizer_Test {
   Organizer_Command_Test() {
      home = trees.Item(u"Home");
      a = trees.Item(u"A", home);
      b = trees.Item(u"B", home);
      c = trees.Item(u"5", home);
      bob = trees.Item(u"Bob", a);
      Set_Root(home);
      organizer->Wake_Up(0);
   }
   void Line(std::u16string_view text) {
      Type(text);
      Key(Enter);
   }
   // Lines are counted from 1. A line that does not exist gives an empty text, which the tests use
   // to see where a page ends.
   std::u16string Page_Line(int n) {
      std::u16string line;
      With_Variables([&](Organizer_Variables& v) {
         if (const auto* text = v.Text_Page.Item(n)) line = *text;
      });
      return line;
   }
   Test_Support::Temp_Dir dir{true};
   Zem::Classes::Abstract_Class *home, *a, *b, *c, *bob;
};

TEST_F(Organizer_Command_Test, Command_Words_Match_In_Any_Case_Up_To_The_First_Blank) {
   struct Case {
      std::u16string line;
      Organizer_Command_Enum command;
      int page_lines;
   } cases[] = {
       {u"LiSt", Organizer_Command_Enum::LIST, 3},
       {u" list", Organizer_Command_Enum::NULL_CMD, 0},
       {u"list x", Organizer_Command_Enum::LIST, 3},
       {u"tree", Organizer_Command_Enum::TREE, 7},
       {u"lists", Organizer_Command_Enum::NULL_CMD, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(Runtime::Narrow(c.line));
      // Set before each line so that the values checked afterwards cannot be left over from the
      // previous case.
      With_Variables([](Organizer_Variables& v) {
         v.Page_Lines = 0;
         v.Item_Shown = true;
      });
      Line(c.line);
      With_Variables([&](Organizer_Variables& v) {
         EXPECT_EQ(v.Last_Command, c.command);
         EXPECT_EQ(v.Command_Last, 0);
         EXPECT_FALSE(v.Item_Shown);
         EXPECT_EQ(v.Page_Lines, c.page_lines);
      });
   }
   // Enter on an empty line does nothing at all.
   With_Variables([](Organizer_Variables& v) { v.Item_Shown = true; });
   Key(Enter);
   With_Variables([](Organizer_Variables& v) { EXPECT_TRUE(v.Item_Shown); });
   // Still the tree's first line: "lists" came after "tree", and an unknown command leaves the
   // stored page as it is.
   EXPECT_EQ(Page_Line(1), u" +  1 UNIVERSE Home 2024-05-01 08:30:00");
   EXPECT_EQ(grid.Text(31, 3, 40), " +  1 UNIVERSE Home 2024-05-01 08:30:00 ");
   EXPECT_EQ(grid.Bells(), 0);
}

TEST_F(Organizer_Command_Test, Search_Takes_The_Raw_Argument_And_Parent_Retraces) {
   auto* spaced = trees.Item(u" Bob", b);
   // The first blank ends the command word and the second belongs to the argument, so the name
   // sought is " Bob" and the plain Bob under A is passed over.
   Line(u"search  Bob");
   EXPECT_EQ(bench.app.Organizer.Current, spaced);
   EXPECT_EQ(grid.Text(8, 63, 11), "Name :  Bob");
   // Back to the root, so that the next search starts from Home and not from the item just found.
   Line(u"root");
   Line(u"SEARCH Bob");
   EXPECT_EQ(bench.app.Organizer.Current, bob);
   Line(u"parent");
   EXPECT_EQ(bench.app.Organizer.Current, a);
   Line(u"parent");
   EXPECT_EQ(bench.app.Organizer.Current, home);
   Line(u"switch 2");
   EXPECT_EQ(bench.app.Organizer.Current, b);
   for (const char16_t* bad : {u"switch 0", u"switch -1", u"switch x", u"switch 9"}) {
      Line(bad);
      EXPECT_EQ(bench.app.Organizer.Current, b) << Runtime::Narrow(bad);
   }
   EXPECT_EQ(grid.Text(28, 3, 3), "B# ");
}

TEST_F(Organizer_Command_Test, Print_Shows_A_Number_Then_Tries_The_Argument_As_A_Name) {
   // The order matters. "print 5" stores the number typed, 5, although the item it finds is the
   // third child, and the two lines that find nothing leave that 5 in place. A null item with
   // index 0 shows the current item.
   struct Case {
      std::u16string line;
      const Zem::Classes::Abstract_Class* shown;
      int index;
      const char* head;
   } cases[] = {
       {u"print", nullptr, 0, "Name : Home"},
       {u"print 0", home, 0, "Name : Home"},
       {u"print 2", b, 2, "Name : B"},
       {u"print 5", c, 5, "Name : 5"},  // no fifth child: the child named 5
       {u"print Bob", nullptr, 5, ""},  // a grandchild is not found
       {u"print -1", nullptr, 5, ""},
   };
   for (const Case& k : cases) {
      SCOPED_TRACE(Runtime::Narrow(k.line));
      Line(k.line);
      With_Variables([&](Organizer_Variables& v) {
         EXPECT_TRUE(v.Item_Shown);
         EXPECT_EQ(v.Shown_Item, k.shown);
         EXPECT_EQ(v.Shown_Index, k.index);
      });
      EXPECT_EQ(grid.Text(8, 63, 11).substr(0, std::string(k.head).size()), k.head);
      // An empty head makes the comparison above hold for any text, so the row is checked for
      // blanks instead.
      if (*k.head == '\0') {
         EXPECT_EQ(grid.Text(8, 62, 20), std::string(20, ' '));
      }
   }
}

TEST_F(Organizer_Command_Test, Remove_Renumbers_Rewrites_And_Rebuilds_The_Listing) {
   const auto file = dir / "zem-organizer.txt";
   Line(u"remove");  // only the page is drawn again
   EXPECT_FALSE(std::filesystem::exists(file));
   Line(u"list");
   // There is no ninth child, so nothing is removed, yet the file is written all the same.
   Line(u"remove 9");
   EXPECT_EQ(home->Children.size(), 3u);
   EXPECT_EQ(Test_Support::Read_File(file), Zem::Rovane::Organizer_Text(home));
   // Deleted so that its absence proves that the two lines below wrote nothing.
   std::filesystem::remove(file);
   for (const char16_t* nothing : {u"remove x", u"remove 0"}) {
      Line(nothing);
      EXPECT_FALSE(std::filesystem::exists(file)) << Runtime::Narrow(nothing);
   }

   Line(u"remove 1");
   ASSERT_EQ(home->Children.size(), 2u);
   EXPECT_EQ(home->Child_Count, 2);
   EXPECT_EQ(home->Children[0], b);
   // With A gone, B moves from 2 to 1 and the item named 5 from 3 to 2.
   EXPECT_EQ(b->Header.Index, 1);
   EXPECT_EQ(c->Header.Index, 2);
   EXPECT_FALSE(bob->Header.Name.has_value());  // released with its parent
   EXPECT_EQ(Test_Support::Read_File(file), Zem::Rovane::Organizer_Text(home));
   EXPECT_EQ(Page_Line(1), Zem::Rovane::Item_Line(*b));
   EXPECT_EQ(Page_Line(3), u"");
   EXPECT_EQ(grid.Bells(), 0);
}

TEST_F(Organizer_Command_Test, A_Refused_Rewrite_Rings_And_Keeps_The_Removal_In_Memory) {
   std::filesystem::create_directory(dir / "zem-organizer.txt");
   Line(u"remove 2");
   EXPECT_EQ(grid.Bells(), 1);
   // The removal stands although the file could not be written: two of the three children are
   // left.
   EXPECT_EQ(home->Children.size(), 2u);
   EXPECT_TRUE(std::filesystem::is_directory(dir / "zem-organizer.txt"));
}

TEST_F(Organizer_Command_Test, Renumbering_Stops_Where_An_Index_Would_Drop_Below_1) {
   // A file whose numbering was not consistent: B would drop to 0.
   b->Header.Index = 1;
   c->Header.Index = 5;
   Line(u"list");
   Line(u"remove 1");
   ASSERT_EQ(home->Children.size(), 2u);
   // B stops the renumbering at once, so the item after it also keeps its index, 5, where it would
   // otherwise have dropped to 4.
   EXPECT_EQ(b->Header.Index, 1);
   EXPECT_EQ(c->Header.Index, 5);
   // The removal stays in memory: no rewrite, the listing as it was.
   EXPECT_FALSE(std::filesystem::exists(dir / "zem-organizer.txt"));
   // A is still listed though it has left the tree.
   EXPECT_EQ(Page_Line(1), u" 1 UNIVERSE A 2024-05-01 08:30:00");
   EXPECT_EQ(grid.Bells(), 0);
}

TEST_F(Organizer_Command_Test, List_And_Tree_Show_An_Item_Without_A_Name_As_Null_And_Go_On) {
   a->Header.Name.reset();
   Line(u"list");
   // The nameless item takes its line like the others, so the count is still 3, and 7 for the tree
   // below.
   With_Variables([](Organizer_Variables& v) { EXPECT_EQ(v.Page_Lines, 3); });
   EXPECT_EQ(Page_Line(1), u" 1 UNIVERSE null 2024-05-01 08:30:00");
   EXPECT_EQ(Page_Line(3), u" 3 UNIVERSE 5 2024-05-01 08:30:00");
   EXPECT_EQ(grid.Text(31, 3, 36), " 1 UNIVERSE null 2024-05-01 08:30:00");
   Line(u"tree");
   With_Variables([](Organizer_Variables& v) { EXPECT_EQ(v.Page_Lines, 7); });
   EXPECT_EQ(Page_Line(3), u"  +  1 UNIVERSE null 2024-05-01 08:30:00");
   EXPECT_EQ(Page_Line(5), u"     +  1 UNIVERSE Bob 2024-05-01 08:30:00");
   EXPECT_EQ(grid.Bells(), 0);
}

TEST_F(Organizer_Command_Test, Ctrl_L_Redraws_The_Screen_And_Leaves_The_Text_Window_Empty) {
   Line(u"tree");
   EXPECT_EQ(grid.Text(32, 3, 3), " | ");
   Line(u"print");
   Key(u'x');
   // The code of Ctrl-L, sent while a tree is stored, an item is shown and an x is waiting on the
   // command line.
   Key(12);
   With_Variables([](Organizer_Variables& v) {
      // The seven tree lines stay stored; the window is empty because Page_Lines is 0.
      EXPECT_EQ(v.Page_Lines, 0);
      EXPECT_EQ(v.Text_Page.Last(), 7);
      EXPECT_EQ(v.Shown_Item, nullptr);
   });
   EXPECT_EQ(grid.Text(31, 3, 20), std::string(20, ' '));
   EXPECT_EQ(grid.Text(6, 63, 10), std::string(10, ' '));
   EXPECT_EQ(grid.Text(6, 5, 20), "UNIVERSE         : T");
   // The letter typed before the redraw is kept on the command line.
   EXPECT_EQ(grid.Text(28, 3, 8), "Home# x ");
}

}  // namespace
