#pragma once
// What the fuzz targets of the file loaders share: each run works in a
// private directory of its own, made once, and hands the loader the bytes
// as a file of the name the program reads.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Fuzz {

// Makes a fresh directory under the system's temporary directory and enters
// it; the loaders read names relative to the current directory.
inline void Enter_Private_Directory() {
   static const bool entered = [] {
      const char* base = std::getenv("TMPDIR");
      std::string pattern = std::string(base && *base ? base : "/tmp") + "/brackmoor-fuzz-XXXXXX";
      if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
      return true;
   }();
   (void)entered;
}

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
