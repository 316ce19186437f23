#include "support/run-program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/temp-dir.hpp"

namespace Test_Support {

Program_Result Run_Program(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& directory,
                           const std::map<std::string, std::string>& environment) {
   int out[2], err[2];
   if (::pipe2(out, O_CLOEXEC) != 0) Fixture_Failed("cannot make a pipe for", program, errno);
   if (::pipe2(err, O_CLOEXEC) != 0) {
      const int error = errno;
      for (int end : out) ::close(end);
      Fixture_Failed("cannot make a pipe for", program, error);
   }
   std::vector<std::string> words{program};
   words.insert(words.end(), args.begin(), args.end());
   std::vector<char*> argv;
   for (auto& w : words) argv.push_back(w.data());
   argv.push_back(nullptr);
   std::string dir = directory.string();
   std::vector<std::string> variables;
   for (char** entry = environ; *entry != nullptr; ++entry) {
      std::string variable(*entry);
      if (!environment.count(variable.substr(0, variable.find('=')))) variables.push_back(variable);
   }
   for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
   std::vector<char*> envp;
   for (auto& v : variables) envp.push_back(v.data());
   envp.push_back(nullptr);

   // Spawned, not forked: a fork copies the page tables of this process,
   // which under the sanitizers are large, once for every tmux command of
   // a test; the spawn's child shares the memory until it execs.
   // An action that could not be noted would start the program with the
   // test's own input, outputs or directory.
   posix_spawn_file_actions_t actions;
   int failed = ::posix_spawn_file_actions_init(&actions);
   if (failed != 0) {
      for (int end : {out[0], out[1], err[0], err[1]}) ::close(end);
      Fixture_Failed("cannot prepare the start of", program, failed);
   }
   for (const int noted :
        {::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0),
         ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO),
         ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO),
         ::posix_spawn_file_actions_addchdir_np(&actions, dir.c_str())}) {
      if (failed == 0) failed = noted;
   }
   if (failed != 0) {
      ::posix_spawn_file_actions_destroy(&actions);
      for (int end : {out[0], out[1], err[0], err[1]}) ::close(end);
      Fixture_Failed("cannot prepare the start of", program, failed);
   }
   pid_t pid = -1;
   failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
   ::posix_spawn_file_actions_destroy(&actions);
   if (failed != 0) {
      // As a shell says it: the program could not be run.
      for (int end : {out[0], out[1], err[0], err[1]}) ::close(end);
      Program_Result result;
      result.Err = "cannot run " + program + " in " + dir + ": " + std::strerror(failed);
      result.Status = 127;
      return result;
   }
   ::close(out[1]);
   ::close(err[1]);
   Program_Result result;
   pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
   std::string* targets[2] = {&result.Out, &result.Err};
   int open_count = 2;
   // Past a failure to read or to wait, what the program wrote and how it
   // ended are not known: never a status made up of zeros.
   while (open_count > 0) {
      if (::poll(fds, 2, -1) < 0) {
         if (errno == EINTR) continue;
         Fixture_Failed("cannot read the outputs of", program, errno);
      }
      for (int i = 0; i < 2; ++i) {
         if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
         char buffer[4096];
         ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
         if (n < 0 && errno == EINTR) continue;
         if (n < 0) Fixture_Failed("cannot read the outputs of", program, errno);
         if (n > 0) {
            targets[i]->append(buffer, static_cast<std::size_t>(n));
         } else {
            ::close(fds[i].fd);
            fds[i].fd = -1;
            --open_count;
         }
      }
   }
   int status = 0;
   while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) Fixture_Failed("cannot wait for", program, errno);
   }
   result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
   return result;
}

std::vector<std::string> Entries(const std::filesystem::path& directory) {
   std::vector<std::string> names;
   for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
   }
   std::sort(names.begin(), names.end());
   return names;
}

}  // namespace Test_Support
