#pragma once
// What the projects manager looks up: the command word of its command line,
// a project of a list by its number or its directory, and the removal of a
// component line.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/zem.hpp"
#include "projects/zem-project.hpp"
#include "projects/zem-projects_manager.hpp"

namespace Zem::Rovane {

enum class Manager_Command_Enum : std::uint8_t { NONE, REMOVE, ADD, MAKE, UPGRADE, QUIT, HELP };
enum class Language_Enum : std::uint8_t { EN, FR, C };

}  // namespace Zem::Rovane

namespace Zem {
template <>
struct Literals<Rovane::Manager_Command_Enum> {
   static constexpr std::array<std::string_view, 7> Names{"NONE",    "REMOVE", "ADD", "MAKE",
                                                          "UPGRADE", "QUIT",   "HELP"};
};
template <>
struct Literals<Rovane::Language_Enum> {
   static constexpr std::array<std::string_view, 3> Names{"EN", "FR", "C"};
};
}  // namespace Zem

namespace Zem::Rovane {

// The command named by the part of Line before its first blank (all of Line
// when it has none), in any letter case. Constraint_Error for a word that
// names no command, an empty one included (a line that starts with a blank).
Manager_Command_Enum Command_Word(std::string_view Line);

// The greeting language named by the first two characters of Lang (the
// value of LANG), in any letter case, blanks around them ignored: "fr_FR"
// gives FR, "C " gives C. Nothing for an unset (null) Lang, one shorter than
// two characters, or two that name no language ("C.UTF-8").
std::optional<Language_Enum> Language_Of(const char* Lang);

// The first project of the list with that number; null when none has it.
std::shared_ptr<Project::Project_Record> Project_By_Number(
    const Projects_Manager::Projects_List_Record& List, int Number);

// The information part of the first project of the list with that number;
// that of Project::Default_Project when none has it.
Project::Project_Info_Record Project_Info_By_Number(
    const Projects_Manager::Projects_List_Record& List, int Number);

// Whether a project of the list, the new-project entry aside, has its
// directory at Directory: such a project has its line in the list's file.
bool Lists_Directory(const Projects_Manager::Projects_List_Record& List,
                     std::string_view Directory);

// Takes out of the list every project whose directory is Directory, the
// new-project entry aside; Count stays.
void Remove_Directory(Projects_Manager::Projects_List_Record& List, std::string_view Directory);

// Removes component Line (1 or more): the components after it move up one
// place and the last slot in use becomes the empty component; a Line at or
// past the last component removes the last one. Constraint_Error for a
// project without components.
void Delete_Component(Project::Project_Record& Project, int Line);

}  // namespace Zem::Rovane
