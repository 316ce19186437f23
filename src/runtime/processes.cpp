#include "runtime/processes.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Runtime::Processes {

namespace {
void Write_Error(const std::string& program, int error) {
   std::string line = program + ": " + std::strerror(error) + "\n";
   [[maybe_unused]] auto ignored = ::write(STDERR_FILENO, line.data(), line.size());
}
}  // namespace

int Run_And_Wait(const std::string& program, const std::vector<std::string>& arguments,
                 const Spawn_Options& options) {
   std::vector<std::string> words = arguments;
   if (words.empty()) words.push_back(program);
   std::vector<char*> argv;
   for (auto& w : words) argv.push_back(w.data());
   argv.push_back(nullptr);

   // Everything the child needs is prepared before the fork: after it, the
   // child only makes system calls.
   const char* output = options.Output_File ? options.Output_File->c_str() : nullptr;
   const char* directory = options.Directory ? options.Directory->c_str() : nullptr;
   pid_t pid = ::fork();
   if (pid < 0) {
      Write_Error(program, errno);
      return 127;
   }
   if (pid == 0) {
      if (output) {
         int fd = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
         if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) {
            Write_Error(options.Output_File.value(), errno);
            ::_exit(127);
         }
         ::close(fd);
      }
      if (directory && ::chdir(directory) != 0) {
         Write_Error(options.Directory.value(), errno);
         ::_exit(127);
      }
      ::execv(program.c_str(), argv.data());
      Write_Error(program, errno);
      ::_exit(127);
   }
   int status = 0;
   while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return 127;
   }
   if (WIFEXITED(status)) return WEXITSTATUS(status);
   return 128 + WTERMSIG(status);
}

int Run_Shell_Command(const std::string& command_line) {
   return Run_And_Wait("/usr/bin/sh", {"sh", "-c", command_line});
}

}  // namespace Runtime::Processes
