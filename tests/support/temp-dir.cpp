/*
 * Makes and removes scratch directories for tests, and writes, reads and waits for files. Making a
 * directory and writing a file report errors through Fixture_Failed, which throws, while reading
 * treats a missing file as an empty one. The wait relies on that and simply reads again until
 * something is there.
 */
#include "support/temp-dir.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace Test_Support {

Temp_Dir::Temp_Dir(bool enter) : entered_(enter) {
   std::string pattern = (std::filesystem::temp_directory_path() / "brackmoor-XXXXXX").string();
   // mkdtemp replaces the X's in place, so the pattern must be a writable string and holds the
   // real path afterwards.
   if (!::mkdtemp(pattern.data())) Fixture_Failed("cannot make the directory", pattern, errno);
   path_ = pattern;
   if (entered_) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
   }
}

Temp_Dir::~Temp_Dir() {
   std::error_code ignored;
   // The old directory comes back before the removal, so the process is not left in a deleted one.
   // The error-code overloads keep the destructor from throwing.
   if (entered_) std::filesystem::current_path(previous_, ignored);
   std::filesystem::remove_all(path_, ignored);
}

void Fixture_Failed(std::string_view what, const std::filesystem::path& path, int error) {
   throw std::system_error(error, std::generic_category(), std::string(what) + " " + path.string());
}

// Opened close-on-exec: a program another thread starts meanwhile (a
// tmux server, which lives on) would otherwise keep the file open for
// writing, and a script written here could then not be run ("Text file
// busy").
void Write_File(const std::filesystem::path& path, std::string_view content) {
   const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
   if (fd < 0) Fixture_Failed("cannot write", path, errno);
   std::size_t written = 0;
   // write may take only part of the content, so the loop goes on from where it stopped.
   while (written < content.size()) {
      const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
         // A write that takes nothing and names no error has not written either.
         const int error = n < 0 ? errno : EIO;
         ::close(fd);
         Fixture_Failed("cannot write", path, error);
      }
      written += static_cast<std::size_t>(n);
   }
   // Some file systems report a failed write only at close.
   if (::close(fd) != 0) Fixture_Failed("cannot write", path, errno);
}

std::string Read_File(const std::filesystem::path& path) {
   std::ifstream in(path, std::ios::binary);
   std::ostringstream all;
   all << in.rdbuf();
   return all.str();
}

::testing::AssertionResult Wait_For_File_Content(const std::filesystem::path& path,
                                                 std::string& content,
                                                 std::chrono::milliseconds timeout) {
   const auto deadline = std::chrono::steady_clock::now() + timeout;
   for (;;) {
      content = Read_File(path);
      if (!content.empty()) return ::testing::AssertionSuccess();
      // Checked after the read, so even a zero timeout looks once. Success means the file is not
      // empty, not that its writer has finished.
      if (std::chrono::steady_clock::now() > deadline) {
         return ::testing::AssertionFailure()
                << path << " still empty or missing after " << timeout.count() << " ms";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
}

}  // namespace Test_Support
