#pragma once
// Small file services over POSIX: tests on names, whole-file reads, line
// reading, and the rewrite-by-rename that keeps a file whole across a crash.

#include <string>
#include <string_view>
#include <vector>

namespace Runtime::Files {

bool Is_Regular_File(const std::string& name);
bool Is_Directory(const std::string& name);
bool Exists(const std::string& name);

// The whole content; Name_Error when the file cannot be opened.
std::string Read_All(const std::string& name);

// The lines of a text, each without its line feed: "a\nb" and "a\nb\n" both
// give two lines, "" gives none and "\n" one empty line.
std::vector<std::string> Split_Lines(std::string_view text);

// Writes the content to a temporary file beside `name`, then renames it over
// `name`. Use_Error when that fails; the old file then stays as it was.
void Write_Whole(const std::string& name, std::string_view content);

// Appends to the file, creating it when missing.
void Append(const std::string& name, std::string_view content);

}  // namespace Runtime::Files
