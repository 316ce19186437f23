#pragma once
// The lists of active and archived projects and their files "Projects.lst"
// and "Archives/Projects.lst": one line per project, its directory name, a
// blank and the seconds spent on it. The manager mode's keys, archiving and
// version updates are not here yet.

#include <list>
#include <memory>
#include <string>

#include "projects/zem-project.hpp"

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

// When File_Name is a regular file: Count := 0, then for each line the
// project of the directory it names (relative to the current directory) is
// loaded, numbered Count + 1 and appended, and Count grows by one; after the
// last line one line end goes to standard output. Nothing happens for a name
// that is no regular file. A line is read from its end: the seconds are what
// follows its last blank, the directory what precedes that blank and the
// blanks before it, so a name with a blank in it reads back too. The first
// line that fails ends the load with its error, the projects before it
// appended: Constraint_Error for a line without seconds, seconds that are no
// number or lie outside -43200 .. 2147483647.5 days, or a 4097th project;
// the errors of Zem::Project::Load_Project.
void Load_Projects_List(Projects_List_Record& List, const std::string& File_Name);

// The same for the archived list, with these differences: the seconds are
// read in double precision, the directories are looked up in the directory
// of File_Name (the text up to its last "/", else "./"), and nothing is
// written on standard output.
void Load_Archives_List(Projects_List_Record& List, const std::string& File_Name);

// When the list holds at least one project (whatever Count says): rewrites
// the file whole with each project's line in list order, a project without
// a name writing none. An empty list leaves the file untouched.
void Save_Projects_List(const Projects_List_Record& List, const std::string& File_Name);
void Save_Archives_List(const Projects_List_Record& List, const std::string& File_Name);

}  // namespace Zem::Projects_Manager
