#include "runtime/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/errors.hpp"

namespace Runtime::Files {

namespace {
bool Stat(const std::string& name, struct stat& info) {
   return ::stat(name.c_str(), &info) == 0;
}

bool Write_Fully(int fd, std::string_view content) {
   while (!content.empty()) {
      ssize_t n = ::write(fd, content.data(), content.size());
      if (n < 0) {
         if (errno == EINTR) continue;
         return false;
      }
      content.remove_prefix(static_cast<std::size_t>(n));
   }
   return true;
}
}  // namespace

bool Is_Regular_File(const std::string& name) {
   struct stat info;
   return Stat(name, info) && S_ISREG(info.st_mode);
}

bool Is_Directory(const std::string& name) {
   struct stat info;
   return Stat(name, info) && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& name) {
   struct stat info;
   return Stat(name, info);
}

std::string Read_All(const std::string& name) {
   int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
   if (fd < 0) throw Name_Error();
   std::string content;
   char buffer[65536];
   for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
         if (errno == EINTR) continue;
         ::close(fd);
         throw Use_Error();
      }
      if (n == 0) break;
      content.append(buffer, static_cast<std::size_t>(n));
   }
   ::close(fd);
   return content;
}

std::vector<std::string> Split_Lines(std::string_view text) {
   std::vector<std::string> lines;
   while (!text.empty()) {
      auto end = text.find('\n');
      if (end == std::string_view::npos) {
         lines.emplace_back(text);
         break;
      }
      lines.emplace_back(text.substr(0, end));
      text.remove_prefix(end + 1);
   }
   return lines;
}

void Write_Whole(const std::string& name, std::string_view content) {
   std::string temporary = name + ".new-" + std::to_string(::getpid());
   int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
   if (fd < 0) throw Use_Error();
   bool written = Write_Fully(fd, content);
   if (::close(fd) != 0) written = false;
   if (!written || ::rename(temporary.c_str(), name.c_str()) != 0) {
      ::unlink(temporary.c_str());
      throw Use_Error();
   }
}

void Append(const std::string& name, std::string_view content) {
   int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
   if (fd < 0) throw Use_Error();
   bool written = Write_Fully(fd, content);
   if (::close(fd) != 0 || !written) throw Use_Error();
}

}  // namespace Runtime::Files
