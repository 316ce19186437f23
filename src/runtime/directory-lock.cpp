#include "runtime/directory-lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"

namespace Runtime {

namespace {

// The name the errors give the directory: an absolute one for the current
// directory, so that the user can tell which of several it is.
std::string Shown_Name(const std::string& path) {
   if (path != ".") return path;
   char buffer[PATH_MAX];
   if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
   return buffer;
}

[[noreturn]] void Refuse(const std::string& path, int error_number) {
   // The directory's name is the system's, from outside: quoted as such.
   const std::string name = Shown_Name(path);
   if (error_number == EWOULDBLOCK) throw Use_Error(Quoting(name, "in use by another workbench"));
   Message_Text message = Files::Error_Message(name, error_number);
   message.Text.insert(name.size() + 2, "cannot be locked: ");
   throw Use_Error(std::move(message));
}

}  // namespace

Directory_Lock::Directory_Lock(const std::string& path)
    : descriptor_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY)) {
   if (descriptor_ < 0) Refuse(path, errno);
   int result;
   do {
      result = ::flock(descriptor_, LOCK_EX | LOCK_NB);
   } while (result != 0 && errno == EINTR);
   if (result != 0) {
      const int error_number = errno;
      ::close(descriptor_);
      Refuse(path, error_number);
   }
}

Directory_Lock::~Directory_Lock() {
   ::close(descriptor_);
}

}  // namespace Runtime
