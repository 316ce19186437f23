#pragma once
// Project directories made on disk for the projects tests, and a
// clock that notes the pauses asked of it instead of sleeping.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/clock.hpp"
#include "support/event-log.hpp"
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

// A clock whose pauses take no time.
inline Runtime::Clock& No_Wait() {
   static Test_Support::Fake_Clock clock;
   return clock;
}

}  // namespace Project_Fixture
