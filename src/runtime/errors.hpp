#pragma once
// The program's exceptions. Each carries the full name used by the error
// report ("ZEM.SPEC_ERROR", "CONSTRAINT_ERROR") and a message, which by
// convention is the source place that raised it: file stem, colon, line
// ("zem-options:110").

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/outside-text.hpp"

namespace Runtime {

// A place in the source, taken at the call site (works with every compiler
// the project builds with, unlike std::source_location).
struct Source_Place {
   const char* File;
   int Line;
   static constexpr Source_Place Current(const char* file = __builtin_FILE(),
                                         int line = __builtin_LINE()) {
      return {file, line};
   }
};

// "stem:line" of the caller, e.g. "zem-options:110" for src/base/zem-options.cpp.
std::string Place(Source_Place where = Source_Place::Current());

// Bytes First .. Last - 1 of a message that quote a text from outside the
// program (a file's name, a program's name), read as Reading says.
struct Outside_Span {
   std::size_t First;
   std::size_t Last;
   Reading_Enum Reading = Reading_Enum::UTF_8;
   bool operator==(const Outside_Span&) const = default;
};

// An error's message and where it quotes texts from outside, so that the
// report shows each of them as such a text, ending what it switched on
// before the message goes on.
struct Message_Text {
   Message_Text(std::string text) : Text(std::move(text)) {}
   Message_Text(const char* text) : Text(text) {}
   std::string Text;
   std::vector<Outside_Span> Outside;  // in order, apart
};

// "name: rest", the name quoted from outside.
Message_Text Quoting(std::string_view name, std::string_view rest);

class Error : public std::exception {
 public:
   Error(std::string full_name, Message_Text message)
       : full_name_(std::move(full_name)),
         message_(std::move(message.Text)),
         outside_(std::move(message.Outside)) {}
   const std::string& Full_Name() const noexcept { return full_name_; }
   const std::string& Message() const noexcept { return message_; }
   // Where the message quotes texts from outside.
   const std::vector<Outside_Span>& Outside() const noexcept { return outside_; }
   const char* what() const noexcept override { return message_.c_str(); }

   // Where in a data file the error was met. A loader that counts the lines
   // of its file gives the line (from 1; the first line given stays); the
   // code that named the file then puts the name, with that line, before
   // the message: "zem-logs.txt:3: real-text:97". Only the first name counts.
   void Set_Line(long line) noexcept {
      if (line_ == 0 && !named_) line_ = line;
   }
   void Set_File(const std::string& name);
   // The texts the message quotes so far are 8-bit text, one byte a
   // character (a path made of a project's name).
   void Read_Outside_As(Reading_Enum reading) noexcept {
      for (Outside_Span& span : outside_) span.Reading = reading;
   }

 private:
   std::string full_name_;
   std::string message_;
   std::vector<Outside_Span> outside_;
   long line_ = 0;
   bool named_ = false;
};

// The language-level errors, one shared set with one full name each.
#define BRACKMOOR_DECLARE_ERROR(Type, Name)                                                       \
   struct Type : ::Runtime::Error {                                                               \
      explicit Type(                                                                              \
          ::Runtime::Message_Text message = ::Runtime::Place(::Runtime::Source_Place::Current())) \
          : ::Runtime::Error(Name, std::move(message)) {}                                         \
   }

BRACKMOOR_DECLARE_ERROR(Constraint_Error, "CONSTRAINT_ERROR");  // a value out of its range
BRACKMOOR_DECLARE_ERROR(End_Error, "END_ERROR");                // end of file met
BRACKMOOR_DECLARE_ERROR(Program_Error, "PROGRAM_ERROR");        // a finalisation failed
BRACKMOOR_DECLARE_ERROR(Name_Error, "NAME_ERROR");              // a file cannot be found
BRACKMOOR_DECLARE_ERROR(Use_Error, "USE_ERROR");                // a file cannot be used so
BRACKMOOR_DECLARE_ERROR(Data_Error, "DATA_ERROR");              // text not of the expected form
BRACKMOOR_DECLARE_ERROR(Encoding_Error, "ENCODING_ERROR");      // bytes that are no valid text
BRACKMOOR_DECLARE_ERROR(Tasking_Error, "TASKING_ERROR");        // a call to a task that has ended
BRACKMOOR_DECLARE_ERROR(Length_Error, "LENGTH_ERROR");          // a text too long for its width
BRACKMOOR_DECLARE_ERROR(Device_Error, "DEVICE_ERROR");          // a device that failed a read

// Runs steps that must all be attempted even when one fails, and keeps the
// first failure for the caller to raise once the last step has run.
class First_Failure {
 public:
   template <typename Step>
   void Attempt(Step&& step) noexcept {
      try {
         step();
      } catch (...) {
         if (!first_) first_ = std::current_exception();
      }
   }
   bool Failed() const { return static_cast<bool>(first_); }
   // Raises the first failure again, if a step failed.
   void Rethrow() const {
      if (first_) std::rethrow_exception(first_);
   }

 private:
   std::exception_ptr first_;
};

// Runs Load, which reads the named data file, and returns what it returns.
// An error about what the file holds leaves with the file named (and the
// line the loader gave); the file system's errors (Name_Error, Use_Error)
// name their file already and leave as they are.
template <typename Load>
decltype(auto) In_Data_File(const std::string& name, Load&& load) {
   try {
      return load();
   } catch (const Name_Error&) {
      throw;
   } catch (const Use_Error&) {
      throw;
   } catch (Error& error) {
      error.Set_File(name);
      throw;
   }
}

// Whether an error held in flight is an end of input.
bool Is_End_Error(const std::exception_ptr& error);
// Whether an error held in flight is the keyboard's: its end of input or a
// read that failed. A mode that meets one while it reads a key itself
// passes it on to the key loop, untouched.
bool Is_Input_Error(const std::exception_ptr& error);

// The error's message as shown there: each text it quotes from outside
// shown on its own (Shown_Outside), so that a colour it switches on ends
// with it, and the message's own text around them likewise.
std::string Shown_Message(Shown_On_Enum where, const Error& error);

// The run time's error report: restores the terminal, writes
// "raised FULL_NAME : message" on standard error, each text the message
// quotes from outside shown on its own. The caller exits with 1.

void Report_Error(const Error& error);
void Report_Error(const std::exception& error);

}  // namespace Runtime
