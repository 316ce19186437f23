#pragma once
// What the fuzz targets of the file loaders share: each run works in a
// private directory of its own, made once, and hands the loader the bytes
// as a file of the name the program reads.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Fuzz {

// A fresh directory of the run's own under the system's temporary
// directory, made at the first call and removed when the run ends normally
// (as a replay in the tests does).
inline const std::string& Private_Directory() {
   static const std::string path = [] {
      const char* base = std::getenv("TMPDIR");
      std::string pattern = std::string(base && *base ? base : "/tmp") + "/brackmoor-fuzz-XXXXXX";
      if (mkdtemp(pattern.data()) == nullptr) std::abort();
      return pattern;
   }();
   // Registered once the path is made, so it runs before the path goes.
   static const bool removal_registered = [] {
      return std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
             }) == 0;
   }();
   (void)removal_registered;
   return path;
}

// While it lives, the current directory is the run's private directory; the
// loaders read names relative to the current directory. The old current
// directory comes back after, since libFuzzer reads its corpus by relative
// names too.
class In_Private_Directory {
 public:
   In_Private_Directory() : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
      if (previous_ < 0 || ::chdir(Private_Directory().c_str()) != 0) std::abort();
   }
   ~In_Private_Directory() {
      if (::fchdir(previous_) != 0) std::abort();
      ::close(previous_);
   }
   In_Private_Directory(const In_Private_Directory&) = delete;
   In_Private_Directory& operator=(const In_Private_Directory&) = delete;

 private:
   int previous_;
};

// Replaces the file with exactly these bytes.
inline void Put_File(const char* name, const std::uint8_t* data, std::size_t size) {
   std::FILE* file = std::fopen(name, "wb");
   if (file == nullptr) std::abort();
   if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
   if (std::fclose(file) != 0) std::abort();
}

// The whole content of a file; aborts when it cannot be read.
inline std::string Get_File(const char* name) {
   std::FILE* file = std::fopen(name, "rb");
   if (file == nullptr) std::abort();
   std::string content;
   char buffer[4096];
   std::size_t count;
   while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, count);
   std::fclose(file);
   return content;
}

}  // namespace Fuzz
