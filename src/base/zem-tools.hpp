#pragma once
// Tools for the shell's command line: the result records they fill, the
// stripping of a leading "./" and of double quotes, the wildcard walk of the
// directory tree, the built-in cd with its previous directory, the search
// and Tab completion of file names, and the expansion of a line's words into
// the names they match. Nothing here keeps state between calls; the shell
// task holds the previous directory and the last completion.
//
// All texts are 8-bit, one byte per character (a file name's bytes as they
// are), except the lines of a result and the completed command line, which
// are wide. A blank is the space character only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/argument-list.hpp"
#include "runtime/errors.hpp"
#include "runtime/held-directory.hpp"

namespace Zem::Tools {

// A directory that cannot be entered or read.
BRACKMOOR_DECLARE_ERROR(Directory_Error, "ZEM.TOOLS.DIRECTORY_ERROR");
// A wildcard pattern that does not compile (an unbalanced bracket or brace).
BRACKMOOR_DECLARE_ERROR(Pattern_Error, "ZEM.TOOLS.PATTERN_ERROR");

// ---------------------------------------------------------------- results

enum class Result_Enum : std::uint8_t { FILE, SEARCH, SPAWN };

// The lines of a result; the first line is element 0.
using Lines_Array = std::vector<std::u16string>;

// The fields only a SEARCH record has, carried but given no meaning.
struct Search_Fields {
   std::shared_ptr<std::string> Text = std::make_shared<std::string>();
   std::shared_ptr<std::string> Second_Text;
   std::shared_ptr<const std::string> Third_Text;
};

// The fields only a SPAWN record has: the shape of a program run, carried
// but never used to run one.
struct Spawn_Fields {
   std::int32_t Process_Id = 0;
   std::u16string Program_Name;
   std::shared_ptr<Runtime::Argument_List> Arguments;
   std::u16string Output_File;
   bool Success = false;
   std::int32_t Return_Code = 0;
   bool Err_To_Out = false;
};

// A tool's result. Its kind is fixed when it is made and selects the fields
// it has beyond the common ones. Copies share the lines array and the text
// handles; the holder releases the lines (Finalize_Lines_Array, then resetting
// Lines).
class Result_Record {
 public:
   explicit Result_Record(Result_Enum kind);
   Result_Record(const Result_Record&) = default;
   // Only between records of the same kind; Constraint_Error otherwise.
   Result_Record& operator=(const Result_Record& other);
   virtual ~Result_Record() = default;

   Result_Enum Kind() const { return kind_; }

   std::shared_ptr<Lines_Array> Lines;  // none when made
   std::int32_t Number = 0;
   bool Flag = false;

   // The kind's own fields; Constraint_Error for a record of another kind.
   Search_Fields& Search();
   const Search_Fields& Search() const;
   Spawn_Fields& Spawn();
   const Spawn_Fields& Spawn() const;

   // Same kind, the very same lines array (not equal contents), equal Number
   // and Flag; for SEARCH the same text handles, for SPAWN equal values and
   // the same argument list.
   friend bool operator==(const Result_Record& left, const Result_Record& right);

 private:
   Result_Enum kind_;
   std::variant<std::monostate, Search_Fields, Spawn_Fields> fields_;
};

struct File_Result_Record : Result_Record {
   using Result_Record::Result_Record;
};
struct Search_Result_Record : Result_Record {
   using Result_Record::Result_Record;
};
struct Spawn_Result_Record : Result_Record {
   using Result_Record::Result_Record;
};

// Empties every line, the last first; the array itself stays for its holder
// to release.
void Finalize_Lines_Array(std::span<std::u16string> lines);

// ------------------------------------------------------------ word tools

// S without a leading "./" when it has at least three characters: "./x" gives
// "x"; "./", "../x" and ".x" come back as they are.
std::string Remove_Dot_Slash(std::string_view s);

// S without its double quotes; S itself when nothing else would be left
// ("\"\"" stays "\"\"").
std::string Remove_Quotes(std::string_view s);

// ------------------------------------------------------- wildcard walking

// A compiled wildcard pattern: "*" (any text, "/" included), "?", character
// classes in brackets, {a,b} alternatives (nested ones too); letter case
// counts unless Ignore_Case, a backslash makes the next character ordinary.
class Glob {
 public:
   // Pattern_Error for an unbalanced bracket or brace, or for alternatives
   // that would multiply beyond a few thousand patterns.
   explicit Glob(std::string_view pattern, bool ignore_case = false);
   bool Matches(std::string_view text) const;

 private:
   std::vector<std::string> alternatives_;  // brace-free patterns
   int flags_;
};

struct Iteration_State {
   int Index = 0;      // entries handed to the action so far
   bool Quit = false;  // ends the walk when the action sets it
};

using Collect_Action = std::function<void(const std::string& path, Iteration_State& state)>;

// Walks the directory tree along Path, whose "/"-separated components may be
// patterns, and hands every entry reached at the last component to Action,
// depth first in the order the directories yield their entries. A relative
// path gives paths beginning with "./", an absolute one absolute paths; a
// path "./name" or "../name" reads every entry of "." or ".." and leaves the
// choice to the action. "." and ".." are reached only by a component that is
// exactly "." or "..". Pattern_Error for a component that does not compile,
// Directory_Error for a directory that exists but cannot be read, or a name
// the system cannot tell is a directory or not.
// Without Shorthands the walk knows neither the "./name" and "../name" forms
// nor drive letters: every component is a pattern, "." and ".." included.
void Wildcard_Iterator(std::string_view path, const Collect_Action& action, bool shorthands = true);

// ---------------------------------------------------- cd, search, completion

// The built-in cd on its whole command line (command word included), split
// as the shell splits words. It moves `directory`, the shell's own (the
// process's current directory never moves), and nothing else: "cd" alone
// enters HOME, "cd -" the previous directory, "cd dir" the directory as
// typed, taken from `directory` where it is relative; a line of more words
// does nothing. The directory entered is held open, as the system holds a
// process's own (Runtime::Files::Held_Directory). Returns the next
// previous directory: on success the absolute name of the one left, or
// nothing where it has none (removed, or deeper than a name the system
// gives); Previous unchanged otherwise. "cd -" without a previous directory
// writes "no old_pwd." and changes nothing. Directory_Error when the target
// is no directory the process may enter, whatever the system's reason
// (HOME unset or empty included); `directory` and the previous directory
// then stay as they were.
std::optional<std::string> Change_Directory(std::string_view command_line,
                                            std::optional<std::string> previous,
                                            Runtime::Files::Held_Directory& directory);

// Appends to Result's lines every entry of directory Path whose name matches
// Pattern, as Path and the name joined by one "/". Nothing for an empty or
// missing Path. Constraint_Error when Result has no lines; Pattern_Error and
// Directory_Error as for the walk.
void Search(std::string_view path, std::string_view pattern, Result_Record& result);

// Tab completion of the command line's last word. Result becomes a new SPAWN
// record whose first line is empty, followed by one line per path found
// (entries of the word's directory part, or of the shell's `directory`,
// whose name holds the word's partial name). A relative directory part is
// taken from `directory`, and the paths found keep it as typed; a bare word
// gives `directory`'s absolute name joined to each name found, or the name
// alone where the directory has no absolute name (removed, or deeper than a
// name the system gives). When exactly one path was found, Completed_Line
// becomes the line up to and including its last blank followed by that
// path without a leading "./", in single quotes when it holds a character
// the system shell treats specially (Runtime::Shell_Word); otherwise it
// stays as it was. A directory that cannot be read or a partial name that
// is no valid pattern finds nothing.
void Complete_File_Name(std::string_view line, std::optional<std::u16string>& completed_line,
                        std::unique_ptr<Result_Record>& result,
                        const Runtime::Files::Held_Directory& directory);

// ---------------------------------------------------------- word expansion

// $NAME and ${NAME} replaced by the environment's values: a name is made of
// letters, digits and underscores; an unset variable gives the empty text;
// "$$" gives one "$"; a "$" followed by no name, and "${" without its "}",
// stay as they are.
std::string Expand_Environment(std::string_view word);

// How a word's walk runs and what it keeps.
struct Expansion_Form {
   bool Shorthands = true;    // the walk's "./name", "../name" and drive letters
   bool Ignore_Case = false;  // in matching the paths against the word
};

// The names of the entries that Expanded (the word after environment
// expansion) reaches and whose paths match "*" followed by Word (as typed:
// a word holding "$" keeps nothing), without a leading
// "./", a name with a blank quoted, separated by single blanks; the
// environment expansion of Word when there are none. Never fails; an
// environment expansion of Word that is empty reads no directory.
std::string Expand_Word(std::string_view expanded, std::string_view word, Expansion_Form form = {});

// Result followed, for every word of Line, by a blank and its expansion; a
// second blank between two words stays as the first character of the next.
std::string Expand_Words(std::string_view line, std::string_view result);

// The expansion of every word of the line, trimmed of blanks at both ends;
// empty for an empty or all-blank line. "ls *.c" gives "ls a.c b.c".
std::string Expand_Command_Line(std::string_view line);

}  // namespace Zem::Tools
