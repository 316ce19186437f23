#include "workbench/none-process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "base/zem-shared.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/fake-modes.hpp"
#include "support/recording-sink.hpp"
#include "support/screen-grid.hpp"
#include "support/scripted-keys.hpp"
#include "support/temp-dir.hpp"
#include "workbench/cpu-usage.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using Brackmoor::None_Process;
using Brackmoor::Quote_For_Shell;
using Rows = std::vector<std::string>;

// Where a look-up or a run took place: empty for the work directory, else
// the directory's name as the system gives it now.
std::string Named(const Runtime::Files::Held_Directory& directory) {
   return directory.Is_Work() ? std::string() : directory.Shown_Name();
}

// Programs by command word, each with the status it ends with and what it
// prints; every command text run is kept.
class Fake_Runner final : public Brackmoor::Program_Runner {
 public:
   struct Program {
      std::string Path;
      int Status = 0;
      std::string Output;
   };
   std::map<std::string, Program> Programs;
   // Words whose look-up the system cannot answer, with its reason.
   std::map<std::string, std::string> Untold;

   std::optional<std::string> Find_Program(
       const std::string& word, const Runtime::Files::Held_Directory& directory) override {
      {
         std::lock_guard lock(mutex_);
         places_.push_back("looked up from \"" + Named(directory) + "\"");
      }
      if (auto untold = Untold.find(word); untold != Untold.end()) {
         throw Runtime::Use_Error(untold->second);
      }
      auto found = Programs.find(word);
      if (found == Programs.end()) return std::nullopt;
      return found->second.Path;
   }
   int Run_Shell(const std::string& command_text,
                 const Runtime::Files::Held_Directory& directory) override {
      std::lock_guard lock(mutex_);
      commands_.push_back(command_text);
      places_.push_back("run in \"" + Named(directory) + "\"");
      for (const auto& [word, program] : Programs) {
         if (command_text.starts_with(Quote_For_Shell(program.Path))) {
            Runtime::Put(program.Output);
            return program.Status;
         }
      }
      return 127;
   }
   std::vector<std::string> Commands() {
      std::lock_guard lock(mutex_);
      return std::exchange(commands_, {});
   }
   // Where each look-up and each run took place, in turn.
   std::vector<std::string> Places() {
      std::lock_guard lock(mutex_);
      return std::exchange(places_, {});
   }

 private:
   std::mutex mutex_;
   std::vector<std::string> commands_;
   std::vector<std::string> places_;
};

const system_clock::time_point Now = sys_days{2024y / May / 1} + 14h + 5min + 9s;

// The prompt as drawn with a sum of `Sum`, trailing blank dropped as a
// screen row shows it.
std::string P(const char* sum = " 0.00") {
   return std::string("XTERM:  3.2%: 14:05:09:") + sum + "$";
}

class None_Process_Test : public ::testing::Test {
 protected:
   explicit None_Process_Test(Brackmoor::Deamon::Duration tick = hours(1))
       : windows(ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR), app(windows), tick(tick) {
      const char* user = std::getenv("USER");
      saved_user = user ? std::optional<std::string>(user) : std::nullopt;
      ::setenv("USER", "tester", 1);
      Zem::Shared::Total_Sum().Assign(0);
      app.Term = Zem::Terminal_Enum::XTERM;
      runner.Programs = {{"echo", {"/bin/echo", 0, "hi\n"}},
                         {"false", {"/bin/false", 1, ""}},
                         {"ls", {"/bin/ls", 0, ""}},
                         {"killed", {"/opt/it's/killed", -1, ""}},
                         {"true", {"/bin/true", 0, ""}}};
      runner.Untold = {{"flaky", "/opt/flaky: Input/output error"}};
      Start_Shell();
   }
   // A new shell shown as the console starts the workbench and then shows
   // the shell: suspended, then woken.
   void Start_Shell() {
      if (shell && !shell->Ended()) shell->Halt();
      shell = Brackmoor::Make_Mode<None_Process>(
          record, app,
          Brackmoor::Shell_Services{
              &runner,
              &clock,
              tick,
              {[] { return std::optional<std::string>("  3.2%"); }, [] { return Now; }}});
      shell->Activate();
      shell->Suspend();
      shell->Wake_Up(0);
      Wait_For_Prompt();
   }
   // The first prompt after a wake is the Deamon's, drawn in its own time.
   void Wait_For_Prompt() {
      auto deadline = steady_clock::now() + seconds(30);
      while (true) {
         std::string text = sink.Text();
         auto greeting = text.rfind("Greetings");
         if (greeting != std::string::npos && text.find('$', greeting) != std::string::npos) return;
         if (steady_clock::now() > deadline) return ADD_FAILURE() << "no prompt after the greeting";
         std::this_thread::sleep_for(milliseconds(1));
      }
   }
   ~None_Process_Test() override {
      if (!shell->Ended()) shell->Halt();
      shell.reset();
      if (saved_user)
         ::setenv("USER", saved_user->c_str(), 1);
      else
         ::unsetenv("USER");
   }

   void Type(std::u16string_view keys) {
      for (char32_t key : Test_Support::Keys_Of(keys)) shell->Handle_Key(key);
   }
   void Run(std::u16string_view line) {
      Type(line);
      shell->Handle_Key(u'\n');
   }
   // Waits for what the shell does after releasing its last caller: it takes
   // a request only once the last one is done. The Deamon's redraw may come
   // later, but it draws the very same prompt.
   void Settle() { shell->Page_Up(); }
   Rows Screen() {
      Settle();
      Test_Support::Screen_Grid grid(40, 120, Test_Support::Screen_Grid::Output::Apart);
      grid.Feed(sink.Text());
      Rows rows = grid.Trimmed_Rows();
      while (!rows.empty() && rows.back().empty()) rows.pop_back();
      bells = grid.Bells();
      return rows;
   }
   std::string Last_Row() {
      Rows rows = Screen();
      return rows.empty() ? "" : rows.back();
   }
   // Backspace until the line shown is empty.
   void Clear_Line() {
      do shell->Handle_Key(0x7f);
      while (Last_Row().back() != '$');
   }
   // The line a Line_Up recalls, put back with a Line_Down.
   std::string Newest_In_History() {
      shell->Line_Up();
      std::string row = Last_Row();
      shell->Line_Down();
      return row.substr(P().size() + 1);
   }

   Test_Support::Temp_Dir dir{true};
   Test_Support::Recording_Sink sink;
   Test_Support::Event_Log log;
   Test_Support::Fake_Clock clock{log};
   Fake_Runner runner;
   Zem::ANSI::Windows::Instance ansi_windows{40, 120};
   Zem::Windows::Instance windows;
   Brackmoor::App_Record app;
   Brackmoor::None_Record record{Zem::Mode_Enum::NONE, app};
   Brackmoor::Mode_Pointer<None_Process> shell;
   Brackmoor::Deamon::Duration tick;
   std::optional<std::string> saved_user;
   int bells = 0;
};

TEST_F(None_Process_Test, Greets_On_Each_Wake_From_Dormant_Then_Draws_The_Prompt) {
   EXPECT_EQ(Screen(), (Rows{"Greetings tester!", P()}));
   EXPECT_EQ(log.Take(), (std::vector<std::string>{"sleep 500"}));

   shell->Wake_Up(0);  // active already: the console's second wake
   EXPECT_EQ(Screen(), (Rows{"Greetings tester!", P()}));
   EXPECT_EQ(log.Take(), (std::vector<std::string>{}));

   Type(u"ab");
   shell->Suspend();
   shell->Suspend();
   ::unsetenv("USER");
   Runtime::Put(Zem::Esc_Clear_Screen);  // as the console's switch does
   shell->Wake_Up(0);
   Wait_For_Prompt();
   // The half-typed line is kept; nothing stands between the blank and "!".
   EXPECT_EQ(Screen(), (Rows{"Greetings !", P() + " ab"}));
}

TEST_F(None_Process_Test, Edits_The_Line_At_Its_End) {
   struct Case {
      std::u16string keys;
      std::string shown;
   } cases[] = {
       {u"ls -l", "ls -l"},
       {u"abc\x7f", "ab"},
       {u"a\x7f\x7f\x7f", ""},       // an empty line stays empty
       {u"ab\x08\x1b\x01x", "abx"},  // other control keys do nothing (Ctrl-H included)
       {u"\u00e9t\u00e9 \u0416", "\u00e9t\u00e9 \u0416"},  // echoed as UTF-8
       {u"x\x85y", "xy"},                                  // 127 .. 159 are control keys too
       // Beyond U+FFFF: one key; Backspace takes it back whole.
       {u"a\U0001F600b", "a\U0001F600b"},
       {u"a\U0001F600\U000E0101\x7f\x7f", "a"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.shown);
      sink.Clear();
      Type(c.keys);
      // Drawn over itself: what a longer line left is wiped.
      EXPECT_EQ(Last_Row(), c.shown.empty() ? P() : P() + " " + c.shown);
      Clear_Line();
   }
}

TEST_F(None_Process_Test, Form_Feed_Clears_The_Screen_And_Keeps_The_Line) {
   Run(u"echo hi");
   Type(u"ls");
   shell->Handle_Key(12);
   EXPECT_EQ(Screen().back(), P() + " ls");
   Test_Support::Screen_Grid grid(40, 120, Test_Support::Screen_Grid::Output::Apart);
   grid.Feed(sink.Text());
   EXPECT_EQ(grid.Trimmed_Rows()[0], P() + " ls");
   EXPECT_EQ(grid.Trimmed_Rows()[1], "");
}

TEST_F(None_Process_Test, Up_And_Down_Walk_The_History_With_A_Bell_At_Either_End) {
   shell->Line_Up();
   shell->Line_Down();
   Screen();
   EXPECT_EQ(bells, 2);
   Run(u"echo 1");
   Run(u"echo 2");
   Run(u"echo 3");
   Type(u"typed");
   struct Step {
      void (None_Process::*request)();
      const char* shown;
      int bells;
   } steps[] = {
       {&None_Process::Line_Up, "echo 3", 2},   {&None_Process::Line_Up, "echo 2", 2},
       {&None_Process::Line_Up, "echo 1", 2},   {&None_Process::Line_Up, "echo 1", 3},
       {&None_Process::Line_Down, "echo 2", 3}, {&None_Process::Line_Down, "echo 3", 3},
       {&None_Process::Line_Down, "", 3},       {&None_Process::Line_Down, "", 4},
   };
   for (const auto& step : steps) {
      SCOPED_TRACE(step.shown);
      (shell.get()->*step.request)();
      EXPECT_EQ(Last_Row(), P() + (*step.shown ? std::string(" ") + step.shown : ""));
      EXPECT_EQ(bells, step.bells);
   }
   // A recalled line runs like a typed one, and enters the history again.
   shell->Line_Up();
   shell->Line_Up();
   shell->Handle_Key(u'\n');
   EXPECT_EQ(runner.Commands().back(), "'/bin/echo' 2");
   EXPECT_EQ(Newest_In_History(), "echo 2");
}

TEST_F(None_Process_Test, Enter_Runs_Built_Ins_And_Programs_Below_The_Command) {
   struct Case {
      const char* name;
      std::vector<std::u16string> lines;
      Rows rows;                      // below the greeting
      std::vector<std::string> runs;  // command texts given to the system shell
      std::string newest;             // the newest history line afterwards
   } cases[] = {
       {"program with its output",
        {u"echo hi"},
        {P() + " echo hi", "hi", P()},
        {"'/bin/echo' hi"},
        "echo hi"},
       {"word alone", {u"true"}, {P() + " true", P()}, {"'/bin/true'"}, "true"},
       {"non-zero status",
        {u"false"},
        {P() + " false", "Error: errno =  1", P()},
        {"'/bin/false'"},
        "false"},
       {"no status",
        {u"killed -s"},
        {P() + " killed -s", "Error: errno = -1", P()},
        {"'/opt/it'\\''s/killed' -s"},
        "killed -s"},
       {"the initial alias",
        {u"ls -l"},
        {P() + " ls -l", P()},
        {"'/bin/ls' --color -l"},
        "ls --color -l"},
       {"unknown word",
        {u"nosuch x"},
        {P() + " nosuch x", "", "Command not found", P()},
        {},
        "nosuch x"},
       {"a program the system cannot tell of: its reason, nothing run",
        {u"flaky x"},
        {P() + " flaky x", "", "/opt/flaky: Input/output error", P()},
        {},
        "flaky x"},
       {"leading blank", {u" ls"}, {P() + "  ls", "", "Command not found", P()}, {}, " ls"},
       {"wide text narrowed",
        {u"echo \u0416!"},
        {P() + " echo \u0416!", "hi", P()},
        {"'/bin/echo'  !"},
        "echo \u0416!"},
       {"an alias of the user's",
        {u"alias e=\"echo -n\"", u"e x"},
        {P() + " alias e=\"echo -n\"", P() + " e x", "hi", P()},
        {"'/bin/echo' -n x"},
        "echo -n x"},
       {"alias lists, unalias removes",
        {u"alias", u"unalias ls", u"ls"},
        {P() + " alias", "ls=ls --color", P() + " unalias ls", P() + " ls", P()},
        {"'/bin/ls'"},
        "ls"},
       {"an alias is no built-in",
        {u"alias go=\"cd /\"", u"go"},
        {P() + " alias go=\"cd /\"", P() + " go", "", "Command not found", P()},
        {},
        "cd /"},
       {"variables",
        {u"set x=hello", u"put x", u"put_line x", u"PUT y"},
        {P() + " set x=hello", P() + " put x", "hello", P() + " put_line x", "hello",
         P() + " PUT y", "", P()},
        {},
        "PUT y"},
       {"set and alias keep apart",
        {u"set ls=x", u"put ls", u"ls"},
        {P() + " set ls=x", P() + " put ls", "x", P() + " ls", P()},
        {"'/bin/ls' --color"},
        "ls --color"},
       // A status is reported only after the program that ended so.
       {"no repeated report",
        {u"false", u"set a=1", u"nosuch"},
        {P() + " false", "Error: errno =  1", P() + " set a=1", P() + " nosuch", "",
         "Command not found", P()},
        {"'/bin/false'"},
        "nosuch"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      sink.Clear();
      Start_Shell();  // a fresh shell for each case
      for (const auto& line : c.lines) Run(line);
      Rows rows = Screen();
      rows.erase(rows.begin());
      EXPECT_EQ(rows, c.rows);
      EXPECT_EQ(runner.Commands(), c.runs);
      EXPECT_EQ(Newest_In_History(), c.newest);
   }
}

TEST_F(None_Process_Test, Enter_On_An_Empty_Line_Only_Redraws) {
   shell->Handle_Key(u'\r');
   EXPECT_EQ(Screen(), (Rows{"Greetings tester!", P()}));
   shell->Line_Up();
   Screen();
   EXPECT_EQ(bells, 1);  // nothing entered the history
}

TEST_F(None_Process_Test, Sign_Lines_Add_To_The_Running_Sum) {
   auto stored = [this] { return Test_Support::Read_File(dir / "zem.shared.total_sum"); };
   Run(u"echo 1");
   shell->Line_Up();  // a recall position, kept over running-sum lines
   Type(u"\x7f\x7f\x7f\x7f\x7f\x7f");
   sink.Clear();
   Run(u"+12.50");
   Run(u"-3");
   Run(u"+7.505  ");  // blanks after the number; a third decimal is cut
   EXPECT_EQ(stored(), std::string("\xa4\x06\x00\x00", 4));  // 17.00
   EXPECT_EQ(Screen(), (Rows{P(" 0.00") + " +12.50", P(" 12.50") + " -3", P(" 9.50") + " +7.505",
                             P(" 17.00")}));
   shell->Line_Up();  // not in the history: the recall goes on from where it stood
   Screen();
   EXPECT_EQ(bells, 1);

   for (const char16_t* bad : {u"+abc", u"+ 5", u"-1000000", u"+1e3", u"+.5", u"-"}) {
      SCOPED_TRACE(Runtime::Narrow(bad));
      sink.Clear();
      Run(bad);
      // The line stays; a lone sign only moves to a new line.
      Rows rows{P(" 17.00") + " " + Runtime::Narrow(bad), "-: error",
                P(" 17.00") + " " + Runtime::Narrow(bad)};
      if (std::u16string_view(bad) == u"-") rows.erase(rows.begin() + 1);
      EXPECT_EQ(Screen(), rows);
      Clear_Line();
   }
   EXPECT_EQ(stored(), std::string("\xa4\x06\x00\x00", 4));

   // The total would leave its range: refused, unchanged.
   Zem::Shared::Total_Sum().Assign(99'999'900);
   sink.Clear();
   Run(u"+1");
   EXPECT_EQ(Screen(), (Rows{P(" 999999.00") + " +1", "-: error", P(" 999999.00") + " +1"}));
   EXPECT_EQ(stored(), std::string("\x9c\xe0\xf5\x05", 4));
   Clear_Line();

   // A stored sum that cannot be read: an error, and the file is left alone.
   Test_Support::Write_File(dir / "zem.shared.total_sum", std::string("\x01", 1));
   sink.Clear();
   Run(u"+1");
   EXPECT_EQ(Screen(), (Rows{P(" 999999.00") + " +1", "-: error", P(" 999999.00") + " +1"}));
   EXPECT_EQ(stored(), std::string("\x01", 1));
}

// The system cannot read the running sum's file, or cannot write it: "+1"
// names the file and the system's reason, the prompt shows no sum made up
// for it (the last good one stays), and the file keeps what it held.
TEST_F(None_Process_Test, A_Sum_File_The_System_Cannot_Use_Is_Named_With_Its_Reason) {
   using Runtime::Files::Testing::File_Call;
   const std::string stored = std::string("\x39\x30\x00\x00", 4);  // 123.45
   Test_Support::Write_File(dir / "zem.shared.total_sum", stored);
   struct Case {
      const char* What;
      File_Call Call;
      const char* Shown;
   } cases[] = {
       {"read", File_Call::Read, "zem.shared.total_sum: Input/output error"},
       {"opened", File_Call::Open, "zem.shared.total_sum: Input/output error"},
       {"told there", File_Call::Stat, "zem.shared.total_sum: Input/output error"},
       {"written", File_Call::Write, "zem.shared.total_sum"},
   };
   sink.Clear();
   Run(u"+0");  // the good value, read once
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Runtime::Files::Testing::Call_Hook = [&c](File_Call call, const std::string& name) {
         return call == c.Call && name.find("zem.shared.total_sum") != std::string::npos ? EIO : 0;
      };
      sink.Clear();
      Run(u"+1");
      const Rows rows = Screen();
      Runtime::Files::Testing::Call_Hook = nullptr;
      ASSERT_EQ(rows.size(), 3u);
      EXPECT_EQ(rows[0], P(" 123.45") + " +1");
      EXPECT_NE(rows[1].find(c.Shown), std::string::npos) << rows[1];
      EXPECT_NE(rows[1].find("Input/output error"), std::string::npos) << rows[1];
      EXPECT_EQ(rows[2], P(" 123.45") + " +1");
      EXPECT_EQ(Test_Support::Read_File(dir / "zem.shared.total_sum"), stored);
      Clear_Line();
   }
}

// A cd moves the shell's directory, where its lines run and its names are
// completed; the process, and with it every file of the workbench, stays.
TEST_F(None_Process_Test, Cd_Moves_The_Shell_Alone) {
   fs::create_directory(dir / "sub");
   Test_Support::Write_File(dir / "sub/only-here.txt", "");
   const fs::path top = fs::current_path();
   const std::string sub = (top / "sub").string();
   Run(u"cd -");
   Run(u"cd nosuch");
   Run(u"echo 1");
   Run(u"cd sub");
   Run(u"echo 2");
   EXPECT_EQ(fs::current_path(), top);
   Type(u"cat on\t");
   EXPECT_EQ(Last_Row(), P() + " cat " + sub + "/only-here.txt");
   Clear_Line();
   Run(u"cd -");
   Run(u"echo 3");
   Run(u"cd -");
   Run(u"cd a b");  // more words: nothing
   Run(u"echo 4");
   EXPECT_EQ(fs::current_path(), top);
   EXPECT_EQ(runner.Places(),
             (std::vector<std::string>{
                 "looked up from \"\"", "run in \"\"", "looked up from \"" + sub + "\"",
                 "run in \"" + sub + "\"", "looked up from \"" + top.string() + "\"",
                 "run in \"" + top.string() + "\"", "looked up from \"" + sub + "\"",
                 "run in \"" + sub + "\""}));
   sink.Clear();
   Run(u"cd nosuch");
   Run(u"cd -");
   Run(u"cd -");
   EXPECT_EQ(Screen(),
             (Rows{P() + " cd nosuch", "Directory not found", P() + " cd -", P() + " cd -", P()}));
   Run(u"echo 5");
   EXPECT_EQ(runner.Places(), (std::vector<std::string>{"looked up from \"" + sub + "\"",
                                                        "run in \"" + sub + "\""}));
   EXPECT_EQ(Newest_In_History(), "echo 5");
}

TEST_F(None_Process_Test, Tab_Completes_A_Unique_Name_And_Lists_Several) {
   Test_Support::Write_File(dir / "quince.txt", "");
   Test_Support::Write_File(dir / "berry.txt", "");
   Test_Support::Write_File(dir / "berg", "");
   const std::string here = fs::current_path().string();

   Type(u"cat qu\t");
   EXPECT_EQ(Screen(), (Rows{"Greetings tester!", P() + " cat " + here + "/quince.txt"}));

   sink.Clear();
   Type(u" ber\t");
   Rows rows = Screen();
   // The empty first line ends the prompt line; the names stand below it.
   ASSERT_EQ(rows.size(), 4u);
   EXPECT_EQ(rows[0], P() + " cat " + here + "/quince.txt ber");
   EXPECT_EQ((std::set<std::string>{rows[1], rows[2]}),
             (std::set<std::string>{here + "/berry.txt", here + "/berg"}));
   EXPECT_EQ(rows[3], rows[0]);

   // The completed word may be shorter than the one typed: nothing is left.
   Clear_Line();
   sink.Clear();
   Type(u"cat ./quince.tx\t");
   EXPECT_EQ(Screen(), (Rows{P() + " cat quince.txt"}));

   sink.Clear();
   Type(u" zz\t");  // nothing found: only the line end
   EXPECT_EQ(Screen(), (Rows{P() + " cat quince.txt zz", P() + " cat quince.txt zz"}));
}

TEST_F(None_Process_Test, Halt_Ends_The_Shell_In_Either_State) {
   shell->Halt();
   shell->Join();
   EXPECT_TRUE(shell->Ended());
   shell = Brackmoor::Make_Mode<None_Process>(
       record, app, Brackmoor::Shell_Services{.Runner = &runner, .Clock = &clock});
   shell->Activate();
   shell->Suspend();
   shell->Halt();  // dormant
   shell->Join();
   EXPECT_TRUE(shell->Ended());
   Start_Shell();
}

// A tick that waits for Line_Lock while Enter is pressed: the shell stops
// the Deamon before it takes the lock, so neither waits for the other. With
// no pause between ticks a redraw is almost always under way.
class Busy_Prompt_Test : public None_Process_Test {
 protected:
   Busy_Prompt_Test() : None_Process_Test(nanoseconds(0)) {}
};

TEST_F(Busy_Prompt_Test, Enter_While_The_Deamon_Redraws_Does_Not_Deadlock) {
   for (int i = 0; i < 50; ++i) {
      Run(u"true");
      Run(u"cd .");
      Run(u"+1");
   }
   Settle();
   EXPECT_EQ(runner.Commands().size(), 50u);
   EXPECT_EQ(Zem::Shared::Total_Sum().Value(), 5000);
}

// The prompt shows what the workbench's CPU-usage task measures.
TEST(None_Process, Prompt_Shows_The_Usage_Measured_By_The_Cpu_Task) {
   Test_Support::Temp_Dir dir(true);
   fs::create_directories(dir / "bin");
   Test_Support::Write_File(dir / "bin/zem_cpu", "#!/usr/bin/sh\necho 3.2\n");
   fs::permissions(dir / "bin/zem_cpu", fs::perms::owner_all);
   const char* home = std::getenv("HOME");
   std::optional<std::string> saved_home = home ? std::optional<std::string>(home) : std::nullopt;
   ::setenv("HOME", dir.Path().c_str(), 1);
   {
      Test_Support::Recording_Sink sink;
      Zem::ANSI::Windows::Instance ansi_windows{40, 120};
      Zem::Windows::Instance windows(ansi_windows, Zem::Style_Enum::COLOR_AND_COLOR);
      Brackmoor::App_Record app(windows);
      Brackmoor::Cpu_Process cpu(dir.Path().string());
      cpu.Activate();
      app.Cpu = &cpu;
      Brackmoor::None_Record record(Zem::Mode_Enum::NONE, app);
      Test_Support::Event_Log log;
      Test_Support::Fake_Clock clock(log);
      auto shell = Brackmoor::Make_Mode<None_Process>(
          record, app, Brackmoor::Shell_Services{.Clock = &clock, .Tick = hours(1)});
      shell->Activate();
      shell->Suspend();
      shell->Wake_Up(0);
      shell->Handle_Key(u'x');
      shell->Page_Up();
      shell->Halt();
      cpu.Halt();
      EXPECT_NE(sink.Text().find("\rLINUX:  3.2%: "), std::string::npos);
      EXPECT_FALSE(fs::exists(dir / "zem_usage.txt"));  // read and gone
   }
   if (saved_home)
      ::setenv("HOME", saved_home->c_str(), 1);
   else
      ::unsetenv("HOME");
}

}  // namespace
