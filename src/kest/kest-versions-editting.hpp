#pragma once
// Writing version values into a project's source files: the value of a
// named constant on one line of an 8-bit text file is replaced, every other
// line kept. Texts are 8-bit, one byte per character.
//
// The rewrite of a file F with Key and Value, shared by every editor:
// - F not a regular file (missing, a directory, a special file): nothing
//   more happens;
// - else, F locked against the other rewrites of it, F's lines are copied
//   to F & ".tmp" (a link's target's name for a link), the first line
//   holding Key (a plain substring
//   match) cut after the character that follows its first "=" and ended
//   with Value and " ; "; a key line without "=", or with "=" last, is
//   copied as it is. Every line is written with a line end, the last one
//   too; an empty file stays empty;
// - the copy, given F's permission bits, synced, is renamed over F and
//   F's directory synced, so F is never missing and stays as it was when
//   copying fails (no copy is then left).
// The copy is made anew, exclusively: a regular file at its name, left by
// a rewrite that was stopped, is removed first; anything else there (a
// symbolic link, a directory) is never written through nor removed, and
// fails the rewrite. A rewrite of F waits for one under way to end, then
// edits what that one wrote.
// A copy that cannot be made is Use_Error naming the file or the copy and
// the system's reason, as is an F the system cannot tell is there; a file
// that cannot be read Name_Error.

#include <string>
#include <string_view>

#include "runtime/clock.hpp"

namespace Kest::Versions::Editting {

// Prints "Change value of " & Key & " to " & Value & " in " & File_Name
// & " ; ", then rewrites File_Name, pausing 0.2 s on Clock after the copy
// is written, after it is closed and before it replaces the file.
void Change_Value(const std::string& file_name, std::string_view key, std::string_view value,
                  Runtime::Clock& clock = Runtime::Real_Clock());

// Base & "/" & Name & "-" & Unit & "/src/lib/" & lower(Name) & "-" &
// lower(Unit) & ".ads".
std::string Spec_File_Name(std::string_view base, std::string_view name, std::string_view unit);
// Base & "/" & Name & Suffix & "/src/" & Base & ".adb".
std::string Body_File_Name(std::string_view base, std::string_view name, std::string_view suffix);

// Name (a library's name: the project's name Base, "-" and the library's
// own) as a line of standard output shows it: Base in it shown as an
// outside text of its own, then the rest, so that a colour the project's
// name switches on ends with it. 8-bit text, given as UTF-8.
std::string Shown_Name(std::string_view base, std::string_view name);

// Prints "Change value of " & Key & " to " & Value & " in " & Unit & " ; "
// and "with filename : " & the declaration (.ads) file's name as two lines, then rewrites
// that file. Base and Name come from a project's files: when Base is empty,
// "." or "..", or either holds a "/", no file is touched.
void Change_Spec_Value(std::string_view base, std::string_view name, std::string_view key,
                       std::string_view value, std::string_view unit);

// The same for the body file, the first line ending in Suffix instead of Unit.
void Change_Body_Value(std::string_view base, std::string_view name, std::string_view key,
                       std::string_view value, std::string_view suffix);

// The persistent version's component, reloaded, written as the value of
// "Current_Major" (and so on) into the "versions" package declaration of Base and Name:
// numbers without blanks, the release letter between apostrophes ('b').
void Change_Current_Major(std::string_view base, std::string_view name);
void Change_Current_Minor(std::string_view base, std::string_view name);
void Change_Current_Revision(std::string_view base, std::string_view name);
void Change_Current_Release(std::string_view base, std::string_view name);

}  // namespace Kest::Versions::Editting
