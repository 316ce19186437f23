/*
 * Builds a project directory in a fixed order: the name is vetted, the directory made, the
 * template unpacked and the form's texts appended, with make run before and after the appends.
 * Exit statuses are dropped, so a failed extraction can go unnoticed until an append finds its
 * file missing.
 */
#include "projects/zem-rovane-new_project.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "base/zem-versions-version_io.hpp"
#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/whole-append.hpp"

namespace Zem::Rovane {

namespace {
// The values are indexes into Form.Fields, so they must keep to the form's field order.
enum Field_Enum : std::size_t { ABSTRACT = 1, NAME = 2, AUTHOR = 4 };

void Append_Line(const std::string& name, std::string_view line) {
   std::string text(line);
   text += '\n';
   Runtime::Files::Append_Existing(name, text);
}
}  // namespace

bool Acceptable_Project_Name(std::string_view Name) {
   return !Name.empty() && Name.find_first_of("/\\ ") == std::string_view::npos &&
          Name.front() != '-' && Name != "." && Name != "..";
}

void New_Project(const Project_Form_Record& Form, const Project::Project_Record& Project,
                 Program_Runner& Runner) {
   if (!Acceptable_Project_Name(Project.Name)) throw Spec_Error();
   const std::string directory = Project::Formed_Directory_Name(Project.Name, Project.Version);
   // mkdir is also the test for an existing directory: it fails on one, so the template is never
   // unpacked over earlier work.
   if (::mkdir(directory.c_str(), 0777) != 0) {
      throw Runtime::Use_Error(Runtime::Files::Error_Message(directory, errno));
   }
   const std::string tar(Template_Tar);
   // gunzip replaces the archive by the plain tar; the gzip below restores it for the next
   // project.
   Run_Found_Program(Runner, {"gunzip", std::string(Template_Archive)}, directory);
   Run_Found_Program(Runner, {"tar", "-x", "-v", "-f", tar}, directory);
   Run_Found_Program(Runner, {"gzip", tar}, directory);
   Run_Found_Program(Runner, {"make", "pre", "tail", "head"}, directory);

   const std::string name = Field_Text(Form.Fields[NAME]);
   Append_Line(directory + "/Abstract.txt", Field_Text(Form.Fields[ABSTRACT]));
   Append_Line(directory + "/Project.lst", name);
   Append_Line(directory + "/Project.lst", name);
   // Component slots count from 1; one without a name still adds an empty line.
   for (int slot = 1; slot <= Project.Last; ++slot) {
      Append_Line(directory + "/Project.lst", Project.Components.Item(slot).Name.value_or(""));
   }
   Append_Line(directory + "/Versions.lst", Versions::Version_IO::Image(Project.Version, '.'));
   Append_Line(directory + "/Copyright", Field_Text(Form.Fields[AUTHOR]));
   Run_Found_Program(Runner, {"make", "prepare", "project", "all"}, directory);
}

}  // namespace Zem::Rovane
