#include "runtime/whole-append.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <optional>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"

namespace Runtime::Files {

namespace Testing {
std::function<int(Append_Step, const std::string& name)> Append_Hook;
}  // namespace Testing

namespace {
int Hook(Testing::Append_Step step, const std::string& name) {
   return Testing::Append_Hook ? Testing::Append_Hook(step, name) : 0;
}

// Appends at the file's end, or at byte At when given (what follows it cut
// off first).
void Append_To(const std::string& name, std::string_view content, std::optional<off_t> at) {
   using Testing::File_Call;
   // Whether the file is there before the open decides whether its
   // directory entry is new and must be synced as well.
   struct stat before {};
   const bool existed = ::stat(name.c_str(), &before) == 0;
   // A missing file is made only for an append at its start.
   if (at && !existed && *at > 0) throw Use_Error(Error_Message(name, EINVAL));
   // Non-blocking, so that a pipe at the name fails at once instead of
   // waiting for a reader.
   int fd = -1;
   if (int injected = Injected_Failure(File_Call::Open, name); injected != 0) {
      errno = injected;
   } else {
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
   }
   if (fd < 0) throw Use_Error(Error_Message(name, errno));
   struct stat info {};
   if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      throw Use_Error(Not_Regular_Message(name, S_ISDIR(info.st_mode)));
   }
   off_t old_length = info.st_size;
   int error = 0;
   if (at) {
      if (old_length < *at) {
         ::close(fd);
         throw Use_Error(Error_Message(name, EINVAL));
      }
      if (old_length > *at) {
         error = Injected_Failure(File_Call::Truncate, name);
         if (error == 0 && ::ftruncate(fd, *at) != 0) error = errno;
         if (error == 0) old_length = *at;
      }
   }
   if (error == 0) error = Injected_Failure(File_Call::Write, name);
   while (error == 0 && !content.empty()) {
      ssize_t n = ::write(fd, content.data(), content.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
         error = n < 0 ? errno : EIO;
         break;
      }
      content.remove_prefix(static_cast<std::size_t>(n));
   }
   // On disk before anything can record the append as done.
   if (error == 0) {
      error = Hook(Testing::Append_Step::Sync, name);
      if (error == 0) error = Injected_Failure(File_Call::Sync, name);
      if (error == 0 && ::fdatasync(fd) != 0) error = errno;
   }
   if (error != 0) {
      // Whatever part of the record reached the file goes again.
      int kept = ::ftruncate(fd, old_length);
      static_cast<void>(kept);
   }
   if (::close(fd) != 0 && error == 0) error = errno;
   if (error != 0) throw Use_Error(Error_Message(name, error));
   if (!existed) {
      error = Hook(Testing::Append_Step::Sync_Directory, name);
      if (error != 0) throw Use_Error(Error_Message(name, error));
      Sync_Directory_Of(name);
   }
}
}  // namespace

void Append_Whole(const std::string& name, std::string_view content) {
   Append_To(name, content, std::nullopt);
}

void Append_Whole_At(const std::string& name, std::uint64_t at, std::string_view content) {
   if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
      throw Use_Error(Error_Message(name, EINVAL));
   }
   Append_To(name, content, static_cast<off_t>(at));
}

}  // namespace Runtime::Files
