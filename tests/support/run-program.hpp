#pragma once
// Runs a program to its end in a given directory, with no standard input,
// and collects what it wrote and how it ended.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Test_Support {

struct Program_Result {
   std::string Out;
   std::string Err;
   int Status = -1;  // exit status, or 128 + signal
};

// The program inherits this process's environment, with the variables of
// `Environment` set over it.
Program_Result Run_Program(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& directory,
                           const std::map<std::string, std::string>& environment = {});

// Names of the entries of a directory, sorted.
std::vector<std::string> Entries(const std::filesystem::path& directory);

}  // namespace Test_Support
