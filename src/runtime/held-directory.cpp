#include "runtime/held-directory.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "runtime/errors.hpp"

namespace Runtime::Files {

namespace {
// 0 when the process, as its effective user, may search the directory open
// on `at` (called `name`), else the system's reason. A descriptor opened
// only to be held checks no permission: this is what entering asks.
int Search_Refused(int at, const std::string& name) {
   if (const int injected = Injected_Failure(Testing::File_Call::Access, name); injected != 0)
      return injected;
   return ::faccessat(at, ".", X_OK, AT_EACCESS) == 0 ? 0 : errno;
}
}  // namespace

const Held_Directory& Held_Directory::Work() {
   static const Held_Directory work;
   return work;
}

Held_Directory::~Held_Directory() {
   if (fd_ >= 0) Close_File(fd_);
}

Held_Directory::Held_Directory(Held_Directory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), entered_(std::move(other.entered_)) {}

Held_Directory& Held_Directory::operator=(Held_Directory&& other) noexcept {
   if (this != &other) {
      if (fd_ >= 0) Close_File(fd_);
      fd_ = std::exchange(other.fd_, -1);
      entered_ = std::move(other.entered_);
   }
   return *this;
}

int Held_Directory::At() const {
   return fd_ >= 0 ? fd_ : AT_FDCWD;
}

Held_Directory Held_Directory::Enter(const std::string& target) const {
   // An empty name is no directory, whatever openat makes of it.
   if (target.empty()) throw Use_Error(Error_Message(target, ENOENT));
   const int fd = Open_File_At(At(), target, O_PATH | O_DIRECTORY | O_CLOEXEC);
   if (fd < 0) throw Use_Error(Error_Message(target, errno));
   Held_Directory entered(fd);
   if (const int error = Search_Refused(fd, target); error != 0)
      throw Use_Error(Error_Message(target, error));
   entered.entered_ = entered.Absolute_Name().value_or(In_Directory(Shown_Name(), target));
   return entered;
}

std::optional<std::string> Held_Directory::Absolute_Name() const {
   if (Is_Work()) {
      char buffer[PATH_MAX];
      if (::getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
      return std::string(buffer);
   }
   // The system's name for what the descriptor holds; for a removed
   // directory it is the old name with " (deleted)" after it, which the
   // check of device and inode below refuses.
   const std::string link = "/proc/self/fd/" + std::to_string(fd_);
   char buffer[PATH_MAX];
   const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
   if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer || buffer[0] != '/')
      return std::nullopt;
   std::string name(buffer, static_cast<std::size_t>(length));
   struct stat held {};
   struct stat named {};
   if (Fstat_Of(fd_, entered_, held) != 0 || Stat_Of(name, named) != 0 || !Same_File(held, named))
      return std::nullopt;
   return name;
}

std::string Held_Directory::Shown_Name() const {
   if (auto name = Absolute_Name()) return *name;
   return Is_Work() ? std::string(".") : entered_;
}

void Held_Directory::Check_Usable() const {
   const std::string name = Is_Work() ? std::string(".") : entered_;
   struct stat info {};
   int error = Is_Work() ? Stat_Of(name, info) : Fstat_Of(fd_, name, info);
   // Nothing can be made in a directory with no link left to it.
   if (error == 0 && info.st_nlink == 0) error = ENOENT;
   if (error == 0) error = Search_Refused(At(), name);
   // Only a failure asks for the name it is shown by.
   if (error != 0) throw Use_Error(Error_Message(Shown_Name(), error));
}

}  // namespace Runtime::Files
