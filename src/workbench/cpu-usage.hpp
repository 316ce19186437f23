#pragma once
// The CPU-usage task: runs the user's usage program HOME/bin/zem_cpu with its
// output on HOME/zem_usage.txt, and keeps the first line of that file as a
// six-column text ("  3.2%") for the shell's prompt: the line fitted to
// five columns as every data text is, then "%".

#include <functional>
#include <string>

#include "runtime/rendezvous.hpp"

namespace Brackmoor {

class Cpu_Process final : public Runtime::Task {
 public:
   // `Home_Directory`: HOME as read when the workbench was built; the usage
   // file is deleted under it after each Get_Usage.
   explicit Cpu_Process(std::string home_directory);
   ~Cpu_Process() override;

   // Runs the usage program (HOME read now) and reads its file, if any.
   // When HOME/bin/zem_cpu is no executable file, nothing is started and
   // the last usage stays.
   void Update_Usage();
   // The usage text; the usage file is deleted after the rendezvous.
   std::string Get_Usage();
   void Halt();

 private:
   enum Entry_Index : Entry { UPDATE_USAGE, GET_USAGE, HALT };
   void Body() override;

   std::string home_directory_;
   std::string usage_ = "      ";
   bool busy_ = false;
   bool halted_ = false;
};

}  // namespace Brackmoor
