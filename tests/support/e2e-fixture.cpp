#include "support/e2e-fixture.hpp"

namespace Test_Support {

Workbench_Fixture::Workbench_Fixture() {
   std::filesystem::create_directories(home_ / "bin");
   Write_File(home_ / "bin" / "zem_cpu", "#!/bin/sh\necho 3.2\n");
   std::filesystem::permissions(home_ / "bin" / "zem_cpu", std::filesystem::perms::owner_all);
}

Tmux_Session::Options Workbench_Fixture::Session(const std::vector<std::string>& switches,
                                                 const std::string& term) const {
   Tmux_Session::Options options;
   options.Directory = Directory();
   options.Arguments = {BRACKMOOR_BINARY};
   options.Arguments.insert(options.Arguments.end(), switches.begin(), switches.end());
   options.Environment = {
       {"HOME", Home().string()}, {"TERM", term}, {"USER", "tester"}, {"LANG", "C.UTF-8"}};
   return options;
}

std::optional<int> Confirm_Quit(Tmux_Session& session) {
   session.Send_Keys({"Escape", "Escape"});
   if (!session.Wait_For_Text("Realy quit ?")) return std::nullopt;
   session.Send_Keys({"Escape", "Escape"});
   return session.Wait_For_Exit();
}

}  // namespace Test_Support
