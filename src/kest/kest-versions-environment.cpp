#include "kest/kest-versions-environment.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <utility>

#include "kest/kest-versions.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/wide-text.hpp"

namespace Kest::Versions::Environment {

namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

constexpr seconds Last_Second_Of_Day{86399};

// A moment as whole seconds since 1970 and the nanoseconds beyond them.
using Moment = std::pair<std::time_t, long>;

std::int32_t Current_Year() {
   std::time_t now = std::time(nullptr);
   std::tm local{};
   ::localtime_r(&now, &local);
   return local.tm_year + 1900;
}

// The stored start date, each component reloaded, as a moment: its day at
// the wall-clock time of its seconds, the inverse of Set_Start_Date. On a
// day the clock changes, local midnight plus the seconds would be off by
// the change after it. A wall-clock time the change repeats is taken as
// the C library takes it (the stored date cannot tell the two apart).
Moment Start_Moment() {
   const std::int32_t year = Current(Start_Date(), &Date_Type::Year);
   const std::int32_t month = Current(Start_Date(), &Date_Type::Month);
   const std::int32_t day = Current(Start_Date(), &Date_Type::Day);
   const nanoseconds since_midnight = Current(Start_Date(), &Date_Type::Seconds);
   const std::chrono::year_month_day date{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
   if (year < Runtime::Calendar::First_Year || year > Runtime::Calendar::Last_Year || month < 1 ||
       month > 12 || day < 1 || !date.ok() || since_midnight < nanoseconds{0} ||
       since_midnight > seconds{86400}) {
      throw Runtime::Constraint_Error();
   }
   const auto whole = std::chrono::floor<seconds>(since_midnight);
   const std::chrono::hh_mm_ss<seconds> time_of_day{whole};
   std::tm local{};
   local.tm_year = year - 1900;
   local.tm_mon = month - 1;
   local.tm_mday = day;
   local.tm_hour = static_cast<int>(time_of_day.hours().count());
   local.tm_min = static_cast<int>(time_of_day.minutes().count());
   local.tm_sec = static_cast<int>(time_of_day.seconds().count());
   local.tm_isdst = -1;
   return {std::mktime(&local), static_cast<long>((since_midnight - whole).count())};
}

Moment Modification_Moment(const std::string& path) {
   struct stat status {};
   if (const int error = Runtime::Files::Stat_Of(path, status); error != 0) {
      throw Runtime::Name_Error(Runtime::Files::Error_Message(path, error));
   }
   return {status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

std::string Extension(const std::string& path) {
   auto dot = path.rfind('.');
   return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

bool New_Files(const Projects::Projects_Context_Record& context, const std::string& extension,
               Results::Spawn_Result_Type& result, bool print) {
   if (!context.Context_Project) throw Runtime::Constraint_Error();
   const Projects::Library_Record_Type& units = context.Context_Project->Units;
   bool found = false;
   for (std::int32_t index = 1; index <= units.Last(); ++index) {
      std::string path = units.Units(index).Path.Text();
      path.erase(path.find_last_not_of(' ') + 1);
      if (Extension(path) != extension) continue;
      const Moment start = Start_Moment();
      if (!(Modification_Moment(path) > start)) continue;
      // The path is the walk's: the project's directory, its subdirectories
      // and the file's name, each shown on its own and read one byte a
      // character, as the update's other lines read the project's names.
      if (print)
         Runtime::Put_Line("Modified filename : " +
                           Runtime::Shown_Path(Runtime::Shown_On_Enum::OUTPUT, path,
                                               Runtime::Reading_Enum::LATIN_1));
      if (found) {
         Results::Append_Line(result, Runtime::Widen(path));
      } else {
         Results::Start_Lines(result, Runtime::Widen(path));
      }
      found = true;
   }
   return found;
}

}  // namespace

std::int32_t Update_Version(std::int32_t year) {
   if (!Current(New_Version())) return 0;
   if (Current(Version(), &Version_Type::Major) < year) {
      if (Current(Version(), &Version_Type::Major) > 2397) return -1;
      Assign(Version(), &Version_Type::Major, Current(Version(), &Version_Type::Major) + 1);
      Assign(Version(), &Version_Type::Minor, 0);
      Assign(Version(), &Version_Type::Revision, 0);
   }
   const bool description = Current(New_Description());
   const bool action = Current(New_Action());
   if (description || action) {
      Assign(Version(), &Version_Type::Release, 'a');
   } else {
      if (Current(Version(), &Version_Type::Release) != 'a') return 0;
      Assign(Version(), &Version_Type::Release, 'b');
   }
   if (Current(New_Description())) {
      if (Current(Version(), &Version_Type::Minor) > 364) return -1;
      Assign(Version(), &Version_Type::Minor, Current(Version(), &Version_Type::Minor) + 1);
      Assign(Version(), &Version_Type::Revision, 0);
   }
   if (!Current(New_Action())) return 0;
   if (Current(Version(), &Version_Type::Revision) > 86398) return -1;
   Assign(Version(), &Version_Type::Revision, Current(Version(), &Version_Type::Revision) + 1);
   return 0;
}

std::int32_t Update_Version() {
   return Update_Version(Current_Year());
}

void Set_Start_Date(Runtime::Calendar::Time date) {
   Start_Date().Read();
   const nanoseconds since_1970 =
       date - Runtime::Calendar::Time_Of(std::chrono::sys_days{}, nanoseconds{0});
   const auto whole = std::chrono::floor<seconds>(since_1970);
   const std::time_t moment = static_cast<std::time_t>(whole.count());
   std::tm local{};
   if (::localtime_r(&moment, &local) == nullptr) throw Runtime::Constraint_Error();
   const std::int32_t year = local.tm_year + 1900;
   if (year < Runtime::Calendar::First_Year || year > Runtime::Calendar::Last_Year) {
      throw Runtime::Constraint_Error();
   }
   nanoseconds since_midnight =
       seconds{local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec} + (since_1970 - whole);
   // The stored seconds end at 86,399.0: the last second of a day (and a
   // leap second) is recorded at its start.
   if (since_midnight > Last_Second_Of_Day) since_midnight = Last_Second_Of_Day;
   Start_Date().Assign({year, local.tm_mon + 1, local.tm_mday, since_midnight});
}

bool Instance::New_Specifications(const Projects::Projects_Context_Record& context) {
   return New_Files(context, "ads", specifications_result_, false);
}

bool Instance::New_Implementations(const Projects::Projects_Context_Record& context) {
   return New_Files(context, "adb", implementations_result_, true);
}

}  // namespace Kest::Versions::Environment
