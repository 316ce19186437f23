#include "kest/kest-versions-editting.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "kest/kest-tools.hpp"
#include "kest/kest-versions.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"

namespace Kest::Versions::Editting {

namespace {

constexpr auto Pause = std::chrono::milliseconds(200);
constexpr std::string_view Temporary_Suffix = ".tmp";

// Letters to lower case, the 8-bit ones with accents included.
std::string Lower(std::string_view text) {
   std::string lower(text);
   for (char& c : lower) {
      auto code = static_cast<unsigned char>(c);
      if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) {
         c = static_cast<char>(code + 0x20);
      }
   }
   return lower;
}

// The file's lines with Key's first line given Value.
std::string Edited(std::string_view content, std::string_view key, std::string_view value) {
   std::string copy;
   bool replaced = false;
   for (const std::string& line : Runtime::Files::Split_Lines(content)) {
      std::size_t equal = line.find('=');
      if (!replaced && line.find(key) != std::string::npos) {
         replaced = true;
         if (equal != std::string::npos && equal + 1 < line.size()) {
            copy.append(line, 0, equal + 2);
            copy += value;
            copy += " ; ";
            copy += '\n';
            continue;
         }
      }
      copy += line;
      copy += '\n';
   }
   return copy;
}

// The file's lock, held by one rewrite at a time: the temporary, named
// after the file and so shared by every rewrite of it, is then only ever
// the holder's. A rewrite renames a new file over the one locked, so the
// lock taken is only good while the name still leads to that file.
class File_Lock {
 public:
   explicit File_Lock(const std::string& name) {
      for (int attempt = 0; attempt < 100; ++attempt) {
         fd_ = Runtime::Files::Open_File(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         if (fd_ < 0) throw Runtime::Use_Error(Runtime::Files::Error_Message(name, errno));
         int error = 0;
         while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
         }
         struct stat locked {};
         struct stat named {};
         if (error == 0) error = Runtime::Files::Fstat_Of(fd_, name, locked);
         if (error == 0) error = Runtime::Files::Stat_Of(name, named);
         if (error == 0 && Runtime::Files::Same_File(locked, named)) return;
         Runtime::Files::Close_File(fd_);
         fd_ = -1;
         // Another rewrite put a new file in its place meanwhile: that one
         // is locked next.
         if (error != 0) throw Runtime::Use_Error(Runtime::Files::Error_Message(name, error));
      }
      throw Runtime::Use_Error(Runtime::Files::Error_Message(name, EAGAIN));
   }
   ~File_Lock() {
      if (fd_ >= 0) Runtime::Files::Close_File(fd_);
   }
   File_Lock(const File_Lock&) = delete;
   File_Lock& operator=(const File_Lock&) = delete;

 private:
   int fd_ = -1;
};

// A copy left at Temporary by a rewrite that was stopped (the lock is ours,
// so no rewrite is making it now) is removed; anything else there (a link,
// a directory) is left as it is, and the exclusive create then fails on it.
void Remove_Stale_Copy(const std::string& temporary) {
   struct stat status {};
   const int error = Runtime::Files::Lstat_Of(temporary, status);
   if (error != 0) {
      if (Runtime::Files::Is_Missing(error)) return;
      throw Runtime::Use_Error(Runtime::Files::Error_Message(temporary, error));
   }
   if (S_ISREG(status.st_mode) && ::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
      throw Runtime::Use_Error(Runtime::Files::Error_Message(temporary, errno));
   }
}

// The rewrite; Clock, when given, makes the three pauses. It goes through
// the shared whole-file rewrite (synced, renamed over, the directory
// synced) with the temporary every rewrite of the file knows, the file's
// name and ".tmp".
void Rewrite(const std::string& file_name, std::string_view key, std::string_view value,
             Runtime::Clock* clock) {
   // Only a regular file is edited; one the system cannot tell is there
   // is an error, named, never a file to pass over.
   struct stat status {};
   if (const int error = Runtime::Files::Stat_Of(file_name, status); error != 0) {
      if (Runtime::Files::Is_Missing(error)) return;
      throw Runtime::Use_Error(Runtime::Files::Error_Message(file_name, error));
   }
   if (!S_ISREG(status.st_mode)) return;
   File_Lock lock(file_name);
   Remove_Stale_Copy(Runtime::Files::Final_Target(file_name) + std::string(Temporary_Suffix));
   Runtime::Files::Write_Whole_Through(
       file_name, Temporary_Suffix, [&](const Runtime::Files::Piece_Writer& write) {
          // Read once the lock is held, so an edit made meanwhile is kept.
          write(Edited(Runtime::Files::Read_All(file_name), key, value));
          if (clock) {
             for (int pause = 0; pause < 3; ++pause) clock->Sleep(Pause);
          }
       });
}

std::string Change_Line(std::string_view key, std::string_view value, std::string_view where) {
   std::string line = "Change value of ";
   line += key;
   line += " to ";
   line += value;
   line += " in ";
   line += where;
   line += " ; ";
   return line;
}

// Whether Base and Name can only make a path below the working directory.
bool Is_Safe_Project(std::string_view base, std::string_view name) {
   return !base.empty() && base != "." && base != ".." &&
          base.find('/') == std::string_view::npos && name.find('/') == std::string_view::npos;
}

// A part of a project's file name (its base, its name, a unit or suffix),
// 8-bit text, as a line of standard output shows it, ending its own colour.
std::string Shown(std::string_view text) {
   return Runtime::Shown_Outside(Runtime::Shown_On_Enum::OUTPUT, text,
                                 Runtime::Reading_Enum::LATIN_1);
}

// A file's path found in a project's directory: each of the names the walk
// joined shown on its own, read one byte a character as the project's names
// it is made of are, so that one name shows alike in every line.
std::string Shown_File_Name(std::string_view name) {
   return Runtime::Shown_Path(Runtime::Shown_On_Enum::OUTPUT, name, Runtime::Reading_Enum::LATIN_1);
}

void Change_Project_File(std::string_view base, std::string_view name, std::string_view key,
                         std::string_view value, std::string_view where,
                         const std::string& file_name, const std::string& shown_file_name) {
   Runtime::Put_Line(Change_Line(key, value, Shown(where)));
   Runtime::Put_Line("with filename : " + shown_file_name);
   if (Is_Safe_Project(base, name)) Rewrite(file_name, key, value, nullptr);
}

void Change_Current(std::string_view base, std::string_view name, std::string_view key,
                    std::int32_t Version_Type::*component) {
   Change_Spec_Value(base, name, key, Kest::Tools::Image(Current(Version(), component)),
                     "versions");
}

}  // namespace

void Change_Value(const std::string& file_name, std::string_view key, std::string_view value,
                  Runtime::Clock& clock) {
   Runtime::Put(Change_Line(key, value, Shown_File_Name(file_name)));
   Rewrite(file_name, key, value, &clock);
}

namespace {
// The file names are made of a project's base and name and a unit or a
// suffix, each put in by Part: as it is for the name itself, shown for the
// line that prints it, so that a colour one of them switches on ends with
// it.
std::string As_It_Is(std::string_view text) {
   return std::string(text);
}

// Name, which may be Base, "-" and a library's own name: Base in it put
// in as a part of its own.
template <typename Part>
std::string Name_Part(std::string_view base, std::string_view name, Part part) {
   if (base.empty() || name.size() <= base.size() || !name.starts_with(base)) return part(name);
   return part(base) + part(name.substr(base.size()));
}

template <typename Part>
std::string Spec_File_Name_Of(std::string_view base, std::string_view name, std::string_view unit,
                              Part part) {
   std::string file_name = part(base);
   file_name += '/';
   file_name += Name_Part(base, name, part);
   file_name += '-';
   file_name += part(unit);
   file_name +=
       "/src/lib/" + Name_Part(Lower(base), Lower(name), part) + "-" + part(Lower(unit)) + ".ads";
   return file_name;
}

template <typename Part>
std::string Body_File_Name_Of(std::string_view base, std::string_view name, std::string_view suffix,
                              Part part) {
   std::string file_name = part(base);
   file_name += '/';
   file_name += Name_Part(base, name, part);
   file_name += part(suffix);
   file_name += "/src/";
   file_name += part(base);
   file_name += ".adb";
   return file_name;
}
}  // namespace

std::string Shown_Name(std::string_view base, std::string_view name) {
   return Name_Part(base, name, Shown);
}

std::string Spec_File_Name(std::string_view base, std::string_view name, std::string_view unit) {
   return Spec_File_Name_Of(base, name, unit, As_It_Is);
}

std::string Body_File_Name(std::string_view base, std::string_view name, std::string_view suffix) {
   return Body_File_Name_Of(base, name, suffix, As_It_Is);
}

void Change_Spec_Value(std::string_view base, std::string_view name, std::string_view key,
                       std::string_view value, std::string_view unit) {
   Change_Project_File(base, name, key, value, unit, Spec_File_Name(base, name, unit),
                       Spec_File_Name_Of(base, name, unit, Shown));
}

void Change_Body_Value(std::string_view base, std::string_view name, std::string_view key,
                       std::string_view value, std::string_view suffix) {
   Change_Project_File(base, name, key, value, suffix, Body_File_Name(base, name, suffix),
                       Body_File_Name_Of(base, name, suffix, Shown));
}

void Change_Current_Major(std::string_view base, std::string_view name) {
   Change_Current(base, name, "Current_Major", &Version_Type::Major);
}

void Change_Current_Minor(std::string_view base, std::string_view name) {
   Change_Current(base, name, "Current_Minor", &Version_Type::Minor);
}

void Change_Current_Revision(std::string_view base, std::string_view name) {
   Change_Current(base, name, "Current_Revision", &Version_Type::Revision);
}

void Change_Current_Release(std::string_view base, std::string_view name) {
   const char release = Current(Version(), &Version_Type::Release);
   Change_Spec_Value(base, name, "Current_Release", std::string{'\'', release, '\''}, "versions");
}

}  // namespace Kest::Versions::Editting
