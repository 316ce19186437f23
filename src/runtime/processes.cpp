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

#include "runtime/ending-signals.hpp"
#include "runtime/output.hpp"

extern char** environ;

namespace Runtime::Processes {

namespace {
void Write_Error(const std::string& program, int error) {
   Write_All(STDERR_FILENO, program + ": " + std::strerror(error) + "\n");
}

std::string Absolute(const std::string& path) {
   std::error_code error;
   auto absolute = std::filesystem::absolute(path, error);
   return error ? path : absolute.lexically_normal().string();
}

// Kills the child and what it started itself: the shell of "sh -c" waits
// for the program it runs. The child is stopped first, so that it reaps
// none of its own children while they are looked up and killed, and no
// number killed can have gone to another process meanwhile.
void Kill_With_Children(pid_t pid) {
   if (::kill(pid, SIGSTOP) != 0) return;
   siginfo_t state{};
   while (::waitid(P_PID, static_cast<id_t>(pid), &state, WSTOPPED | WEXITED | WNOWAIT) != 0) {
      if (errno != EINTR) return;
   }
   if (state.si_code == CLD_STOPPED) {
      const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
      std::error_code error;
      for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
         std::ifstream children(task.path() / "children");
         for (pid_t child; children >> child;) ::kill(child, SIGKILL);
      }
   }
   ::kill(pid, SIGKILL);
}

// Waits for the child, or kills it when the terminal output ends first.
std::optional<int> Wait_Or_Kill_At_Ending(pid_t pid) {
   const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
   if (handle < 0) return Wait_For(pid);
   pollfd waits[2] = {{handle, POLLIN, 0}, {Terminal_Output_Ending_Descriptor(), POLLIN, 0}};
   for (;;) {
      const int ready = ::poll(waits, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0 && waits[0].revents == 0 && waits[1].revents != 0) Kill_With_Children(pid);
      break;
   }
   ::close(handle);
   return Wait_For(pid);
}

// Starts the program and waits; the raw wait status, or nothing when it
// could not be started.
std::optional<int> Spawn_And_Wait(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const Spawn_Options& options) {
   auto pid = Start(program, arguments, options);
   if (!pid) return std::nullopt;
   return options.Killed_By_Ending ? Wait_Or_Kill_At_Ending(*pid) : Wait_For(*pid);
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
   // The signals the workbench ignores, handles or blocks while it runs
   // start with their default action and unblocked in the child.
   sigset_t defaults;
   sigemptyset(&defaults);
   for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
      sigaddset(&defaults, signal_number);
   posix_spawnattr_setsigdefault(&attributes, &defaults);
   sigset_t none;
   sigemptyset(&none);
   posix_spawnattr_setsigmask(&attributes, &none);
   posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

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

std::optional<int> Wait_For(pid_t pid) {
   int status = 0;
   while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return std::nullopt;
   }
   return status;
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

// Ignoring is enough where the interrupt is not blocked; where it is (the
// workbench's ending signals), it waits for the signals' thread, which is
// told that a program has the terminal.
Interrupts_Ignored::Interrupts_Ignored() {
   Ending_Signals::Enter_Foreground();
   struct sigaction ignore {};
   ignore.sa_handler = SIG_IGN;
   sigemptyset(&ignore.sa_mask);
   ::sigaction(SIGINT, &ignore, &saved_);
}

Interrupts_Ignored::~Interrupts_Ignored() {
   Ending_Signals::Leave_Foreground();
   ::sigaction(SIGINT, &saved_, nullptr);
}

}  // namespace Runtime::Processes
