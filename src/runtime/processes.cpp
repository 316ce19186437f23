#include "runtime/processes.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "runtime/ending-signals.hpp"
#include "runtime/ending.hpp"
#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/step-hook.hpp"

extern char** environ;

namespace Runtime::Processes {

namespace {
void Write_Error(const std::string& program, int error) {
   Write_All(STDERR_FILENO,
             Shown_Path(Shown_On_Enum::ERROR, program) + ": " + std::strerror(error) + "\n");
}

// What a stopped tree could not be told: the lists of /proc that could not
// be read, each "name: reason", whose processes' own may be left running.
std::mutex unlisted_lock;
std::vector<std::string> unlisted;

void Note_Unlisted(const std::string& name, int error) {
   std::lock_guard lock(unlisted_lock);
   unlisted.push_back(Files::Error_Message(name, error).Text);
}

// The processes a process started, as /proc lists them, added to Children.
// A thread that ended meanwhile (its list gone) started none of them; a
// list that cannot be read for any other reason is no empty list: it is
// noted for the report, unless Noted is false.
void Add_Children_Of(pid_t pid, std::vector<pid_t>& children, bool noted = true) {
   const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
   const int injected = Files::Injected_Failure(Files::Testing::File_Call::Open, tasks);
   DIR* listing = injected != 0 ? nullptr : ::opendir(tasks.c_str());
   if (!listing) {
      // The process is stopped and ours to wait for: its entry stays.
      if (noted) Note_Unlisted(tasks, injected != 0 ? injected : errno);
      return;
   }
   for (;;) {
      errno = 0;
      const dirent* task = ::readdir(listing);
      if (!task) {
         if (errno != 0) {
            if (noted) Note_Unlisted(tasks, errno);
         }
         break;
      }
      const std::string_view number = task->d_name;
      if (number == "." || number == "..") continue;
      const std::string list = tasks + "/" + task->d_name + "/children";
      const int fd = Files::Open_File(list, O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
         const int error = errno;
         if (error == ENOENT || error == ESRCH) continue;
         if (noted) Note_Unlisted(list, error);
         continue;
      }
      std::string text;
      char buffer[4096];
      for (;;) {
         const ssize_t n = ::read(fd, buffer, sizeof buffer);
         if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
         }
         if (n < 0 && errno == EINTR) continue;
         if (n < 0 && errno != ESRCH) {
            if (noted) Note_Unlisted(list, errno);
         }
         break;
      }
      ::close(fd);
      pid_t child = 0;
      bool digits = false;
      for (char c : text) {
         if (c >= '0' && c <= '9') {
            child = child * 10 + (c - '0');
            digits = true;
         } else if (digits) {
            children.push_back(child);
            child = 0;
            digits = false;
         }
      }
      if (digits) children.push_back(child);
   }
   ::closedir(listing);
}

// The child and every process under it, each stopped before its own
// children are looked up, so that none reaps or starts one meanwhile and no
// number found can have gone to another process. The child is stopped
// first and seen stopped (it is ours to wait for); nothing when it has
// ended already. A process whose list cannot be read is in the tree
// without what it started, and the list is noted for the report.
std::vector<pid_t> Stopped_Tree(pid_t pid) {
   if (::kill(pid, SIGSTOP) != 0) return {};
   siginfo_t state{};
   while (::waitid(P_PID, static_cast<id_t>(pid), &state, WSTOPPED | WEXITED | WNOWAIT) != 0) {
      if (errno != EINTR) return {};
   }
   if (state.si_code != CLD_STOPPED && state.si_code != CLD_TRAPPED) return {};
   std::vector<pid_t> tree{pid};
   for (std::size_t next = 0; next < tree.size(); ++next) {
      std::vector<pid_t> children;
      Add_Children_Of(tree[next], children);
      for (pid_t child : children) {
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

// The workbench's own children, from each of its threads' lists. A thread
// that ends meanwhile hands its children to another, which may have been
// read already: the lists are read again until two readings agree.
std::vector<pid_t> Own_Children() {
   std::vector<pid_t> children;
   Add_Children_Of(::getpid(), children, false);
   std::sort(children.begin(), children.end());
   for (int again = 0; again < 8; ++again) {
      std::vector<pid_t> read_again;
      Add_Children_Of(::getpid(), read_again, false);
      std::sort(read_again.begin(), read_again.end());
      if (read_again == children) break;
      children = std::move(read_again);
   }
   return children;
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

namespace {
// Held shared by each start of a program, from before its child is made to
// after that child has replaced itself; held whole by a stop of the job.
std::shared_mutex starts;
}  // namespace

// A child stopped before its program may be in the job's process group or,
// where its start moves it, in one of its own: each child is continued,
// and nothing else of the job (the shell that saw the job stopped would
// see it run again).
Starts_Held::Starts_Held() {
   if (starts.try_lock()) return;
   Step_Hook::Reached(Step_Hook::Step_Enum::STOP_WAITS_FOR_START);
   for (pid_t child : Own_Children()) ::kill(child, SIGCONT);
   starts.lock();
}

std::vector<pid_t> Descendants() {
   std::vector<pid_t> found;
   // Whether the workbench has any child, of any of its threads, of any
   // kind (__WALL), the system tells in one call that takes nothing from a
   // child's state (WNOWAIT): without one there is nothing below it, and
   // its threads' lists in /proc need not be read.
   siginfo_t any{};
   const int look = WEXITED | WSTOPPED | WCONTINUED | WNOHANG | WNOWAIT | __WALL;
   if (::waitid(P_ALL, 0, &any, look) != 0 && errno == ECHILD) return found;
   found = Own_Children();
   for (std::size_t next = 0; next < found.size(); ++next)
      Add_Children_Of(found[next], found, false);
   return found;
}

Starts_Held::~Starts_Held() {
   starts.unlock();
}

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
   if (options.Directory_Descriptor) {
      posix_spawn_file_actions_addfchdir_np(&actions, *options.Directory_Descriptor);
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
   std::shared_lock started(starts);
   Step_Hook::Reached(Step_Hook::Step_Enum::START_UNDER_WAY);
   int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
   if (error == ENOEXEC) {
      // A script without its interpreter line is run by the system shell,
      // as a shell would run it.
      std::vector<char*> shell_argv{words[0].data(), const_cast<char*>(program.c_str())};
      shell_argv.insert(shell_argv.end(), argv.begin() + 1, argv.end());
      error = ::posix_spawn(&pid, "/usr/bin/sh", &actions, &attributes, shell_argv.data(), environ);
   }
   started.unlock();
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
   const int wake = Ending::Wake();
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

std::vector<std::string> Unlisted_Programs() {
   std::lock_guard lock(unlisted_lock);
   std::vector<std::string> taken;
   taken.swap(unlisted);
   return taken;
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

namespace {
// Whether the name, taken from the directory open on `at`, is a regular
// file (a link followed) that the effective user may run.
Files::Answer_Record Is_Executable_At(int at, const std::string& path) {
   using Files::Answer_Enum;
   struct stat info {};
   int error = Files::Stat_At(at, path, info);
   if (error == 0) {
      if (!S_ISREG(info.st_mode)) return {Answer_Enum::NO, path, 0};
      error = Files::Injected_Failure(Files::Testing::File_Call::Access, path);
      if (error == 0) {
         if (::faccessat(at, path.c_str(), X_OK, AT_EACCESS) == 0) {
            return {Answer_Enum::YES, path, 0};
         }
         error = errno;
      }
      // The file was seen: EACCES now says it may not be run.
      if (error == EACCES) return {Answer_Enum::NO, path, 0};
   }
   if (Files::Is_Missing(error)) return {Answer_Enum::NO, path, 0};
   return {Answer_Enum::COULD_NOT_TELL, path, error};
}

}  // namespace

Files::Answer_Record Is_Executable_File(const std::string& path) {
   return Is_Executable_At(AT_FDCWD, path);
}

std::optional<std::string> Find_On_Path(std::string_view word, const char* path,
                                        const Files::Held_Directory& directory) {
   if (word.empty()) return std::nullopt;
   const std::string name(word);
   if (name.find('/') != std::string::npos) {
      if (Is_Executable_At(directory.At(), name).Yes_Or_No()) return name;
      return std::nullopt;
   }
   std::string_view directories = path ? path : "/usr/bin:/bin";
   while (true) {
      auto colon = directories.find(':');
      const std::string_view entry = directories.substr(0, colon);
      // An empty or "." entry is the directory itself, named so that the
      // system shell takes the name for a path: "./NAME".
      std::string candidate =
          entry.empty() || entry == "." ? std::string("./") : std::string(entry);
      if (!candidate.ends_with('/')) candidate += '/';
      candidate += name;
      const Files::Answer_Record answer = Is_Executable_At(directory.At(), candidate);
      if (answer.Answer == Files::Answer_Enum::YES) return candidate;
      // A program that may be there is never passed over for a later one
      // of the same name; a directory that may not be searched is.
      if (answer.Answer == Files::Answer_Enum::COULD_NOT_TELL && answer.Error != EACCES) {
         throw Use_Error(Files::Error_Message(candidate, answer.Error));
      }
      if (colon == std::string_view::npos) return std::nullopt;
      directories.remove_prefix(colon + 1);
   }
}

std::optional<std::string> Find_On_Path_From_Work(std::string_view word) {
   const Files::Held_Directory& work = Files::Held_Directory::Work();
   std::optional<std::string> found = Find_On_Path(word, std::getenv("PATH"), work);
   if (!found || found->starts_with('/')) return found;
   const std::optional<std::string> absolute = work.Absolute_Name();
   if (!absolute) return found;
   return Files::In_Directory(*absolute, found->substr(found->starts_with("./") ? 2 : 0));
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
