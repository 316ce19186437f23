#include "support/run-program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Test_Support {

Program_Result Run_Program(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& directory,
                           const std::map<std::string, std::string>& environment) {
   int out[2], err[2];
   if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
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
   posix_spawn_file_actions_t actions;
   ::posix_spawn_file_actions_init(&actions);
   ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
   ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
   ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
   ::posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
   pid_t pid = -1;
   int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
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
   while (open_count > 0) {
      if (::poll(fds, 2, -1) < 0) continue;
      for (int i = 0; i < 2; ++i) {
         if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
         char buffer[4096];
         ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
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
   ::waitpid(pid, &status, 0);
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
