/*
 * Prepares the work directory for a run: it completes an interrupted booking, clears the leftovers
 * of interrupted rewrites and makes sure the archive directory can be entered. The list of
 * rewritten files drives the clearing, while the directory check stands apart and reports through
 * one helper that adds the caller's place.
 */
#include "app/start-up-files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "accounts/booking-journal.hpp"
#include "accounts/zem-balance.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "base/zem-shared.hpp"
#include "base/zem.hpp"
#include "kest/kest-versions.hpp"
#include "runtime/files.hpp"
#include "runtime/rewrite-leftovers.hpp"

namespace Brackmoor {

// Only names listed here have their leftovers removed, so a newly rewritten file must be added.
// The three literals must match the names used by Save_Workbench_Data.
std::vector<std::string> Rewritten_File_Names() {
   namespace Versions = Kest::Versions;
   return {std::string(Zem::Organizer_File_Name),
           "Projects.lst",
           "Archives/Projects.lst",
           "zem-logs.txt",
           std::string(Zem::Stocks_Manager::Hardware_File_Name),
           std::string(Zem::Stocks_Manager::Software_File_Name),
           std::string(Zem::Booking::Journal_File_Name),
           Zem::Balance::Balance.File_Name(),
           Zem::Balance::Invoice_Num.File_Name(),
           Zem::Balance::Outvoice_Num.File_Name(),
           Zem::Shared::Total_Sum().File_Name(),
           Versions::Version().File_Name(),
           Versions::New_Action().File_Name(),
           Versions::New_Description().File_Name(),
           Versions::New_Version().File_Name(),
           Versions::Shared_Date().File_Name(),
           Versions::Start_Date().File_Name(),
           Versions::Date_Locked().File_Name(),
           Versions::Shared_Timer().File_Name(),
           Versions::Shared_Alarm().File_Name()};
}

void Finish_Cut_Short_Writes() {
   // The journal comes first: if it raises, the removal below is not reached and the leftovers
   // stay.
   Zem::Booking::Finish_Journal();
   Runtime::Files::Remove_Rewrite_Leftovers(Rewritten_File_Names());
}

void Check_Archives(const char* place) {
   // Creating first and asking afterwards leaves no gap between a test and the creation. The errno
   // is copied at once because later calls may overwrite it.
   if (::mkdir("Archives", 0777) == 0) return;
   const int not_made = errno;
   auto refuse = [place](Runtime::Message_Text message) {
      message.Text += ": ";
      message.Text += place;
      throw Zem::Spec_Error(std::move(message));
   };
   // EEXIST only says that the name is taken, perhaps by a plain file, so the checks go on;
   // another error is final.
   if (not_made != EEXIST) refuse(Runtime::Files::Error_Message("Archives", not_made));
   // Asked of the name, not tried by moving into it: other tasks already
   // run, and the work directory is theirs too.
   struct stat info {};
   int error = Runtime::Files::Stat_Of("Archives", info);
   // For a plain file stat succeeds with 0, so ENOTDIR is put in to give the refusal its reason.
   if (error == 0 && !S_ISDIR(info.st_mode)) error = ENOTDIR;
   if (error != 0) refuse(Runtime::Files::Error_Message("Archives", error));
   try {
      // On a directory, X_OK asks for the right to enter it, not to list it.
      Runtime::Files::Check_Access("Archives", X_OK);
   } catch (const Runtime::Use_Error& refused) {
      // Rebuilt so that the error leaves as a Spec_Error with the place appended, keeping its
      // Outside part.
      Runtime::Message_Text message(refused.Message());
      message.Outside = refused.Outside();
      refuse(std::move(message));
   }
}

}  // namespace Brackmoor
