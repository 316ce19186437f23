/*
 * Builds error messages that remember which of their bytes came from outside, and turns errors
 * into the line reported on standard error. Quoting and Set_File record those bytes as spans;
 * Shown_Message walks the spans in order, passing quoted and own text to separate display
 * functions. The spans index the raw message, so a step that changes its text must shift them too.
 */
#include "runtime/errors.hpp"

#include <unistd.h>

#include <new>
#include <string_view>

#include "runtime/output.hpp"
#include "runtime/terminal-mode.hpp"

namespace Runtime {

std::string Place(Source_Place where) {
   std::string_view path = where.File;
   if (auto slash = path.find_last_of('/'); slash != std::string_view::npos) {
      path.remove_prefix(slash + 1);
   }
   // The directories went first, so a dot in one of them ("../src/files.cpp") cannot cut the stem.
   // The first dot left ends it: "a.b.cpp" gives "a".
   if (auto dot = path.find('.'); dot != std::string_view::npos) {
      path = path.substr(0, dot);
   }
   return std::string(path) + ":" + std::to_string(where.Line);
}

Message_Text Quoting(std::string_view name, std::string_view rest) {
   Message_Text message(std::string(name) + ": " + std::string(rest));
   message.Outside.push_back({0, name.size()});
   return message;
}

void Error::Set_File(const std::string& name) {
   if (named_) return;
   named_ = true;
   // Built in steps: GCC 12 optimising a literal + std::string chain warns
   // (-Wrestrict) of an overlapping copy that cannot happen.
   std::string before = name;
   if (line_ > 0) {
      before += ':';
      before += std::to_string(line_);
   }
   before += ": ";
   for (Outside_Span& span : outside_)
      span = {span.First + before.size(), span.Last + before.size(), span.Reading};
   outside_.insert(outside_.begin(), Outside_Span{0, name.size()});
   message_ = before + message_;
}

namespace {
std::string Shown_Message(Shown_On_Enum where, std::string_view message,
                          const std::vector<Outside_Span>& outside) {
   std::string shown;
   std::size_t at = 0;
   for (const Outside_Span& span : outside) {
      // A span that overlaps the one before, runs backwards or passes the end is skipped; its
      // bytes still appear, as the message's own text.
      if (span.First < at || span.Last < span.First || span.Last > message.size()) continue;
      shown += Shown_Outside(where, message.substr(at, span.First - at));
      // A quoted name is often a path the program joined ("DIR/Versions.lst"):
      // each of its names ends its own colour.
      shown += Shown_Path(where, message.substr(span.First, span.Last - span.First), span.Reading);
      at = span.Last;
   }
   return shown + Shown_Outside(where, message.substr(at));
}

void Write_Report(const std::string& full_name, const std::string& message,
                  const std::vector<Outside_Span>& outside = {}) {
   Terminal_Mode::Restore();
   Write_All(STDERR_FILENO, "raised " + full_name + " : " +
                                Shown_Message(Shown_On_Enum::ERROR, message, outside) + "\n");
}
}  // namespace

std::string Shown_Message(Shown_On_Enum where, const Error& error) {
   return Shown_Message(where, error.Message(), error.Outside());
}

// The pointer must hold an exception, since rethrowing a null one is undefined.
bool Is_End_Error(const std::exception_ptr& error) {
   try {
      std::rethrow_exception(error);
   } catch (const End_Error&) {
      return true;
   } catch (...) {
      return false;
   }
}

bool Is_Input_Error(const std::exception_ptr& error) {
   try {
      std::rethrow_exception(error);
   } catch (const End_Error&) {
      return true;
   } catch (const Device_Error&) {
      return true;
   } catch (...) {
      return false;
   }
}

void Report_Error(const Error& error) {
   Write_Report(error.Full_Name(), error.Message(), error.Outside());
}

void Report_Error(const std::exception& error) {
   // An Error caught by its base class keeps its own full name and spans this way.
   if (auto* known = dynamic_cast<const Error*>(&error)) {
      Report_Error(*known);
      return;
   }
   if (dynamic_cast<const std::bad_alloc*>(&error)) {
      Write_Report("STORAGE_ERROR", error.what());
      return;
   }
   Write_Report("PROGRAM_ERROR", error.what());
}

}  // namespace Runtime
