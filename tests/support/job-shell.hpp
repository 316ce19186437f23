#pragma once
// The workbench under an interactive shell with job control, for the
// end-to-end tests of stops, continues and signals: the state of its
// processes as the system shows them, and the shell that runs it.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/e2e-fixture.hpp"

namespace Test_Support {

// The process's state as the system shows it ('T' stopped), or 0 when it
// is gone.
inline char State(pid_t pid) {
   std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
   std::string line;
   if (!std::getline(stat, line)) return 0;
   const auto close = line.rfind(')');
   return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// Each thread's state and what it waits in, for a failure's message.
inline std::string Threads_Of(pid_t pid) {
   std::string all;
   std::error_code error;
   for (const auto& task :
        std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      const pid_t tid = std::stoi(task.path().filename().string());
      std::ifstream comm(task.path() / "comm"), wchan(task.path() / "wchan");
      std::string name, waits;
      std::getline(comm, name);
      std::getline(wchan, waits);
      all += name + " " + State(tid) + " " + waits + "\n";
   }
   return all;
}

// Whether every thread of the process is in that state: a stop of the
// whole process is complete.
inline bool All_In_State(pid_t pid, char state) {
   std::error_code error;
   bool any = false;
   for (const auto& task :
        std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      if (State(std::stoi(task.path().filename().string())) != state) return false;
      any = true;
   }
   return any;
}

inline bool Wait_For_State(pid_t pid, char state,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
   const auto deadline = std::chrono::steady_clock::now() + timeout;
   while (!All_In_State(pid, state)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   return true;
}

// An interactive bash, with job control, in the fixture's directory. Its
// prompt is "job$ "; the line that sets it is typed so that its echo does
// not hold the prompt, so a wait for the prompt waits for bash itself.
class Job_Shell {
 public:
   explicit Job_Shell(const Workbench_Fixture& fixture)
       : session_(fixture.Program_Session("/bin/bash", {"--norc", "--noprofile", "-i"})) {
      Run("PS1='job$'' '");
   }
   // Types the command line and Enter.
   void Run(const std::string& line) {
      session_.Type(line);
      session_.Send_Keys({"Enter"});
   }
   // The file's content once the shell has written it whole (a line).
   std::string Wait_For_Line_In(const std::filesystem::path& file) {
      for (int look = 0; look < 1000; ++look) {
         std::error_code error;
         if (std::filesystem::exists(file, error)) {
            const std::string text = Read_File(file);
            if (!text.empty() && text.back() == '\n') return text;
         }
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return "";
   }
   std::string Workbench() const { return Shell_Quote(BRACKMOOR_BINARY); }
   Tmux_Session& Session() { return session_; }

 private:
   Tmux_Session session_;
};

}  // namespace Test_Support
