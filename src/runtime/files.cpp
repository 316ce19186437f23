#include "runtime/files.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "runtime/errors.hpp"

namespace Runtime::Files {

namespace Testing {
std::function<int(Rewrite_Step, const std::string& temporary)> Rewrite_Hook;
std::function<int(File_Call, const std::string& name)> Call_Hook;
std::function<bool(int fd)> Write_Takes_Nothing;
}  // namespace Testing

int Injected_Failure(Testing::File_Call call, const std::string& name) {
   return Testing::Call_Hook ? Testing::Call_Hook(call, name) : 0;
}

int Open_File(const std::string& name, int flags, mode_t mode) {
   return Open_File_At(AT_FDCWD, name, flags, mode);
}

int Open_File_At(int directory, const std::string& name, int flags, mode_t mode) {
   for (;;) {
      int fd = -1;
      if (int injected = Injected_Failure(Testing::File_Call::Open, name); injected != 0) {
         errno = injected;
      } else {
         fd = ::openat(directory, name.c_str(), flags, mode);
      }
      if (fd >= 0 || errno != EINTR) return fd;
   }
}

int Close_File(int fd) {
   if (::close(fd) == 0 || errno == EINTR) return 0;
   return errno;
}

int Stat_Of(const std::string& name, struct stat& info) {
   if (int injected = Injected_Failure(Testing::File_Call::Stat, name); injected != 0)
      return injected;
   return ::stat(name.c_str(), &info) == 0 ? 0 : errno;
}

int Lstat_Of(const std::string& name, struct stat& info) {
   if (int injected = Injected_Failure(Testing::File_Call::Stat, name); injected != 0)
      return injected;
   return ::lstat(name.c_str(), &info) == 0 ? 0 : errno;
}

int Fstat_Of(int fd, const std::string& name, struct stat& info) {
   if (int injected = Injected_Failure(Testing::File_Call::Stat, name); injected != 0)
      return injected;
   return ::fstat(fd, &info) == 0 ? 0 : errno;
}

int Stat_At(int directory, const std::string& name, struct stat& info) {
   if (int injected = Injected_Failure(Testing::File_Call::Stat, name); injected != 0)
      return injected;
   return ::fstatat(directory, name.c_str(), &info, 0) == 0 ? 0 : errno;
}

int Write_Fully(int fd, const std::string& name, std::string_view content) {
   if (int injected = Injected_Failure(Testing::File_Call::Write, name); injected != 0) {
      return injected;
   }
   iovec part{const_cast<char*>(content.data()), content.size()};
   return Write_Parts_Fully(fd, &part, 1);
}

int Write_Parts_Fully(int fd, iovec* parts, std::size_t count) {
   for (;;) {
      while (count > 0 && parts->iov_len == 0) ++parts, --count;
      if (count == 0) return 0;
      ssize_t n = 0;
      if (!Testing::Write_Takes_Nothing || !Testing::Write_Takes_Nothing(fd)) {
         n = ::writev(fd, parts, static_cast<int>(std::min<std::size_t>(count, IOV_MAX)));
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return EIO;
      auto written = static_cast<std::size_t>(n);
      while (count > 0 && written >= parts->iov_len) {
         written -= parts->iov_len;
         ++parts, --count;
      }
      if (count > 0) {
         parts->iov_base = static_cast<char*>(parts->iov_base) + written;
         parts->iov_len -= written;
      }
   }
}

int Sync_Data(int fd, const std::string& name, bool whole) {
   if (int injected = Injected_Failure(Testing::File_Call::Sync, name); injected != 0) {
      return injected;
   }
   return (whole ? ::fsync(fd) : ::fdatasync(fd)) == 0 ? 0 : errno;
}

bool Is_Missing(int error) {
   return error == ENOENT || error == ENOTDIR;
}

namespace {
// What an existing file that is no regular file is called in a message.
Message_Text Not_Regular(const std::string& name, const struct stat& info) {
   return Not_Regular_Message(name, S_ISDIR(info.st_mode));
}

// Reads up to Room bytes to At: how many, 0 at the end. Use_Error naming
// the file when reading fails.
std::size_t Read_Some(const std::string& name, int fd, char* at, std::size_t room) {
   if (int injected = Injected_Failure(Testing::File_Call::Read, name); injected != 0) {
      throw Use_Error(Error_Message(name, injected));
   }
   for (;;) {
      ssize_t n = ::read(fd, at, room);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw Use_Error(Error_Message(name, errno));
   }
}

// Reads to the end into one buffer, first sized for Expected bytes (the
// size fstat gave, or 0 when unknown): a file that keeps its size is read
// without a copy.
std::string Read_To_End(const std::string& name, int fd, std::size_t expected) {
   // One byte more than expected, so that the read that finds the end
   // needs no room of its own; a file that grew meanwhile, or a stream,
   // doubles it.
   std::string content(expected + 1, '\0');
   std::size_t used = 0;
   for (;;) {
      if (used == content.size()) content.resize(std::max<std::size_t>(2 * used, 65536));
      const std::size_t n = Read_Some(name, fd, content.data() + used, content.size() - used);
      if (n == 0) break;
      used += n;
   }
   content.resize(used);
   return content;
}

// The size of a regular file as fstat gave it; 0 for anything else.
std::size_t Expected_Size(const struct stat& info) {
   return S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

class Descriptor {
 public:
   explicit Descriptor(int fd = -1) : fd_(fd) {}
   ~Descriptor() {
      if (fd_ >= 0) ::close(fd_);
   }
   Descriptor(const Descriptor&) = delete;
   Descriptor& operator=(const Descriptor&) = delete;
   int Get() const { return fd_; }
   // Closes now; the error number of a failed close, or 0.
   int Close() {
      int fd = fd_;
      fd_ = -1;
      return Close_File(fd);
   }

 private:
   int fd_;
};

// Twelve letters and digits from the system's random source.
std::string Random_Suffix() {
   static constexpr char Alphabet[] =
       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
   unsigned char bytes[Temporary_Suffix_Length];
   std::size_t got = 0;
   while (got < sizeof bytes) {
      ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
      if (n < 0) {
         if (errno == EINTR) continue;
         throw Use_Error(Error_Message("getrandom", errno));
      }
      got += static_cast<std::size_t>(n);
   }
   std::string suffix;
   for (unsigned char byte : bytes) suffix += Alphabet[byte % (sizeof Alphabet - 1)];
   return suffix;
}

int Hook(Testing::Rewrite_Step step, const std::string& temporary) {
   return Step_Failure(Testing::Rewrite_Hook, step, temporary);
}

// Makes the temporary file beside `target` and returns its descriptor;
// `temporary` gets its name. A name already taken (by anything, a planted
// link included) is never opened: another is tried, unless the name is the
// caller's fixed one (Fixed_Suffix given), which fails the rewrite at once.
int Create_Temporary(const std::string& name, const std::string& target, std::string& temporary,
                     std::string_view fixed_suffix) {
   if (!fixed_suffix.empty()) {
      temporary = target + std::string(fixed_suffix);
      int fd = -1;
      if (int injected = Hook(Testing::Rewrite_Step::Create, temporary); injected != 0) {
         errno = injected;
      } else {
         fd = Open_File(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      }
      if (fd < 0) throw Use_Error(Error_Message(temporary, errno));
      return fd;
   }
   for (int attempt = 0; attempt < 100; ++attempt) {
      temporary = target + std::string(Temporary_Infix) + Random_Suffix();
      int injected = Hook(Testing::Rewrite_Step::Create, temporary);
      int fd = -1;
      if (injected != 0) {
         errno = injected;
      } else {
         fd = Open_File(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      }
      if (fd >= 0) return fd;
      if (errno != EEXIST) throw Use_Error(Error_Message(name, errno));
   }
   throw Use_Error(Error_Message(name, EEXIST));
}

}  // namespace

std::string Directory_Part(const std::string& path) {
   auto slash = path.rfind('/');
   return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string In_Directory(const std::string& directory, const std::string& name) {
   if (directory.empty() || name.starts_with('/')) return name;
   return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

bool Same_File(const struct stat& a, const struct stat& b) {
   return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string Final_Target(const std::string& name) {
   std::string path = name;
   for (int hops = 0; hops < 40; ++hops) {
      struct stat info;
      const int error = Lstat_Of(path, info);
      // A name that does not exist is where the chain ends: a dangling
      // link's target is made there.
      if (error != 0 && Is_Missing(error)) return path;
      if (error != 0) throw Use_Error(Error_Message(name, error));
      if (!S_ISLNK(info.st_mode)) return path;
      std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
      ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
      if (n < 0) throw Use_Error(Error_Message(name, errno));
      if (static_cast<std::size_t>(n) == target.size()) {
         continue;  // the link changed meanwhile: read it again
      }
      target.resize(static_cast<std::size_t>(n));
      path = target.starts_with('/') ? target : Directory_Part(path) + target;
   }
   throw Use_Error(Error_Message(name, ELOOP));
}

void Sync_Directory_Of(const std::string& name) {
   using Testing::File_Call;
   // Chosen whole: GCC 12 optimising the assignment of "." over the
   // part warns (-Wrestrict) of an overlapping copy that cannot happen.
   const std::string part = Directory_Part(name);
   const std::string directory = part.empty() ? std::string(".") : part;
   int error = 0;
   const int fd = Open_File(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (fd < 0) error = errno;
   if (error != 0) throw Use_Error(Error_Message(name, error));
   Descriptor held(fd);
   error = Sync_Data(fd, directory, true);
   // A file system that cannot sync a directory says EINVAL: its entries
   // are as safe as it makes them.
   if (error != 0 && error != EINVAL) throw Use_Error(Error_Message(name, error));
}

void Sync_File(const std::string& name) {
   using Testing::File_Call;
   int error = 0;
   const int fd = Open_File(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (fd < 0) error = errno;
   if (error != 0) throw Use_Error(Error_Message(name, error));
   Descriptor file(fd);
   struct stat info;
   error = Fstat_Of(fd, name, info);
   if (error != 0) throw Use_Error(Error_Message(name, error));
   if (!S_ISREG(info.st_mode)) throw Use_Error(Not_Regular(name, info));
   error = Sync_Data(fd, name, true);
   if (error != 0) throw Use_Error(Error_Message(name, error));
   file.Close();
   Sync_Directory_Of(Final_Target(name));
}

void Remove_File(const std::string& name) {
   int error = Injected_Failure(Testing::File_Call::Remove, name);
   if (error == 0 && ::unlink(name.c_str()) != 0) error = errno;
   if (error == ENOENT) return;
   if (error != 0) throw Use_Error(Error_Message(name, error));
   Sync_Directory_Of(name);
}

bool Answer_Record::Yes_Or_No() const {
   if (Answer == Answer_Enum::COULD_NOT_TELL) throw Use_Error(Error_Message(Name, Error));
   return Answer == Answer_Enum::YES;
}

namespace {
// The answer to whether the name (a link followed) is there and passes Is.
template <typename Test>
Answer_Record Answer_Of(const std::string& name, Test is) {
   struct stat info;
   const int error = Stat_Of(name, info);
   if (error == 0) return {is(info.st_mode) ? Answer_Enum::YES : Answer_Enum::NO, name, 0};
   if (Is_Missing(error)) return {Answer_Enum::NO, name, 0};
   return {Answer_Enum::COULD_NOT_TELL, name, error};
}
}  // namespace

Answer_Record Is_Regular_File(const std::string& name) {
   return Answer_Of(name, [](mode_t mode) { return S_ISREG(mode); });
}

Answer_Record Is_Directory(const std::string& name) {
   return Answer_Of(name, [](mode_t mode) { return S_ISDIR(mode); });
}

Answer_Record Exists(const std::string& name) {
   return Answer_Of(name, [](mode_t) { return true; });
}

std::optional<std::uint64_t> Size_If_There(const std::string& name) {
   struct stat info;
   const int error = Stat_Of(name, info);
   if (error != 0 && Is_Missing(error)) return std::nullopt;
   if (error != 0) throw Use_Error(Error_Message(name, error));
   if (!S_ISREG(info.st_mode)) throw Use_Error(Not_Regular(name, info));
   return static_cast<std::uint64_t>(info.st_size);
}

void Check_Access(const std::string& name, int mode) {
   int error = Injected_Failure(Testing::File_Call::Access, name);
   if (error == 0 &&
       ::faccessat(AT_FDCWD, name.empty() ? "." : name.c_str(), mode, AT_EACCESS) != 0) {
      error = errno;
   }
   if (error != 0) throw Use_Error(Error_Message(name.empty() ? "." : name, error));
}

Message_Text Error_Message(const std::string& name, int error_number) {
   char buffer[256];
   // The GNU strerror_r: the text may or may not be in the buffer.
   const char* reason = ::strerror_r(error_number, buffer, sizeof buffer);
   return Quoting(name, reason);
}

Message_Text Not_Regular_Message(const std::string& name, bool is_directory) {
   return is_directory ? Error_Message(name, EISDIR) : Quoting(name, "Not a regular file");
}

Reading_File::Reading_File(const std::string& name) : name_(name) {
   // Tested before it is opened, so that a FIFO or a device is never opened
   // at all, and tested again on the descriptor in case the name changed.
   struct stat info;
   if (int error = Stat_Of(name, info); error != 0) throw Name_Error(Error_Message(name, error));
   if (!S_ISREG(info.st_mode)) throw Name_Error(Not_Regular(name, info));
   fd_ = Open_File(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (fd_ < 0) throw Name_Error(Error_Message(name, errno));
   if (int error = Fstat_Of(fd_, name, info); error != 0) {
      ::close(fd_);
      fd_ = -1;
      throw Name_Error(Error_Message(name, error));
   }
   if (!S_ISREG(info.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      throw Name_Error(Not_Regular(name, info));
   }
   size_ = Expected_Size(info);
}

Reading_File::~Reading_File() {
   if (fd_ >= 0) ::close(fd_);
}

Reading_File::Reading_File(Reading_File&& other) noexcept
    : name_(std::move(other.name_)), fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

Reading_File& Reading_File::operator=(Reading_File&& other) noexcept {
   if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      name_ = std::move(other.name_);
      fd_ = std::exchange(other.fd_, -1);
      size_ = other.size_;
   }
   return *this;
}

std::size_t Reading_File::Read(char* at, std::size_t room) {
   return Read_Some(name_, fd_, at, room);
}

std::string Reading_File::Read_To_End() {
   return Files::Read_To_End(name_, fd_, size_);
}

std::string Read_All(const std::string& name) {
   return Reading_File(name).Read_To_End();
}

std::string Read_Stream(const std::string& name) {
   int fd = Open_File(name, O_RDONLY | O_CLOEXEC);
   if (fd < 0) throw Name_Error(Error_Message(name, errno));
   Descriptor file(fd);
   // The size only sizes the first buffer: a stream has none to tell.
   struct stat info;
   return Read_To_End(name, fd, Fstat_Of(fd, name, info) == 0 ? Expected_Size(info) : 0);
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
   Write_Whole_In_Pieces(name, [content](const Piece_Writer& write) { write(content); });
}

namespace {
// The rewrite up to its rename; returns the file renamed over.
std::string Replace_In_Pieces(const std::string& name, const Piece_Maker& make,
                              std::string_view fixed_suffix = {}) {
   using Testing::File_Call;
   using Testing::Rewrite_Step;
   std::string target = Final_Target(name);
   struct stat old;
   const int asked = Lstat_Of(target, old);
   const bool existed = asked == 0;
   if (!existed && asked != ENOENT) throw Use_Error(Error_Message(name, asked));
   if (existed && !S_ISREG(old.st_mode)) throw Use_Error(Not_Regular(name, old));

   std::string temporary;
   Descriptor file(Create_Temporary(name, target, temporary, fixed_suffix));
   auto fail = [&](int error) {
      ::unlink(temporary.c_str());
      throw Use_Error(Error_Message(name, error));
   };
   if (existed) {
      // Owner and group first: changing them may clear the set-id bits
      // that the mode then sets again. Only a privileged process may give
      // the file away; otherwise it stays the writer's.
      if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
          ::fchown(file.Get(), old.st_uid, old.st_gid) != 0) {
         if (errno != EPERM) fail(errno);
         // A member of the old group may still give the file that group.
         if (::fchown(file.Get(), static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM)
            fail(errno);
      }
      if (::fchmod(file.Get(), old.st_mode & 07777) != 0) fail(errno);
   }
   int error = Hook(Rewrite_Step::Write, temporary);
   if (error != 0) fail(error);
   try {
      make([&](std::string_view piece) {
         if (int failed = Write_Fully(file.Get(), temporary, piece); failed != 0) fail(failed);
      });
   } catch (...) {
      ::unlink(temporary.c_str());  // a failure of the maker's own leaves nothing either
      throw;
   }
   error = Hook(Rewrite_Step::Sync, temporary);
   if (error == 0) error = Sync_Data(file.Get(), temporary, true);
   if (error != 0) fail(error);
   error = Hook(Rewrite_Step::Close, temporary);
   if (error == 0) error = file.Close();
   if (error != 0) fail(error);
   error = Hook(Rewrite_Step::Rename, temporary);
   if (error == 0) error = Injected_Failure(File_Call::Rename, target);
   if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
   if (error != 0) fail(error);
   return target;
}
}  // namespace

std::string Replace_Whole(const std::string& name, std::string_view content) {
   return Replace_In_Pieces(name, [content](const Piece_Writer& write) { write(content); });
}

void Write_Whole_In_Pieces(const std::string& name, const Piece_Maker& make) {
   // So that the rename itself survives a crash.
   Sync_Directory_Of(Replace_In_Pieces(name, make));
}

void Write_Whole_Through(const std::string& name, std::string_view temporary_suffix,
                         const Piece_Maker& make) {
   if (temporary_suffix.empty()) throw Use_Error(Error_Message(name, EINVAL));
   Sync_Directory_Of(Replace_In_Pieces(name, make, temporary_suffix));
}

}  // namespace Runtime::Files
