#include "kest/kest-results.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "kest/kest-tools.hpp"
#include "runtime/argument-list.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/processes.hpp"
#include "runtime/wide-text.hpp"

namespace Kest::Results {

namespace {

// The output file's bytes. A link at its name is not followed; Name_Error
// when it cannot be opened or is no regular file.
std::string Read_Output(const std::string& name) {
   int fd = Runtime::Files::Open_File(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
   if (fd < 0) throw Runtime::Name_Error(Runtime::Files::Error_Message(name, errno));
   struct stat status {};
   if (const int error = Runtime::Files::Fstat_Of(fd, name, status); error != 0) {
      ::close(fd);
      throw Runtime::Name_Error(Runtime::Files::Error_Message(name, error));
   }
   if (!S_ISREG(status.st_mode)) {
      ::close(fd);
      throw Runtime::Name_Error(Runtime::Files::Not_Regular_Message(name, S_ISDIR(status.st_mode)));
   }
   std::string bytes;
   char buffer[4096];
   while (true) {
      ssize_t count = ::read(fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      // A failed read is no end of the output: it is reported, named.
      if (count < 0) {
         const int error = errno;
         ::close(fd);
         throw Runtime::Use_Error(Runtime::Files::Error_Message(name, error));
      }
      if (count == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(count));
   }
   ::close(fd);
   return bytes;
}

// The output as lines: reading stops at the end, or at a line end that
// stands right before it; the first line read replaces the empty placeholder.
void Read_Lines(Spawn_Result_Type& result, std::string_view text) {
   Start_Lines(result, u"");
   std::size_t at = 0;
   bool first = true;
   while (at < text.size() && !(at + 1 == text.size() && text[at] == '\n')) {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::u16string line = Runtime::Decode_UTF8(text.substr(at, end - at));
      if (first) {
         Start_Lines(result, std::move(line));
         first = false;
      } else {
         Append_Line(result, std::move(line));
      }
      at = end + 1;
   }
}

void Not_Found(Spawn_Result_Type& result, const std::string& program) {
   Start_Lines(result, Runtime::Widen(program + " : command not found."));
   result.Error_Code = 127;
}

}  // namespace

void Start_Lines(Wide_Result_Type& result, std::u16string line) {
   result.Lines = std::make_shared<Lines_Array>(1, std::move(line));
}

void Append_Line(Wide_Result_Type& result, std::u16string line) {
   auto next = result.Lines ? std::make_shared<Lines_Array>(*result.Lines)
                            : std::make_shared<Lines_Array>();
   next->push_back(std::move(line));
   result.Lines = std::move(next);
}

std::string Output_Name() {
   const char* home = std::getenv("HOME");
   return std::string(home ? home : "") + "/.Fenwoldrix-out_file.txt";
}

Spawn_Result_Type Spawn(std::string_view command) {
   Spawn_Result_Type result;
   const std::string output_name = Output_Name();
   Runtime::Argument_List words = Runtime::Split_Argument_String(command);
   if (words.empty()) throw Runtime::Constraint_Error();
   const std::string program = words.front();
   if (program.empty()) {
      Not_Found(result, program);
      return result;
   }
   auto arguments = std::make_shared<std::vector<std::string>>();
   for (std::size_t i = 1; i < words.size(); ++i) {
      arguments->push_back(Kest::Tools::Remove_Quotes(words[i]));
   }
   result.Program = Runtime::Widen(program);
   result.Arguments = arguments;
   result.Output_File = Runtime::Widen(output_name);
   result.Success = false;
   result.Err_To_Out = true;

   std::optional<std::string> located;
   try {
      located = Runtime::Processes::Find_On_Path_From_Work(program);
   } catch (const Runtime::Use_Error& error) {
      // The system could not tell whether the program is there: its
      // reason, never "command not found", and the status of a program
      // that was found and could not be run.
      Start_Lines(result, Runtime::Widen(error.Message()));
      result.Error_Code = 126;
      return result;
   }
   if (!located) {
      Not_Found(result, program);
      return result;
   }
   std::vector<std::string> argv{*located};
   argv.insert(argv.end(), arguments->begin(), arguments->end());
   Runtime::Processes::Spawn_Options options;
   options.Output_File = output_name;
   options.Errors_To_Output = result.Err_To_Out;
   options.Output_No_Follow = true;
   options.Report_Failure = false;
   // Only the process started here is waited for: another child of the
   // program ending meanwhile is none of this run's business.
   if (auto pid = Runtime::Processes::Start(*located, argv, options)) {
      result.Pid = static_cast<std::int32_t>(*pid);
      auto status = Runtime::Processes::Wait_For(*pid);
      result.Success = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
   }
   Read_Lines(result, Read_Output(output_name));
   ::unlink(output_name.c_str());
   if (!result.Success) result.Error_Code = errno;
   return result;
}

void Init_Spawn_Result(Spawn_Result_Type& Object) {
   Object = Spawn_Result_Type{};
}

void Finalize_All(std::initializer_list<std::function<void()>> Steps) {
   bool failed = false;
   for (const auto& step : Steps) {
      try {
         step();
      } catch (...) {
         failed = true;
      }
   }
   if (failed) throw Runtime::Program_Error("kest-results:43");
}

void Finalize(Spawn_Result_Type& Object) {
   Finalize_All({[&] { std::u16string().swap(Object.Output_File); },
                 [&] { std::u16string().swap(Object.Program); }});
}

}  // namespace Kest::Results
