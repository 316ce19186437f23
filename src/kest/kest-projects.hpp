#pragma once
// The project layer of the Kest library: unit and library records, the
// project record with its tables of source files, the project context, and
// the searches that fill the tables from a project directory.
//
// An Instance stands for one use of the layer with its own parameters: its
// name width and table capacity are fixed when it is made and size every
// record made through it. A name is a fixed text of Name_Length 8-bit
// characters, left-aligned and blank-filled; it is kept without its filling
// and checked against the width when set. A table holds at most Unit_Max
// entries and grows as it fills.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kest/kest-classified.hpp"
#include "kest/kest-parameters.hpp"

namespace Kest::Projects {

// A fixed-width name held without the blanks that fill it.
class Name_Text {
 public:
   // Source left-aligned in Width characters: Length_Error when a character
   // past Width is not a blank.
   void Set(std::string_view source, std::int32_t width);
   // The text filled with blanks to Width.
   std::string Image(std::int32_t width) const;
   // The text without its filling blanks.
   const std::string& Text() const { return text_; }

   bool operator==(const Name_Text&) const = default;

 private:
   std::string text_;
};

struct Abstract_Unit_Type {
   Name_Text Name;            // the file's base name
   Name_Text Path;            // the file's path as the search found it
   Name_Text Unit_Kind_Name;  // kept with the record, set by nothing

   virtual ~Abstract_Unit_Type() = 0;
   bool operator==(const Abstract_Unit_Type&) const = default;
};

struct Main_Record_Type : Abstract_Unit_Type {
   Name_Text Main_Body_Name;  // set by nothing

   bool operator==(const Main_Record_Type&) const = default;
};

struct Unit_Record_Type : Abstract_Unit_Type {
   Name_Text Unit_Body_Name;  // set by nothing

   bool operator==(const Unit_Record_Type&) const = default;
};

// A table of files: entries 1 .. Last in the order they were appended.
class Library_Record_Type : public Abstract_Unit_Type {
 public:
   explicit Library_Record_Type(std::int32_t unit_max) : unit_max_(unit_max) {}

   Name_Text Library_Body_Name;  // set by nothing

   std::int32_t Unit_Max() const { return unit_max_; }
   std::int32_t Last() const { return static_cast<std::int32_t>(units_.size()); }
   // Entry Index, 1 .. Last; Constraint_Error otherwise.
   const Unit_Record_Type& Units(std::int32_t index) const;
   // Last := 0.
   void Clear() { units_.clear(); }
   // Stores Unit as entry Last + 1: Constraint_Error beyond Unit_Max.
   void Append(Unit_Record_Type unit);

   bool operator==(const Library_Record_Type&) const = default;

 private:
   std::int32_t unit_max_;
   std::vector<Unit_Record_Type> units_;
};

class Instance;

// A project with its tables. With_Ada, fixed when made, gives the record its
// Ada_Specs table. Copying keeps the class and the instance of the target;
// a source of another With_Ada or another instance is Constraint_Error, the
// target unchanged. Texts are shared by copies and compared by identity.
class Project_Record_Type : public Classified::Data_Class {
 public:
   Project_Record_Type(const Instance& instance, bool with_ada);
   Project_Record_Type(const Project_Record_Type&) = default;
   Project_Record_Type& operator=(const Project_Record_Type& other);

   bool With_Ada() const { return ada_specs_.has_value(); }
   const Instance& Owner() const { return *owner_; }

   std::shared_ptr<std::string> Library_Name;
   std::shared_ptr<std::string> Main_Name;
   std::shared_ptr<std::string> Directory;  // "." when made
   Main_Record_Type Main_Unit;
   Library_Record_Type Units;
   Library_Record_Type Gtk_Specs;
   Library_Record_Type Aws_Specs;
   // Constraint_Error for a record without Ada.
   Library_Record_Type& Ada_Specs();
   const Library_Record_Type& Ada_Specs() const;

   bool operator==(const Project_Record_Type& other) const;

 private:
   const Instance* owner_;
   std::optional<Library_Record_Type> ada_specs_;
};

// The two kinds the project scan makes, each with its With_Gtk fixed when
// made: copying from one of another With_Gtk is Constraint_Error.
class Project_Without_Ada_Record_Type : public Project_Record_Type {
 public:
   Project_Without_Ada_Record_Type(const Instance& instance, bool with_gtk)
       : Project_Record_Type(instance, false), with_gtk_(with_gtk) {}
   Project_Without_Ada_Record_Type(const Project_Without_Ada_Record_Type&) = default;
   Project_Without_Ada_Record_Type& operator=(const Project_Without_Ada_Record_Type& other);

   bool With_Gtk() const { return with_gtk_; }
   bool operator==(const Project_Without_Ada_Record_Type& other) const;

 private:
   bool with_gtk_;
};

class Project_With_Ada_Record_Type : public Project_Record_Type {
 public:
   Project_With_Ada_Record_Type(const Instance& instance, bool with_gtk)
       : Project_Record_Type(instance, true), with_gtk_(with_gtk) {}
   Project_With_Ada_Record_Type(const Project_With_Ada_Record_Type&) = default;
   Project_With_Ada_Record_Type& operator=(const Project_With_Ada_Record_Type& other);

   bool With_Gtk() const { return with_gtk_; }
   bool operator==(const Project_With_Ada_Record_Type& other) const;

 private:
   bool with_gtk_;
};

// A project record of any kind; copies share it. A record is released when
// its last reference goes.
using Project_Reference = std::shared_ptr<Project_Record_Type>;

struct Projects_Context_Record {
   // A context of the instance: its parameters, no project.
   explicit Projects_Context_Record(const Instance& instance);
   virtual ~Projects_Context_Record() = default;

   const Instance& Owner() const { return *owner_; }

   // Kept with the context, set by nothing.
   std::shared_ptr<std::string> Context_Name;
   std::shared_ptr<std::string> Context_Description;
   std::shared_ptr<std::string> Context_Author;
   std::shared_ptr<std::string> Context_Location;
   Parameters::Projects_Parameters_Type Parameters;
   Project_Reference Context_Project;

 private:
   const Instance* owner_;
};

// One use of the layer. Its parameters are copied when it is made; what
// they size stays fixed for its life.
class Instance {
 public:
   explicit Instance(const Parameters::Projects_Parameters_Type& parameters)
       : parameters_(parameters) {}
   Instance(const Instance&) = delete;
   Instance& operator=(const Instance&) = delete;

   const Parameters::Projects_Parameters_Type& Parameters() const { return parameters_; }
   std::int32_t Name_Length() const { return parameters_.Name_Length; }
   std::int32_t Unit_Max() const { return parameters_.Unit_Max; }

   // New records of the instance, every table empty. Program_Error once the
   // instance has ended.
   Project_Reference New_Project(bool with_ada) const;
   std::shared_ptr<Project_Without_Ada_Record_Type> New_Project_Without_Ada(bool with_gtk) const;
   std::shared_ptr<Project_With_Ada_Record_Type> New_Project_With_Ada(bool with_gtk) const;

   // Ends the instance: it makes no record afterwards. The records already
   // made live on while something refers to them.
   void Finalize() noexcept { ended_ = true; }

 private:
   void Check_Open() const;

   Parameters::Projects_Parameters_Type parameters_;
   bool ended_ = false;
};

// The paths a search found, each a name of the instance's width.
using Filename_Vectors = std::vector<Name_Text>;

// Walks Pattern, cut into components at every "/" and "\": each component
// a case-sensitive glob ("." and ".." matched only by themselves), entries
// taken in directory order, depth first; every path reached at the last
// component goes to Found ("./..." for a relative pattern). A level that is
// not a directory gives nothing.
void Traverse(std::string_view pattern, const std::function<void(const std::string&)>& found);

// The collecting searches: every path Prefix followed by their pattern
// reaches, appended to a table of Project. A path wider than the names is
// Length_Error and appends nothing; an entry past Unit_Max is
// Constraint_Error after the entries before it.
void Read_Main_Sources(Project_Record_Type& project, std::string_view prefix);     // "\src\*.adb"
void Read_Library_Sources(Project_Record_Type& project, std::string_view prefix);  // "*.ad?"
// These three empty their table first; pattern "*.ads".
void Read_Ada_Specs(Project_Record_Type& project, std::string_view prefix);
void Read_Gtk_Specs(Project_Record_Type& project, std::string_view prefix);
void Read_Aws_Specs(Project_Record_Type& project, std::string_view prefix);

// Fills Units from Directory's "Project.lst": line 1 the project name N
// (giving Main_Name), line 2 ignored, then one library name per line. Units
// holds the bodies of Directory/N/N/src, then for each library L the
// "*.ad?" files of Directory/N/L/src/lib. Names are matched as written,
// wildcard characters included; a name that is "." or ".." or holds a "/"
// or "\" collects nothing. Errors of the main search are ignored, those of
// a library search reach the caller; a file of fewer than two lines is
// End_Error. Without the file, Units is left empty.
void Read_Project_Sources(Project_Record_Type& project, std::string_view directory);

// Whether a name line of "Project.lst" may be used as a directory name.
bool Is_Plain_Name(std::string_view line);

}  // namespace Kest::Projects
