/*
 * Reads and rewrites the list files of active and archived projects. A load takes one line at a
 * time: the line is split into directory and time, the project in that directory is loaded, and
 * the record gets the line's values and a number before it joins the list. The two lists share
 * this path and differ in precision, directory prefix and closing line end. A save builds the
 * whole text in memory before the file is written.
 */
#include "projects/zem-projects_manager.hpp"

#include <cmath>
#include <string_view>

#include "kest/kest-projects.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/output.hpp"
#include "runtime/real-text.hpp"

namespace Zem::Projects_Manager {

namespace {
// Splits the seconds into whole days, rounded to the nearest (halves away
// from zero), and the rest, in the precision of Real.
template <typename Real>
List_Line_Record Split_Line(std::string_view line) {
   auto end = line.find_last_not_of(' ');
   if (end == std::string_view::npos) throw Runtime::Constraint_Error();
   line = line.substr(0, end + 1);
   auto blank = line.rfind(' ');
   if (blank == std::string_view::npos) throw Runtime::Constraint_Error();
   Real seconds = static_cast<Real>(Runtime::Real_Value(line.substr(blank + 1)));
   // Rounding to the nearest day can leave a negative rest. 130000 s is 1.505 days, so Days is 2
   // and the rest 130000 - 172800 = -42800 s; only their sum is the time spent.
   Real days = std::round(seconds / Real{86'400});
   // Written as a negated range so that a NaN, which fails both comparisons, is refused too. It
   // must precede the cast to int32, which is undefined outside the range.
   if (!(days >= Real{0} && days <= Real{2'147'483'647})) throw Runtime::Constraint_Error();
   Real rest = seconds - days * Real{86'400};

   std::string_view directory = line.substr(0, blank);
   auto last = directory.find_last_not_of(' ');
   directory = last == std::string_view::npos ? std::string_view{} : directory.substr(0, last + 1);
   // One directory beside the list, never a path: the load, archiving,
   // moving back, the builds and the list's rewrite all make paths of it,
   // and each must stay in the work directory.
   if (directory.empty() || !Kest::Projects::Is_Plain_Name(directory)) {
      throw Runtime::Constraint_Error();
   }
   return {std::string(directory), static_cast<std::int32_t>(days),
           std::chrono::nanoseconds{std::llround(rest * Real{1'000'000'000})}};
}

void Load_List(Projects_List_Record& list, const std::string& file_name,
               const std::string& directory_prefix, Precision_Enum precision,
               Runtime::Clock& clock) {
   auto file = Runtime::Open_Byte_Lines(file_name);
   // Numbering restarts at 1 even when the list still holds projects, so loading into a list that
   // was not emptied gives repeated numbers.
   list.Count = 0;
   Runtime::In_Data_File(file_name, [&] {
      while (!file.End_Of_File()) {
         try {
            List_Line_Record line = Read_List_Line(file.Get_Line(), precision);
            auto project = Project::Load_Project(directory_prefix + line.Directory, clock);
            // The name is moved out only after the load has built its path from it.
            project->Directory = std::move(line.Directory);
            project->Days = line.Days;
            project->Elapsed = line.Elapsed;
            if (list.Count == Count_Last) throw Runtime::Constraint_Error();
            project->Number = list.Count + 1;
            ++list.Count;
            list.Projects.push_back(std::move(project));
         } catch (Runtime::Error& error) {
            // The error is caught by reference and passed on with a bare throw, so its type is
            // kept along with the line number set here.
            error.Set_Line(static_cast<long>(file.Line_Number()));
            throw;
         }
      }
   });
}

void Save_List(const Projects_List_Record& list, const std::string& file_name) {
   if (list.Projects.empty() && !Runtime::Files::Is_Regular_File(file_name).Yes_Or_No()) return;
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
   // Count and Max keep their values, so emptiness must be read from Projects, as Save_List does.
   List.Projects.clear();
}

List_Line_Record Read_List_Line(std::string_view Line, Precision_Enum Precision) {
   return Precision == Precision_Enum::EXTENDED ? Split_Line<long double>(Line)
                                                : Split_Line<double>(Line);
}

void Load_Projects_List(Projects_List_Record& List, const std::string& File_Name,
                        Runtime::Clock& Clock) {
   if (!Runtime::Files::Is_Regular_File(File_Name).Yes_Or_No()) return;
   Load_List(List, File_Name, "", Precision_Enum::EXTENDED, Clock);
   Runtime::Put("\n");
}

void Load_Archives_List(Projects_List_Record& List, const std::string& File_Name,
                        Runtime::Clock& Clock) {
   if (!Runtime::Files::Is_Regular_File(File_Name).Yes_Or_No()) return;
   auto slash = File_Name.rfind('/');
   // "Archives/Projects.lst" gives the prefix "Archives/", so the line's tools-1.4.12b is loaded
   // from "Archives/tools-1.4.12b".
   std::string prefix = slash == std::string::npos ? "./" : File_Name.substr(0, slash + 1);
   Load_List(List, File_Name, prefix, Precision_Enum::DOUBLE, Clock);
}

void Save_Projects_List(const Projects_List_Record& List, const std::string& File_Name) {
   Save_List(List, File_Name);
}

void Save_Archives_List(const Projects_List_Record& List, const std::string& File_Name) {
   Save_List(List, File_Name);
}

}  // namespace Zem::Projects_Manager
