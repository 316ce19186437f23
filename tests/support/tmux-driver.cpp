/*
 * Runs a program inside a private tmux server, so that tests can type to it and see what its
 * terminal shows. The constructor builds a shell script that starts the program and leaves its
 * process id, terminal modes and exit status as files in a work directory, while a pipe copies the
 * pane's output to a raw file there. The other methods either run a tmux command through Tmux or
 * read those files, and the waits poll one or the other until a deadline. The destructor ends the
 * server and then removes the directory.
 */
#include "support/tmux-driver.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/run-program.hpp"
#include "support/temp-dir.hpp"

namespace Test_Support {

using namespace std::chrono_literals;

// Inside single quotes the shell takes everything literally except the quote itself, which is
// written by closing, escaping and reopening: don't becomes 'don'\''t'.
std::string Shell_Quote(const std::string& word) {
   std::string quoted = "'";
   for (char c : word) {
      if (c == '\'') {
         quoted += "'\\''";
      } else {
         quoted += c;
      }
   }
   return quoted + "'";
}

namespace {
// Together with the process id this gives each session a socket name of its own, even when test
// processes run in parallel.
std::atomic<int> session_count{0};

std::filesystem::path Make_Work_Directory() {
   std::string pattern =
       (std::filesystem::temp_directory_path() / "brackmoor-tmux-XXXXXX").string();
   if (!::mkdtemp(pattern.data())) Fixture_Failed("cannot make the directory", pattern, errno);
   return pattern;
}
}  // namespace

Tmux_Session::Tmux_Session(const Options& options)
    : socket_("brackmoor-test-" + std::to_string(::getpid()) + "-" +
              std::to_string(session_count++)),
      work_(Make_Work_Directory()) {
   std::string program;
   for (const auto& [name, value] : options.Environment)
      program += name + "=" + Shell_Quote(value) + " ";
   for (const auto& word : options.Arguments) program += Shell_Quote(word) + " ";
   std::string mode_before = Shell_Quote((work_ / "mode-before").string());
   std::string mode_after = Shell_Quote((work_ / "mode-after").string());
   std::string status = Shell_Quote((work_ / "status").string());
   // The program's process notes its id before it becomes the program.
   std::string note_id =
       "echo $$ > " + Shell_Quote((work_ / "program-id").string()) + " && exec \"$0\" \"$@\"";
   // The inner shell receives "env" as $0 and the rest as its arguments, and exec keeps the
   // process id it has just noted. The status goes to a ".new" file first and is renamed after the
   // modes are saved, so once "status" exists, both it and "mode-after" are complete. The final
   // sleep keeps the pane open, so its last screen can still be captured after the program ends.
   std::string script = "cd " + Shell_Quote(options.Directory.string()) + " && stty -g > " +
                        mode_before + "; /bin/sh -c " + Shell_Quote(note_id) + " env " + program +
                        "; echo $? > " + status + ".new; stty -g > " + mode_after + "; mv " +
                        status + ".new " + status + "; sleep 600";
   // The pane's output is kept from before the program starts: the script
   // waits for the pipe to be there.
   const std::string ready = Shell_Quote((work_ / "raw").string());
   // The pipe needs a pane to attach to, so the session must start first. The loop holds the
   // program back until the pipe's cat has created the raw file, or its first output could be
   // missed.
   script = "while [ ! -e " + ready + " ]; do sleep 0.01; done; " + script;
   Tmux({"new-session", "-d", "-x", std::to_string(options.Width), "-y",
         std::to_string(options.Height), "/bin/sh -c " + Shell_Quote(script)});
   Tmux({"pipe-pane", "-t", "0", "cat > " + ready});
}

std::string Tmux_Session::Raw_Output() const {
   std::error_code missing;
   if (!std::filesystem::exists(work_ / "raw", missing)) return "";
   return Read_File(work_ / "raw");
}

bool Tmux_Session::Wait_For_Raw(const std::function<bool(const std::string&)>& condition,
                                std::chrono::milliseconds timeout) const {
   auto deadline = std::chrono::steady_clock::now() + timeout;
   for (;;) {
      // The condition is tried before the deadline is checked, so it is tested at least once even
      // with a zero timeout.
      if (condition(Raw_Output())) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(50ms);
   }
}

bool Tmux_Session::Wait_For_Raw_Text(const std::string& text,
                                     std::chrono::milliseconds timeout) const {
   return Wait_For_Raw([&](const std::string& raw) { return raw.find(text) != std::string::npos; },
                       timeout);
}

Tmux_Session::~Tmux_Session() {
   try {
      // The server goes first, because its pane and pipe still use files in the work directory. An
      // exception must not leave the destructor.
      Tmux({"kill-server"});
   } catch (...) {
   }
   std::error_code ignored;
   std::filesystem::remove_all(work_, ignored);
}

std::string Tmux_Session::Tmux(const std::vector<std::string>& arguments) const {
   // The separate socket keeps the tests away from the user's own tmux server, and the empty
   // configuration keeps personal settings out of the results.
   std::vector<std::string> words{"-L", socket_, "-f", "/dev/null"};
   words.insert(words.end(), arguments.begin(), arguments.end());
   auto result = Run_Program("/usr/bin/tmux", words, work_);
   // A failing kill-server is accepted, since the server may have ended already, for instance
   // through Close_Terminal.
   if (result.Status != 0 && arguments.front() != "kill-server") {
      throw std::runtime_error("tmux " + arguments.front() + " failed: " + result.Err);
   }
   return result.Out;
}

void Tmux_Session::Send_Keys(const std::vector<std::string>& keys) {
   // One key per call, so that an Escape is never merged with what follows
   // into a sequence the program did not get from a person.
   for (const auto& key : keys) Tmux({"send-keys", "-t", "0", key});
}

void Tmux_Session::Type(const std::string& text) {
   // With -l tmux sends the text literally: "Enter" is typed as five letters here, while Send_Keys
   // presses the key.
   Tmux({"send-keys", "-t", "0", "-l", text});
}

std::string Tmux_Session::Screen() const {
   return Tmux({"capture-pane", "-p", "-t", "0"});
}

std::string Tmux_Session::Screen_With_Attributes() const {
   // With -e the capture keeps colours and attributes as escape sequences.
   return Tmux({"capture-pane", "-p", "-e", "-t", "0"});
}

namespace {
std::string Without_Line_End(std::string text) {
   while (!text.empty() && text.back() == '\n') text.pop_back();
   return text;
}
}  // namespace

std::string Tmux_Session::Pane_Title() const {
   return Without_Line_End(Tmux({"display-message", "-p", "-t", "0", "#{pane_title}"}));
}

// tmux gives a new pane the host name as its title, so this is what Pane_Title returns until a
// program sets another.
std::string Tmux_Session::Untitled() const {
   return Without_Line_End(Tmux({"display-message", "-p", "-t", "0", "#{host}"}));
}

bool Tmux_Session::Cursor_Visible() const {
   return Without_Line_End(Tmux({"display-message", "-p", "-t", "0", "#{cursor_flag}"})) == "1";
}

// The screen changes only with what the pane's program writes, and the
// pane's output reaches the raw file (through a pipe and a cat) only after
// tmux has put it on the screen: while the file keeps its size, the screen
// captured last is still the screen, and the capture (a tmux client
// process each) is skipped. It is captured anyway every tenth look.
bool Tmux_Session::Wait_For(const std::function<bool(const std::string&)>& condition,
                            std::chrono::milliseconds timeout) const {
   auto deadline = std::chrono::steady_clock::now() + timeout;
   std::string screen;
   std::uintmax_t captured_at = 0;
   for (int look = 0;; ++look) {
      std::error_code missing;
      // The size is read before the capture. Output that arrives in between makes the next size
      // differ, so the screen is captured again rather than taken as current.
      const std::uintmax_t size = std::filesystem::file_size(work_ / "raw", missing);
      if (look % 10 == 0 || missing || size != captured_at) {
         captured_at = missing ? 0 : size;
         screen = Screen();
      }
      if (condition(screen)) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(50ms);
   }
}

bool Tmux_Session::Wait_For_Text(const std::string& text, std::chrono::milliseconds timeout) const {
   return Wait_For(
       [&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
}

// Gives the exit status as the shell reports it, or nothing at the timeout. For a program ended by
// a signal, that is 128 plus the signal's number.
std::optional<int> Tmux_Session::Wait_For_Exit(std::chrono::milliseconds timeout) {
   auto deadline = std::chrono::steady_clock::now() + timeout;
   while (!std::filesystem::exists(work_ / "status")) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(50ms);
   }
   return std::stoi(Read_File(work_ / "status"));
}

int Tmux_Session::Program_Id() const {
   // The file must have been written already: an empty text makes stoi throw.
   return std::stoi(Read_File(work_ / "program-id"));
}

namespace {
struct Process_Entry {
   pid_t Parent = 0;
   std::string Name;
   std::string State;  // "Z": ended, not yet reaped
};

// Every process now: its parent and its command name, from /proc.
std::map<pid_t, Process_Entry> Processes() {
   std::map<pid_t, Process_Entry> processes;
   std::error_code error;
   for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      const std::string id = entry.path().filename().string();
      // Only the entries of /proc named by a number are processes.
      if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;  // gone meanwhile
      // "pid (name) state ppid ...": the name may hold blanks and parentheses.
      const auto open = line.find('(');
      // The last parenthesis ends the name: in "42 (a) b) S 7" the name is "a) b", the state S and
      // the parent 7.
      const auto close = line.rfind(')');
      if (open == std::string::npos || close == std::string::npos || close < open) continue;
      std::istringstream rest(line.substr(close + 1));
      std::string state;
      pid_t parent = 0;
      if (!(rest >> state >> parent)) continue;
      // Linux cuts the command name to 15 characters, so a longer program name has to be looked up
      // in its short form.
      processes[std::stoi(id)] = {parent, line.substr(open + 1, close - open - 1), state};
   }
   return processes;
}
}  // namespace

void Tmux_Session::Close_Terminal() {
   // Later calls that need the pane throw, but the files in the work directory can still be read.
   Tmux({"kill-server"});
}

bool Wait_For_Process_End(pid_t pid, std::chrono::milliseconds timeout) {
   auto deadline = std::chrono::steady_clock::now() + timeout;
   for (;;) {
      const auto processes = Processes();
      auto found = processes.find(pid);
      // A zombie counts as ended, because it remains listed until its parent reaps it.
      if (found == processes.end() || found->second.State == "Z") return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(50ms);
   }
}

std::optional<pid_t> Tmux_Session::Wait_For_Process(const std::string& name,
                                                    std::optional<pid_t> under,
                                                    std::chrono::milliseconds timeout) const {
   // Without `under` the search starts from the pane's first process, the shell that runs the
   // script.
   const pid_t root =
       under ? *under : std::stoi(Tmux({"display-message", "-p", "-t", "0", "#{pane_pid}"}));
   auto deadline = std::chrono::steady_clock::now() + timeout;
   for (;;) {
      const auto processes = Processes();
      for (const auto& [pid, process] : processes) {
         if (process.Name != name) continue;
         // Climbs from parent to parent until it meets the root, so a match may be any number of
         // generations below it, but the root itself never matches. Process 1, or a parent absent
         // from the snapshot, ends the climb.
         for (pid_t up = process.Parent; up > 1;) {
            if (up == root) return pid;
            auto parent = processes.find(up);
            if (parent == processes.end()) break;
            up = parent->second.Parent;
         }
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(50ms);
   }
}

// The modes in the form that stty -g prints, so comparing this text with Mode_After shows whether
// the program restored the terminal.
std::string Tmux_Session::Mode_Before() const {
   return Read_File(work_ / "mode-before");
}
std::string Tmux_Session::Mode_After() const {
   // Complete once Wait_For_Exit has returned a status.
   return Read_File(work_ / "mode-after");
}

}  // namespace Test_Support
