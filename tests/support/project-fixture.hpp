#pragma once
// Project directories made on disk for the projects tests, and a
// clock that notes the pauses asked of it instead of sleeping.

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/clock.hpp"
#include "support/event-log.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"

namespace Project_Fixture {

// A project directory as a new project gets it: "Versions.lst",
// "Project.lst" (the name twice, then the components), "Copyright".
inline void Make_Project(const std::filesystem::path& where, const std::string& name,
                         const std::string& version, const std::string& components = "",
                         const std::string& author = "(C) the author") {
   auto dir = where / (name + "-" + version);
   std::filesystem::create_directories(dir);
   Test_Support::Write_File(dir / "Versions.lst", version + "\n");
   Test_Support::Write_File(dir / "Project.lst", name + "\n" + name + "\n" + components);
   Test_Support::Write_File(dir / "Copyright", author + "\n");
}

// The four files a new project's template holds, empty.
inline const std::vector<std::string> Template_Files{"Abstract.txt", "Project.lst", "Versions.lst",
                                                     "Copyright"};

// The template archive in Workbench's ".Ada", packed with the real tar and
// gzip: the Files given, empty, and a Makefile whose targets note the
// directory they run in and their name in "make.log". Runtime_Error when a
// program fails.
inline void Make_Template(const std::filesystem::path& workbench,
                          const std::vector<std::string>& files = Template_Files) {
   const std::filesystem::path staging = workbench / "staging";
   std::filesystem::create_directories(staging);
   std::filesystem::create_directories(workbench / ".Ada");
   Test_Support::Write_File(staging / "Makefile",
                            ".PHONY: pre tail head prepare project all\n"
                            "pre tail head prepare project all:\n"
                            "\t@echo \"$(notdir $(CURDIR)) $@\" >> make.log\n");
   std::vector<std::string> tar{"-c", "-f", "../.Ada/Ada_Empty-6.4.0.tar", "Makefile"};
   for (const auto& file : files) {
      Test_Support::Write_File(staging / file, "");
      tar.push_back(file);
   }
   const auto pack = [&](const char* program, const std::vector<std::string>& arguments) {
      const auto run = Test_Support::Run_Program(program, arguments, staging);
      if (run.Status != 0) {
         throw std::runtime_error("the template could not be packed: " + std::string(program) +
                                  " ended with " + std::to_string(run.Status) + ": " + run.Err);
      }
   };
   pack("/usr/bin/tar", tar);
   pack("/usr/bin/gzip", {"../.Ada/Ada_Empty-6.4.0.tar"});
   std::filesystem::remove_all(staging);
}

// What a tree holds, each entry by its path below Root: a regular file's
// bytes, a link's target (never followed), a directory's mark.
inline std::map<std::string, std::string> Tree_Of(const std::filesystem::path& root) {
   std::map<std::string, std::string> tree;
   for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string name = entry.path().lexically_relative(root).string();
      if (entry.is_symlink()) {
         tree[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
         tree[name] = "directory";
      } else {
         tree[name] = Test_Support::Read_File(entry.path());
      }
   }
   return tree;
}

// A clock whose pauses take no time.
inline Runtime::Clock& No_Wait() {
   static Test_Support::Fake_Clock clock;
   return clock;
}

}  // namespace Project_Fixture
