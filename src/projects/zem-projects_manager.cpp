#include "projects/zem-projects_manager.hpp"

#include <cmath>
#include <string_view>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/output.hpp"
#include "runtime/real-text.hpp"

namespace Zem::Projects_Manager {

namespace {
struct Parsed_Line {
   std::string Directory;
   std::int32_t Days;
   std::chrono::nanoseconds Elapsed;
};

// Splits the seconds into whole days, rounded to the nearest (halves away
// from zero), and the rest, in the precision of Real.
template <typename Real>
Parsed_Line Parse_Line(std::string_view line) {
   auto end = line.find_last_not_of(' ');
   if (end == std::string_view::npos) throw Runtime::Constraint_Error();
   line = line.substr(0, end + 1);
   auto blank = line.rfind(' ');
   if (blank == std::string_view::npos) throw Runtime::Constraint_Error();
   Real seconds = static_cast<Real>(Runtime::Real_Value(line.substr(blank + 1)));
   Real days = std::round(seconds / Real{86'400});
   if (!(days >= Real{0} && days <= Real{2'147'483'647})) throw Runtime::Constraint_Error();
   Real rest = seconds - days * Real{86'400};

   std::string_view directory = line.substr(0, blank);
   auto last = directory.find_last_not_of(' ');
   directory = last == std::string_view::npos ? std::string_view{} : directory.substr(0, last + 1);
   return {std::string(directory), static_cast<std::int32_t>(days),
           std::chrono::nanoseconds{std::llround(rest * Real{1'000'000'000})}};
}

template <typename Real>
void Load_List(Projects_List_Record& list, const std::string& file_name,
               const std::string& directory_prefix) {
   if (!Runtime::Files::Is_Regular_File(file_name)) return;
   auto file = Runtime::Open_Byte_Lines(file_name);
   list.Count = 0;
   while (!file.End_Of_File()) {
      Parsed_Line line = Parse_Line<Real>(file.Get_Line());
      auto project = Project::Load_Project(directory_prefix + line.Directory);
      project->Directory = line.Directory;
      project->Days = line.Days;
      project->Elapsed = line.Elapsed;
      if (list.Count == Count_Last) throw Runtime::Constraint_Error();
      project->Number = list.Count + 1;
      ++list.Count;
      list.Projects.push_back(std::move(project));
   }
}

void Save_List(const Projects_List_Record& list, const std::string& file_name) {
   if (list.Projects.empty()) return;
   std::string text;
   for (const auto& project : list.Projects) Project::Put_Line(*project, text);
   Runtime::Files::Write_Whole(file_name, text);
}
}  // namespace

void Init_Projects_List(Projects_List_Record& List, int Max) {
   List.Max = Max;
   List.Count = 0;
   List.Projects.clear();
}

void Finalize_Projects_List(Projects_List_Record& List) {
   List.Projects.clear();
}

void Load_Projects_List(Projects_List_Record& List, const std::string& File_Name) {
   if (!Runtime::Files::Is_Regular_File(File_Name)) return;
   Load_List<long double>(List, File_Name, "");
   Runtime::Put("\n");
}

void Load_Archives_List(Projects_List_Record& List, const std::string& File_Name) {
   auto slash = File_Name.rfind('/');
   std::string prefix = slash == std::string::npos ? "./" : File_Name.substr(0, slash + 1);
   Load_List<double>(List, File_Name, prefix);
}

void Save_Projects_List(const Projects_List_Record& List, const std::string& File_Name) {
   Save_List(List, File_Name);
}

void Save_Archives_List(const Projects_List_Record& List, const std::string& File_Name) {
   Save_List(List, File_Name);
}

}  // namespace Zem::Projects_Manager
