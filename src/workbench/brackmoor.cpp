// The main procedure: the switch phase, then the workbench.

#include <cstdlib>
#include <optional>

#include "base/zem-interfaces.hpp"
#include "base/zem-shared.hpp"
#include "base/zem-versions-version_io.hpp"
#include "runtime/errors.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"

namespace {

// What the switch phase fixes for the whole run.
struct Run_Settings {
   // These defaults stand when no geometry is given; a given geometry replaces both numbers
   // together, and both defaults lie inside the ranges it is checked against (1 to 82 and 1 to
   // 340).
   int Lines = 67;
   int Columns = 240;
   Zem::Style_Enum Style = Zem::Style_Enum::COLOR_AND_COLOR;
};

// Acts on the switches. Returns nothing when a switch did its one job and
// the program is to end (help, version, initialise or print the sum).
std::optional<Run_Settings> Switch_Phase(int argc, char* argv[]) {
   using Zem::Option_Enum;
   Zem::Interfaces::Interface_Record main_interface;
   Zem::Interfaces::Initialize(main_interface, argc, argv);

   auto help = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::HELP);
   auto version = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::VERSION);
   auto initialize = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::INITIALIZE);
   auto geometry = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::GEOMETRY);
   auto style = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::STYLE);
   auto total = Zem::Interfaces::Get_Parameter(main_interface, Option_Enum::TOTAL);

   // The order of these tests is the precedence: the first switch found set ends the phase, so
   // help given along with initialise prints the help and leaves the sum unassigned.
   if (help.Set) {
      Zem::Interfaces::Put_Help(main_interface);
      return std::nullopt;
   }
   if (version.Set) {
      Runtime::Put_Line(Zem::Versions::Version_IO::Image(Zem::Versions::Program_Version, '.'));
      return std::nullopt;
   }
   if (initialize.Set) {
      // The range check works on the parsed value before the cast to 32 bits below, so the cast
      // only sees its result. Value is dereferenced only once Set is known to be true.
      auto value = Runtime::Check_Range(Runtime::Parse_Hundredths(Runtime::Narrow(*initialize.Value)),
                                        Zem::Shared::Total_Sum_First, Zem::Shared::Total_Sum_Last);
      Zem::Shared::Total_Sum().Assign(static_cast<std::int32_t>(value));
      return std::nullopt;
   }
   if (total.Set) {
      // The sum has to be read in before Value is asked for and printed.
      Zem::Shared::Read_Total_Sum();
      Runtime::Put_Line(Runtime::Image_Hundredths(Zem::Shared::Total_Sum().Value()));
      return std::nullopt;
   }

   Run_Settings settings;
   if (geometry.Set) {
      settings.Lines = Runtime::Check_Range(Zem::Interfaces::Get_Geometry_Lines(*geometry.Value), 1, 82);
      settings.Columns =
         Runtime::Check_Range(Zem::Interfaces::Get_Geometry_Columns(*geometry.Value), 1, 340);
   }
   if (style.Set) {
      try {
         settings.Style = Zem::Value<Zem::Style_Enum>(Runtime::Narrow(*style.Value));
      } catch (const Runtime::Constraint_Error&) {
         // This line comes in addition to the report in main: the bare throw passes the same
         // exception on, so a bad style still ends the run with EXIT_FAILURE.
         Runtime::Put_Line(std::string_view("Style error : not an style"));
         throw;
      }
   }
   return settings;
}

}  // namespace

int main(int argc, char* argv[]) {
   try {
      auto settings = Switch_Phase(argc, argv);
      // An empty result means a finished job, not an error, hence the success status; failures
      // arrive as exceptions.
      if (!settings) return EXIT_SUCCESS;
      // The workbench is built from here on.
      return EXIT_SUCCESS;
   } catch (const std::exception& error) {
      Runtime::Report_Error(error);
      return EXIT_FAILURE;
   }
}
