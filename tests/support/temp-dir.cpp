#include "support/temp-dir.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Test_Support {

Temp_Dir::Temp_Dir(bool enter) : entered_(enter) {
   std::string pattern = (std::filesystem::temp_directory_path() / "brackmoor-XXXXXX").string();
   if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
   path_ = pattern;
   if (entered_) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
   }
}

Temp_Dir::~Temp_Dir() {
   std::error_code ignored;
   if (entered_) std::filesystem::current_path(previous_, ignored);
   std::filesystem::remove_all(path_, ignored);
}

void Write_File(const std::filesystem::path& path, std::string_view content) {
   std::ofstream out(path, std::ios::binary);
   out.write(content.data(), static_cast<std::streamsize>(content.size()));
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
      if (std::chrono::steady_clock::now() > deadline) {
         return ::testing::AssertionFailure()
                << path << " still empty or missing after " << timeout.count() << " ms";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
}

}  // namespace Test_Support
