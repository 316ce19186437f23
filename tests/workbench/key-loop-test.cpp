#include "workbench/key-loop.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"
#include "support/event-log.hpp"
#include "support/scripted-keys.hpp"

namespace {

using Zem::Mode_Enum;
using Zem::Terminal_Enum;

// Stands for the end of input at that point of a script.
constexpr char16_t End_Of_Input = u'\uFFFF';
// Stands for the keyboard stopped on purpose at that point.
constexpr char16_t Stop = u'\uFFFE';
// Stands for a read of the terminal that fails at that point.
constexpr char16_t Read_Fails = u'\uFFFC';

// Leaves the loop once a script has been read to its end.
struct Script_End {};

// One log shared by everything the loop touches, so the test sees the exact
// order of console calls, pauses, commands and output.
using Log = std::vector<std::string>;

class Scripted_Keys final : public Runtime::Key_Source {
 public:
   explicit Scripted_Keys(std::u16string_view script) : script_(Test_Support::Keys_Of(script)) {}
   char32_t Get_Key() override {
      if (at_ == script_.size()) throw Script_End{};
      char32_t key = script_[at_++];
      if (key == Stop) stopped_ = true;
      if (key == End_Of_Input || stopped_) throw Runtime::End_Error();
      if (key == Read_Fails) throw Runtime::Device_Error();
      return key;
   }
   bool Stopped() const override { return stopped_; }
   void Stop_Now() { stopped_ = true; }
   std::size_t Left() const { return script_.size() - at_; }

 private:
   std::u32string script_;
   std::size_t at_ = 0;
   bool stopped_ = false;
};

// A console that records its calls. Its mode follows Switch_Mode, and
// Escape moves it as `Rotation` says (unchanged when absent). A call named
// in `Ends_Input` comes back with End_Error, as if its mode had met the end
// of input; one named in `Stops` does the same once it has stopped the
// keyboard, as if the stop had ended its mode's read; one named in `Fails`
// comes back with another error.
class Recording_Console final : public Brackmoor::Console_Calls {
 public:
   Recording_Console(Log& log, Mode_Enum mode) : log_(log), mode_(mode) {}

   std::map<Mode_Enum, Mode_Enum> Rotation;
   std::set<std::string> Ends_Input;
   std::set<std::string> Stops;
   std::function<void()> Stop_Keys;
   std::set<std::string> Fails;
   std::set<std::string> Read_Fails;

   void Handle_Key(char32_t key) override { Record("key:" + Runtime::Encode_UTF8(key)); }
   Mode_Enum Get_Mode() override {
      Record("mode");
      return mode_;
   }
   void Escape() override {
      if (auto to = Rotation.find(mode_); to != Rotation.end()) mode_ = to->second;
      Record("escape");
   }
   void Switch_Mode(Mode_Enum mode) override {
      mode_ = mode;
      Record("switch:" + Zem::Image(mode));
   }
   void Set_Escape_Flag(bool flag) override { Record(flag ? "esc+" : "esc-"); }
   void Page_Down() override { Record("page_down"); }
   void Page_Up() override { Record("page_up"); }
   void Line_Up() override { Record("line_up"); }
   void Line_Down() override { Record("line_down"); }
   void Move_Left() override { Record("left"); }
   void Move_Right() override { Record("right"); }
   void Move_Home() override { Record("home"); }
   void Move_End() override { Record("end"); }

 private:
   void Record(const std::string& call) {
      log_.push_back(call);
      if (Stops.count(call)) {
         Stop_Keys();
         throw Runtime::End_Error();
      }
      if (Ends_Input.count(call)) throw Runtime::End_Error();
      if (Fails.count(call)) throw Runtime::Use_Error();
      if (Read_Fails.count(call)) throw Runtime::Device_Error();
   }
   Log& log_;
   Mode_Enum mode_;
};

// Notes each pause the way the other calls are noted.
Test_Support::Fake_Clock Recording_Clock(Log& log) {
   return Test_Support::Fake_Clock([&log](std::chrono::milliseconds pause) {
      log.push_back("sleep:" + std::to_string(pause.count()));
   });
}

// Stands in for standard output while it lives.
class Recording_Output final : public Runtime::Sink {
 public:
   explicit Recording_Output(Log& log) : log_(log) {
      previous_ = Runtime::Set_Standard_Output(this);
   }
   ~Recording_Output() override { Runtime::Set_Standard_Output(previous_); }
   void Write(std::string_view bytes) override {
      std::string shown;
      for (char c : bytes) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
      log_.push_back("out:[" + shown + "]");
   }

 private:
   Log& log_;
   Runtime::Sink* previous_;
};

struct Console_Setup {
   std::map<Mode_Enum, Mode_Enum> Rotation;
   std::set<std::string> Ends_Input;
   std::set<std::string> Stops;
   std::set<std::string> Read_Fails;
};

// Runs the loop over a script and returns the log, its entries joined by
// blanks. The last turn's "mode", which found the script at its end, is left
// out; a confirmed quit adds "quit" and, when keys were left unread, "left:N".
std::string Run_Script(Terminal_Enum term, Mode_Enum mode, const std::u16string& script,
                       const Console_Setup& setup = {}) {
   Log log;
   Recording_Console console(log, mode);
   console.Rotation = setup.Rotation;
   console.Ends_Input = setup.Ends_Input;
   Scripted_Keys keys(script);
   console.Stops = setup.Stops;
   console.Read_Fails = setup.Read_Fails;
   console.Stop_Keys = [&keys] { keys.Stop_Now(); };
   auto clock = Recording_Clock(log);
   Recording_Output output(log);
   auto run_command = [&log](const std::string& command) { log.push_back("run:" + command); };
   try {
      Brackmoor::Run_Key_Loop(console, keys, term, clock, run_command);
      log.push_back("quit");
      if (keys.Left() > 0) log.push_back("left:" + std::to_string(keys.Left()));
   } catch (const Script_End&) {
      if (!log.empty() && log.back() == "mode") log.pop_back();
   } catch (const Runtime::Device_Error&) {
      log.push_back("failed");
      if (keys.Left() > 0) log.push_back("left:" + std::to_string(keys.Left()));
   }
   std::string joined;
   for (const auto& entry : log) joined += (joined.empty() ? "" : " ") + entry;
   return joined;
}

struct Case {
   const char* name;
   std::u16string keys;
   std::string calls;
};

void Check(Terminal_Enum term, const Case& c, Mode_Enum mode = Mode_Enum::NONE,
           const Console_Setup& setup = {}) {
   SCOPED_TRACE(Zem::Image(term) + ": " + c.name);
   EXPECT_EQ(Run_Script(term, mode, c.keys, setup), c.calls);
}

// After ESC and a second key that is not ESC, outside the quit question, the
// loop asks the mode again and clears the escape flag; decoding then clears it
// once more.
const std::string Seq = "mode esc+ mode esc- esc-";

TEST(Key_Loop, Sequences_Decoded_Alike_On_Both_Terminal_Kinds) {
   const Case cases[] = {
       {"ordinary keys, wide and broken ones too", u"a\u00e9\uFFFD\U0001F600",
        "mode esc- key:a mode esc- key:\xc3\xa9 mode esc- key:\xef\xbf\xbd "
        "mode esc- key:\xf0\x9f\x98\x80"},
       {"arrows", u"\033[A\033[B\033[C\033[D",
        Seq + " line_up " + Seq + " line_down " + Seq + " right " + Seq + " left"},
       {"page up and down drop the '~'", u"\033[5~\033[6~z",
        Seq + " page_up " + Seq + " page_down mode esc- key:z"},
       {"F6 .. F8 drop the '~'", u"\033[17~\033[18~\033[19~z",
        Seq + " switch:ACTIVITY " + Seq + " switch:STOCKS " + Seq + " switch:BANK mode esc- key:z"},
       {"F9 .. F12 drop the '~'", u"\033[20~\033[21~\033[23~\033[24~z",
        Seq + " switch:LOG " + Seq + " switch:MENU " + Seq + " switch:CONTACTS " + Seq +
            " switch:LIBRARY mode esc- key:z"},
       {"shifted F1 .. F4 print a line and leave the '~'", u"\033[25~\033[26~\033[28~\033[29~",
        Seq + " out:[ -- Maj+F1\\n] mode esc- key:~ " + Seq +
            " out:[ -- Maj+F2\\n] mode esc- key:~ " + Seq +
            " out:[ -- Maj+F3\\n] mode esc- key:~ " + Seq + " out:[ -- Maj+F4\\n] mode esc- key:~"},
       {"insert and delete do nothing", u"\033[2~\033[3~z", Seq + " " + Seq + " mode esc- key:z"},
       {"ESC [ 2 7 does nothing and leaves the '~'", u"\033[27~", Seq + " mode esc- key:~"},
       {"undecoded third key", u"\033[xz", Seq + " escape key:x mode esc- key:z"},
       {"undecoded wide third key", u"\033[\u00e9", Seq + " escape key:\xc3\xa9"},
       {"undecoded third key beyond U+FFFF, whole", u"\033[\U0001F600z",
        Seq + " escape key:\xf0\x9f\x98\x80 mode esc- key:z"},
       {"other second key is dropped", u"\033xz", Seq + " mode esc- key:z"},
       {"ESC ESC [ is a double Escape, then '[' an ordinary key", u"\033\033[",
        "mode esc+ esc- switch:QUIT esc- mode switch:NONE esc- key:["},
   };
   for (auto term : {Terminal_Enum::LINUX, Terminal_Enum::XTERM}) {
      for (const auto& c : cases) Check(term, c);
   }
}

TEST(Key_Loop, Linux_Console_Table) {
   const Case cases[] = {
       {"ESC O is dropped and P arrives as a key", u"\033OP", Seq + " mode esc- key:P"},
       {"F1 .. F5", u"\033[[A\033[[B\033[[C\033[[D\033[[E",
        Seq + " switch:ORGANIZER " + Seq + " switch:EDITOR " + Seq + " switch:PLANNING " + Seq +
            " switch:MANAGER " + Seq + " switch:MONEYBOX"},
       {"ESC [ [ other does nothing", u"\033[[xz", Seq + " mode esc- key:z"},
       {"xterm's F5 drops 1 and 5 and passes '~'", u"\033[15~", Seq + " mode esc- key:~"},
       {"Home", u"\033[1~z", Seq + " home mode esc- key:z"},
       {"End drops the '~' first", u"\033[4~z", Seq + " end mode esc- key:z"},
       {"End cut short by the end of input", u"\033[4\uFFFFz",
        Seq + " sleep:500 escape mode esc- key:z"},
       {"xterm's Home is undecoded", u"\033[H", Seq + " escape key:H"},
       {"xterm's End is undecoded", u"\033[F", Seq + " escape key:F"},
       {"ESC [ then end of input: the flag was not cleared yet", u"\033[\uFFFFz",
        "mode esc+ mode esc- sleep:500 escape mode esc- key:z"},
   };
   for (const auto& c : cases) Check(Terminal_Enum::LINUX, c);
}

TEST(Key_Loop, Xterm_Table) {
   const Case cases[] = {
       {"F1 .. F4", u"\033OP\033OQ\033OR\033OS",
        Seq + " switch:ORGANIZER " + Seq + " switch:EDITOR " + Seq + " switch:PLANNING " + Seq +
            " switch:MANAGER"},
       {"ESC O other does nothing", u"\033Oxz", Seq + " mode esc- key:z"},
       {"ESC O then end of input", u"\033O\uFFFFz",
        "mode esc+ mode esc- sleep:500 escape mode esc- key:z"},
       {"F5", u"\033[15~z", Seq + " switch:MONEYBOX mode esc- key:z"},
       {"ESC [ 1 ~ swallows the key after it", u"\033[1~xz", Seq + " mode esc- key:z"},
       {"Home and End", u"\033[H\033[F", Seq + " home " + Seq + " end"},
       {"ESC [ 4 is undecoded and the '~' follows", u"\033[4~",
        Seq + " escape key:4 mode esc- key:~"},
       {"ESC [ [ E drops one more key", u"\033[[Exz", Seq + " mode esc- key:z"},
       {"ESC [ [ A does nothing", u"\033[[Az", Seq + " mode esc- key:z"},
       {"ESC [ then end of input: the flag was already cleared", u"\033[\uFFFFz",
        Seq + " sleep:500 escape mode esc- key:z"},
   };
   for (const auto& c : cases) Check(Terminal_Enum::XTERM, c);
}

TEST(Key_Loop, Double_Escape_Acts_By_The_Mode_Of_The_Turn) {
   const std::string rotates = "mode esc+ escape esc- mode esc- key:z";
   const struct {
      Mode_Enum mode;
      std::string calls;
   } cases[] = {
       {Mode_Enum::NONE, "mode esc+ esc- switch:QUIT esc- mode switch:NONE esc- key:z"},
       {Mode_Enum::ORGANIZER, rotates},
       {Mode_Enum::EDITOR, rotates},
       {Mode_Enum::PLANNING, rotates},
       {Mode_Enum::MANAGER, rotates},
       {Mode_Enum::MONEYBOX, rotates},
       {Mode_Enum::ACTIVITY, rotates},
       {Mode_Enum::STOCKS, rotates},
       {Mode_Enum::BANK, rotates},
       {Mode_Enum::LOG, rotates},
       {Mode_Enum::MENU, "mode esc+ esc- run:clear switch:NONE esc- mode esc- key:z"},
       // Not armed: nothing but the flag.
       {Mode_Enum::CONTACTS, "mode esc+ esc- mode esc- key:z"},
       {Mode_Enum::LIBRARY, "mode esc+ esc- mode esc- key:z"},
       {Mode_Enum::QUIT, "mode esc+ esc- mode switch:NONE esc- key:z"},
   };
   for (auto term : {Terminal_Enum::LINUX, Terminal_Enum::XTERM}) {
      for (const auto& c : cases) {
         SCOPED_TRACE(Zem::Image(term) + ": " + Zem::Image(c.mode));
         EXPECT_EQ(Run_Script(term, c.mode, u"\033\033z"), c.calls);
      }
   }
}

TEST(Key_Loop, The_Quit_Question_Is_Confirmed_Or_Cancelled) {
   const std::string asked = "mode esc+ esc- switch:QUIT esc-";
   const Case cases[] = {
       {"a second double Escape quits", u"\033\033\033\033z", asked + " mode esc+ quit left:1"},
       {"an Escape and another key quits", u"\033\033\033y", asked + " mode esc+ mode quit"},
       {"an arrow quits", u"\033\033\033[A", asked + " mode esc+ mode quit left:1"},
       {"an ordinary key cancels and reaches the shell", u"\033\033a\033\033",
        asked + " mode switch:NONE esc- key:a " + asked},
   };
   for (const auto& c : cases) Check(Terminal_Enum::XTERM, c);

   // Shown but not armed (only reachable through the console itself): an
   // Escape and another key is decoded, and the flag is cleared only by the
   // decoding.
   EXPECT_EQ(Run_Script(Terminal_Enum::XTERM, Mode_Enum::QUIT, u"\033[A"),
             "mode esc+ mode esc- line_up");
}

// A double Escape in the menu arms quitting; whether it is still armed shows
// when a double Escape then meets the library (the console's rotation, here
// from the shell to the library, brings it there without a key).
TEST(Key_Loop, Quitting_Stays_Armed_Until_A_Key_Clears_It) {
   const std::string armed = "mode esc+ esc- run:clear switch:NONE esc-";
   const std::string kept = " mode esc+ quit";
   const std::string cleared = " mode esc+ esc- mode esc- key:z";
   const Case cases[] = {
       {"end of input keeps it", u"\033\033\uFFFF\033\033z",
        armed + " mode sleep:500 escape" + kept + " left:1"},
       {"an Escape cut short keeps it", u"\033\033\033\uFFFF\033\033",
        armed + " mode esc+ sleep:500 escape" + kept},
       {"an ordinary key clears it", u"\033\033a\uFFFF\033\033z",
        armed + " mode esc- key:a mode sleep:500 escape" + cleared},
       {"an Escape and another key clears it", u"\033\033\033x\uFFFF\033\033z",
        armed + " " + Seq + " mode sleep:500 escape" + cleared},
       {"a key whose mode met the end of input clears it", u"\033\033e\033\033z",
        armed + " mode esc- key:e sleep:500 escape" + cleared},
   };
   Console_Setup setup;
   setup.Rotation = {{Mode_Enum::NONE, Mode_Enum::LIBRARY}};
   setup.Ends_Input = {"key:e"};
   for (const auto& c : cases) Check(Terminal_Enum::LINUX, c, Mode_Enum::MENU, setup);
}

TEST(Key_Loop, End_Of_Input_Rotates_Every_Half_Second_And_Goes_On) {
   Console_Setup setup;
   setup.Ends_Input = {"line_up", "escape"};
   const Case cases[] = {
       {"input closed for good", u"\uFFFF\uFFFF\uFFFF",
        "mode sleep:500 escape mode sleep:500 escape mode sleep:500 escape"},
       {"a forwarded call brings the end of input back", u"\033[Az",
        Seq + " line_up sleep:500 escape mode esc- key:z"},
       {"cut short inside a sequence", u"\033[1\uFFFF\033[2\uFFFFz",
        Seq + " sleep:500 escape " + Seq + " sleep:500 escape mode esc- key:z"},
   };
   for (const auto& c : cases) Check(Terminal_Enum::XTERM, c, Mode_Enum::NONE, setup);
}

// A stopped keyboard (the workbench ends on a signal) leaves the loop for
// the quit, wherever the end of input met it; no rotation, no pause.
TEST(Key_Loop, A_Stopped_Keyboard_Leaves_The_Loop_As_A_Confirmed_Quit_Does) {
   const Case cases[] = {
       {"waiting for a key", u"a\uFFFEz", "mode esc- key:a mode quit left:1"},
       {"inside a sequence", u"\033[\uFFFE", "mode esc+ mode esc- esc- quit"},
       {"at the question", u"\033\033\uFFFE", "mode esc+ esc- switch:QUIT esc- mode quit"},
   };
   for (const auto& c : cases) Check(Terminal_Enum::XTERM, c);

   // A mode that waited for a key itself brings the end back through the
   // console.
   Console_Setup setup;
   setup.Stops = {"key:e"};
   Check(Terminal_Enum::XTERM, {"a mode's read", u"e", "mode esc- key:e quit"}, Mode_Enum::NONE,
         setup);
}

// A read of the terminal that fails is no key and no end of input: the loop
// is left with the failure at once, wherever it met it, and no mode is
// turned or given a key.
TEST(Key_Loop, A_Failed_Read_Leaves_The_Loop_With_Its_Error) {
   const Case cases[] = {
       {"waiting for a key", u"a\uFFFCz", "mode esc- key:a mode failed left:1"},
       {"inside a sequence", u"\033[\uFFFCz", Seq + " failed left:1"},
       {"at the question", u"\033\033\uFFFCz",
        "mode esc+ esc- switch:QUIT esc- mode failed left:1"},
   };
   for (const auto& c : cases) Check(Terminal_Enum::XTERM, c);

   // A mode that waited for a key itself brings the failure back through
   // the console.
   Console_Setup setup;
   setup.Read_Fails = {"key:e"};
   Check(Terminal_Enum::XTERM, {"a mode's read", u"ez", "mode esc- key:e failed left:1"},
         Mode_Enum::NONE, setup);
}

TEST(Key_Loop, Other_Errors_Leave_The_Loop) {
   Log log;
   Recording_Console console(log, Mode_Enum::NONE);
   console.Fails = {"key:a"};
   Scripted_Keys keys(u"ab");
   auto clock = Recording_Clock(log);
   Terminal_Enum term = Terminal_Enum::XTERM;
   EXPECT_THROW(Brackmoor::Run_Key_Loop(console, keys, term, clock, [](const std::string&) {}),
                Runtime::Use_Error);
   EXPECT_EQ(keys.Left(), 1u);
}

}  // namespace
