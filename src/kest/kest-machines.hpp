#pragma once
// The language layer of the Kest library, built on a project layer of its
// own (Akeste_Projects): the language context, which can scan a project
// into a new project record, and the language unit and system records.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kest/kest-parameters.hpp"
#include "kest/kest-projects.hpp"

namespace Kest::Machines {

class Instance {
 public:
   explicit Instance(const Parameters::Language_Parameters_Type& parameters)
       : Akeste_Projects(parameters), parameters_(parameters) {}
   Instance(const Instance&) = delete;
   Instance& operator=(const Instance&) = delete;

   const Parameters::Language_Parameters_Type& Parameters() const { return parameters_; }

   Projects::Instance Akeste_Projects;

 private:
   Parameters::Language_Parameters_Type parameters_;
};

struct Language_Context_Record : Projects::Projects_Context_Record {
   // A context of the instance's project layer with the instance's
   // parameters, no project.
   explicit Language_Context_Record(const Instance& instance)
       : Projects_Context_Record(instance.Akeste_Projects),
         Language_Parameters(instance.Parameters()) {}

   Parameters::Language_Parameters_Type Language_Parameters;

   // P becomes the parameter part of this level and of every level above
   // it, the deepest first and Parameters last.
   void Set_Parameters(const Parameters::Language_Parameters_Type& p);

   // Makes a new project record the context's project (with Ada_Specs when
   // Language_Parameters.With_Ada, With_Gtk as Language_Parameters says),
   // reads the package-declaration (.ads) tables the flags ask for from their prefixes,
   // then the project's sources from Project_Directory. An error ends the
   // scan with the new record in the context, filled so far.
   virtual void Scan_Project(std::string_view ada_directory, std::string_view gtk_directory,
                             std::string_view aws_directory, std::string_view project_directory);
};

enum class Language_Unit_Enum : std::uint8_t { UNDEFINED_UNIT };

struct Language_Unit_Record {
   virtual ~Language_Unit_Record() = default;
   Language_Unit_Enum Unit_Kind = Language_Unit_Enum::UNDEFINED_UNIT;
};

struct Language_System {
   virtual ~Language_System() = default;
   std::shared_ptr<std::string> System_Name;
};

}  // namespace Kest::Machines
