#include "app/quit-saves.hpp"

#include "accounts/booking-journal.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "organizer/zem-rovane.hpp"
#include "runtime/errors.hpp"

namespace Brackmoor {

void Save_Workbench_Data(Application_Record& App) {
   Runtime::First_Failure failure;
   failure.Attempt(
       [&] { Zem::Projects_Manager::Save_Projects_List(App.Projects, "Projects.lst"); });
   failure.Attempt(
       [&] { Zem::Projects_Manager::Save_Archives_List(App.Archives, "Archives/Projects.lst"); });
   // A table the booking's journal holds is written through it, so that a
   // start never writes the journal's older table over it.
   failure.Attempt([] { Zem::Stocks_Manager::Save_Stocks(Zem::Booking::Write_Through_Journal); });
   failure.Attempt([&] {
      std::lock_guard lock(App.Logs_Lock);
      Zem::Logs::Save_Statistics(App.Logs, "zem-logs.txt");
   });
   // The organizer writes its file at each change; only a change whose
   // rewrite was refused is left for the quit.
   if (App.Organizer_Unsaved) {
      failure.Attempt([&] {
         Zem::Rovane::Save_Organizer(App.Organizer.Root, std::string(Zem::Organizer_File_Name));
         App.Organizer_Unsaved = false;
      });
   }
   failure.Rethrow();
}

}  // namespace Brackmoor
