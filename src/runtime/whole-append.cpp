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
   return Step_Failure(Testing::Append_Hook, step, name);
}

int Open_For_Append(const std::string& name, int flags) {
   // Non-blocking, so that a pipe at the name fails at once instead of
   // waiting for a reader.
   return Open_File(name, O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, 0644);
}

// The message of an open that failed: a name that is there but no regular
// file (a FIFO without a reader says ENXIO) is called what it is.
Message_Text Refusal(const std::string& name, int error) {
   struct stat info {};
   if (Stat_Of(name, info) == 0 && !S_ISREG(info.st_mode)) {
      return Not_Regular_Message(name, S_ISDIR(info.st_mode));
   }
   return Error_Message(name, error);
}

// Opens the file for the append, made when missing and Create allows
// (Name_Error otherwise). Made gets the name of the file this open made
// (through a link that leads nowhere, the link's target), whose directory
// entry is then synced as well; it stays empty when the file was there. No
// question is asked before: the opens themselves tell whether it was.
int Open_Or_Make(const std::string& name, bool create, std::string& made) {
   for (int attempt = 0; attempt < 100; ++attempt) {
      int fd = Open_For_Append(name, 0);
      if (fd >= 0 || errno != ENOENT) {
         if (fd < 0) throw Use_Error(Refusal(name, errno));
         return fd;
      }
      if (!create) throw Name_Error(Error_Message(name, ENOENT));
      const std::string target = Final_Target(name);
      fd = Open_For_Append(target, O_CREAT | O_EXCL);
      if (fd >= 0) {
         made = target;
         return fd;
      }
      // Made by another meanwhile: opened as it is on the next round.
      if (errno != EEXIST) throw Use_Error(Error_Message(name, errno));
   }
   throw Use_Error(Error_Message(name, EEXIST));
}

// Appends at the file's end, or at byte At when given (what follows it cut
// off first).
void Append_To(const std::string& name, std::string_view content, std::optional<off_t> at,
               bool create = true) {
   using Testing::File_Call;
   std::string made;
   const int fd = Open_Or_Make(name, create, made);
   struct stat info {};
   if (int error = Fstat_Of(fd, name, info); error != 0) {
      ::close(fd);
      if (!made.empty()) ::unlink(made.c_str());
      throw Use_Error(Error_Message(name, error));
   }
   if (!S_ISREG(info.st_mode)) {
      ::close(fd);
      throw Use_Error(Not_Regular_Message(name, S_ISDIR(info.st_mode)));
   }
   off_t old_length = info.st_size;
   int error = 0;
   if (at) {
      if (old_length < *at) {
         ::close(fd);
         if (!made.empty()) ::unlink(made.c_str());
         throw Use_Error(Error_Message(name, EINVAL));
      }
      if (old_length > *at) {
         error = Injected_Failure(File_Call::Truncate, name);
         if (error == 0 && ::ftruncate(fd, *at) != 0) error = errno;
         if (error == 0) old_length = *at;
      }
   }
   if (error == 0) error = Write_Fully(fd, name, content);
   // On disk before anything can record the append as done.
   if (error == 0) {
      error = Hook(Testing::Append_Step::Sync, name);
      if (error == 0) error = Sync_Data(fd, name);
   }
   if (error != 0) {
      // Whatever part of the record reached the file goes again.
      int kept = ::ftruncate(fd, old_length);
      static_cast<void>(kept);
   }
   if (const int closed = Close_File(fd); closed != 0 && error == 0) error = closed;
   if (error != 0) throw Use_Error(Error_Message(name, error));
   if (!made.empty()) {
      error = Hook(Testing::Append_Step::Sync_Directory, name);
      if (error != 0) throw Use_Error(Error_Message(name, error));
      Sync_Directory_Of(made);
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

void Append_Existing(const std::string& name, std::string_view content) {
   Append_To(name, content, std::nullopt, false);
}

}  // namespace Runtime::Files
