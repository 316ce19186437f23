/*
 * Gives the language context its two operations: taking over new parameters, and filling a new
 * project record by scans that the flags of its own Language_Parameters steer.
 */
#include "kest/kest-machines.hpp"

namespace Kest::Machines {

void Language_Context_Record::Set_Parameters(const Parameters::Language_Parameters_Type& p) {
   Parameters::Assign(Language_Parameters, p);
   // The target's type picks the overload, so only the projects level's part of P is copied here.
   Parameters::Assign(this->Parameters, p);
}

void Language_Context_Record::Scan_Project(std::string_view ada_directory,
                                           std::string_view gtk_directory,
                                           std::string_view aws_directory,
                                           std::string_view project_directory) {
   const auto& flags = Language_Parameters;
   // With_Aws has no say in which kind of record is made; it only decides below whether a third
   // table is read.
   if (flags.With_Ada) {
      Context_Project = Owner().New_Project_With_Ada(flags.With_Gtk);
   } else {
      Context_Project = Owner().New_Project_Without_Ada(flags.With_Gtk);
   }
   Projects::Project_Record_Type& project = *Context_Project;
   if (flags.With_Ada) Projects::Read_Ada_Specs(project, ada_directory);
   if (flags.With_Gtk) Projects::Read_Gtk_Specs(project, gtk_directory);
   if (flags.With_Aws) Projects::Read_Aws_Specs(project, aws_directory);
   Projects::Read_Project_Sources(project, project_directory);
}

}  // namespace Kest::Machines
