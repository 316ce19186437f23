/*
 * Builds project records and fills their tables of source files from a directory tree described by
 * "Project.lst". Read_Project_Sources turns the lines of that list into search patterns, the
 * reading functions hand each pattern to Collect, and Collect walks it with Traverse before
 * appending what was found. Name width and table capacity come from the Instance that made the
 * record. Records and contexts keep a plain pointer to that Instance, so the object must still
 * exist whenever a search runs on one of its records.
 */
#include "kest/kest-projects.hpp"

#include <algorithm>

#include "base/zem-tools.hpp"
#include "kest/kest-engineering.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/line-reader.hpp"

namespace Kest::Projects {

// ============================================================ the records

void Name_Text::Set(std::string_view source, std::int32_t width) {
   // A negative width counts as 0; cast directly to an unsigned size it would become huge and let
   // any text through.
   std::size_t fits = static_cast<std::size_t>(std::max(width, 0));
   if (source.size() > fits) {
      // Only blanks may be cut. With width 4, "ab    " is accepted and "abcde" is refused, before
      // text_ has changed.
      if (source.find_first_not_of(' ', fits) != std::string_view::npos) {
         throw Runtime::Length_Error();
      }
      source = source.substr(0, fits);
   }
   // Trailing blanks are dropped so that "ab" and "ab  " are stored alike and compare equal. A
   // text of blanks alone is stored as empty.
   auto last = source.find_last_not_of(' ');
   text_.assign(source.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

std::string Name_Text::Image(std::int32_t width) const {
   std::string image = text_;
   // The larger of the two sizes is used, so the image is never cut: "abc" gives "abc  " for width
   // 5 and stays "abc" for width 2.
   image.resize(std::max<std::size_t>(static_cast<std::size_t>(std::max(width, 0)), text_.size()),
                ' ');
   return image;
}

Abstract_Unit_Type::~Abstract_Unit_Type() = default;

// Entries count from 1, so Units(1) is units_[0]. The reference points into the vector: a later
// Append or Clear may invalidate it.
const Unit_Record_Type& Library_Record_Type::Units(std::int32_t index) const {
   if (index < 1 || index > Last()) throw Runtime::Constraint_Error();
   return units_[static_cast<std::size_t>(index - 1)];
}

void Library_Record_Type::Append(Unit_Record_Type unit) {
   if (Last() >= unit_max_) throw Runtime::Constraint_Error();
   units_.push_back(std::move(unit));
}

Project_Record_Type::Project_Record_Type(const Instance& instance, bool with_ada)
    : Directory(std::make_shared<std::string>(".")),
      Units(instance.Unit_Max()),
      Gtk_Specs(instance.Unit_Max()),
      Aws_Specs(instance.Unit_Max()),
      owner_(&instance) {
   // Whether this optional holds a table is the only mark of the record's kind; With_Ada() reads
   // it back.
   if (with_ada) ada_specs_.emplace(instance.Unit_Max());
}

Project_Record_Type& Project_Record_Type::operator=(const Project_Record_Type& other) {
   // Both checks come before the first field is copied, so a mismatch leaves the target as it was.
   // They also make it needless to copy owner_.
   if (other.With_Ada() != With_Ada() || other.owner_ != owner_) throw Runtime::Constraint_Error();
   Project = other.Project;
   Library_Name = other.Library_Name;
   Main_Name = other.Main_Name;
   Directory = other.Directory;
   Main_Unit = other.Main_Unit;
   Units = other.Units;
   Gtk_Specs = other.Gtk_Specs;
   Aws_Specs = other.Aws_Specs;
   ada_specs_ = other.ada_specs_;
   return *this;
}

Library_Record_Type& Project_Record_Type::Ada_Specs() {
   if (!ada_specs_) throw Runtime::Constraint_Error();
   return *ada_specs_;
}

const Library_Record_Type& Project_Record_Type::Ada_Specs() const {
   if (!ada_specs_) throw Runtime::Constraint_Error();
   return *ada_specs_;
}

// The text pointers are compared, not the characters: two records made separately differ even
// though both have "." as Directory, while a copy equals its source.
bool Project_Record_Type::operator==(const Project_Record_Type& other) const {
   return owner_ == other.owner_ && Project == other.Project &&
          Library_Name == other.Library_Name && Main_Name == other.Main_Name &&
          Directory == other.Directory && Main_Unit == other.Main_Unit && Units == other.Units &&
          Gtk_Specs == other.Gtk_Specs && Aws_Specs == other.Aws_Specs &&
          ada_specs_ == other.ada_specs_;
}

Project_Without_Ada_Record_Type& Project_Without_Ada_Record_Type::operator=(
    const Project_Without_Ada_Record_Type& other) {
   // Tested ahead of the base assignment, which makes its own checks before copying, so a refusal
   // by either one changes nothing.
   if (other.with_gtk_ != with_gtk_) throw Runtime::Constraint_Error();
   Project_Record_Type::operator=(other);
   return *this;
}

bool Project_Without_Ada_Record_Type::operator==(
    const Project_Without_Ada_Record_Type& other) const {
   return with_gtk_ == other.with_gtk_ && Project_Record_Type::operator==(other);
}

Project_With_Ada_Record_Type& Project_With_Ada_Record_Type::operator=(
    const Project_With_Ada_Record_Type& other) {
   if (other.with_gtk_ != with_gtk_) throw Runtime::Constraint_Error();
   Project_Record_Type::operator=(other);
   return *this;
}

bool Project_With_Ada_Record_Type::operator==(const Project_With_Ada_Record_Type& other) const {
   return with_gtk_ == other.with_gtk_ && Project_Record_Type::operator==(other);
}

Projects_Context_Record::Projects_Context_Record(const Instance& instance)
    : Parameters(instance.Parameters()), owner_(&instance) {}

void Instance::Check_Open() const {
   if (ended_) throw Runtime::Program_Error();
}

Project_Reference Instance::New_Project(bool with_ada) const {
   Check_Open();
   return std::make_shared<Project_Record_Type>(*this, with_ada);
}

std::shared_ptr<Project_Without_Ada_Record_Type> Instance::New_Project_Without_Ada(
    bool with_gtk) const {
   Check_Open();
   return std::make_shared<Project_Without_Ada_Record_Type>(*this, with_gtk);
}

std::shared_ptr<Project_With_Ada_Record_Type> Instance::New_Project_With_Ada(bool with_gtk) const {
   Check_Open();
   return std::make_shared<Project_With_Ada_Record_Type>(*this, with_gtk);
}

// ============================================================ the searches

void Traverse(std::string_view pattern, const std::function<void(const std::string&)>& found) {
   // Both separators cut components; the walk knows only "/".
   std::string walked(pattern);
   std::replace(walked.begin(), walked.end(), '\\', '/');
   Zem::Tools::Wildcard_Iterator(
       walked, [&found](const std::string& path, Zem::Tools::Iteration_State&) { found(path); },
       false);
}

namespace {
// The part of Path after its last separator.
std::string_view Base_Name(std::string_view path) {
   auto separator = path.find_last_of("/\\");
   return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The paths found first, the table filled after, so that a failed walk
// appends nothing.
void Collect(Project_Record_Type& project, Library_Record_Type& table, const std::string& pattern) {
   const std::int32_t width = project.Owner().Name_Length();
   Filename_Vectors found;
   Traverse(pattern, [&](const std::string& path) { found.emplace_back().Set(path, width); });
   for (const Name_Text& path : found) {
      Unit_Record_Type unit;
      unit.Path = path;
      // The base name is the tail of a path that already fitted the width, so this Set cannot fail
      // on length.
      unit.Name.Set(Base_Name(path.Text()), width);
      // A full table stops the loop midway: with 1023 of 1024 entries used and two paths found,
      // the first is stored and the second raises the error.
      table.Append(std::move(unit));
   }
}

// Text with the wildcard characters of the walk's globs made ordinary: each
// becomes a bracket holding it alone. Separators stay separators.
std::string Literal(std::string_view text) {
   std::string literal;
   literal.reserve(text.size());
   for (char c : text) {
      // One pass over the text keeps the added brackets from being wrapped again: "lib*" becomes
      // "lib[*]" and "a[1]" becomes "a[[]1]". A lone "]" needs no wrapping, as every "[" of the
      // text is already enclosed.
      if (c == '*' || c == '?' || c == '[' || c == '{' || c == '}') {
         literal += '[';
         literal += c;
         literal += ']';
      } else {
         literal += c;
      }
   }
   return literal;
}

std::string Without_Trailing_Blanks(std::string_view text) {
   auto last = text.find_last_not_of(' ');
   return std::string(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

// The base name of a name without its trailing blanks, less a final Suffix.
std::shared_ptr<std::string> Stem(std::string_view text, std::string_view suffix) {
   // The string must be copied out here, because Base_Name returns a view into a temporary that
   // ends with this statement. Blanks go first so that "src/demo.adb  " still ends with the suffix
   // and gives "demo".
   std::string stem(Base_Name(Without_Trailing_Blanks(text)));
   if (stem.ends_with(suffix)) stem.resize(stem.size() - suffix.size());
   return std::make_shared<std::string>(std::move(stem));
}
}  // namespace

void Read_Main_Sources(Project_Record_Type& project, std::string_view prefix) {
   Collect(project, project.Units, std::string(prefix) + "\\src\\*.adb");
}

// Appends to Units without clearing it, so successive libraries accumulate. The prefix is joined
// directly to the pattern and has to end with its separator; wildcards in it stay active unless
// the caller passed it through Literal.
void Read_Library_Sources(Project_Record_Type& project, std::string_view prefix) {
   Collect(project, project.Units, std::string(prefix) + "*.ad?");
}

void Read_Ada_Specs(Project_Record_Type& project, std::string_view prefix) {
   // A record without Ada is refused here, before any search. Clearing first means that a failed
   // walk leaves the table empty, not with its old entries.
   project.Ada_Specs().Clear();
   Collect(project, project.Ada_Specs(), std::string(prefix) + "*.ads");
}

void Read_Gtk_Specs(Project_Record_Type& project, std::string_view prefix) {
   project.Gtk_Specs.Clear();
   Collect(project, project.Gtk_Specs, std::string(prefix) + "*.ads");
}

void Read_Aws_Specs(Project_Record_Type& project, std::string_view prefix) {
   project.Aws_Specs.Clear();
   Collect(project, project.Aws_Specs, std::string(prefix) + "*.ads");
}

// An empty line passes this test, so read_library checks for it separately.
bool Is_Plain_Name(std::string_view line) {
   return line != "." && line != ".." && line.find_first_of("/\\") == std::string_view::npos;
}

void Read_Project_Sources(Project_Record_Type& project, std::string_view directory) {
   const std::string list_name = std::string(directory) + "/Project.lst";
   Engineering::Set_Project(project, Engineering::Keste_Project_Type{});
   // Cleared before the test for the file, so a missing list leaves no old entries, and because
   // the searches below only append.
   project.Units.Clear();
   if (!Runtime::Files::Is_Regular_File(list_name).Yes_Or_No()) return;

   // Read whole when opened: no error below leaves the file open.
   Runtime::Byte_Line_Reader list = Runtime::Open_Byte_Lines(list_name);
   const std::string name = list.Get_Line();
   // Read only to move past it, so that the next line is the first library name.
   list.Get_Line();
   project.Main_Name = Stem(name, ".adb");

   // The names as directory levels, never as patterns. A name that would
   // leave its level collects nothing, nor do the libraries below it.
   const bool name_usable = Is_Plain_Name(name);
   // For directory "/w" and name "demo" this is "/w/demo/". The directory is made literal too, so
   // a "[" in its path is not taken as a pattern.
   const std::string project_level = Literal(directory) + "/" + Literal(name) + "/";
   if (name_usable) {
      try {
         Read_Main_Sources(project, project_level + Literal(name));
      } catch (const std::exception&) {
         // What the main search appended stays; the libraries are read all the same.
      }
   }
   auto read_library = [&](const std::string& library) {
      // Without the empty test, a blank line would search "src/lib" directly under the project
      // level.
      if (library.empty() || !name_usable || !Is_Plain_Name(library)) return;
      Read_Library_Sources(project, project_level + Literal(library) + "/src/lib/");
   };

   if (!list.End_Of_File()) {
      // The first library is read apart from the loop because Library_Name comes from the last
      // entry present at this point; later libraries would move that position. With three main
      // bodies and two library files, entry 5 is used, and "kest.ads" gives "kest".
      read_library(list.Get_Line());
      const std::int32_t last = project.Units.Last();
      if (last > 1) project.Library_Name = Stem(project.Units.Units(last).Name.Text(), ".ads");
   }
   while (!list.End_Of_File()) read_library(list.Get_Line());
}

}  // namespace Kest::Projects
