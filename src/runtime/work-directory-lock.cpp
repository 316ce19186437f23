#include "runtime/work-directory-lock.hpp"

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

// The directory at `path` opened for its lock; -1 with errno set when it
// cannot be.
int Open_Directory(const std::string& path) {
   return Files::Open_File(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
}

// 0, or the error number of a lock the system would not give at once.
int Lock(int descriptor) {
   int result;
   do {
      result = ::flock(descriptor, LOCK_EX | LOCK_NB);
   } while (result != 0 && errno == EINTR);
   return result == 0 ? 0 : errno;
}

}  // namespace

Work_Directory_Lock::Work_Directory_Lock(const std::string& path)
    : descriptor_(Open_Directory(path)) {
   if (descriptor_ < 0) Refuse(path, errno);
   if (const int error_number = Lock(descriptor_); error_number != 0) {
      // Closed once: an interrupted close has closed it all the same.
      ::close(descriptor_);
      Refuse(path, error_number);
   }
}

Work_Directory_Lock::~Work_Directory_Lock() {
   ::close(descriptor_);
}

}  // namespace Runtime
