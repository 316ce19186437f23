#include "projects/zem-project.hpp"

#include "base/zem-versions-version_io.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/real-text.hpp"

namespace Zem::Project {

const Project_Record Default_Project{};

std::string Directory_Name(const Project_Record& Project) {
   return Project.Name + "-" + Versions::Version_IO::Image(Project.Version, '.');
}

long double Seconds_Spent(const Project_Record& Project) {
   return static_cast<long double>(Project.Days) * 86'400.0L +
          static_cast<long double>(Project.Elapsed.count()) * 1.0e-9L;
}

std::string Listed_Directory(const Project_Record& Project) {
   return Project.Directory.empty() ? Directory_Name(Project) : Project.Directory;
}

void Put_Line(const Project_Record& Project, std::string& Text) {
   if (Project.Name.empty()) return;
   Text += Listed_Directory(Project);
   Text += ' ';
   Text += Runtime::Scientific_Image(Seconds_Spent(Project), 18);
   Text += '\n';
}

std::shared_ptr<Project_Record> Load_Project(const std::string& Directory) {
   auto project = std::make_shared<Project_Record>();
   auto versions = Runtime::Open_Byte_Lines(Directory + "/Versions.lst");
   project->Version = Versions::Version_IO::Value(versions.Get_Line());
   auto description = Runtime::Open_Byte_Lines(Directory + "/Project.lst");
   project->Name = description.Get_Line();
   description.Get_Line();  // the main unit, always the name again
   return project;
}

}  // namespace Zem::Project
