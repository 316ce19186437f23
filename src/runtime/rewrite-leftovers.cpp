#include "runtime/rewrite-leftovers.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <string_view>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"

namespace Runtime::Files {

namespace {
bool Is_Letter_Or_Digit(char c) {
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether Entry is the name of a temporary file of a rewrite of Base.
bool Is_Temporary_Of(std::string_view entry, std::string_view base) {
   if (entry.size() != base.size() + Temporary_Infix.size() + Temporary_Suffix_Length ||
       !entry.starts_with(base)) {
      return false;
   }
   entry.remove_prefix(base.size());
   if (!entry.starts_with(Temporary_Infix)) return false;
   entry.remove_prefix(Temporary_Infix.size());
   return std::all_of(entry.begin(), entry.end(), Is_Letter_Or_Digit);
}

void Remove_In(const std::string& directory, const std::vector<std::string>& bases) {
   const std::string listed = directory.empty() ? "." : directory;
   int error = Injected_Failure(Testing::File_Call::Open, listed);
   DIR* listing = error == 0 ? ::opendir(listed.c_str()) : nullptr;
   if (listing == nullptr && error == 0) error = errno;
   // A directory that is not there holds no leftover.
   if (error == ENOENT || error == ENOTDIR) return;
   if (error != 0) throw Use_Error(Error_Message(listed, error));
   const std::unique_ptr<DIR, int (*)(DIR*)> held(listing, ::closedir);
   const int fd = ::dirfd(listing);
   for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(listing);
      if (entry == nullptr) {
         if (errno != 0) throw Use_Error(Error_Message(listed, errno));
         return;
      }
      std::string_view name = entry->d_name;
      bool leftover = std::any_of(bases.begin(), bases.end(), [name](const std::string& base) {
         return Is_Temporary_Of(name, base);
      });
      if (!leftover) continue;
      const std::string path = directory + entry->d_name;
      struct stat info {};
      error = Injected_Failure(Testing::File_Call::Stat, path);
      if (error == 0 && ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
         error = errno;
      if (error == ENOENT) continue;  // gone meanwhile
      // Only a regular file is removed: one whose kind cannot be told
      // fails the sweep, named.
      if (error != 0) throw Use_Error(Error_Message(path, error));
      // A leftover that cannot be removed harms nothing: nothing reads it.
      if (S_ISREG(info.st_mode)) ::unlinkat(fd, entry->d_name, 0);
   }
}
}  // namespace

void Remove_Rewrite_Leftovers(const std::vector<std::string>& Names) {
   // The base names of the files, by directory ("" for the current one).
   std::map<std::string, std::vector<std::string>> by_directory;
   for (const std::string& name : Names) {
      auto slash = name.rfind('/');
      std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
      by_directory[directory].push_back(slash == std::string::npos ? name : name.substr(slash + 1));
   }
   for (const auto& [directory, bases] : by_directory) Remove_In(directory, bases);
}

}  // namespace Runtime::Files
