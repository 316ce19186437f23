#include "runtime/processes.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "runtime/ending-signals.hpp"
#include "runtime/errors.hpp"
#include "runtime/output.hpp"

extern char** environ;

namespace Runtime::Processes {

namespace {
void Write_Error(const std::string& program, int error) {
   Write_All(STDERR_FILENO,
             Shown_Outside(Stream_Enum::ERROR, program) + ": " + std::strerror(error) + "\n");
}

std::string Absolute(const std::string& path) {
   std::error_code error;
   auto absolute = std::filesystem::absolute(path, error);
   return error ? path : absolute.lexically_normal().string();
}

// The processes a process started, as /proc lists them.
std::vector<pid_t> Children_Of(pid_t pid) {
   std::vector<pid_t> children;
   const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
   std::error_code error;
   for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      std::ifstream list(task.path() / "children");
      for (pid_t child; list >> child;) children.push_back(child);
   }
   return children;
}

// The child and every process under it, each stopped before its own
// children are looked up, so that none reaps or starts one meanwhile and no
// number found can have gone to another process. The child is stopped
// first and seen stopped (it is ours to wait for); nothing when it has
// ended already.
std::vector<pid_t> Stopped_Tree(pid_t pid) {
   if (::kill(pid, SIGSTOP) != 0) return {};
   siginfo_t state{};
   while (::waitid(P_PID, static_cast<id_t>(pid), &state, WSTOPPED | WEXITED | WNOWAIT) != 0) {
      if (errno != EINTR) return {};
   }
   if (state.si_code != CLD_STOPPED && state.si_code != CLD_TRAPPED) return {};
   std::vector<pid_t> tree{pid};
   for (std::size_t next = 0; next < tree.size(); ++next) {
      for (pid_t child : Children_Of(tree[next])) {
         if (::kill(child, SIGSTOP) == 0) tree.push_back(child);
      }
   }
   return tree;
}

// Kills the child and what it started itself: the shell of "sh -c" waits
// for the program it runs.
void Kill_With_Children(pid_t pid) {
   for (pid_t process : Stopped_Tree(pid)) ::kill(process, SIGKILL);
   ::kill(pid, SIGKILL);
}

std::mutex left_lock;
std::vector<pid_t> left_at_ending;  // not reaped: no other process can take their numbers

std::optional<int> Reap(pid_t pid) {
   int status = 0;
   while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return std::nullopt;
   }
   return status;
}

// The raw wait status of a process ended by the hang-up.
constexpr int Hung_Up_Status = SIGHUP;

// Starts the program and waits; the raw wait status, or nothing when it
// could not be started.
std::optional<int> Spawn_And_Wait(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const Spawn_Options& options) {
   auto pid = Start(program, arguments, options);
   if (!pid) return std::nullopt;
   return Wait_For(*pid, options.Ending);
}
}  // namespace

std::optional<pid_t> Start(const std::string& program, const std::vector<std::string>& arguments,
                           const Spawn_Options& options) {
   std::vector<std::string> words = arguments;
   if (words.empty()) words.push_back(program);
   std::vector<char*> argv;
   for (auto& w : words) argv.push_back(w.data());
   argv.push_back(nullptr);

   // The child is set up by posix_spawn itself: nothing of ours runs between
   // the fork and the exec of a threaded program.
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   if (options.Output_File) {
      int flags = O_WRONLY | O_CREAT | O_TRUNC | (options.Output_No_Follow ? O_NOFOLLOW : 0);
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.Output_File->c_str(), flags,
                                       0644);
      if (options.Errors_To_Output) {
         posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
      }
   }
   if (options.Directory) {
      posix_spawn_file_actions_addchdir_np(&actions, options.Directory->c_str());
   }
   posix_spawnattr_t attributes;
   posix_spawnattr_init(&attributes);
   // Every signal starts with its default action and unblocked in the
   // child: the workbench ignores, takes or blocks many of them.
   sigset_t defaults;
   sigfillset(&defaults);
   posix_spawnattr_setsigdefault(&attributes, &defaults);
   sigset_t none;
   sigemptyset(&none);
   posix_spawnattr_setsigmask(&attributes, &none);
   short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
   if (options.Ending == At_Ending::WAITED) {
      // A move waited for to its end runs in a process group of its own,
      // which the terminal's signals (Ctrl-C, Ctrl-\, Ctrl-Z, the hang-up
      // of a closed terminal) never reach, and reads nothing from it.
      posix_spawnattr_setpgroup(&attributes, 0);
      flags |= POSIX_SPAWN_SETPGROUP;
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
   }
   posix_spawnattr_setflags(&attributes, flags);

   pid_t pid = 0;
   int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
   if (error == ENOEXEC) {
      // A script without its interpreter line is run by the system shell,
      // as a shell would run it.
      std::vector<char*> shell_argv{words[0].data(), const_cast<char*>(program.c_str())};
      shell_argv.insert(shell_argv.end(), argv.begin() + 1, argv.end());
      error = ::posix_spawn(&pid, "/usr/bin/sh", &actions, &attributes, shell_argv.data(), environ);
   }
   posix_spawn_file_actions_destroy(&actions);
   posix_spawnattr_destroy(&attributes);
   if (error != 0) {
      if (options.Report_Failure) Write_Error(program, error);
      errno = error;
      return std::nullopt;
   }
   return pid;
}

// The wait is on the child and on the ending's wake together.
std::optional<int> Wait_For(pid_t pid, At_Ending ending) {
   const int wake = Ending_Descriptor();
   if (ending == At_Ending::WAITED || wake < 0) return Reap(pid);
   const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
   if (handle < 0) return Reap(pid);
   pollfd waits[2] = {{handle, POLLIN, 0}, {wake, POLLIN, 0}};
   bool ended = false;
   for (;;) {
      const int ready = ::poll(waits, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      ended = ready > 0 && waits[0].revents == 0 && waits[1].revents != 0;
      break;
   }
   ::close(handle);
   if (ended && ending == At_Ending::KILLED) Kill_With_Children(pid);
   if (ended && ending == At_Ending::HUNG_UP) {
      std::lock_guard lock(left_lock);
      left_at_ending.push_back(pid);
      return Hung_Up_Status;
   }
   return Reap(pid);
}

void Hang_Up_Programs_Left() {
   std::vector<pid_t> left;
   {
      std::lock_guard lock(left_lock);
      left.swap(left_at_ending);
   }
   for (pid_t pid : left) {
      const std::vector<pid_t> tree = Stopped_Tree(pid);
      for (pid_t process : tree) ::kill(process, SIGHUP);
      for (pid_t process : tree) ::kill(process, SIGCONT);
   }
}

bool Is_Executable_File(const std::string& path) {
   struct stat status {};
   return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
          ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> Find_On_Path(std::string_view word, const char* path) {
   if (word.empty()) return std::nullopt;
   std::string name(word);
   if (name.find('/') != std::string::npos) {
      if (Is_Executable_File(name)) return Absolute(name);
      return std::nullopt;
   }
   std::string_view directories = path ? path : "/usr/bin:/bin";
   while (true) {
      auto colon = directories.find(':');
      std::string directory(directories.substr(0, colon));
      if (directory.empty()) directory = ".";
      std::string candidate = directory + "/" + name;
      if (Is_Executable_File(candidate)) return Absolute(candidate);
      if (colon == std::string_view::npos) return std::nullopt;
      directories.remove_prefix(colon + 1);
   }
}

int Run_And_Wait(const std::string& program, const std::vector<std::string>& arguments,
                 const Spawn_Options& options) {
   auto status = Spawn_And_Wait(program, arguments, options);
   if (!status) return 127;
   if (WIFEXITED(*status)) return WEXITSTATUS(*status);
   return 128 + WTERMSIG(*status);
}

std::optional<int> Run_For_Exit_Status(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const Spawn_Options& options) {
   auto status = Spawn_And_Wait(program, arguments, options);
   if (!status || !WIFEXITED(*status)) return std::nullopt;
   return WEXITSTATUS(*status);
}

int Run_Shell_Command(const std::string& command_line, const Spawn_Options& options) {
   return Run_And_Wait("/usr/bin/sh", {"sh", "-c", command_line}, options);
}

// Ignoring is enough where the interrupt and the quit are not blocked; where it is (the
// workbench's ending signals), it waits for the signals' thread, which is
// told that a program has the terminal.
Interrupts_Ignored::Interrupts_Ignored() {
   Ending_Signals::Enter_Foreground();
   struct sigaction ignore {};
   ignore.sa_handler = SIG_IGN;
   sigemptyset(&ignore.sa_mask);
   ::sigaction(SIGINT, &ignore, &saved_interrupt_);
   ::sigaction(SIGQUIT, &ignore, &saved_quit_);
}

Interrupts_Ignored::~Interrupts_Ignored() {
   Ending_Signals::Leave_Foreground();
   ::sigaction(SIGINT, &saved_interrupt_, nullptr);
   ::sigaction(SIGQUIT, &saved_quit_, nullptr);
}

}  // namespace Runtime::Processes
