#pragma once
// Drives the real program in a detached tmux session on a private socket,
// as a person at a terminal would: keys in, screen text out. The session's
// shell records the terminal mode before and after the program and its exit
// status, so tests can check both once it has ended.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Test_Support {

class Tmux_Session {
 public:
   struct Options {
      std::filesystem::path Directory;                 // where the program runs
      std::vector<std::string> Arguments;              // program and its arguments
      std::map<std::string, std::string> Environment;  // set for the program
      int Width = 160;
      int Height = 50;
   };

   explicit Tmux_Session(const Options& options);
   ~Tmux_Session();
   Tmux_Session(const Tmux_Session&) = delete;
   Tmux_Session& operator=(const Tmux_Session&) = delete;

   // Key names as tmux knows them ("F1", "Escape", "Enter", "Up", "C-l").
   void Send_Keys(const std::vector<std::string>& keys);
   // Characters typed literally.
   void Type(const std::string& text);

   // The visible screen, one line per row.
   std::string Screen() const;
   // The same with the sequences that set each cell's colours and
   // attributes (capture-pane -e), to be read by a screen grid.
   std::string Screen_With_Attributes() const;
   // The pane's title, which a title request (OSC 0 or 2) changes, and the
   // host name tmux gives a pane whose title nothing has set.
   std::string Pane_Title() const;
   std::string Untitled() const;
   // Whether the pane shows its cursor (a program may hide it with
   // ESC "[?25l" and leave it so).
   bool Cursor_Visible() const;

   // Everything the program wrote to the pane since the session began, as
   // raw bytes: texts a later drawing covered are still there.
   std::string Raw_Output() const;
   // Polls the raw output until the condition holds; false after the timeout.
   bool Wait_For_Raw(const std::function<bool(const std::string&)>& condition,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
   // Polls the raw output until it holds the text; false after the timeout.
   bool Wait_For_Raw_Text(const std::string& text,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

   // Polls the screen until the condition holds; false after the timeout.
   bool Wait_For(const std::function<bool(const std::string&)>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
   bool Wait_For_Text(const std::string& text,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

   // Waits for the program to end and returns its exit status.
   std::optional<int> Wait_For_Exit(std::chrono::milliseconds timeout = std::chrono::seconds(20));

   // The process id of the program, for a test that kills it; known once
   // the program has shown anything.
   int Program_Id() const;

   // The terminal mode ("stty -g") before the program started and after it ended.
   std::string Mode_Before() const;
   std::string Mode_After() const;

   // Closes the terminal, as closing its window does: the session and its
   // shell go, and the programs in it get the hang-up.
   void Close_Terminal();

   // A process named `name` (its command name, as ps shows it) that
   // descends from `under` (by default the session's pane): polled until
   // there is one; nothing after the timeout.
   std::optional<pid_t> Wait_For_Process(
       const std::string& name, std::optional<pid_t> under = std::nullopt,
       std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

 private:
   std::string Tmux(const std::vector<std::string>& arguments) const;

   std::string socket_;
   std::filesystem::path work_;  // status and mode files of the session's shell
};

// A condition for Wait_For that holds on a screen that has stopped
// changing: the check true and the screen the same in two looks in a row.
// A screen is drawn in many writes, and a look between two of them shows
// it half drawn.
inline std::function<bool(const std::string&)> Settled(
    std::function<bool(const std::string&)> check) {
   auto last = std::make_shared<std::string>();
   return [check = std::move(check), last](const std::string& screen) {
      const bool same = screen == *last;
      *last = screen;
      return same && check(screen);
   };
}

// Waits until `check` holds on a screen that has stopped changing, and
// gives that screen: every row of it read after the wait is as drawn
// whole. Nothing after the timeout.
inline std::optional<std::string> Wait_For_Settled(
    const Tmux_Session& session, const std::function<bool(const std::string&)>& check,
    std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
   std::string seen;
   const bool held = session.Wait_For(Settled([&](const std::string& screen) {
                                         if (!check(screen)) return false;
                                         seen = screen;
                                         return true;
                                      }),
                                      timeout);
   if (!held) return std::nullopt;
   return seen;
}

// Polls until the process is gone (or only waits to be reaped); false
// after the timeout.
bool Wait_For_Process_End(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Quotes a word for the system shell.
std::string Shell_Quote(const std::string& word);

}  // namespace Test_Support
