#include "base/zem-tools.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "runtime/files.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Tools {

// ================================================================ results

Result_Record::Result_Record(Result_Enum kind) : kind_(kind) {
   switch (kind) {
      case Result_Enum::FILE:
         break;
      case Result_Enum::SEARCH:
         fields_ = Search_Fields{};
         break;
      case Result_Enum::SPAWN:
         fields_ = Spawn_Fields{};
         break;
   }
}

Result_Record& Result_Record::operator=(const Result_Record& other) {
   if (other.kind_ != kind_) throw Runtime::Constraint_Error();
   Lines = other.Lines;
   Number = other.Number;
   Flag = other.Flag;
   fields_ = other.fields_;
   return *this;
}

Search_Fields& Result_Record::Search() {
   if (kind_ != Result_Enum::SEARCH) throw Runtime::Constraint_Error();
   return std::get<Search_Fields>(fields_);
}

const Search_Fields& Result_Record::Search() const {
   if (kind_ != Result_Enum::SEARCH) throw Runtime::Constraint_Error();
   return std::get<Search_Fields>(fields_);
}

Spawn_Fields& Result_Record::Spawn() {
   if (kind_ != Result_Enum::SPAWN) throw Runtime::Constraint_Error();
   return std::get<Spawn_Fields>(fields_);
}

const Spawn_Fields& Result_Record::Spawn() const {
   if (kind_ != Result_Enum::SPAWN) throw Runtime::Constraint_Error();
   return std::get<Spawn_Fields>(fields_);
}

bool operator==(const Result_Record& left, const Result_Record& right) {
   if (left.kind_ != right.kind_ || left.Lines != right.Lines || left.Number != right.Number ||
       left.Flag != right.Flag) {
      return false;
   }
   switch (left.kind_) {
      case Result_Enum::FILE:
         return true;
      case Result_Enum::SEARCH: {
         const auto& a = left.Search();
         const auto& b = right.Search();
         return a.Text == b.Text && a.Second_Text == b.Second_Text && a.Third_Text == b.Third_Text;
      }
      case Result_Enum::SPAWN: {
         const auto& a = left.Spawn();
         const auto& b = right.Spawn();
         return a.Process_Id == b.Process_Id && a.Program_Name == b.Program_Name &&
                a.Arguments == b.Arguments && a.Output_File == b.Output_File &&
                a.Success == b.Success && a.Return_Code == b.Return_Code &&
                a.Err_To_Out == b.Err_To_Out;
      }
   }
   return false;
}

void Finalize_Lines_Array(std::span<std::u16string> lines) {
   for (auto line = lines.rbegin(); line != lines.rend(); ++line) std::u16string().swap(*line);
}

// ============================================================= word tools

std::string Remove_Dot_Slash(std::string_view s) {
   if (s.size() >= 3 && s.starts_with("./")) s.remove_prefix(2);
   return std::string(s);
}

std::string Remove_Quotes(std::string_view s) {
   std::string bare;
   for (char c : s) {
      if (c != '"') bare += c;
   }
   return bare.empty() ? std::string(s) : bare;
}

// ================================================================== globs

namespace {
// Most alternatives that one pattern may unfold into; "{a,b}" written ten
// times over would otherwise ask for a thousand patterns per name.
constexpr std::size_t Alternatives_Limit = 4096;

// The index just past the bracket expression that opens at pattern[open].
std::size_t Bracket_End(std::string_view pattern, std::size_t open) {
   std::size_t i = open + 1;
   if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) ++i;
   if (i < pattern.size() && pattern[i] == ']') ++i;  // a leading "]" is itself a member
   while (i < pattern.size()) {
      char c = pattern[i];
      if (c == ']') return i + 1;
      if (c == '\\') {
         i += 2;
      } else if (c == '[' && i + 1 < pattern.size() &&
                 (pattern[i + 1] == ':' || pattern[i + 1] == '.' || pattern[i + 1] == '=')) {
         // A class name such as [:alpha:] ends at its own ":]".
         char kind = pattern[i + 1];
         std::size_t close = pattern.find(std::string{kind, ']'}, i + 2);
         if (close == std::string_view::npos) throw Pattern_Error();
         i = close + 2;
      } else {
         ++i;
      }
   }
   throw Pattern_Error();
}

// The first top-level brace pair of a pattern (braces inside brackets or
// after a backslash are ordinary) and the commas at its own level; checks on
// the way that every bracket and brace is closed.
struct Brace_Scan {
   std::size_t open = std::string_view::npos;
   std::size_t close = std::string_view::npos;
   std::vector<std::size_t> commas;  // the top-level commas between them
};

Brace_Scan Scan_First_Brace(std::string_view pattern) {
   Brace_Scan scan;
   int depth = 0;
   for (std::size_t i = 0; i < pattern.size();) {
      char c = pattern[i];
      if (c == '\\') {
         i += 2;
         continue;
      }
      if (c == '[') {
         i = Bracket_End(pattern, i);
         continue;
      }
      if (c == '{') {
         if (depth == 0 && scan.open == std::string_view::npos) scan.open = i;
         ++depth;
      } else if (c == '}') {
         if (depth == 0) throw Pattern_Error();
         --depth;
         if (depth == 0 && scan.close == std::string_view::npos) scan.close = i;
      } else if (c == ',' && depth == 1 && scan.close == std::string_view::npos) {
         scan.commas.push_back(i);
      }
      ++i;
   }
   if (depth != 0) throw Pattern_Error();
   return scan;
}

void Unfold(const std::string& pattern, std::vector<std::string>& out) {
   Brace_Scan scan = Scan_First_Brace(pattern);
   if (scan.open == std::string_view::npos) {
      if (out.size() >= Alternatives_Limit) throw Pattern_Error();
      // A lone backslash at the end stands for itself.
      if (!pattern.empty() && pattern.back() == '\\') {
         std::size_t run = 0;
         for (auto c = pattern.rbegin(); c != pattern.rend() && *c == '\\'; ++c) ++run;
         if (run % 2 == 1) {
            out.push_back(pattern + '\\');
            return;
         }
      }
      out.push_back(pattern);
      return;
   }
   std::string prefix = pattern.substr(0, scan.open);
   std::string suffix = pattern.substr(scan.close + 1);
   std::size_t first = scan.open + 1;
   scan.commas.push_back(scan.close);
   for (std::size_t end : scan.commas) {
      Unfold(prefix + pattern.substr(first, end - first) + suffix, out);
      first = end + 1;
   }
}
}  // namespace

Glob::Glob(std::string_view pattern, bool ignore_case) : flags_(ignore_case ? FNM_CASEFOLD : 0) {
   Unfold(std::string(pattern), alternatives_);
}

bool Glob::Matches(std::string_view text) const {
   std::string subject(text);
   for (const auto& alternative : alternatives_) {
      if (::fnmatch(alternative.c_str(), subject.c_str(), flags_) == 0) return true;
   }
   return false;
}

// ======================================================= wildcard walking

namespace {
bool Is_Letter(char c) {
   auto u = static_cast<unsigned char>(c);
   return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 192 && u <= 214) ||
          (u >= 216 && u <= 246) || u >= 248;
}

// Whether the walk goes into the name: a directory. One the system cannot
// tell is there is Directory_Error naming it and the reason, never passed
// over as missing.
bool Is_Listed_Directory(const std::string& name) {
   const Runtime::Files::Answer_Record answer = Runtime::Files::Is_Directory(name);
   if (answer.Answer == Runtime::Files::Answer_Enum::COULD_NOT_TELL) {
      throw Directory_Error(Runtime::Files::Error_Message(name, answer.Error));
   }
   return answer.Answer == Runtime::Files::Answer_Enum::YES;
}

class Directory {
 public:
   explicit Directory(const std::string& name) : handle_(::opendir(name.c_str())) {
      if (!handle_) throw Directory_Error();
   }
   // The directory open for reading on `fd`, which it then owns.
   explicit Directory(int fd) : handle_(::fdopendir(fd)) {
      if (!handle_) {
         Runtime::Files::Close_File(fd);
         throw Directory_Error();
      }
   }
   ~Directory() { ::closedir(handle_); }
   Directory(const Directory&) = delete;
   Directory& operator=(const Directory&) = delete;

   // The next entry's name; false at the end.
   bool Next(std::string& name) {
      // A listing that fails part way is no end of it.
      errno = 0;
      const dirent* entry = ::readdir(handle_);
      if (!entry && errno != 0) throw Directory_Error();
      if (!entry) return false;
      name = entry->d_name;
      return true;
   }

 private:
   DIR* handle_;
};

// The component from `first` up to the next "/" and the rest from that "/"
// on (empty when there is none).
std::pair<std::string_view, std::string_view> Component(std::string_view path, std::size_t first) {
   auto slash = path.find('/', first);
   if (slash == std::string_view::npos) return {path.substr(first), {}};
   return {path.substr(first, slash - first), path.substr(slash)};
}

class Walker {
 public:
   Walker(const Collect_Action& action, bool shorthands)
       : action_(action), shorthands_(shorthands) {}

   void Next_Level(const std::string& current, std::string_view path) {
      if (path.empty() || state_.Quit) return;
      if (shorthands_ && path.starts_with("./") && path.size() > 2) {
         From_Here(current + ".", path, 2);
      } else if (shorthands_ && path.starts_with("../") && path.size() > 3) {
         From_Here(current + "..", path, 3);
      } else if (shorthands_ && current.empty() && path.size() > 1 && Is_Letter(path[0]) &&
                 path[1] == ':') {
         if (path.size() > 2 && path[2] == '/') {
            auto [pattern, rest] = Component(path, 3);
            Read(std::string(path.substr(0, 3)), pattern, rest);
         }
      } else if (path.front() == '/') {
         auto [pattern, rest] = Component(path, 1);
         Read(current, pattern, rest);
      } else {
         auto [pattern, rest] = Component(path, 0);
         Read(current + ".", pattern, rest);
      }
   }

 private:
   // "./x..." and "../x...": a last component reads every entry and leaves
   // the choice to the action.
   void From_Here(const std::string& directory, std::string_view path, std::size_t skip) {
      if (path.find('/', skip) == std::string_view::npos) {
         Read(directory, "*", {});
      } else {
         auto [pattern, rest] = Component(path, skip);
         Read(directory, pattern, rest);
      }
   }

   void Read(const std::string& directory, std::string_view pattern, std::string_view rest) {
      if (pattern.empty()) return;
      Glob glob(pattern);
      std::string name = directory + "/";
      if (!Is_Listed_Directory(name)) return;
      Directory entries(name);
      while (!state_.Quit && entries.Next(name)) {
         if ((name == "." || name == "..") && pattern != name) continue;
         if (!glob.Matches(name)) continue;
         std::string path = directory + "/" + name;
         if (rest.empty()) {
            ++state_.Index;
            action_(path, state_);
         } else {
            Next_Level(path, rest);
         }
      }
   }

   const Collect_Action& action_;
   bool shorthands_;
   Iteration_State state_;
};
}  // namespace

void Wildcard_Iterator(std::string_view path, const Collect_Action& action, bool shorthands) {
   Walker(action, shorthands).Next_Level("", path);
}

// ================================================= cd, search, completion

namespace {
// Appends to Result's lines every entry of the directory that `listed`
// names from `from` whose name matches Pattern, as `shown` and the name
// joined by one "/" (the name alone for an empty `shown`). Nothing for an
// empty `listed`, or one that names no directory.
void Search_From(const Runtime::Files::Held_Directory& from, const std::string& listed,
                 const std::string& shown, std::string_view pattern, Result_Record& result) {
   if (!result.Lines) throw Runtime::Constraint_Error();
   Glob glob(pattern);
   if (listed.empty()) return;
   // Opened as a directory or not at all: nothing else at the name (a
   // FIFO) is ever opened.
   const int fd = Runtime::Files::Open_File_At(from.At(), listed,
                                               O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
   if (fd < 0) {
      if (Runtime::Files::Is_Missing(errno)) return;
      throw Directory_Error(Runtime::Files::Error_Message(listed, errno));
   }
   Directory entries(fd);
   const std::string joint = shown.empty() || shown.back() == '/' ? shown : shown + "/";
   std::string name;
   while (entries.Next(name)) {
      if (name == "." || name == "..") continue;
      if (glob.Matches(name)) result.Lines->push_back(Runtime::Widen(joint + name));
   }
}
}  // namespace

std::optional<std::string> Change_Directory(std::string_view command_line,
                                            std::optional<std::string> previous,
                                            Runtime::Files::Held_Directory& directory) {
   Runtime::Argument_List words = Runtime::Split_Argument_String(command_line);
   if (words.size() > 2) return previous;
   std::string target;
   if (words.size() == 2) {
      const std::string& word = words[1];
      if (word.empty()) return previous;
      if (word == "-") {
         if (!previous || previous->empty()) {
            Runtime::Put_Line("no old_pwd.");
            return previous;
         }
         target = *previous;
      } else {
         target = word;
      }
   } else {
      const char* home = std::getenv("HOME");
      target = home ? home : "";
   }
   // The new directory is held before the old one is let go: a cd that
   // fails, for whatever reason the system gives, leaves both as they were.
   Runtime::Files::Held_Directory entered;
   try {
      entered = directory.Enter(target);
   } catch (const Runtime::Error&) {
      throw Directory_Error();
   }
   std::optional<std::string> left = directory.Absolute_Name();
   directory = std::move(entered);
   return left;
}

void Search(std::string_view path, std::string_view pattern, Result_Record& result) {
   Search_From(Runtime::Files::Held_Directory::Work(), std::string(path), std::string(path),
               pattern, result);
}

void Complete_File_Name(std::string_view line, std::optional<std::u16string>& completed_line,
                        std::unique_ptr<Result_Record>& result,
                        const Runtime::Files::Held_Directory& directory) {
   auto record = std::make_unique<Spawn_Result_Record>(Result_Enum::SPAWN);
   record->Lines = std::make_shared<Lines_Array>(1);

   // The word to complete and where it starts; the line before it is kept.
   std::size_t word_first = 0;
   std::string_view word;
   auto first = line.find_first_not_of(' ');
   auto last = line.find_last_not_of(' ');
   if (first != std::string_view::npos) {
      if (last + 1 < line.size()) {
         // The line ends with a blank: a new, empty word starts after it.
         word_first = line.size();
      } else {
         auto blank = line.rfind(' ', last);
         word_first = blank != std::string_view::npos && blank > first ? blank + 1 : 0;
         word = line.substr(word_first, last + 1 - word_first);
      }
   }

   // What is listed, from the shell's directory, and how the paths found
   // begin.
   std::string listed;
   std::string shown;
   std::string pattern = "*";
   auto slash = word.rfind('/');
   if (slash == std::string_view::npos) {
      listed = ".";
      shown = directory.Absolute_Name().value_or(std::string());
      if (!word.empty()) pattern = "*" + std::string(word) + "*";
   } else {
      listed = word.substr(0, slash + 1);
      shown = listed;
      if (slash + 1 < word.size()) pattern = "*" + std::string(word.substr(slash + 1)) + "*";
   }
   try {
      Search_From(directory, listed, shown, pattern, *record);
   } catch (const Runtime::Error&) {
      record->Lines->resize(1);
   }

   if (record->Lines->size() == 2) {
      std::string found = Runtime::Narrow((*record->Lines)[1]);
      // The line goes to the system shell: a path it would read as more
      // than itself (a blank, "$(...)", a quote) goes in quoted.
      completed_line = Runtime::Widen(std::string(line.substr(0, word_first)) +
                                      Runtime::Shell_Word(Remove_Dot_Slash(found)));
   }
   result = std::move(record);
}

// ========================================================= word expansion

namespace {
bool Is_Name_Character(char c) {
   return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Environment_Value(std::string_view name) {
   const char* value = std::getenv(std::string(name).c_str());
   return value ? value : "";
}

// A path with a blank gets a double quote after the "/" that opens its first
// component with a blank, and another at its end.
std::string Quoted(const std::string& path) {
   std::string quoted;
   bool open = false;
   for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      char c = path[i];
      if (c == '/') {
         auto [component, rest] = Component(path, i + 1);
         if (component.find(' ') != std::string_view::npos) {
            quoted += open ? "/" : "/\"";
            open = true;
            continue;
         }
      }
      quoted += c;
   }
   quoted += path.back();
   if (open) quoted += '"';
   return quoted;
}
}  // namespace

std::string Expand_Environment(std::string_view word) {
   std::string out;
   for (std::size_t i = 0; i < word.size();) {
      if (word[i] != '$' || i + 1 >= word.size()) {
         out += word[i++];
         continue;
      }
      char next = word[i + 1];
      if (next == '$') {
         out += '$';
         i += 2;
      } else if (next == '{') {
         auto close = word.find('}', i + 2);
         if (close == std::string_view::npos) {
            out += word.substr(i);
            break;
         }
         out += Environment_Value(word.substr(i + 2, close - i - 2));
         i = close + 1;
      } else if (Is_Name_Character(next)) {
         std::size_t end = i + 1;
         while (end < word.size() && Is_Name_Character(word[end])) ++end;
         out += Environment_Value(word.substr(i + 1, end - i - 1));
         i = end;
      } else {
         out += word[i++];
      }
   }
   return out;
}

std::string Expand_Word(std::string_view expanded, std::string_view word, Expansion_Form form) {
   std::string names;
   std::string environment = Expand_Environment(word);
   if (!environment.empty() && !expanded.empty()) {
      try {
         // The typed word, not its expansion, decides what is kept.
         Glob filter("*" + std::string(word), form.Ignore_Case);
         Wildcard_Iterator(
             expanded,
             [&](const std::string& path, Iteration_State& state) {
                if (!filter.Matches(path)) return;
                std::string name =
                    Remove_Dot_Slash(path.find(' ') == std::string::npos ? path : Quoted(path));
                names += names.empty() ? name : " " + name;
                state.Quit = false;
             },
             form.Shorthands);
      } catch (const std::exception&) {
         // What was collected until then stands.
      }
   }
   return names.empty() ? environment : names;
}

std::string Expand_Words(std::string_view line, std::string_view result) {
   std::string expansion(result);
   for (;;) {
      auto blank = line.size() >= 2 ? line.find(' ', 1) : std::string_view::npos;
      std::string_view word = line.substr(0, blank);
      expansion += ' ';
      expansion += Expand_Word(Expand_Environment(word), word);
      if (blank == std::string_view::npos) return expansion;
      line.remove_prefix(blank + 1);
   }
}

std::string Expand_Command_Line(std::string_view line) {
   auto first = line.find_first_not_of(' ');
   if (first == std::string_view::npos) return "";
   auto last = line.find_last_not_of(' ');
   std::string expansion = Expand_Words(line.substr(first, last + 1 - first), "");
   first = expansion.find_first_not_of(' ');
   if (first == std::string::npos) return "";
   last = expansion.find_last_not_of(' ');
   return expansion.substr(first, last + 1 - first);
}

}  // namespace Zem::Tools
