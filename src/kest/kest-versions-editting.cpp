#include "kest/kest-versions-editting.hpp"

#include <fcntl.h>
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

void Write_All(int fd, const std::string& name, std::string_view bytes) {
   while (!bytes.empty()) {
      ssize_t written = ::write(fd, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
         int error = written < 0 ? errno : EIO;
         ::close(fd);
         throw Runtime::Use_Error(Runtime::Files::Error_Message(name, error));
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
   }
}

// The rewrite; Clock, when given, makes the three pauses.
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
   const std::string temporary = file_name + ".tmp";
   int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
   if (fd < 0) throw Runtime::Use_Error(Runtime::Files::Error_Message(temporary, errno));
   std::string content;
   try {
      content = Runtime::Files::Read_All(file_name);
   } catch (...) {
      ::close(fd);
      throw;
   }
   Write_All(fd, temporary, Edited(content, key, value));
   if (clock) clock->Sleep(Pause);
   ::fchmod(fd, status.st_mode & 07777);
   // On the disk before it takes the file's place, so a crash leaves one whole file.
   if (::fsync(fd) != 0) {
      int error = errno;
      ::close(fd);
      throw Runtime::Use_Error(Runtime::Files::Error_Message(temporary, error));
   }
   if (::close(fd) != 0) throw Runtime::Use_Error(Runtime::Files::Error_Message(temporary, errno));
   if (clock) clock->Sleep(Pause);
   // The copy replaces the file in one step: no moment without it.
   if (clock) clock->Sleep(Pause);
   if (::rename(temporary.c_str(), file_name.c_str()) != 0) {
      throw Runtime::Use_Error(Runtime::Files::Error_Message(file_name, errno));
   }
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
