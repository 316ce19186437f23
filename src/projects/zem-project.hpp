#pragma once
// A source project: its record, its line in a projects list file and the
// loading of its directory. A project lives in the directory name-version
// (tools-1.4.12b), which holds "Versions.lst" (line 1: the version) and
// "Project.lst" (line 1: the name, line 2: the main unit, then components).
// The components, the author line of "Copyright", the work timer and the
// files a new project writes belong to the projects manager and are not here
// yet.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "base/zem-versions.hpp"

namespace Zem::Project {

struct Project_Record {
   std::string Name;                  // empty for the new-project entry
   Versions::Version_Record Version;  // 0.0.0a
   // Time spent: Days * 86400 s + Elapsed; only the sum has a meaning.
   std::chrono::nanoseconds Elapsed{0};
   std::int32_t Days = 0;
   std::int32_t Number = 0;  // position in its list from 1; 0 for the new-project entry
   // The directory the record was loaded from, as its list line names it;
   // the list is written back under this name, so a "Versions.lst" that no
   // longer reads never sends the entry to a directory that does not exist.
   // Empty for a record not loaded from a list: its name and version give it.
   std::string Directory;
};

// Empty name, version 0.0.0a, no time, number 0.
extern const Project_Record Default_Project;

// name "-" version, with "." between the numbers: the project's directory.
std::string Directory_Name(const Project_Record& Project);

// Days * 86400 + Elapsed, in seconds.
long double Seconds_Spent(const Project_Record& Project);

// The directory the list line names: Directory when set, else Directory_Name.
std::string Listed_Directory(const Project_Record& Project);

// Appends to Text the project's list line: its listed directory, one blank,
// the seconds spent in scientific form with 18 significant digits (a blank
// or "-" first), and a line feed. Nothing for a project without a name.
void Put_Line(const Project_Record& Project, std::string& Text);

// A new record read from the project directory: the version from line 1 of
// "Versions.lst" (a line that is no version gives 0.0.0a), the name from
// line 1 of "Project.lst", which must have a second line. Name_Error for a
// missing file, End_Error for a file too short. Number and time stay 0.
std::shared_ptr<Project_Record> Load_Project(const std::string& Directory);

}  // namespace Zem::Project
