#pragma once
// What every end-to-end test of the workbench needs: a fresh working
// directory and a fixture home whose bin/zem_cpu is a stub printing 3.2.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp-dir.hpp"
#include "support/tmux-driver.hpp"

namespace Test_Support {

class Workbench_Fixture {
 public:
   Workbench_Fixture();

   const std::filesystem::path& Directory() const { return work_.Path(); }
   const std::filesystem::path& Home() const { return home_.Path(); }

   // Options for a tmux session running the workbench with these switches.
   Tmux_Session::Options Session(const std::vector<std::string>& switches = {"-g", "50x160"},
                                 const std::string& term = "xterm") const;

 private:
   Temp_Dir work_;
   Temp_Dir home_;
};

// Quits the running workbench from its shell: a double Escape asks, a
// second one confirms. Returns the exit status (none when it did not end).
std::optional<int> Confirm_Quit(Tmux_Session& session);

}  // namespace Test_Support
