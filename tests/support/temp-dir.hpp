#pragma once
// A fresh temporary directory, removed with everything in it at the end.
// With Enter, the test runs inside it and the old directory comes back after.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace Test_Support {

class Temp_Dir {
 public:
   explicit Temp_Dir(bool enter = false);
   ~Temp_Dir();
   Temp_Dir(const Temp_Dir&) = delete;
   Temp_Dir& operator=(const Temp_Dir&) = delete;

   const std::filesystem::path& Path() const { return path_; }
   std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
   std::filesystem::path path_;
   std::filesystem::path previous_;
   bool entered_;
};

// What a helper that makes a fixture does when it cannot do what it is
// asked: throws a std::system_error naming what it tried, the path and the
// system's reason. The test fails at once, from a test body or a fixture's
// constructor alike, and never goes on to judge a case it did not make.
[[noreturn]] void Fixture_Failed(std::string_view what, const std::filesystem::path& path,
                                 int error);

// The file holds the content and nothing else, or Fixture_Failed.
void Write_File(const std::filesystem::path& path, std::string_view content);
std::string Read_File(const std::filesystem::path& path);

// Polls until the file holds something, as a pid file does once the program
// that writes it has started; the content then goes to `content`. After the
// timeout, a failure that names the file.
::testing::AssertionResult Wait_For_File_Content(
    const std::filesystem::path& path, std::string& content,
    std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace Test_Support
