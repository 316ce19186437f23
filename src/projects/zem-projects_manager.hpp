#pragma once
// The lists of active and archived projects and their files "Projects.lst"
// and "Archives/Projects.lst": one line per project, its directory name, a
// blank and the seconds spent on it. The manager mode's keys, archiving and
// version updates are not here yet.

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "projects/zem-project.hpp"
#include "runtime/clock.hpp"

namespace Zem::Projects_Manager {

inline constexpr int Count_Last = 4096;

struct Projects_List_Record {
   int Max = 0;    // the capacity, fixed when the list is made
   int Count = 0;  // the number given to the last project loaded
   // In display order. The list shares its records with whoever else refers
   // to them; emptying it frees only what nobody else holds.
   std::list<std::shared_ptr<Project::Project_Record>> Projects;
};

// Max as given, Count 0, no projects. Never fails.
void Init_Projects_List(Projects_List_Record& List, int Max);

// Empties the list.
void Finalize_Projects_List(Projects_List_Record& List);

// The precision a list's seconds are read and split in.
enum class Precision_Enum : std::uint8_t {
   EXTENDED,  // 64-bit mantissa: the active list
   DOUBLE     // 53-bit mantissa: the archived list
};

// What one list line says.
struct List_Line_Record {
   std::string Directory;  // the project's directory name
   std::int32_t Days = 0;
   std::chrono::nanoseconds Elapsed{0};
};

// A list line read from its end: the seconds are what follows its last
// blank (trailing blanks passed over), the directory what precedes that
// blank and the blanks before it, so a name with a blank in it reads back
// too. Days are the seconds / 86400 rounded to the nearest whole number,
// halves away from zero, in 0 .. 2147483647; Elapsed is the rest, to the
// nanosecond. Constraint_Error for a line without seconds, seconds that are
// no number, days out of range, or a directory that is empty or no plain
// name (Kest::Projects::Is_Plain_Name: "." or "..", or one holding "/" or
// "\").
List_Line_Record Read_List_Line(std::string_view Line, Precision_Enum Precision);

// When File_Name is a regular file: Count := 0, then for each line
// (Read_List_Line, extended precision) the project of the directory it names
// (relative to the current directory) is loaded with Clock's pauses, given
// the line's directory name and time, numbered Count + 1 and appended, and
// Count grows by one; after the last line one line end goes to standard
// output. The list is not emptied first. Nothing happens for a name that is
// no regular file. The first line that fails ends the load with its error,
// the projects before it appended: the errors of Read_List_Line, a 4097th
// project (Constraint_Error once it is loaded), the errors of
// Zem::Project::Load_Project. Each but the file system's names the list
// and the line ("Projects.lst:3: ..."). A line refused by Read_List_Line
// has nothing read through its directory.
void Load_Projects_List(Projects_List_Record& List, const std::string& File_Name,
                        Runtime::Clock& Clock = Runtime::Real_Clock());

// The same for the archived list, with these differences: the seconds are
// read in double precision, the directories are looked up in the directory
// of File_Name (the text up to its last "/", else "./") while each record
// keeps the bare directory name of its line, and nothing is written on
// standard output.
void Load_Archives_List(Projects_List_Record& List, const std::string& File_Name,
                        Runtime::Clock& Clock = Runtime::Real_Clock());

// Rewrites the file whole with each project's line in list order, a project
// without a name writing none. A list without projects (whatever Count
// says) rewrites an existing regular file empty, so no entry of a project
// that has left the list stays behind, and creates no file.
void Save_Projects_List(const Projects_List_Record& List, const std::string& File_Name);
void Save_Archives_List(const Projects_List_Record& List, const std::string& File_Name);

}  // namespace Zem::Projects_Manager
