#include "runtime/rewrite-leftovers.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string_view>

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
   DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
   if (listing == nullptr) return;
   const int fd = ::dirfd(listing);
   while (const dirent* entry = ::readdir(listing)) {
      std::string_view name = entry->d_name;
      bool leftover = std::any_of(bases.begin(), bases.end(), [name](const std::string& base) {
         return Is_Temporary_Of(name, base);
      });
      struct stat info {};
      if (leftover && ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(info.st_mode)) {
         ::unlinkat(fd, entry->d_name, 0);
      }
   }
   ::closedir(listing);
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
